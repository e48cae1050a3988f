"""Main.layout: the five menu choices and the login frame of the web account service."""
from ..layout import button, container, edit_box, image, screen, text, Window

FILE = "Main.layout"


def _login_form():
    form = container("LoginWindow", (0, 0, 1, 1), MousePassThroughEnabled=False)
    form.add(
        text("NameLabel", (0.05, 0.06, 0.3, 0.16), "Login", align="Left"),
        edit_box("EBLogin", (0.36, 0.06, 0.59, 0.16), MaxTextLength=64),
        text("PasswordLabel", (0.05, 0.28, 0.3, 0.16), "Password", align="Left"),
        edit_box("Password", (0.36, 0.28, 0.59, 0.16), MaskText=True, MaxTextLength=128),
        button("Login", (0.36, 0.52, 0.59, 0.17), "Log in", Disabled=True),
        text("Loading", (0.36, 0.52, 0.59, 0.17), "Logging in...", colour="FFFFC070", Visible=False),
        button("Register", (0.05, 0.78, 0.43, 0.16), "Register", font="Optimus-12"),
        button("Quit", (0.52, 0.78, 0.43, 0.16), "Cancel", font="Optimus-12"))
    return form


def _alert():
    alert = container("AlertWindow", (0, 0, 1, 1), MousePassThroughEnabled=False, Visible=False, Disabled=True)
    alert.add(
        text("Text", (0.05, 0.04, 0.9, 0.66), "", colour="FFFFD0A0"),
        button("Offline", (0.05, 0.76, 0.43, 0.18), "Play offline", font="Optimus-12"),
        button("Ok", (0.52, 0.76, 0.43, 0.18), "Ok", font="Optimus-12"))
    return alert


def build():
    root = screen("MainMenu")
    root.add(image("Logo", (0.15, 0.05, 0.7, 0.22), "Korvane/Logo", aspect=4),
             text("Tagline", (0.2, 0.26, 0.6, 0.05), "Racing through procedural space", colour="FFFFD9A8"))
    menu = [("Online", "Online race"), ("Local", "Local race"), ("Settings", "Settings"),
            ("Credits", "Credits"), ("Quit", "Quit")]
    for i, (name, caption) in enumerate(menu):
        root.add(button(name, (0.34, 0.38 + i * 0.1, 0.32, 0.075), caption, font="Coalition-20"))
    login = Window("FrameWindow", "Login", (0.22, 0.32, 0.56, 0.42), Text="Log in to ZELK", Font="Coalition-14",
                   SizingEnabled=False, DragMovingEnabled=False, Visible=False, AlwaysOnTop=True)
    login.add(_login_form(), _alert())
    root.add(login)
    return root
