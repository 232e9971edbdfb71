# The flip card of the card micro-games (23, 30, 31, 49): its back, its face and the eight
# pictures its `img` can show, and the library view lib/flipcard.svg. A card game's file
# imports this module (which writes the view once, whichever game imports it first) and
# places cards with <g id="c1" data-class="flipcard" .../>; its training picture can draw
# still cards with card_back() and card_face().
import math
from common import *

W, H, R = 120, 156, 16          # the card, centred on its origin
BACK = "#9b5de5"

# The eight pictures, in img's state order: (name, colour). Each reads by its shape and
# by its colour, so no two are alike at a glance.
PICTURES = [
    ("fish", YELLOW),
    ("crab", CORAL),
    ("jellyfish", VIOLET_L),
    ("turtle", GREEN_L),
    ("starfish", ORANGE),
    ("shell", PINK),
    ("puffer", "#4fd1e8"),
    ("whale", "#1591c4"),
]


def eye(cx, cy, r, look=(0.25, 0.15)):
    out = ellipse(cx, cy, r, r * 1.1, fill=WHITE, stroke=NAVY, sw=2.5)
    out += circle(cx + r * look[0], cy + r * look[1], r * 0.55, fill=NAVY)
    out += circle(cx + r * look[0] - r * 0.2, cy + r * look[1] - r * 0.22, r * 0.2, fill=WHITE)
    return out


def smile(cx, cy, w, sw=2.5):
    return path("M%s %s Q%s %s %s %s" % (f(cx - w), f(cy), f(cx), f(cy + w * 0.8), f(cx + w), f(cy)),
                stroke=NAVY, sw=sw)


def shine(cx, cy, rx, ry, rot=-35, op=0.35):
    return ellipse(cx, cy, rx, ry, fill=WHITE, opacity=op, transform="rotate(%s %s %s)" % (f(rot), f(cx), f(cy)))


def pic_fish(d, col):
    body = "M-34 0 C-26 -26 14 -30 34 -6 C38 0 38 4 34 8 C14 30 -26 26 -34 0 Z"
    out = path("M-30 0 L-50 -20 C-46 -6 -46 6 -50 20 Z", fill=darken(col, 0.1), stroke=NAVY, sw=3.5)
    out += path("M-6 -22 C0 -38 16 -38 22 -18 Z", fill=darken(col, 0.1), stroke=NAVY, sw=3)
    out += path(body, fill=d.linear("g_p_fish", lighten(col, 0.35), col))
    out += path("M34 8 C14 30 -26 26 -34 0 C-18 16 12 20 34 8 Z", fill=darken(col, 0.14))
    for x in (-14, 0):
        out += path("M%d -20 C%d -6 %d 6 %d 20" % (x, x + 6, x + 6, x), stroke=ORANGE, sw=5, opacity=0.9)
    out += shine(-8, -14, 12, 5)
    out += path(body, stroke=NAVY, sw=3.5)
    out += eye(18, -6, 8)
    out += path("M30 8 Q26 12 22 10", stroke=NAVY, sw=2.5)
    out += path("M-4 6 C2 10 6 14 2 20", stroke=NAVY, sw=2.5, fill=darken(col, 0.1))
    return out


def pic_crab(d, col):
    out = ""
    for s in (-1, 1):
        # legs
        for k in range(3):
            y = 2 + k * 9
            out += path("M%d %d Q%d %d %d %d" % (s * 24, y, s * 42, y - 2, s * 46, y + 12), stroke=NAVY, sw=8)
            out += path("M%d %d Q%d %d %d %d" % (s * 24, y, s * 42, y - 2, s * 46, y + 12), stroke=darken(col, 0.08),
                        sw=3.5)
        # arm and claw
        out += path("M%d -6 Q%d -18 %d -28" % (s * 22, s * 34, s * 34), stroke=NAVY, sw=9)
        out += path("M%d -6 Q%d -18 %d -28" % (s * 22, s * 34, s * 34), stroke=col, sw=4)
        claw = "M0 0 C-10 -4 -14 -18 -6 -28 L0 -18 L4 -30 C14 -22 12 -4 0 0 Z"
        out += path(claw, fill=col, stroke=NAVY, sw=3,
                    transform="translate(%d -26) scale(%d 1)" % (s * 34, -s))
    body = "M-32 6 C-32 -18 32 -18 32 6 C32 24 -32 24 -32 6 Z"
    out += path(body, fill=d.linear("g_p_crab", lighten(col, 0.3), col))
    out += path("M32 6 C32 24 -32 24 -32 6 C-14 18 14 18 32 6 Z", fill=darken(col, 0.14))
    out += shine(-14, -6, 10, 5)
    out += path(body, stroke=NAVY, sw=3.5)
    for s in (-1, 1):
        out += path("M%d -10 L%d -20" % (s * 9, s * 11), stroke=NAVY, sw=3)
        out += eye(s * 11, -24, 6.5, look=(0.1, 0.2))
    out += smile(0, 4, 8)
    return out


def pic_jellyfish(d, col):
    out = ""
    for k, x in enumerate((-22, -8, 8, 22)):
        t = "M%d 4 C%d 18 %d 28 %d 42" % (x, x - 6, x + 6, x - 2 + (k % 2) * 4)
        out += path(t, stroke=NAVY, sw=8) + path(t, stroke=PINK, sw=3.5)
    dome = "M-36 6 C-38 -30 -18 -40 0 -40 C18 -40 38 -30 36 6 C24 12 12 2 0 8 C-12 2 -24 12 -36 6 Z"
    out += path(dome, fill=d.linear("g_p_jelly", lighten(col, 0.35), col))
    out += path("M36 6 C24 12 12 2 0 8 C-12 2 -24 12 -36 6 C-34 -4 -20 -2 0 -4 C20 -2 34 -4 36 6 Z",
                fill=darken(col, 0.15))
    out += shine(-16, -24, 12, 6)
    out += path(dome, stroke=NAVY, sw=3.5)
    out += eye(-12, -14, 6.5) + eye(12, -14, 6.5)
    out += ellipse(-22, -4, 5, 3, fill=PINK, opacity=0.6) + ellipse(22, -4, 5, 3, fill=PINK, opacity=0.6)
    out += smile(0, -6, 6)
    return out


def pic_turtle(d, col):
    skin = "#b7e77a"
    out = ""
    for (x, y, rot) in [(-30, -18, -40), (30, -18, 40), (-28, 22, 35), (28, 22, -35)]:
        out += ellipse(x, y, 13, 7, fill=skin, stroke=NAVY, sw=3, transform="rotate(%d %d %d)" % (rot, x, y))
    out += ellipse(0, 36, 6, 8, fill=skin, stroke=NAVY, sw=3)
    out += circle(0, -36, 13, fill=skin, stroke=NAVY, sw=3.5)
    out += eye(-5, -39, 4) + eye(5, -39, 4)
    out += smile(0, -31, 4, sw=2)
    out += ellipse(0, 2, 32, 30, fill=GREEN, stroke=NAVY, sw=3.5)
    out += path("M-20 -12 L-8 -20 L8 -20 L20 -12 L24 4 L14 18 L-14 18 L-24 4 Z", fill=d.linear(
        "g_p_turtle", lighten(col, 0.25), col))
    out += path("M-8 -6 L8 -6 L12 6 L0 14 L-12 6 Z", fill=darken(col, 0.12), stroke=darken(GREEN, 0.3), sw=2.5)
    for (x1, y1, x2, y2) in [(-8, -6, -8, -20), (8, -6, 8, -20), (-12, 6, -24, 4), (12, 6, 24, 4), (0, 14, 0, 26)]:
        out += path("M%d %d L%d %d" % (x1, y1, x2, y2), stroke=darken(GREEN, 0.3), sw=2.5)
    out += shine(-12, -12, 8, 4)
    out += ellipse(0, 2, 32, 30, stroke=NAVY, sw=3.5)
    return out


def pic_starfish(d, col):
    star = rounded_star_path(0, 2, 46, 20, n=5)
    out = path(star, fill=d.radial("g_p_star", lighten(col, 0.4), col, cx=0.4, cy=0.35, r=0.7))
    out += path(rounded_star_path(4, 6, 40, 14, n=5), fill=darken(col, 0.1), opacity=0.5)
    for (x, y) in [(0, -28), (-26, -6), (26, -6), (-16, 26), (16, 26)]:
        out += circle(x, y, 3.2, fill=lighten(col, 0.6))
    out += path(star, stroke=NAVY, sw=3.5)
    out += eye(-8, -2, 5.5) + eye(8, -2, 5.5)
    out += smile(0, 8, 6)
    return out


def pic_shell(d, col):
    fan = "M0 30 C-20 30 -44 6 -40 -14 C-36 -34 -16 -42 0 -42 C16 -42 36 -34 40 -14 C44 6 20 30 0 30 Z"
    out = path(fan, fill=d.linear("g_p_shell", lighten(col, 0.4), col))
    out += path("M40 -14 C44 6 20 30 0 30 C16 20 32 4 36 -16 Z", fill=darken(col, 0.14))
    for a in (-60, -36, -12, 12, 36, 60):
        x = 38 * math.sin(math.radians(a))
        y = 28 - 64 * math.cos(math.radians(a)) * 0.95
        out += path("M0 28 L%s %s" % (f(x), f(y)), stroke=darken(col, 0.3), sw=2.5)
    out += shine(-16, -24, 10, 5)
    out += path(fan, stroke=NAVY, sw=3.5)
    out += path("M-14 26 L-10 40 L10 40 L14 26 C6 32 -6 32 -14 26 Z", fill=darken(col, 0.08), stroke=NAVY, sw=3)
    out += circle(0, 36, 6, fill=WHITE, stroke=NAVY, sw=2)
    out += circle(-2, 34, 2, fill=WHITE)
    return out


def pic_puffer(d, col):
    out = ""
    for k in range(14):
        a = math.radians(k * 360 / 14 + 8)
        x1, y1 = 30 * math.cos(a), 30 * math.sin(a)
        x2, y2 = 44 * math.cos(a), 44 * math.sin(a)
        out += path("M%s %s L%s %s" % (f(x1), f(y1), f(x2), f(y2)), stroke=NAVY, sw=6)
        out += path("M%s %s L%s %s" % (f(x1), f(y1), f(x2 * 0.96), f(y2 * 0.96)), stroke=YELLOW, sw=2.5)
    out += path("M-30 0 L-46 -12 L-44 12 Z", fill=darken(col, 0.1), stroke=NAVY, sw=3)
    out += circle(0, 0, 34, fill=d.radial("g_p_puff", lighten(col, 0.45), col, cx=0.38, cy=0.32, r=0.7))
    out += path("M-30 14 C-18 34 18 34 30 14 C16 24 -16 24 -30 14 Z", fill=WHITE, opacity=0.7)
    out += path(crescent(0, 0, 34), fill=darken(col, 0.13))
    out += shine(-12, -18, 11, 6)
    out += circle(0, 0, 34, stroke=NAVY, sw=3.5)
    out += eye(-10, -6, 7) + eye(12, -6, 7)
    out += ellipse(1, 12, 6, 4.5, fill="#b8324f", stroke=NAVY, sw=2.5)
    return out


def pic_whale(d, col):
    out = ""
    # the spout
    for (x, y, r) in [(6, -44, 5), (-4, -48, 4), (14, -48, 4)]:
        out += circle(x, y, r, fill=WHITE, stroke=NAVY, sw=2)
    out += path("M6 -22 C4 -30 2 -34 -4 -40 M6 -22 C8 -30 10 -34 14 -40", stroke=NAVY, sw=5)
    out += path("M6 -22 C4 -30 2 -34 -4 -40 M6 -22 C8 -30 10 -34 14 -40", stroke="#bfefff", sw=2.5)
    tail = "M-30 6 C-40 0 -44 -12 -50 -20 C-40 -20 -34 -14 -32 -8 C-30 -18 -24 -26 -14 -26 C-20 -16 -22 -6 -20 4 Z"
    out += path(tail, fill=darken(col, 0.08), stroke=NAVY, sw=3)
    body = "M-36 8 C-36 -16 -8 -24 14 -24 C36 -24 46 -6 46 10 C46 26 28 32 6 32 C-18 32 -36 26 -36 8 Z"
    out += path(body, fill=d.linear("g_p_whale", lighten(col, 0.35), col))
    out += path("M-34 14 C-20 30 30 34 44 16 C40 26 26 32 6 32 C-18 32 -34 26 -34 14 Z", fill="#bfefff")
    for x in (-6, 6, 18, 30):
        out += path("M%d 20 L%d 28" % (x, x - 1), stroke="#7fb8d6", sw=2)
    out += shine(-10, -12, 12, 5)
    out += path(body, stroke=NAVY, sw=3.5)
    out += eye(24, -2, 6.5)
    out += path("M26 14 Q34 16 40 10", stroke=NAVY, sw=2.5)
    out += ellipse(30, 8, 4, 2.5, fill=PINK, opacity=0.6)
    return out


DRAW = {"fish": pic_fish, "crab": pic_crab, "jellyfish": pic_jellyfish, "turtle": pic_turtle,
        "starfish": pic_starfish, "shell": pic_shell, "puffer": pic_puffer, "whale": pic_whale}


def picture(k, d):
    """Picture k (1..8) on its tinted round, centred on the origin."""
    name, col = PICTURES[k - 1]
    out = circle(0, 0, 48, fill=lighten(col, 0.72))
    out += circle(0, 0, 48, stroke=lighten(col, 0.35), sw=3)
    out += DRAW[name](d, col)
    return out


def card_back(d):
    """The card's back: violet with a rim, a bubble pattern and a big bubble in the middle."""
    out = rect(-W / 2, -H / 2, W, H, rx=R, fill=d.linear("g_card_back", lighten(BACK, 0.2), darken(BACK, 0.12)))
    out += rect(-W / 2 + 9, -H / 2 + 9, W - 18, H - 18, rx=R - 7, stroke=WHITE, sw=3, opacity=0.75)
    for (x, y, r) in [(-34, -54, 5), (-22, -62, 3), (34, 52, 6), (22, 62, 3), (36, -56, 3.5), (-36, 56, 4),
                      (-38, 8, 3), (38, -6, 3)]:
        out += circle(x, y, r, fill=WHITE, opacity=0.35)
    out += circle(0, 0, 30, fill=lighten(BACK, 0.25), stroke=WHITE, sw=5)
    out += ellipse(-10, -12, 9, 5.5, fill=WHITE, opacity=0.85, transform="rotate(-35 -10 -12)")
    out += circle(12, 12, 4, fill=WHITE, opacity=0.6)
    out += path(rounded_star_path(0, 0, 14, 6, n=4, rot=-90), fill=YELLOW, stroke=NAVY, sw=2.5)
    # shadow lower right, highlight upper left, outline
    out += rect(W / 2 - 16, -H / 2 + 16, 10, H - 30, rx=5, fill=NAVY, opacity=0.14)
    out += rect(-W / 2 + 16, H / 2 - 16, W - 30, 10, rx=5, fill=NAVY, opacity=0.14)
    out += rect(-W / 2 + 6, -H / 2 + 6, 34, 10, rx=5, fill=WHITE, opacity=0.35)
    out += rect(-W / 2, -H / 2, W, H, rx=R, stroke=NAVY, sw=4)
    return out


def card_face_bg(d):
    """The card's face without its picture: a cream card with a soft inner frame."""
    out = rect(-W / 2, -H / 2, W, H, rx=R, fill=d.linear("g_card_face", "#fffdf6", "#f3ead6"))
    out += rect(-W / 2 + 8, -H / 2 + 8, W - 16, H - 16, rx=R - 6, stroke="#e6d6b4", sw=3)
    for (x, y) in [(-W / 2 + 18, -H / 2 + 18), (W / 2 - 18, H / 2 - 18)]:
        out += path(rounded_star_path(x, y, 7, 3, n=4), fill=YELLOW, stroke=NAVY, sw=1.5)
    return out


def card_outline():
    return rect(-W / 2, -H / 2, W, H, rx=R, stroke=NAVY, sw=4)


def card_face(d, k):
    """A still face-up card showing picture k (for scenes and training pictures)."""
    return card_face_bg(d) + picture(k, d) + card_outline()


def card_shadow(dx=5, dy=7):
    return rect(-W / 2 + dx, -H / 2 + dy, W, H, rx=R, fill=NAVY, opacity=0.28)


@artwork
def flipcard():
    d = Defs()
    # the card takes presses anywhere on its face, however folded it is drawn
    body = rect(-W / 2, -H / 2, W, H, rx=R, fill=WHITE, fill_opacity=0)
    body += g(card_shadow(), id="ombre")
    body += g(card_back(d), id="dos")
    states = "".join(g(picture(k, d), data_state=str(k)) for k in range(1, len(PICTURES) + 1))
    face = card_face_bg(d) + g(states, id="img") + card_outline()
    body += g(face, id="face")
    sparks = ""
    for i, (x, y) in enumerate([(-W / 2 - 2, -H / 2 + 8), (W / 2 + 2, -H / 2 + 20), (W / 2 - 4, H / 2 + 2),
                                (-W / 2 + 6, H / 2 - 6)]):
        sparks += g(path(sparkle_path(0, 0, 18), fill=WHITE, stroke=NAVY, sw=2.5)
                    + path(sparkle_path(0, 0, 8), fill=YELLOW), id="s%d" % (i + 1),
                    transform="translate(%s %s)" % (f(x), f(y)))
    body += g(sparks, id="etincelles")
    lib_doc("flipcard", (-W / 2 - 20, -H / 2 - 20, W + 40, H + 40), body, d, frames=25)
