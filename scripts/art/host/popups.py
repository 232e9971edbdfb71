# The popups (a veil over the screen, a panel, the mascot and the buttons) and the screen
# transition, a wall of bubbles that rises over the screen and on through the top.
import math, random
from common import *
from shapes import *
from host.ui import *


def popup_panel(d, name, buttons, look="happy", w=600, h=330):
    out = veil()
    out += plaque(-w / 2, -h / 2, w, h, r=44, sw=5)
    out += rect(-w / 2 + 16, h / 2 - 36, w - 32, 20, rx=10, fill="#dfeef6", opacity=0.8)
    # the mascot peeks over the panel's top left corner
    out += g(mascot(d, look), transform="translate(%s %s) scale(0.5) rotate(-12)" % (f(-w / 2 + 40), f(-h / 2 + 6)))
    out += caption(name, 40, -40, id="txt")
    n = len(buttons)
    for i, (bid, color, kind) in enumerate(buttons):
        x = (i - (n - 1) / 2) * 170
        out += round_button(bid, x, h / 2 - 70, 48, color, kind, d, icon_scale=0.55)
    return out


def popup_doc(name, buttons, look="happy"):
    d = Defs()
    lib_doc(name, (-480, -320, 960, 640), popup_panel(d, name, buttons, look), d)


@artwork
def popup_first():
    popup_doc("popup_first", [("bt_yes", "green", "check")])


@artwork
def popup_alert():
    popup_doc("popup_alert", [("bt_no", "coral", "close"), ("bt_yes", "green", "check")])


@artwork
def popup_finish():
    popup_doc("popup_finish", [("bt_yes", "green", "check")])


@artwork
def popup_captions():
    for name in ("popup_first", "popup_alert", "popup_finish"):
        caption_doc(name, 30, NAVY, None, None, 470, height=150, multiline=True)


# ---------------------------------------------------------------- transition
WALL = 880      # height of the solid wall
EDGE = 60       # bubbly edges above and below it


def bubbly_edge(y, up, n=12, amp=EDGE):
    """A scalloped line of half bubbles from x = -20 to 980 at y, bulging up or down."""
    w = 1000 / n
    sgn = -1 if up else 1
    out = "L%s %s " % (f(-20), f(y))
    rnd = random.Random(3 if up else 5)
    for i in range(n):
        x0 = -20 + i * w
        a = amp * (0.6 + 0.4 * rnd.random())
        out += "C%s %s %s %s %s %s " % (f(x0), f(y + sgn * a * 1.3), f(x0 + w), f(y + sgn * a * 1.3), f(x0 + w), f(y))
    return out


@artwork
def transition():
    d = Defs()
    body = ""
    # the wall: a deep-sea gradient with bubbly top and bottom edges
    wall = "M-20 0 " + bubbly_edge(0, True)[len("L-20 0 "):]
    wall += "L980 %d " % WALL
    # the bottom edge, right to left
    pts = []
    w = 1000 / 12
    rnd = random.Random(5)
    amps = [EDGE * (0.6 + 0.4 * rnd.random()) for _ in range(12)]
    for i in reversed(range(12)):
        x0 = -20 + i * w
        a = amps[i]
        pts.append("C%s %s %s %s %s %s" % (f(x0 + w), f(WALL + a * 1.3), f(x0), f(WALL + a * 1.3), f(x0), f(WALL)))
    wall += " ".join(pts) + " Z"
    fond = path(wall, fill=d.linear("g_wall", "#37c3e6", "#0b4f7c", units="userSpaceOnUse", x1=0, y1=0, x2=0,
                                    y2=WALL))
    # bubbles printed on the wall, and the title in its middle (on screen when it covers it)
    rnd = random.Random(11)
    for k in range(26):
        x = rnd.random() * 960
        y = 40 + rnd.random() * (WALL - 80)
        fond += bubble(x, y, 10 + rnd.random() * 26, 0.9)
    fond += path(wall, stroke=WHITE, sw=6, stroke_opacity=0.6)
    fond += g(title(0.62), id="logo", transform="translate(480 %d)" % (WALL / 2))
    body += g(fond, id="fond")
    # loose bubbles that lead the wall and trail behind it
    bub = ""
    rnd = random.Random(21)
    for k in range(24):
        x = 20 + rnd.random() * 920
        r = 14 + rnd.random() * 34
        bub += g(shaded_ball(0, 0, r, "#bff0ff", d, "g_tb", sw=3) if k % 3 == 0 else bubble(0, 0, r, 1.8),
                 id="b%d" % (k + 1), transform="translate(%s %s)" % (f(x), f(rnd.random() * 200 - 100)))
    body += g(bub, id="bulles")
    # while the wall rises, nothing below it takes a press
    body += rect(0, 0, 960, 640, fill=WHITE, fill_opacity=0, id="bloc")
    lib_doc("transition", (0, 0, 960, 640), body, d, frames=60)
