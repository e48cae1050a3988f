"""Multiplayer.layout: the web service's server list and the direct connection, on two tabs."""
from ..layout import Window, button, container, dialog, edit_box, panel, screen, text, title

FILE = "Multiplayer.layout"


def _server_list():
    page = container("ZELKServers", MousePassThroughEnabled=False)
    page.add(
        Window("MultiColumnList", "ServersList", (0.03, 0.04, 0.94, 0.76), Font="Optimus-12"),
        text("Loading", (0.03, 0.84, 0.4, 0.11), "Loading servers...", colour="FFFFC070", align="Left",
             Visible=False),
        button("Refresh", (0.5, 0.84, 0.22, 0.11), "Refresh"),
        button("Connect", (0.75, 0.84, 0.22, 0.11), "Join", Disabled=True))
    return page


def _direct_connection():
    page = container("Direct", MousePassThroughEnabled=False, Visible=False, Disabled=True)
    rows = [("LoginLabel", "Login", "Name", 32), ("ServerLabel", "Server", "Server address", 255),
            ("PortLabel", "Port", "Port", 5)]
    for i, (label, box, caption, length) in enumerate(rows):
        top = 0.1 + i * 0.18
        page.add(text(label, (0.08, top, 0.3, 0.11), caption, align="Left"),
                 edit_box(box, (0.4, top, 0.5 if box != "Port" else 0.18, 0.11), MaxTextLength=length))
    page.add(button("Connect", (0.68, 0.76, 0.22, 0.12), "Connect", Disabled=True))
    return page


def build():
    root = screen("Multiplayer")
    root.add(title("Title", (0.1, 0.03, 0.8, 0.09), "ONLINE RACE"))
    root.add(button("ServersList", (0.05, 0.14, 0.28, 0.065), "Server list"),
             button("DirectConnection", (0.34, 0.14, 0.28, 0.065), "Direct connection"))
    content = panel("ContentWindow", (0.05, 0.215, 0.9, 0.63))
    content.add(_server_list(), _direct_connection())
    root.add(content)
    root.add(button("Back", (0.05, 0.87, 0.22, 0.075), "Back", font="Coalition-20"))
    alert = dialog("Alert", (0.2, 0.33, 0.6, 0.3), "Server list")
    alert.add_to_auto("__auto_clientarea__",
                      text("Text", (0.05, 0.05, 0.9, 0.6), "", colour="FFFFD0A0"),
                      button("Ok", (0.35, 0.72, 0.3, 0.2), "Ok"))
    root.add(alert)
    return root
