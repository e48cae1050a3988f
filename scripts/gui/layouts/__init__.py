"""One module per layout file; each gives FILE and build()."""
from . import credits, game, lobby, main_menu, multiplayer, player_name, settings, singleplayer

ALL = [main_menu, singleplayer, multiplayer, settings, credits, lobby, game, player_name]
