# Micro-game 39, hit him when he pops up: a reef garden on the sand, painted clay pots,
# the puffer who pops out of one of them, the squeaky mallet, the weed tuft with the
# little fish that lives in it, and the training picture.
import math
from common import *
from shapes import *

POT = "#e9855a"
POT_DARK = darken(POT, 0.16)
POT_LIGHT = lighten(POT, 0.3)
BAND = "#4fd1e8"
HOLE = "#3b1d14"
PUFF = YELLOW
PUFF_DARK = darken(YELLOW, 0.16)
MOUTH_RX, MOUTH_RY = 46, 13   # the pot's mouth, centred on the pot's origin
BASE = 42                     # the pot's foot, below its origin


# ---- the pot (origin at the centre of its mouth) ----

def pot_back(d):
    """Behind the puffer: the pot's shadow on the sand and the dark inside of the mouth."""
    out = ellipse(8, BASE + 2, 58, 11, fill=darken(SAND[1], 0.35), opacity=0.45)
    out += ellipse(0, 0, MOUTH_RX, MOUTH_RY, fill=d.linear("g_hole", "#1a0b07", HOLE))
    out += ellipse(0, 0, MOUTH_RX, MOUTH_RY, stroke=NAVY, sw=3.5)
    return out


def pot_front(d):
    """In front of the puffer: the round belly of the pot, its painted band and the rim."""
    belly = ("M-%d 4 C-66 10 -64 34 -40 %d C-20 %d 20 %d 40 %d C64 34 66 10 %d 4 A%d %d 0 0 1 -%d 4 Z"
             % (MOUTH_RX, BASE, BASE + 8, BASE + 8, BASE, MOUTH_RX, MOUTH_RX, MOUTH_RY, MOUTH_RX))
    out = path(belly, fill=d.radial("g_pot", POT_LIGHT, POT, cx=0.3, cy=0.2, r=0.8))
    # shadow on the lower right
    out += path("M44 12 C60 18 58 34 40 %d C28 %d 14 %d 4 %d C24 %d 40 34 44 12 Z"
                % (BASE, BASE + 6, BASE + 8, BASE + 8, BASE + 2), fill=POT_DARK)
    # the painted band with dots, like the party's
    out += path("M-60 20 Q0 40 60 20", stroke=NAVY, sw=12)
    out += path("M-60 20 Q0 40 60 20", stroke=BAND, sw=7)
    for i, x in enumerate((-40, -20, 0, 20, 40)):
        y = 20 + 20 * (1 - (x / 60.0) ** 2) * 0.5 + 0.5
        out += circle(x, y, 3, fill=(YELLOW, PINK, YELLOW, PINK, YELLOW)[i], stroke=NAVY, sw=1.5)
    # highlight on the upper left
    out += path("M-52 12 C-56 20 -52 30 -44 36", stroke=WHITE, sw=6, opacity=0.35)
    out += path(belly, stroke=NAVY, sw=4)
    # the near lip of the rolled rim
    out += path("M-%d 0 A%d %d 0 0 0 %d 0" % (MOUTH_RX + 4, MOUTH_RX + 4, MOUTH_RY + 3, MOUTH_RX + 4), stroke=NAVY,
                sw=13)
    out += path("M-%d 0 A%d %d 0 0 0 %d 0" % (MOUTH_RX + 4, MOUTH_RX + 4, MOUTH_RY + 3, MOUTH_RX + 4),
                stroke=lighten(POT, 0.45), sw=7)
    out += path("M-%d 3 A%d %d 0 0 0 -16 %d" % (MOUTH_RX - 4, MOUTH_RX, MOUTH_RY, MOUTH_RY + 4), stroke=WHITE, sw=2.5,
                opacity=0.8)
    return out


# ---- the puffer (origin at the centre of the pot's mouth) ----

def eye(x, y, look="open", r=12):
    out = ellipse(x, y, r, r + 2, fill=WHITE, stroke=NAVY, sw=3)
    if look == "open":
        out += circle(x + 2, y + 2, r * 0.55, fill=NAVY)
        out += circle(x - 0.5, y - 1.5, 2.4, fill=WHITE)
    elif look == "x":
        k = r * 0.45
        out += path("M%s %s L%s %s M%s %s L%s %s" % (f(x - k), f(y - k), f(x + k), f(y + k), f(x + k), f(y - k),
                                                      f(x - k), f(y + k)), stroke=NAVY, sw=3.5)
    elif look == "smug":
        out += circle(x + 3, y + 4, r * 0.5, fill=NAVY)
        out += circle(x + 1, y + 2, 2, fill=WHITE)
        out += path("M%s %s A%s %s 0 0 1 %s %s Q%s %s %s %s Z" % (f(x - r), f(y), f(r), f(r + 2), f(x + r), f(y),
                                                                 f(x), f(y - 2), f(x - r), f(y)),
                    fill=PUFF, stroke=NAVY, sw=3)
    return out


def puffer(d, cy=-34, sx=1.0, sy=1.0, spikes=False, look="open", mouth="grin", fins="up"):
    """His round body centred at (0, cy), squashed by (sx, sy), with a face."""
    rx, ry = 40 * sx, 38 * sy
    out = ""
    if spikes:
        for i in range(14):
            a = math.radians(-180 + i * 180 / 13.0)
            bx, by = rx * math.cos(a) * 0.92, cy + ry * math.sin(a) * 0.92
            tx, ty = (rx + 15) * math.cos(a), cy + (ry + 15) * math.sin(a)
            nx, ny = -math.sin(a) * 6, math.cos(a) * 6
            out += path("M%s %s L%s %s L%s %s Z" % (f(bx - nx), f(by - ny), f(tx), f(ty), f(bx + nx), f(by + ny)),
                        fill=WHITE, stroke=NAVY, sw=2.5)
    # side fins
    for s in (-1, 1):
        lift = -14 if fins == "up" else 6
        fin = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
            f(s * rx * 0.9), f(cy + 4), f(s * (rx + 14)), f(cy + lift - 8), f(s * (rx + 24)), f(cy + lift),
            f(s * (rx + 20)), f(cy + lift + 8), f(s * (rx + 12)), f(cy + lift + 14), f(s * rx), f(cy + 16),
            f(s * rx * 0.9), f(cy + 4))
        out += path(fin, fill=ORANGE, stroke=NAVY, sw=3)
    # top fin
    out += path("M-10 %s C-8 %s 8 %s 14 %s C8 %s 4 %s 10 %s Z" % (f(cy - ry + 2), f(cy - ry - 16), f(cy - ry - 18),
                                                                   f(cy - ry - 12), f(cy - ry - 6), f(cy - ry),
                                                                   f(cy - ry + 4)), fill=ORANGE, stroke=NAVY, sw=3)
    body = ellipse(0, cy, rx, ry, fill=d.radial("g_puff", lighten(PUFF, 0.4), PUFF, cx=0.35, cy=0.3, r=0.75))
    out += body
    # belly shade on the lower right, then the pale belly
    out += path("M%s %s A%s %s 0 0 1 %s %s Q%s %s %s %s Z" % (f(rx * 0.95), f(cy + ry * 0.1), f(rx), f(ry),
                                                             f(-rx * 0.2), f(cy + ry), f(rx * 0.5), f(cy + ry * 0.7),
                                                             f(rx * 0.95), f(cy + ry * 0.1)), fill=PUFF_DARK)
    for (x, y) in ((-20, -18), (4, -26), (22, -10), (-26, 4)):
        out += circle(x * sx, cy + y * sy, 3.2, fill=darken(PUFF, 0.3), opacity=0.7)
    out += ellipse(-16 * sx, cy - 20 * sy, 11, 6, fill=WHITE, opacity=0.45,
                   transform="rotate(-30 %s %s)" % (f(-16 * sx), f(cy - 20 * sy)))
    out += ellipse(0, cy, rx, ry, stroke=NAVY, sw=4)
    # face
    ey = cy - 6 * sy
    for s in (-1, 1):
        out += eye(s * 15 * sx, ey, look)
    out += ellipse(-28 * sx, cy + 10 * sy, 7, 4, fill=PINK, opacity=0.5)
    out += ellipse(28 * sx, cy + 10 * sy, 7, 4, fill=PINK, opacity=0.5)
    my = cy + 16 * sy
    if mouth == "grin":
        out += path("M-10 %s Q0 %s 10 %s" % (f(my), f(my + 9), f(my)), stroke=NAVY, sw=3.5)
    elif mouth == "o":
        out += ellipse(0, my + 3, 6, 7, fill="#8f2c45", stroke=NAVY, sw=3)
    elif mouth == "wobble":
        out += path("M-12 %s Q-6 %s 0 %s Q6 %s 12 %s" % (f(my + 2), f(my - 4), f(my + 2), f(my + 8), f(my + 2)),
                    stroke=NAVY, sw=3.5)
    elif mouth == "tongue":
        out += path("M-10 %s Q0 %s 10 %s" % (f(my), f(my + 6), f(my)), stroke=NAVY, sw=3.5)
        out += path("M-2 %s Q-2 %s 4 %s Q10 %s 8 %s" % (f(my + 3), f(my + 14), f(my + 14), f(my + 12), f(my + 2)),
                    fill="#ff8fa3", stroke=NAVY, sw=2.5)
    return out


def mallet(d):
    """The squeaky mallet, drawn around the end of its handle (origin); the head strikes
    downwards when the handle lies level."""
    m = rect(-100, -6, 100, 12, rx=6, fill=YELLOW, stroke=NAVY, sw=3.5)
    for x in (-80, -56, -32):
        m += rect(x, -6, 8, 12, fill=CORAL)
    m += rect(-100, -6, 100, 12, rx=6, stroke=NAVY, sw=3.5)
    m += rect(-96, -4, 92, 3, rx=1.5, fill=WHITE, opacity=0.45)
    m += rect(-140, -28, 50, 56, rx=16, fill=d.linear("g_mallet", lighten(VIOLET, 0.25), VIOLET, x2=1, y2=0))
    m += rect(-108, -26, 14, 52, rx=7, fill=darken(VIOLET, 0.15))
    m += rect(-134, -22, 9, 36, rx=4.5, fill=WHITE, opacity=0.4)
    m += rect(-140, -28, 50, 56, rx=16, stroke=NAVY, sw=4)
    for x in (-140, -90):
        m += ellipse(x, 0, 5, 24, fill=PINK, stroke=NAVY, sw=2.5)
    return m


def bang(x, y, r=46):
    out = path(star_path(x, y, r, r * 0.5, n=9, rot=-90), fill=YELLOW, stroke=NAVY, sw=3.5)
    out += path(star_path(x, y, r * 0.55, r * 0.28, n=9, rot=-70), fill=WHITE)
    return out


def stars_round():
    """The stars he sees, at both sides of his sore head."""
    out = ""
    for i, (x, y) in enumerate(((-58, -44), (58, -52), (44, -76))):
        out += path(rounded_star_path(x, y, 11, 5, rot=-90 + i * 20), fill=YELLOW, stroke=NAVY, sw=2.5)
    return out


def laugh_bubbles():
    out = ""
    for (x, y, r) in ((34, -30, 7), (46, -52, 5), (40, -70, 3.5)):
        out += bubble(x, y, r)
    return out


# ---- the reef garden ----

def reef_floor(d, top):
    out = path("M0 %d C200 %d 420 %d 560 %d C720 %d 860 %d 960 %d L960 640 L0 640 Z"
               % (top + 10, top - 16, top + 6, top - 4, top - 14, top + 8, top - 2),
               fill=d.linear("g_floor", "#f3cf8c", "#e2b577"))
    out += path("M0 %d C200 %d 420 %d 560 %d C720 %d 860 %d 960 %d"
                % (top + 12, top - 14, top + 8, top - 2, top - 12, top + 10, top),
                stroke=lighten(SAND[0], 0.5), sw=4, opacity=0.7)
    # ripples in the sand
    for (x, y, w) in [(60, top + 70, 90), (820, top + 60, 100), (40, top + 250, 80), (860, top + 230, 70),
                      (120, top + 390, 110), (800, top + 380, 100), (380, top + 40, 60), (600, top + 50, 70)]:
        out += path("M%s %s Q%s %s %s %s Q%s %s %s %s" % (f(x), f(y), f(x + w * 0.25), f(y - 6), f(x + w * 0.5), f(y),
                                                        f(x + w * 0.75), f(y + 6), f(x + w), f(y)),
                    stroke=SAND[1], sw=3, opacity=0.55)
    # sunlight wobbling on the sand
    for (x, y, rx, ry) in [(250, top + 120, 90, 18), (700, top + 170, 110, 20), (480, top + 330, 130, 22)]:
        out += ellipse(x, y, rx, ry, fill=WHITE, opacity=0.12)
    # pebbles and shells at the sides
    for (x, y, r, col) in [(70, top + 160, 9, "#c9b8a6"), (96, top + 172, 6, "#b59f8a"), (888, top + 300, 8, "#c9b8a6"),
                           (210, top + 420, 7, "#b59f8a"), (760, top + 410, 9, "#c9b8a6")]:
        out += ellipse(x, y, r * 1.4, r, fill=col, stroke=darken(col, 0.35), sw=2)
    return out


def shell(x, y, s, col):
    out = ""
    t = "translate(%s %s) scale(%s)" % (f(x), f(y), f(s))
    fan = "M0 10 C-26 6 -30 -20 -18 -28 C-8 -36 8 -36 18 -28 C30 -20 26 6 0 10 Z"
    out += path(fan, fill=col, stroke=NAVY, sw=3, transform=t)
    for a in (-50, -25, 0, 25, 50):
        ex, ey = 24 * math.sin(math.radians(a)), -30 * math.cos(math.radians(a)) + 4
        out += path("M0 8 L%s %s" % (f(ex), f(ey)), stroke=darken(col, 0.25), sw=2.5, transform=t)
    out += path("M-8 10 L8 10 L4 16 L-4 16 Z", fill=darken(col, 0.1), stroke=NAVY, sw=2.5, transform=t)
    return out


def starfish(x, y, s, rot, col):
    t = "translate(%s %s) scale(%s) rotate(%s)" % (f(x), f(y), f(s), f(rot))
    out = path(rounded_star_path(0, 0, 30, 13), fill=col, stroke=NAVY, sw=3.5, transform=t)
    out += g(circle(-6, -8, 3, fill=WHITE, opacity=0.5) + circle(8, 2, 2.5, fill=darken(col, 0.2))
             + circle(-4, 8, 2.5, fill=darken(col, 0.2)), transform=t)
    return out


def coral_tree(x, y, h, col, seed):
    """A chunky coral in front colours, round tips, with its shade to the lower right."""
    out = coral_sil(x + 5, y + 4, h, darken(col, 0.25), 1, seed)
    out += coral_sil(x, y, h, col, 1, seed)
    return out


# ---- the weed tuft with its little fish (frames computed here) ----

TUFT_FRAMES = 40


def tuft(sway):
    out = ""
    cols = ["#3aa655", "#55c26a", "#2f8f4a", "#6bd17a"]
    for i, (bx, h, w) in enumerate([(-30, 150, 26), (-8, 190, 30), (16, 165, 28), (36, 120, 24)]):
        k = sway * (1 if i % 2 else -1)
        d = "M%s 0 C%s %s %s %s %s %s C%s %s %s %s %s 0 Z" % (
            f(bx - w / 2), f(bx - w + k * 6), f(-h * 0.4), f(bx + w * 0.2 + k * 10), f(-h * 0.7), f(bx + k * 14), f(-h),
            f(bx + w * 0.9 + k * 10), f(-h * 0.7), f(bx + w + k * 6), f(-h * 0.4), f(bx + w / 2))
        out += path(d, fill=cols[i], stroke=NAVY, sw=3.5)
        out += path("M%s -8 Q%s %s %s %s" % (f(bx), f(bx + k * 6), f(-h * 0.5), f(bx + k * 12), f(-h + 14)),
                    stroke=WHITE, sw=3, opacity=0.3)
    return out


def little_fish(x, y, flip, tail):
    sx = -1 if flip else 1
    body = "M-22 0 C-12 -16 12 -16 22 0 C12 16 -12 16 -22 0 Z"
    t = "translate(%s %s) scale(%s 1)" % (f(x), f(y), f(sx))
    out = path("M-18 0 L%s -12 L%s 12 Z" % (f(-34 - tail), f(-34 + tail)), fill=ORANGE, stroke=NAVY, sw=3,
               transform=t)
    out += path(body, fill=CORAL, stroke=NAVY, sw=3, transform=t)
    out += g(path("M-4 -12 Q2 -2 -4 12", stroke=WHITE, sw=5) + circle(10, -3, 5.5, fill=WHITE, stroke=NAVY, sw=2)
             + circle(11.5, -2.5, 2.6, fill=NAVY) + ellipse(-8, -6, 5, 2.5, fill=WHITE, opacity=0.5), transform=t)
    return out


def tuft_frame(k):
    """Frame k (1..TUFT_FRAMES): frames 1 and 2 are the still weed with two eyes peering
    out; from 3 the fish darts out, loops round the weed and hides again."""
    if k <= 2:
        out = tuft(0)
        out += circle(4, -92, 6, fill=WHITE, stroke=NAVY, sw=2) + circle(18, -92, 6, fill=WHITE, stroke=NAVY, sw=2)
        out += circle(6, -91, 3, fill=NAVY) + circle(20, -91, 3, fill=NAVY)
        return out
    t = (k - 3) / float(TUFT_FRAMES - 3)
    sway = math.sin(t * math.pi * 4) * 0.8
    out = tuft(sway)
    a = t * 2 * math.pi
    x = 10 + 90 * math.sin(a)
    y = -92 - 40 * math.sin(a) * math.cos(a) - 30 * math.sin(a / 2)
    behind = math.cos(a) < -0.2 and False
    flip = math.cos(a) < 0
    tail = 6 * math.sin(k * 1.6)
    if 0.06 < t < 0.94 and not behind:
        out += little_fish(x, y, flip, tail)
    if 0.2 < t < 0.8:
        out += bubble(x + (-30 if flip else 30), y - 24 - 30 * ((t * 5) % 1), 5)
    return out


@artwork
def game39animalgue_460():
    d = Defs()
    body = ""
    for k in range(1, TUFT_FRAMES + 1):
        body += g(tuft_frame(k), data_state="f%d" % k)
    lib_doc("game39animalgue_460", (-120, -230, 240, 240), body, d)


@artwork
def game39():
    d = Defs()
    body = sea_bg(d, "#5fd6ea", "#1f9ccc", gid="g_sea39")
    body += rays(d, xs=(200, 520, 800), op=0.24)
    far = "#3aa8cf"
    body += rock_sil(-40, 210, 300, 110, far, 0.7) + rock_sil(640, 214, 360, 130, far, 0.7)
    body += coral_sil(300, 214, 120, far, 0.8, 3) + coral_sil(600, 210, 100, far, 0.8, 5)
    for (x, y, s, fl) in [(420, 110, 0.9, False), (452, 136, 0.7, False), (760, 90, 0.8, True)]:
        body += fish_sil(x, y, s, far, 0.8, fl)
    body += bubbles_field([(60, 120, 7), (84, 90, 4), (900, 140, 8), (880, 100, 5), (620, 60, 5)])
    # party: a garland of flags across the top
    body += bunting(150, 96, 810, 96, 22, 12, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK, "#4fd1e8"])
    body += reef_floor(d, 214)
    # the garden round the grid
    body += coral_tree(860, 560, 200, CORAL, 7) + coral_tree(920, 470, 120, PINK, 2)
    body += coral_tree(40, 330, 110, VIOLET_L, 4)
    body += shell(880, 600, 1.1, "#ffb3c1") + shell(200, 606, 0.8, "#ffe08a")
    body += starfish(770, 280, 1.0, 12, ORANGE) + starfish(200, 250, 0.8, -20, CORAL)
    body += seaweed_sil(0, 640, 180, "#3f9a58", 0.9) + seaweed_sil(940, 300, 90, "#54b36d", 0.9, -1)
    # the weed tuft and its fish live at the left of the grid
    body += '<g id="animal" data-class="game39animalgue_460" transform="translate(130 560)"/>\n'
    # the pots go into this container when play starts
    body += '<g id="slims"/>\n'
    game_scene(39, body, d)


# The pot and puffer are drawn at the pot's mouth, which sits a little above the pot's
# origin: the bottom row's foot stays clear of the stage's edge and the touch areas of
# two rows (150 apart) never overlap.
POT_PLACE = "translate(0 -4)"


@artwork
def game_39_tub():
    d = Defs()
    body = g(pot_back(d), transform=POT_PLACE)
    # he is the part named "him" in each of his looks
    up = g(puffer(d), id="him", transform=POT_PLACE)
    hit = g(puffer(d, cy=-24, sx=1.12, sy=0.78, spikes=True, look="x", mouth="wobble", fins="down")
            + stars_round(), id="him", transform=POT_PLACE)
    hit += g(bang(-40, -70, 26) + g(mallet(d), transform="translate(112 -98) rotate(-12)"), transform=POT_PLACE)
    away = g(puffer(d, cy=8, look="smug", mouth="tongue") + laugh_bubbles(), id="him", transform=POT_PLACE)
    empty = bang(0, -10, 40) + g(mallet(d), transform="translate(100 -34) rotate(-2)")
    for (x, y, r) in ((-40, -8, 10), (44, -4, 8), (-30, 12, 6)):
        empty += circle(x, y, r, fill="#f3e1bd", stroke=NAVY, sw=2, opacity=0.9)
    # states: empty, he shows, he is struck, he got away, an empty pot was struck
    body += g("", data_state="1")
    body += g(up, data_state="mouse")
    body += g(hit, data_state="hit")
    body += g(away, data_state="miss")
    body += g(g(empty, transform=POT_PLACE), data_state="miss2")
    body += g(pot_front(d), id="front", transform=POT_PLACE)
    # the touch area: the pot and the puffer above it, 146 high
    body += rect(-72, -100, 144, 146, fill=WHITE, fill_opacity=0, id="zone")
    lib_doc("game_39_tub", (-100, -150, 260, 210), body, d)


@artwork
def game39_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_pic_sea", "#5fd6ea", "#1f9ccc"))
    body += path("M-100 -30 C-40 -40 40 -24 100 -34 L100 70 L-100 70 Z", fill=d.linear("g_pic_floor", "#f3cf8c",
                                                                                       "#e2b577"))
    body += bunting(-96, -62, 96, -60, 6, 7, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK], size=12, sw=2)
    for x in (-66, 66):
        body += g(pot_back(d) + pot_front(d), transform="translate(%d 30) scale(0.55)" % x)
    mid = pot_back(d) + puffer(d) + pot_front(d)
    mid += g(mallet(d), transform="translate(150 -96) rotate(24)")
    body += g(mid, transform="translate(0 30) scale(0.55)")
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game39_picture", (-100, -70, 200, 140), body, d)
