# Micro-game 2, hit the crab that peeks out of a tub: the deck of a sunken ship, the
# painted tubs, the crab with his faces and the mallet, and the training picture.
import math
from common import *
from shapes import *

TUB = "#3cc4e0"
TUB_DARK = darken(TUB, 0.16)
HOOP = YELLOW
HOLE = "#0d3350"
CRAB = CORAL
CRAB_DARK = darken(CORAL, 0.14)
DECK = "#6b5a52"
DECK_SEAM = "#4a3e3a"
RIM_RX, RIM_RY = 58, 16   # the tub's mouth, centred on the tub's origin
BOTTOM = 60               # the tub's base, below its origin


# ---- the tub (origin at the centre of its mouth) ----

def tub_back(d):
    """Behind the crab: the ground shadow and the dark inside of the mouth."""
    out = ellipse(6, BOTTOM + 2, 66, 12, fill=NAVY, opacity=0.3)
    out += ellipse(0, 0, RIM_RX, RIM_RY, fill=d.linear("g_hole", "#05203a", HOLE))
    # a glint of water deep inside
    out += ellipse(8, 4, 30, 6, fill="#1d5a7f", opacity=0.8)
    out += ellipse(0, 0, RIM_RX, RIM_RY, stroke=NAVY, sw=3.5)
    return out


def tub_front(d):
    """In front of the crab: the painted staves, the hoops and the near lip of the rim."""
    out = ""
    body = ("M-%d 0 C-%d 24 -50 48 -48 %d C-30 %d 30 %d 48 %d C50 48 %d 24 %d 0 A%d %d 0 0 1 -%d 0 Z"
            % (RIM_RX, RIM_RX, BOTTOM, BOTTOM + 12, BOTTOM + 12, BOTTOM, RIM_RX, RIM_RX, RIM_RX, RIM_RY, RIM_RX))
    out += path(body, fill=d.linear("g_tub", lighten(TUB, 0.25), TUB, x2=1, y2=0))
    # staves
    for x in (-36, -13, 13, 36):
        out += path("M%d %d Q%s %d %s %d" % (x, int(RIM_RY * math.sqrt(max(0, 1 - (x / RIM_RX) ** 2))) + 1,
                                             f(x * 0.9), 40, f(x * 0.84), BOTTOM + 8),
                    stroke=darken(TUB, 0.22), sw=2.5)
    # shadow on the lower right
    out += path("M40 14 C46 30 48 46 46 %d C36 %d 20 %d 10 %d C26 %d 36 46 40 14 Z"
                % (BOTTOM - 2, BOTTOM + 6, BOTTOM + 10, BOTTOM + 11, BOTTOM + 6), fill=TUB_DARK)
    # highlight on the upper left
    out += path("M-46 14 C-48 26 -46 38 -42 48", stroke=WHITE, sw=7, opacity=0.35)
    # hoops
    for (y, half) in ((20, 56), (48, 50)):
        sag = 10 if y == 20 else 9
        out += path("M-%d %d Q0 %d %d %d" % (half, y - 2, y + sag * 2, half, y - 2), stroke=NAVY, sw=11)
        out += path("M-%d %d Q0 %d %d %d" % (half, y - 2, y + sag * 2, half, y - 2), stroke=HOOP, sw=6)
        out += path("M-%d %d Q-%d %d -%d %d" % (half - 6, y - 3, half - 16, y + 3, half - 24, y + 5), stroke=WHITE,
                    sw=2, opacity=0.7)
        for x in (-half + 12, half - 12):
            out += circle(x, y + (sag * 0.35), 2.2, fill=NAVY)
    out += path(body, stroke=NAVY, sw=4)
    # the near lip of the rim, thick and light
    out += path("M-%d 0 A%d %d 0 0 0 %d 0" % (RIM_RX, RIM_RX, RIM_RY, RIM_RX), stroke=NAVY, sw=11)
    out += path("M-%d 0 A%d %d 0 0 0 %d 0" % (RIM_RX, RIM_RX, RIM_RY, RIM_RX), stroke=lighten(TUB, 0.45), sw=5)
    out += path("M-%d 3 A%d %d 0 0 0 -20 %d" % (RIM_RX - 8, RIM_RX, RIM_RY, RIM_RY + 1), stroke=WHITE, sw=2.5,
                opacity=0.8)
    return out


# ---- the crab (origin at the centre of the tub's mouth; he sits inside it) ----

def eye(x, y, look="open"):
    out = ""
    if look == "open":
        out += ellipse(x, y, 13, 15, fill=WHITE, stroke=NAVY, sw=3)
        out += circle(x + 2, y + 2, 7, fill=NAVY)
        out += circle(x - 0.5, y - 1.5, 2.6, fill=WHITE)
    elif look == "x":
        out += ellipse(x, y, 13, 15, fill=WHITE, stroke=NAVY, sw=3)
        out += path("M%s %s L%s %s M%s %s L%s %s" % (f(x - 6), f(y - 6), f(x + 6), f(y + 6), f(x + 6), f(y - 6),
                                                      f(x - 6), f(y + 6)), stroke=NAVY, sw=3.5)
    elif look == "laugh":
        out += ellipse(x, y, 13, 15, fill=WHITE, stroke=NAVY, sw=3)
        out += path("M%s %s Q%s %s %s %s" % (f(x - 7), f(y + 3), f(x), f(y - 8), f(x + 7), f(y + 3)), stroke=NAVY,
                    sw=3.5)
    elif look == "smug":
        out += ellipse(x, y, 13, 15, fill=WHITE, stroke=NAVY, sw=3)
        out += circle(x + 3, y + 4, 6.5, fill=NAVY)
        out += circle(x + 1, y + 2, 2.2, fill=WHITE)
        # heavy lid over the top half
        out += path("M%s %s A13 15 0 0 1 %s %s Q%s %s %s %s Z" % (f(x - 13), f(y), f(x + 13), f(y), f(x), f(y - 2),
                                                                  f(x - 13), f(y)), fill=CRAB, stroke=NAVY, sw=3)
    return out


def face(kind):
    """Eyes on their stalks' tips and the mouth, for one look."""
    out = ""
    ex, ey = 19, -96
    looks = {"peek": "open", "hit": "x", "laugh": "laugh", "smug": "smug"}
    for s in (-1, 1):
        out += eye(s * ex, ey, looks[kind])
    if kind == "peek":
        out += path("M-14 -40 Q0 -30 14 -40", stroke=NAVY, sw=3.5)
    elif kind == "hit":
        out += path("M-16 -38 Q-10 -44 -4 -38 Q2 -32 8 -38 Q14 -44 18 -38", stroke=NAVY, sw=3.5)
    elif kind == "laugh":
        m = "M-20 -46 Q0 -48 20 -46 Q18 -22 0 -22 Q-18 -22 -20 -46 Z"
        out += path(m, fill="#8f2c45", stroke=NAVY, sw=3.5)
        out += path("M-10 -28 Q0 -36 10 -28 Q6 -23 0 -23 Q-6 -23 -10 -28 Z", fill="#ff8fa3")
        out += path("M-16 -46 L-14 -41 L-9 -46 M9 -46 L14 -41 L16 -46", fill=WHITE)
        # happy tears
        for s in (-1, 1):
            out += path("M%s -86 Q%s -78 %s -76 Q%s -78 %s -86 Z" % (f(s * 34), f(s * 39), f(s * 37), f(s * 33),
                                                                    f(s * 34)), fill="#9fe6f5", stroke=NAVY, sw=2)
    elif kind == "smug":
        out += path("M-12 -40 Q4 -32 16 -44", stroke=NAVY, sw=3.5)
    return out


def claw(d, side):
    """A raised claw, drawn around its pivot at the shoulder (origin)."""
    s = side
    out = path("M0 0 Q%d -10 %d -22" % (s * 8, s * 12), stroke=NAVY, sw=13)
    out += path("M0 0 Q%d -10 %d -22" % (s * 8, s * 12), stroke=CRAB, sw=7)
    pincer = ("M%d -20 C%d -34 %d -52 %d -58 C%d -56 %d -46 %d -40 L%d -42 C%d -48 %d -58 %d -64 "
              "C%d -62 %d -40 %d -20 Z" % (s * 4, s * 0, s * 6, s * 16, s * 20, s * 22, s * 20, s * 26, s * 28,
                                           s * 30, s * 26, s * 40, s * 38, s * 22))
    out += path(pincer, fill=d.radial("g_claw", lighten(CRAB, 0.3), CRAB, cx=0.35, cy=0.3, r=0.8))
    out += path("M%d -26 C%d -34 %d -40 %d -44" % (s * 30, s * 34, s * 34, s * 30), stroke=CRAB_DARK, sw=5)
    out += ellipse(s * 10, -40, 3.5, 6, fill=WHITE, opacity=0.45)
    out += path(pincer, stroke=NAVY, sw=3.5)
    return out


def crab_body(d):
    """The crab without his face, origin at the tub's mouth: stalks and shell."""
    body = ""
    # eye stalks
    for s in (-1, 1):
        body += path("M%d -60 L%d -84" % (s * 14, s * 18), stroke=NAVY, sw=10)
        body += path("M%d -60 L%d -84" % (s * 14, s * 18), stroke=CRAB, sw=5)
    shell = "M-46 -8 C-50 -40 -30 -70 0 -70 C30 -70 50 -40 46 -8 C30 4 -30 4 -46 -8 Z"
    body += path(shell, fill=d.radial("g_crab", lighten(CRAB, 0.3), CRAB, cx=0.35, cy=0.3, r=0.75))
    body += path("M36 -50 C46 -34 46 -16 40 -6 C26 0 10 2 -4 2 C16 -4 32 -14 36 -50 Z", fill=CRAB_DARK)
    body += ellipse(-22, -52, 13, 7, fill=WHITE, opacity=0.35, transform="rotate(-30 -22 -52)")
    for (x, y) in [(24, -56), (-30, -24), (30, -22)]:
        body += circle(x, y, 3.5, fill=CRAB_DARK)
    body += path(shell, stroke=NAVY, sw=4)
    body += ellipse(-30, -34, 8, 5, fill=PINK, opacity=0.5)
    body += ellipse(30, -34, 8, 5, fill=PINK, opacity=0.5)
    return body


def crab_views(d):
    """Every piece the looks pose: both claws, the body with its four faces, and the
    extras of the hit (mallet, flash, bump, stars)."""
    out = ""
    out += g(claw(d, -1), id="clawL", transform="translate(-40 -34)")
    out += g(claw(d, 1), id="clawR", transform="translate(40 -34)")
    body = crab_body(d)
    for kind in ("peek", "hit", "laugh", "smug"):
        body += g(face(kind), id=kind)
    body += g(path("M-14 -68 C-14 -86 14 -86 14 -68 Z", fill="#ff9fb0", stroke=NAVY, sw=3)
              + ellipse(-4, -76, 4, 2.5, fill=WHITE, opacity=0.7), id="bump")
    out += g(body, id="body")
    # the hit's flash, stars and mallet
    out += g(path(star_path(0, 0, 62, 30, n=9, rot=-90), fill=YELLOW, stroke=NAVY, sw=3.5)
             + path(star_path(0, 0, 36, 18, n=9, rot=-70), fill=WHITE), id="bang", transform="translate(0 -96)")
    for i in range(3):
        out += g(path(rounded_star_path(0, 0, 13, 6), fill=YELLOW, stroke=NAVY, sw=3), id="s%d" % (i + 1),
                 transform="translate(0 -112)")
    out += g(mallet(d), id="mallet", transform="translate(115 -114)")
    return out


def mallet(d):
    """The party mallet, drawn around the end of its handle (origin); its head strikes
    downwards when the handle lies level."""
    m = ""
    m += rect(-104, -6, 104, 12, rx=6, fill="#c98b4b", stroke=NAVY, sw=3.5)
    m += rect(-100, -4, 96, 3, rx=1.5, fill=WHITE, opacity=0.4)
    m += rect(-138, -30, 46, 60, rx=12, fill=d.linear("g_mallet", lighten(CORAL, 0.2), darken(CORAL, 0.05), x2=1,
                                                        y2=0))
    m += rect(-110, -28, 14, 56, rx=6, fill=darken(CORAL, 0.15))
    m += rect(-132, -24, 9, 40, rx=4.5, fill=WHITE, opacity=0.4)
    m += rect(-138, -30, 46, 60, rx=12, stroke=NAVY, sw=4)
    for y in (-22, 22):
        m += rect(-140, y - 3, 50, 6, rx=3, fill=YELLOW, stroke=NAVY, sw=2.5)
    return m


# ---- the deck of the sunken ship ----

def railing(y, x0, x1, col, op):
    """The ship's rail: a top and a bottom bar on round-topped posts, a few of them gone."""
    out = rect(x0, y - 12, x1 - x0, 14, rx=5, fill=col, opacity=op)
    x, i = x0 + 18, 0
    while x < x1 - 8:
        if i % 7 != 4:
            out += rect(x - 6, y - 2, 12, 52, rx=6, fill=col, opacity=op)
        x += 30
        i += 1
    out += rect(x0, y + 44, x1 - x0, 12, rx=4, fill=col, opacity=op)
    return out


def deck(d, top):
    out = rect(0, top, 960, 640 - top, fill=d.linear("g_deck", "#7a665a", DECK))
    y = top
    row = 0
    while y < 640:
        h = 40
        out += path("M0 %s L960 %s" % (f(y), f(y)), stroke=DECK_SEAM, sw=3, opacity=0.8)
        off = (row * 173) % 240
        x = off - 240
        while x < 960:
            if x > 0:
                out += path("M%s %s L%s %s" % (f(x), f(y + 2), f(x), f(y + h - 2)), stroke=DECK_SEAM, sw=3, opacity=0.8)
                for ny in (y + 10, y + h - 10):
                    out += circle(x - 8, ny, 2.2, fill=DECK_SEAM, opacity=0.9)
                    out += circle(x + 8, ny, 2.2, fill=DECK_SEAM, opacity=0.9)
            x += 240
        # a lighter streak along the board
        out += path("M0 %s L960 %s" % (f(y + 6), f(y + 6)), stroke=WHITE, sw=2, opacity=0.06)
        y += h
        row += 1
    # wood grain here and there
    for (x, yy, w) in [(120, top + 24, 70), (600, top + 62, 90), (300, top + 148, 60), (780, top + 190, 80),
                       (70, top + 268, 60), (520, top + 300, 70), (860, top + 346, 50), (230, top + 386, 80)]:
        out += path("M%s %s C%s %s %s %s %s %s" % (f(x), f(yy), f(x + w * 0.3), f(yy - 5), f(x + w * 0.7), f(yy + 5),
                                                  f(x + w), f(yy)), stroke=DECK_SEAM, sw=2, opacity=0.45)
    # sunlight patches wobbling on the boards
    for (x, yy, rx, ry) in [(240, top + 90, 90, 22), (700, top + 150, 110, 26), (420, top + 300, 120, 24),
                            (150, top + 360, 80, 18), (820, top + 320, 70, 16)]:
        out += ellipse(x, yy, rx, ry, fill=WHITE, opacity=0.06)
    # the deep water tints the far boards
    out += rect(0, top, 960, 120, fill=d.linear("g_deckfog", "#1a6b94", "#1a6b94", o1=0.45, o2=0))
    return out


def rope_coil(x, y, col):
    out = ""
    for (rx, ry, dy) in [(46, 16, 0), (38, 13, -8), (30, 10, -16), (20, 7, -23)]:
        out += ellipse(x, y + dy, rx, ry, stroke=NAVY, sw=9, opacity=0.5)
        out += ellipse(x, y + dy, rx, ry, stroke=col, sw=5, opacity=0.9)
    out += path("M%s %s C%s %s %s %s %s %s" % (f(x + 40), f(y + 6), f(x + 70), f(y + 20), f(x + 90), f(y + 6),
                                              f(x + 110), f(y + 18)), stroke=col, sw=5, opacity=0.9)
    return out


def ship_wheel(cx, cy, r, col, op):
    out = circle(cx, cy, r, stroke=col, sw=10, opacity=op)
    out += circle(cx, cy, r * 0.3, fill=col, opacity=op)
    for i in range(8):
        a = math.radians(i * 45 + 10)
        out += path("M%s %s L%s %s" % (f(cx), f(cy), f(cx + (r + 16) * math.cos(a)), f(cy + (r + 16) * math.sin(a))),
                    stroke=col, sw=8, opacity=op)
        out += circle(cx + (r + 18) * math.cos(a), cy + (r + 18) * math.sin(a), 7, fill=col, opacity=op)
    return out


def anchor_sil(x, y, s, col, op):
    d = ("M0 -60 L0 40 M-40 10 C-36 40 -16 50 0 50 C16 50 36 40 40 10 M-22 -34 L22 -34")
    out = path(d, stroke=col, sw=10 * s, opacity=op, transform="translate(%s %s) scale(%s)" % (f(x), f(y), f(s)))
    out += circle(x, y - 70 * s, 12 * s, stroke=col, sw=8 * s, opacity=op)
    return out


def lantern(x, y):
    out = path("M%s 0 L%s %s" % (f(x), f(x), f(y - 30)), stroke=NAVY, sw=2.5)
    out += circle(x, y, 46, fill="#ffe9a0", opacity=0.18)
    out += rect(x - 14, y - 30, 28, 8, rx=3, fill="#5a6f8f", stroke=NAVY, sw=2.5)
    out += rect(x - 16, y - 22, 32, 40, rx=10, fill=YELLOW, stroke=NAVY, sw=3)
    out += rect(x - 10, y - 16, 8, 28, rx=4, fill=WHITE, opacity=0.5)
    out += rect(x - 14, y + 18, 28, 8, rx=3, fill="#5a6f8f", stroke=NAVY, sw=2.5)
    return out


@artwork
def game2():
    d = Defs()
    body = ""
    body += sea_bg(d, "#2f9fcf", "#0e5f8c", gid="g_sea2")
    body += rays(d, xs=(260, 560, 820), op=0.2)
    # a second wreck far off, and fish
    far = "#1f78a6"
    body += path("M560 190 L600 120 L760 118 L800 190 Z", fill=far, opacity=0.6)
    body += path("M676 118 L676 40 M640 70 L716 70", stroke=far, sw=7, opacity=0.6)
    for (x, y, s, fl) in [(300, 120, 0.9, False), (330, 146, 0.7, False), (860, 150, 0.8, True)]:
        body += fish_sil(x, y, s, far, 0.7, fl)
    body += bubbles_field([(40, 240, 8), (60, 200, 5), (920, 250, 9), (900, 210, 5), (500, 110, 5)])
    # our wreck: the mast and its torn sail on the left, the railing along the far edge
    mast = "#3e3633"
    body += path("M96 640 L96 60", stroke=mast, sw=22, opacity=0.85)
    body += path("M40 98 L160 92", stroke=mast, sw=12, opacity=0.85)
    rail = "#4e423d"
    body += railing(158, 130, 960, rail, 0.9)
    # party: bunting from the mast to the far post, a lantern
    body += bunting(106, 96, 950, 102, 22, 14, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK, "#4fd1e8"])
    body += deck(d, 214)
    # things lying about on the deck, at the sides of the game
    body += rope_coil(140, 570, "#c9a66b")
    body += seaweed_sil(40, 640, 170, "#3f9a58", 0.85) + seaweed_sil(60, 640, 120, "#54b36d", 0.85, -1)
    body += seaweed_sil(900, 640, 180, "#3f9a58", 0.85, -1) + seaweed_sil(924, 640, 130, "#54b36d", 0.85)
    body += ship_wheel(850, 330, 56, "#4a3e3a", 0.9)
    body += anchor_sil(130, 380, 0.9, "#4a3e3a", 0.85)
    for (x, y) in [(790, 560), (804, 574), (778, 578), (210, 270)]:
        body += circle(x, y, 7, fill="#a6b3b8", stroke="#4a3e3a", sw=2, opacity=0.9)
        body += circle(x, y - 1, 2.5, fill="#4a3e3a", opacity=0.9)
    body += lantern(880, 170)
    # the tubs go into this container when play starts
    body += '<g id="slims"/>\n'
    game_scene(2, body, d)


# The tub and its crab are drawn at their mouth and shown smaller, the mouth a little
# above the tub's origin: then the bottom row stays clear of the stage's edge and the
# touch areas of two rows (150 apart) never overlap.
TUB_PLACE = "translate(0 -7) scale(0.78)"


@artwork
def game_2_tub():
    d = Defs()
    body = g(tub_back(d), transform=TUB_PLACE)
    # states: empty, the crab showing, hit, hidden in time, and laughing at a wrong tub
    body += g("", data_state="1")
    for state, look in (("mouse", "game2_peek"), ("hit", "game2_bonk"), ("miss", "game2_hide"),
                        ("miss2", "game2_laugh")):
        body += g('<g id="anim" data-class="%s" transform="%s"/>\n' % (look, TUB_PLACE), data_state=state)
    body += g(tub_front(d), id="front", transform=TUB_PLACE)
    # the touch area: the tub and the crab above it, 148 high
    body += rect(-72, -99, 144, 148, fill=WHITE, fill_opacity=0, id="zone")
    lib_doc("game_2_tub", (-80, -180, 240, 240), body, d)


@artwork
def game2_crab():
    d = Defs()
    lib_doc("game2_crab", (-140, -230, 280, 260), crab_views(d), d)


@artwork
def game2_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_pic_sea", "#2f9fcf", "#0e5f8c"))
    body += rect(-100, -34, 200, 104, fill=d.linear("g_pic_deck", "#7a665a", DECK))
    for y in (-34, -8, 18, 44):
        body += path("M-100 %d L100 %d" % (y, y), stroke=DECK_SEAM, sw=2, opacity=0.8)
    body += bunting(-96, -62, 96, -60, 6, 7, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK], size=12, sw=2)
    # three tubs, the crab up in the middle one, the mallet raised over him
    for x in (-66, 66):
        body += g(tub_back(d) + tub_front(d), transform="translate(%d 26) scale(0.5)" % x)
    mid = tub_back(d)
    mid += g(claw(d, -1), transform="translate(-40 -34)") + g(claw(d, 1), transform="translate(40 -34)")
    mid += crab_body(d) + face("peek") + tub_front(d)
    mid += g(mallet(d), transform="translate(150 -92) rotate(22)")
    body += g(mid, transform="translate(0 26) scale(0.5)")
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game2_picture", (-100, -70, 200, 140), body, d)
