# Micro-game 11, ice-breaking power: under the polar ice shelf, a hammerhead in a
# headband charges an ice block that holds a frozen friend; a power gauge above tells
# how hard he will hit. The scene, the hammerhead (game_11_moine), his impact
# (game_11_requin1), the block in its six states, and the training card.
import math
from common import *
from shapes import *

SHARK = "#8aa6c8"
SHARK_DARK = "#5f7ea6"
BELLY = "#eef4fb"
BAND = CORAL
ICE = "#d9f3ff"
ICE_DEEP = "#9fd8f2"
ICE_EDGE = "#6fb6dc"
FRIEND = PINK

GAUGE_W, GAUGE_H = 560, 40
GAUGE_X, GAUGE_Y = 200, 150
# force 1 to 5 zones, as shares of the gauge: below 30 %, 30-50, 50-70, 70-90, 90 and up
ZONES = [(0, 0.3), (0.3, 0.5), (0.5, 0.7), (0.7, 0.9), (0.9, 1.0)]

MOINE_X, MOINE_Y = 260, 400    # where the hammerhead waits
REACH = 225                    # how far his charge takes him: his hammer on the ice
BLOCK_X, BLOCK_Y = 720, 420    # the ice block's centre
BLOCK_W, BLOCK_H = 250, 250
HIT_Y = MOINE_Y - BLOCK_Y      # where the hammer meets the block, in its coordinates


# ---------------------------------------------------------------- the hammerhead
# Facing right, origin at the middle of his body; the hammer's face is at x = 118.

def shark_tail(d):
    t = "M0 0 C-14 -10 -30 -34 -44 -52 C-46 -26 -40 -10 -34 0 C-40 12 -44 28 -40 44 C-28 30 -14 12 0 0 Z"
    out = path(t, fill=d.linear("g_tail11", SHARK, SHARK_DARK, x1=1, y1=0, x2=0, y2=0))
    out += path(t, stroke=NAVY, sw=3.5)
    return out


def shark_body(d, gid):
    b = ("M-96 0 C-80 -30 -30 -48 20 -46 C60 -44 88 -30 96 -14 L96 14 C86 32 56 46 16 46 "
         "C-34 46 -80 30 -96 0 Z")
    out = path(b, fill=d.radial(gid, lighten(SHARK, 0.35), SHARK, cx=0.4, cy=0.25, r=0.8))
    out += path("M-90 8 C-60 34 -10 44 30 42 C60 40 82 30 92 16 L92 22 C80 38 50 46 16 46 "
                "C-34 46 -76 30 -90 8 Z", fill=BELLY)
    out += path("M-60 -30 C-30 -42 10 -44 40 -38", stroke=WHITE, sw=6, opacity=0.35)
    # gill slits
    for k in range(3):
        out += path("M%d -12 C%d -4 %d 4 %d 12" % (50 - k * 10, 47 - k * 10, 47 - k * 10, 50 - k * 10),
                    stroke=darken(SHARK, 0.3), sw=3)
    out += path(b, stroke=NAVY, sw=4)
    return out


def shark_dorsal():
    return path("M-30 -40 C-20 -70 -6 -86 8 -92 C4 -70 8 -54 18 -44 Z", fill=SHARK_DARK, stroke=NAVY, sw=3.5)


def shark_fin():
    return path("M0 0 C-10 14 -30 26 -44 26 C-36 14 -22 2 0 0 Z", fill=SHARK_DARK, stroke=NAVY, sw=3)


def hammer(d, gid):
    """The hammer: a broad bar across his snout, an eye at each end, the headband round it."""
    bar = "M88 -76 C104 -80 120 -74 122 -58 L124 58 C122 74 104 80 88 76 C80 70 80 40 84 20 L84 -20 C80 -40 80 -70 88 -76 Z"
    out = path(bar, fill=d.linear(gid, lighten(SHARK, 0.3), SHARK_DARK, x1=0, y1=0, x2=1, y2=0))
    out += path("M92 -68 C100 -72 110 -70 114 -62", stroke=WHITE, sw=4, opacity=0.45)
    out += path(bar, stroke=NAVY, sw=4)
    # the headband, tied behind, its ends flying back
    out += path("M84 -10 L120 -12 L121 8 L84 10 Z", fill=BAND, stroke=NAVY, sw=3)
    out += path("M84 -4 C70 -14 56 -22 44 -20 C52 -12 60 -6 72 -2 Z", fill=BAND, stroke=NAVY, sw=3)
    out += path("M84 4 C70 10 58 20 46 24 C50 14 60 6 72 2 Z", fill=darken(BAND, 0.1), stroke=NAVY, sw=3)
    return out


def eyes_open():
    out = ""
    for ey in (-60, 60):
        out += ellipse(108, ey, 10, 11, fill=WHITE, stroke=NAVY, sw=3)
        out += circle(112, ey + (3 if ey < 0 else -3), 5, fill=NAVY)
        out += circle(110, ey - 2, 1.8, fill=WHITE)
    # a determined brow on the upper eye
    out += path("M96 -76 L118 -70", stroke=NAVY, sw=3.5)
    return out


def eyes_dizzy():
    out = ""
    for ey in (-60, 60):
        out += ellipse(108, ey, 10, 11, fill=WHITE, stroke=NAVY, sw=3)
        out += path("M108 %s m-5 0 a5 5 0 1 1 5 5 a3 3 0 1 1 -3 -3" % f(ey), stroke=NAVY, sw=2.5)
    return out


def grin():
    return path("M96 22 C104 32 114 32 120 26", stroke=NAVY, sw=3.5)


def shark_parts(d, gid, dizzy_too=True):
    """The hammerhead's parts, named for his looks."""
    out = g(shark_tail(d), id="tail", transform="translate(-92 0)")
    out += g(shark_dorsal(), id="dorsal")
    out += g(shark_body(d, gid) + grin(), id="body")
    out += g(shark_fin(), id="fin", transform="translate(10 24)")
    head = hammer(d, gid + "h") + g(eyes_open(), id="eye")
    if dizzy_too:
        head += g(eyes_dizzy(), id="dizzy")
    out += g(head, id="head")
    return out


def shark_still(d, gid):
    """The hammerhead as one still picture (the training card)."""
    return shark_parts(d, gid, dizzy_too=False)


def speed_lines():
    out = ""
    for k, (y, w) in enumerate([(-40, 70), (-8, 90), (26, 64)]):
        out += path("M%d %d L%d %d" % (-110 - k * 6, y, -110 - k * 6 - w, y), stroke=WHITE, sw=5, opacity=0.75)
    return out


def dizzy_star(s=1.0):
    return path(rounded_star_path(0, 0, 13 * s, 6 * s), fill=YELLOW, stroke=NAVY, sw=2.5)


@artwork
def game_11_moine():
    d = Defs()
    body = g(speed_lines(), id="lines")
    body += g(shark_parts(d, "g_shark"), id="shark")
    # the sand he throws up when he lands, and the stars round his head
    dust = ""
    for (x, y, r) in [(-70, 0, 18), (-30, 8, 22), (20, 6, 20), (60, 0, 16), (-100, 4, 12)]:
        dust += circle(x, y, r, fill=SAND[0], stroke=darken(SAND[1], 0.1), sw=2.5, opacity=0.9)
    body += g(dust, id="dust", transform="translate(0 150)")
    for i in range(3):
        body += g(dizzy_star(1.0 - 0.12 * i), id="s%d" % (i + 1), transform="translate(60 -40)")
    lib_doc("game_11_moine", (-160, -120, 420, 320), body, d, frames=53)


@artwork
def game_11_requin1():
    d = Defs()
    # the impact: he squashes against the ice in a flash, and chips fly back
    body = g(shark_parts(d, "g_shark_hit", dizzy_too=False), id="shark", transform="translate(%d 0)" % REACH)
    fx = REACH + 124
    flash = path(star_path(0, 0, 78, 34, n=9, rot=-90), fill=YELLOW, stroke=NAVY, sw=4)
    flash += path(star_path(0, 0, 44, 20, n=9, rot=-70), fill=WHITE)
    body += g(flash, id="flash", transform="translate(%d 0)" % fx)
    for i, (x, y) in enumerate([(-10, -70), (-24, 40), (-6, -20), (-30, 80)]):
        chip = path(poly([(-9, -6), (6, -10), (11, 4), (-2, 10)]), fill=ICE, stroke=ICE_EDGE, sw=2.5)
        body += g(chip, id="c%d" % (i + 1), transform="translate(%d %d)" % (fx + x, y))
    lib_doc("game_11_requin1", (-160, -140, 620, 300), body, d, frames=10)


# ---------------------------------------------------------------- the ice block

def friend(d, gid, happy=False):
    """The little fish frozen inside, facing the hammerhead."""
    out = path("M20 0 L36 -14 L34 0 L36 14 Z", fill=darken(FRIEND, 0.1), stroke=NAVY, sw=3)
    bd = "M-30 0 C-26 -20 4 -26 22 -6 C26 0 26 0 22 6 C4 26 -26 20 -30 0 Z"
    out += path(bd, fill=d.radial(gid, lighten(FRIEND, 0.4), FRIEND, cx=0.4, cy=0.3, r=0.8))
    out += ellipse(-10, -10, 9, 4, fill=WHITE, opacity=0.45)
    out += path(bd, stroke=NAVY, sw=3)
    out += ellipse(-14, -4, 7, 8, fill=WHITE, stroke=NAVY, sw=2.5)
    out += circle(-16, -3, 3.5, fill=NAVY)
    out += circle(-17, -5, 1.3, fill=WHITE)
    if happy:
        out += path("M-26 8 C-22 14 -16 14 -12 10", stroke=NAVY, sw=2.5)
    else:
        out += ellipse(-22, 10, 3.5, 3, fill="#b8324f", stroke=NAVY, sw=2)
        out += path("M-24 -16 L-8 -12", stroke=NAVY, sw=2.5)
    return out


def block_body(d, gid):
    w, h = BLOCK_W, BLOCK_H
    x0, y0 = -w / 2, -h / 2
    out = ellipse(0, h / 2 + 4, w / 2 + 14, 12, fill=NAVY, opacity=0.22)
    out += rect(x0, y0, w, h, rx=26, fill=d.linear(gid, ICE, ICE_DEEP, x1=0, y1=0, x2=1, y2=1), opacity=0.92)
    out += g(friend(d, gid + "f"), transform="translate(8 6) scale(1.6)")
    # frozen bubbles and the glassy shine over the fish
    for (x, y, r) in [(-70, -70, 8), (-50, -88, 5), (70, 70, 7), (84, 50, 4)]:
        out += circle(x, y, r, fill=WHITE, opacity=0.5, stroke=ICE_EDGE, sw=1.5)
    out += rect(x0, y0, w, h, rx=26, fill=d.linear(gid + "s", WHITE, WHITE, o1=0.45, o2=0, x1=0, y1=0, x2=1, y2=1))
    out += path("M%s %s L%s %s" % (f(x0 + 24), f(y0 + 40), f(x0 + 24), f(y0 + 150)), stroke=WHITE, sw=8, opacity=0.6)
    out += path("M%s %s L%s %s" % (f(x0 + 40), f(y0 + 24), f(x0 + 140), f(y0 + 24)), stroke=WHITE, sw=8, opacity=0.6)
    out += rect(x0 + 10, y0 + 10, w - 20, h - 20, rx=18, stroke=WHITE, sw=3, opacity=0.5)
    out += rect(x0, y0, w, h, rx=26, stroke=NAVY, sw=4)
    return out


def cracks(level):
    """Cracks spreading from where the hammer lands; level 1 to 4."""
    hx, hy = -BLOCK_W / 2, HIT_Y
    rays = [(-40, 60), (-10, 90), (20, 70), (45, 55), (-70, 50), (70, 45)]
    out = ""
    n = [0, 2, 4, 6, 6][level]
    reach = [0, 0.45, 0.75, 1.1, 1.7][level]
    for i, (a, ln) in enumerate(rays[:n]):
        a = math.radians(a)
        l1 = ln * reach
        x1, y1 = hx + l1 * math.cos(a), hy + l1 * math.sin(a)
        kink = math.radians((-1) ** i * 18)
        x2, y2 = x1 + l1 * 0.6 * math.cos(a + kink), y1 + l1 * 0.6 * math.sin(a + kink)
        dd = "M%s %s L%s %s L%s %s" % (f(hx + 4), f(hy), f(x1), f(y1), f(x2), f(y2))
        out += path(dd, stroke=NAVY, sw=4.5 if level > 2 else 3.5)
        out += path(dd, stroke=WHITE, sw=1.5, opacity=0.8, transform="translate(1.5 1.5)")
        if level >= 3:
            bx, by = (x1 + x2) / 2, (y1 + y2) / 2
            out += path("M%s %s L%s %s" % (f(x1), f(y1), f(bx + 20 * math.sin(a)), f(by - 24 * math.cos(a))),
                        stroke=NAVY, sw=3)
    # the dent the hammer left
    out += path("M%s %s C%s %s %s %s %s %s" % (f(hx), f(hy - 30), f(hx + 8 + 4 * level), f(hy - 20), f(hx + 8 + 4 * level),
                                              f(hy + 20), f(hx), f(hy + 30)),
                fill="#bfe6f7", stroke=NAVY, sw=3)
    return out


def shattered(d):
    """Broken through: the block lies in chunks and the fish is free."""
    out = ellipse(0, BLOCK_H / 2 + 6, 170, 12, fill=NAVY, opacity=0.22)
    chunks = [(-120, 100, 60, 40, -14), (-50, 112, 74, 30, 8), (40, 102, 66, 46, -6), (118, 108, 54, 34, 16),
              (-10, 70, 50, 40, 24), (86, 60, 40, 34, -20)]
    for i, (x, y, w, h, r) in enumerate(chunks):
        ch = path(poly([(-w / 2, h / 2), (-w / 2 + 6, -h / 2), (w / 2 - 10, -h / 2 - 4), (w / 2, h / 2)]),
                  fill=d.linear("g_chunk%d" % i, ICE, ICE_DEEP), stroke=NAVY, sw=3.5)
        ch += path("M%s %s L%s %s" % (f(-w / 2 + 10), f(-h / 2 + 8), f(w / 2 - 18), f(-h / 2 + 6)), stroke=WHITE, sw=4,
                   opacity=0.7)
        out += g(ch, transform="translate(%d %d) rotate(%d)" % (x, y, r))
    # the burst of the break, then the friend free and delighted
    out += path(star_path(0, -40, 150, 100, n=12, rot=-90), fill=WHITE, opacity=0.35)
    for (x, y, s) in [(-90, -110, 12), (80, -130, 10), (110, -30, 9), (-110, -10, 8)]:
        out += path(sparkle_path(x, y, s), fill=WHITE, opacity=0.9)
    out += g(friend(d, "g_free", happy=True), transform="translate(10 -60) scale(1.6) rotate(-14)")
    out += path(heart_path(-40, -140, 1.0), fill=CORAL, stroke=NAVY, sw=3)
    out += path(heart_path(40, -160, 0.7), fill=PINK, stroke=NAVY, sw=3)
    return out


@artwork
def game_11_glace():
    d = Defs()
    whole = block_body(d, "g_ice")
    states = g(whole, data_state="1")
    for k in range(1, 5):
        states += g(whole + cracks(k), data_state=str(k + 1))
    states += g(shattered(d), data_state="6")
    lib_doc("game_11_glace", (-190, -200, 380, 350), states, d)


# ---------------------------------------------------------------- the gauge

def gauge_back():
    out = rect(-8, -8, GAUGE_W + 16, GAUGE_H + 16, rx=(GAUGE_H + 16) / 2, fill=NAVY, opacity=0.55)
    out += rect(0, 0, GAUGE_W, GAUGE_H, rx=GAUGE_H / 2, fill="#16365e")
    return out


def gauge_front(d):
    out = ""
    # the winning zone glows gold
    x9 = GAUGE_W * 0.9
    out += rect(x9, -4, GAUGE_W - x9 + 4, GAUGE_H + 8, rx=14, stroke=YELLOW, sw=5)
    for a, b in ZONES[1:]:
        x = GAUGE_W * a
        out += path("M%s 4 L%s %s" % (f(x), f(x), f(GAUGE_H - 4)), stroke=WHITE, sw=3, opacity=0.8)
    out += rect(0, 0, GAUGE_W, GAUGE_H, rx=GAUGE_H / 2, stroke=NAVY, sw=4)
    out += rect(10, 6, GAUGE_W - 20, 8, rx=4, fill=WHITE, opacity=0.25)
    # the forces under their zones, the fifth a gold star
    for k, (a, b) in enumerate(ZONES[:4]):
        x = GAUGE_W * (a + b) / 2
        out += text(x, GAUGE_H + 34, str(k + 1), 24, fill=WHITE, stroke=NAVY, sw=5)
    sx = GAUGE_W * 0.95
    out += path(rounded_star_path(sx, GAUGE_H + 28, 24, 11), fill=YELLOW, stroke=NAVY, sw=3.5)
    out += text(sx, GAUGE_H + 36, "5", 20, fill=NAVY)
    # a lightning bolt before the bar: this is power
    out += path(poly([(-30, -6), (-46, 22), (-36, 22), (-44, 48), (-20, 14), (-30, 14), (-22, -6)]), fill=YELLOW,
                stroke=NAVY, sw=3.5)
    return out


def gauge_fill(d):
    return rect(0, 0, GAUGE_W, GAUGE_H, rx=GAUGE_H / 2,
                fill=d.linear("g_fill", lighten(YELLOW, 0.35), ORANGE))


# ---------------------------------------------------------------- the scene

def ice_shelf(d):
    """The ice shelf overhead, with icicles."""
    edge = [(0, 118), (70, 128), (130, 112), (210, 126), (300, 110), (380, 122), (470, 108), (560, 124),
            (650, 110), (740, 126), (830, 112), (900, 124), (960, 114)]
    dd = "M0 0 L960 0 L960 114 " + " ".join("L%d %d" % (x, y) for x, y in reversed(edge)) + " Z"
    out = path(dd, fill=d.linear("g_shelf", WHITE, "#bfe8f8"))
    out += path("M0 118 " + " ".join("L%d %d" % (x, y) for x, y in edge), stroke=ICE_EDGE, sw=4)
    for (x, l) in [(40, 40), (170, 28), (260, 46), (430, 30), (610, 40), (700, 26), (860, 44), (930, 30)]:
        y = 118
        out += path("M%d %d L%d %d L%d %d Z" % (x - 9, y, x, y + l, x + 9, y), fill="#e8f8ff", stroke=ICE_EDGE, sw=2.5)
    return out


@artwork
def game11():
    d = Defs()
    body = sea_bg(d, "#8fe0f2", "#1a6fa8", gid="g_sea11")
    body += rays(d, xs=(260, 560, 820), op=0.2)
    # icebergs far off under the water, muted
    far = "#5aa9d0"
    body += path("M-20 560 L40 330 L110 300 L170 380 L230 350 L300 560 Z", fill=far, opacity=0.5)
    body += path("M600 560 L660 380 L720 350 L800 300 L870 360 L980 340 L980 560 Z", fill=far, opacity=0.45)
    body += fish_sil(470, 260, 1.0, "#3f8fbf", 0.6) + fish_sil(520, 290, 0.7, "#3f8fbf", 0.6)
    body += fish_sil(880, 250, 0.9, "#3f8fbf", 0.6, True)
    body += seaweed_sil(60, 600, 120, "#2f7f8a", 0.7) + seaweed_sil(900, 600, 100, "#2f7f8a", 0.7, -1)
    body += ice_shelf(d)
    body += sand(d, 560, "#eadfc8", "#bfae90")
    body += bubbles_field([(120, 470, 8), (140, 430, 5), (420, 480, 7), (430, 445, 4), (900, 470, 6)])
    # the gauge: its track, the fill the rules scale, the zones on top
    gauge = gauge_back() + g(gauge_fill(d), id="jauge") + gauge_front(d)
    body += g(gauge, id="jauge", transform="translate(%d %d)" % (GAUGE_X, GAUGE_Y))
    body += '<g id="glace" data-class="game_11_glace" transform="translate(%d %d)"/>\n' % (BLOCK_X, BLOCK_Y)
    body += '<g id="moine" data-class="game_11_moine" transform="translate(%d %d)"/>\n' % (MOINE_X, MOINE_Y)
    body += rect(0, 80, 960, 560, fill=WHITE, fill_opacity=0, id="zone")
    game_scene(11, body, d)


# ---------------------------------------------------------------- the training card

def pointing_hand(s):
    hand = path("M-7 0 L-7 -40 C-7 -50 7 -50 7 -40 L7 -12 C11 -19 24 -18 24 -9 C28 -14 39 -12 39 -3 "
                "C43 -7 52 -5 52 4 L52 20 C52 40 38 52 20 52 L8 52 C-3 52 -9 45 -15 35 L-28 13 "
                "C-33 4 -22 -4 -15 4 Z", fill=WHITE, stroke=NAVY, sw=4)
    hand += path("M24 -9 L24 9 M39 -3 L39 11", stroke=NAVY, sw=3)
    return g(hand, transform="scale(%s)" % f(s))


@artwork
def game11_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_card", "#9be4f4", "#1f78ae"))
    body += path("M-100 -52 C-60 -44 -20 -54 20 -46 C60 -40 80 -50 100 -44 L100 -60 C100 -66 94 -70 88 -70 "
                 "L-88 -70 C-94 -70 -100 -66 -100 -60 Z", fill=WHITE, opacity=0.9)
    body += path("M-100 50 C-50 44 0 54 50 46 C80 42 90 48 100 46 L100 56 C100 64 94 70 86 70 L-86 70 "
                 "C-94 70 -100 64 -100 56 Z", fill="#eadfc8")
    # the gauge nearly full, at the gold
    gw = 120
    body += rect(-60, -40, gw, 14, rx=7, fill="#16365e", stroke=NAVY, sw=2.5)
    body += rect(-60, -40, gw * 0.94, 14, rx=7, fill=d.linear("g_cfill", lighten(YELLOW, 0.35), ORANGE))
    body += rect(-60 + gw * 0.9, -42, gw * 0.1 + 2, 18, rx=5, stroke=YELLOW, sw=2.5)
    body += rect(-60, -40, gw, 14, rx=7, stroke=NAVY, sw=2.5)
    body += path(rounded_star_path(-60 + gw * 0.95, -52, 9, 4), fill=YELLOW, stroke=NAVY, sw=2)
    # the block cracking under the hammer
    body += g(block_body(d, "g_cice") + cracks(3), transform="translate(60 16) scale(0.28)")
    body += g(shark_still(d, "g_cshark"), transform="translate(-30 14) scale(0.3)")
    body += path(star_path(20, 8, 16, 7, n=8), fill=YELLOW, stroke=NAVY, sw=2)
    body += g(pointing_hand(0.45), transform="translate(-62 36)")
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game11_picture", (-100, -70, 200, 140), body, d)
