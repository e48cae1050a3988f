"""A small builder for CEGUI layout files.

Areas are given as (left, top, width, height) in relative units of the
parent, the way every screen is designed (on an 800x600 window, scaled with it).
"""
from xml.sax.saxutils import quoteattr

SKIN = "Korvane"


def _number(v):
    text = "%.4f" % v
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("", "-0") else text


def area(left, top, width, height):
    return "{{%s,0},{%s,0},{%s,0},{%s,0}}" % (_number(left), _number(top), _number(left + width), _number(top + height))


def _value(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    return str(v)


class Window:
    """One window of a layout. `kind` is a skin widget ("Button") or a full type
    ("DefaultWindow"); properties are given by their CEGUI names."""

    def __init__(self, kind, name, box=None, **properties):
        self.type = kind if "/" in kind or kind == "DefaultWindow" else SKIN + "/" + kind
        self.name = name
        self.properties = []
        if box is not None:
            self.properties.append(("Area", area(*box)))
        for key, value in properties.items():
            self.properties.append((key, _value(value)))
        self.children = []
        self.auto_children = {}

    def add(self, *children):
        self.children.extend(children)
        return self

    def add_to_auto(self, name_path, *children):
        """Children placed inside one of the widget's own auto windows."""
        self.auto_children.setdefault(name_path, []).extend(children)
        return self

    def _lines(self, depth):
        pad = "    " * depth
        lines = ["%s<Window type=%s name=%s>" % (pad, quoteattr(self.type), quoteattr(self.name))]
        for key, value in self.properties:
            lines.append("%s    <Property name=%s value=%s />" % (pad, quoteattr(key),
                                                                  quoteattr(value, {"\n": "&#10;"})))
        for name_path, children in self.auto_children.items():
            lines.append("%s    <AutoWindow namePath=%s>" % (pad, quoteattr(name_path)))
            for child in children:
                lines += child._lines(depth + 2)
            lines.append("%s    </AutoWindow>" % pad)
        for child in self.children:
            lines += child._lines(depth + 1)
        lines.append("%s</Window>" % pad)
        return lines

    def xml(self):
        return "\n".join(['<?xml version="1.0" encoding="UTF-8"?>', '<GUILayout version="4">']
                         + self._lines(1) + ["</GUILayout>", ""])


# The widgets every screen is made of, with the theme's settings.

def text(name, box, caption="", font="Optimus-12", align="Centred", valign="Centred", wrap=True, colour=None, **more):
    """A static line or paragraph of text, without frame or backdrop."""
    horz = {"Left": "WordWrapLeftAligned", "Centred": "WordWrapCentreAligned", "Right": "WordWrapRightAligned"}[align] \
        if wrap else {"Left": "LeftAligned", "Centred": "CentreAligned", "Right": "RightAligned"}[align]
    props = dict(Text=caption, Font=font, FrameEnabled=False, BackgroundEnabled=False,
                 HorzFormatting=horz, VertFormatting={"Centred": "CentreAligned", "Top": "TopAligned",
                                                     "Bottom": "BottomAligned"}[valign],
                 MousePassThroughEnabled=True)
    if colour is not None:
        props["TextColours"] = "tl:{0} tr:{0} bl:{0} br:{0}".format(colour)
    props.update(more)
    return Window("StaticText", name, box, **props)


def title(name, box, caption):
    return text(name, box, caption, font="TechnoHideo-30", colour="FFFFC070", wrap=False)


def button(name, box, caption, font="Coalition-14", **more):
    return Window("Button", name, box, **dict(dict(Text=caption, Font=font), **more))


def edit_box(name, box, **more):
    return Window("Editbox", name, box, **dict(dict(Font="Optimus-12"), **more))


def combo_box(name, box, **more):
    """A read-only drop-down list; its area also holds the dropped list, so it is tall."""
    return Window("Combobox", name, box, **dict(dict(Font="Optimus-12", ReadOnly=True, ClippedByParent=False), **more))


def image(name, box, picture, aspect=None, anchor="Centre", **more):
    """A picture without frame. With an aspect ratio it keeps its proportions inside
    the box at any window shape, held to the box's centre, left or right edge."""
    props = dict(Image=picture, FrameEnabled=False, BackgroundEnabled=False, MousePassThroughEnabled=True)
    if aspect is not None:
        left, top, width, height = box
        # With an alignment CEGUI counts the position from that edge (or the centre).
        left = {"Left": left, "Centre": left + width / 2 - 0.5, "Right": left + width - 1}[anchor]
        box = (left, top, width, height)
        props.update(AspectMode="Shrink", AspectRatio=aspect, HorizontalAlignment=anchor)
    props.update(more)
    return Window("StaticImage", name, box, **props)


def panel(name, box, **more):
    """A framed dark glass panel that groups a screen's content."""
    return Window("StaticImage", name, box, **dict(dict(
        FrameEnabled=True, BackgroundEnabled=True,
        BackgroundColours="tl:D0140A1E tr:D0140A1E bl:E00B0614 br:E00B0614"), **more))


def container(name, box=(0, 0, 1, 1), **more):
    """An invisible window that only holds others."""
    return Window("DefaultWindow", name, box, **dict(dict(MousePassThroughEnabled=True), **more))


def dialog(name, box, caption, **more):
    """A frame window whose widgets go into its client-area auto window."""
    return Window("DialogWindow", name, box, **dict(dict(
        Text=caption, Font="Coalition-14", SizingEnabled=False, DragMovingEnabled=False, Visible=False,
        AlwaysOnTop=True), **more))


def screen(name, background=True):
    """The root of a menu screen: the space backdrop over the whole window."""
    if background:
        return image(name, (0, 0, 1, 1), "Background/Space", MousePassThroughEnabled=False)
    return container(name)
