# Micro-game 9, drop the shell onto the shell-less hermit crab: the sunny shallows with a
# party rope between two rock stacks, the shell hanging from it, the bare little crab with
# its walking and startled looks, the crab dressed in the shell, and the training card.
import math
from common import *
from shapes import *

SOFT = "#ffc4d0"            # the bare, curled tail
SOFT_DARK = darken(SOFT, 0.16)
HERMIT = "#ff9466"          # head, legs and claws
HERMIT_DARK = darken(HERMIT, 0.15)
SHELL = "#ffe08a"           # the shell and its stripes
SHELL_LIGHT = "#fff6d8"
SHELL_BAND = CORAL
LIP = "#f27a98"             # inside the shell's opening
ROCK = "#5d8aa3"
ROCK_DARK = "#46718b"

HANG_Y = 410                # the shell's bottom while it hangs: 140 above the ground line
GROUND = 550                # the ground line the crab walks on
ROPE = (70, 200, 890, 200, 26)   # the party rope: ends and sag


# ---------------------------------------------------------------- the shell
SHELL_OUT = ("M-60 -14 C-66 -40 -52 -58 -36 -62 C-44 -76 -34 -92 -20 -96 C-26 -108 -16 -122 -4 -136 "
             "C10 -124 20 -110 16 -98 C32 -94 42 -78 36 -62 C54 -58 66 -40 60 -14 C56 0 -56 0 -60 -14 Z")
SHELL_LOOP = -142           # the hanging loop over the tip


def shell(d, loop=True):
    """A whelk of three whorls, tip up, origin at the middle of its opening (its bottom)."""
    out = path(SHELL_OUT, fill=d.radial("g_shell", SHELL_LIGHT, SHELL, cx=0.36, cy=0.3, r=0.75))
    # coral bands round each whorl
    for (band, w) in [("M-57 -34 C-20 -22 20 -22 57 -34", 9), ("M-62 -18 C-20 -6 20 -6 62 -18", 5),
                      ("M-36 -80 C-12 -72 12 -72 36 -80", 7), ("M-20 -112 C-8 -108 6 -108 16 -112", 4)]:
        out += path(band, stroke=SHELL_BAND, sw=w, opacity=0.85, stroke_linecap="butt")
    # shadow low on the right of each whorl, highlight high on the left
    out += path("M60 -14 C66 -40 54 -58 36 -62 C46 -50 50 -30 40 -6 C50 -6 58 -8 60 -14 Z",
                fill=darken(SHELL, 0.14), opacity=0.8)
    out += path("M36 -62 C42 -78 32 -94 16 -98 C22 -86 24 -74 18 -60 Z", fill=darken(SHELL, 0.14), opacity=0.8)
    out += ellipse(-30, -46, 14, 8, fill=WHITE, opacity=0.45, transform="rotate(-40 -30 -46)")
    out += ellipse(-18, -84, 7, 4.5, fill=WHITE, opacity=0.45, transform="rotate(-50 -18 -84)")
    out += circle(-44, -30, 3.5, fill=WHITE, opacity=0.6)
    out += path(SHELL_OUT, stroke=NAVY, sw=4)
    # where the whorls meet
    out += path("M-36 -62 C-12 -54 14 -54 36 -62", stroke=NAVY, sw=3)
    out += path("M-20 -96 C-8 -90 6 -90 16 -98", stroke=NAVY, sw=3)
    # the opening, seen edge-on under the shell
    out += ellipse(2, -9, 42, 11, fill=LIP, stroke=NAVY, sw=3.5)
    out += ellipse(2, -11, 30, 6, fill=darken(LIP, 0.25))
    out += path("M-30 -13 Q2 -24 36 -13", stroke=WHITE, sw=2.5, opacity=0.6)
    if loop:
        out += circle(-4, SHELL_LOOP, 6, stroke=NAVY, sw=3)
    return out


# ---------------------------------------------------------------- the hermit crab
# Drawn facing right, origin on the ground under its middle.
# Three legs a side: hip x, hip y and which way the leg reaches (+1 forward, -1 back).
NEAR_LEGS = [(-6, -16, -1), (8, -15, 1), (22, -16, 1)]
FAR_LEGS = [(-14, -18, -1), (0, -17, 1), (14, -18, 1)]


def leg(reach, dark=False):
    """One walking leg, drawn from its hip (origin) down to the ground, 16 below."""
    d = "M0 0 Q%s -4 %s 6 L%s 16" % (f(8 * reach), f(11 * reach), f(12 * reach))
    c = darken(HERMIT, 0.22) if dark else HERMIT
    return path(d, stroke=NAVY, sw=8) + path(d, stroke=c, sw=4)


def legs(prefix, hips, dark, names=True, dx=0):
    out = ""
    for i, (x, y, reach) in enumerate(hips):
        out += g(leg(reach, dark), id="%s%d" % (prefix, i + 1) if names else None,
                 transform="translate(%s %s)" % (f(x + dx), f(y)))
    return out


def tail():
    """The bare soft tail drooping behind, origin where it joins the head."""
    d = ("M4 -16 C-14 -26 -40 -18 -46 0 C-50 12 -46 22 -38 22 C-31 22 -29 15 -34 12 "
         "C-28 16 -18 16 -10 12 C-4 10 0 10 4 10 Z")
    out = path(d, fill=SOFT)
    out += path("M-44 6 C-40 16 -30 14 -22 12 C-14 10 -6 10 2 10 C-6 4 -20 6 -30 8 C-38 10 -42 8 -44 6 Z",
                fill=SOFT_DARK)
    out += path("M-8 -16 C-22 -18 -34 -12 -40 -2", stroke=WHITE, sw=4, opacity=0.55)
    # soft wrinkles across it
    for (x, y, rot) in [(-10, -2, 8), (-22, 0, 14), (-34, 4, 30)]:
        out += path("M0 -12 Q4 0 0 12", stroke=SOFT_DARK, sw=2.5,
                    transform="translate(%s %s) rotate(%s)" % (f(x), f(y), f(rot)))
    out += path(d, stroke=NAVY, sw=3.5)
    return out


def head(d, gid):
    """Head and body in one round piece, with the eye stalks."""
    out = ""
    for (x0, y0, x1, y1) in [(4, -46, 0, -70), (18, -48, 22, -72)]:
        out += path("M%s %s L%s %s" % (f(x0), f(y0), f(x1), f(y1)), stroke=NAVY, sw=9)
        out += path("M%s %s L%s %s" % (f(x0), f(y0), f(x1), f(y1)), stroke=HERMIT, sw=4.5)
    shape_c = (10, -32, 26, 20)
    cx, cy, rx, ry = shape_c
    out += ellipse(cx, cy, rx, ry, fill=d.radial(gid, lighten(HERMIT, 0.35), HERMIT, cx=0.35, cy=0.3, r=0.75))
    out += path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        f(cx + rx - 2), f(cy - 8), f(cx + rx + 2), f(cy + 6), f(cx + 10), f(cy + ry), f(cx - 6), f(cy + ry - 1),
        f(cx + 8), f(cy + ry - 6), f(cx + rx - 6), f(cy + 6), f(cx + rx - 2), f(cy - 8)), fill=HERMIT_DARK)
    out += ellipse(cx - 10, cy - 10, 9, 5, fill=WHITE, opacity=0.4, transform="rotate(-30 %s %s)" % (
        f(cx - 10), f(cy - 10)))
    out += ellipse(cx, cy, rx, ry, stroke=NAVY, sw=3.5)
    for (x, y) in [(0, -40), (6, -20)]:
        out += circle(x, y, 2.5, fill=HERMIT_DARK)
    return out


def eye(x, y, look):
    out = ""
    if look == "fright":
        out += ellipse(x, y, 11, 13, fill=WHITE, stroke=NAVY, sw=3)
        out += circle(x + 1, y, 3.5, fill=NAVY)
        return out
    out += ellipse(x, y, 9.5, 11, fill=WHITE, stroke=NAVY, sw=3)
    if look == "sad":
        out += circle(x + 2, y + 4, 5, fill=NAVY)
        out += circle(x + 0.5, y + 2.5, 1.8, fill=WHITE)
        out += path("M%s %s Q%s %s %s %s" % (f(x - 9), f(y - 4), f(x), f(y - 11), f(x + 9), f(y - 8)),
                    fill=HERMIT, stroke=NAVY, sw=2.5)
    elif look == "joy":
        out += path("M%s %s Q%s %s %s %s" % (f(x - 5), f(y + 2), f(x), f(y - 6), f(x + 5), f(y + 2)), stroke=NAVY,
                    sw=3)
    else:
        out += circle(x + 3, y + 1, 5, fill=NAVY)
        out += circle(x + 1.5, y - 1.5, 1.8, fill=WHITE)
    return out


def face(look):
    """Eyes and mouth: "ok" walking along, "fright" when the shell thuds down beside,
    "sad" left bare, "joy" dressed at last."""
    out = eye(0, -78, look) + eye(22, -80, look)
    out += ellipse(18, -30, 6, 3.5, fill=PINK, opacity=0.5)
    if look == "ok":
        out += path("M24 -38 Q29 -33 34 -39", stroke=NAVY, sw=2.5)
    elif look == "fright":
        out += ellipse(29, -37, 3.5, 4.5, fill="#8f2c45", stroke=NAVY, sw=2)
        out += path("M-14 -86 Q-18 -78 -14 -75 Q-10 -78 -14 -86 Z", fill="#9fe6f5", stroke=NAVY, sw=1.5)
    elif look == "sad":
        out += path("M24 -34 Q29 -39 34 -34", stroke=NAVY, sw=2.5)
        out += path("M30 -69 Q27 -62 30 -60 Q33 -62 30 -69 Z", fill="#9fe6f5", stroke=NAVY, sw=1.5)
    elif look == "joy":
        out += path("M22 -40 Q29 -28 36 -40 Z", fill="#b8324f", stroke=NAVY, sw=2.5)
    return out


def claw_big(d):
    """The big claw, from its shoulder (origin)."""
    out = path("M0 0 L14 -6", stroke=NAVY, sw=10) + path("M0 0 L14 -6", stroke=HERMIT, sw=5)
    pincer = "M12 -4 C10 -18 24 -24 34 -18 L26 -12 L36 -8 C34 2 18 6 12 -4 Z"
    out += path(pincer, fill=d.radial("g_claw", lighten(HERMIT, 0.3), HERMIT, cx=0.35, cy=0.3, r=0.8))
    out += path("M14 -2 C20 4 30 2 34 -6", stroke=HERMIT_DARK, sw=3)
    out += ellipse(20, -14, 3.5, 2.5, fill=WHITE, opacity=0.5)
    out += path(pincer, stroke=NAVY, sw=3)
    return out


def claw_small():
    out = path("M0 0 L10 2", stroke=NAVY, sw=8) + path("M0 0 L10 2", stroke=HERMIT_DARK, sw=4)
    pincer = "M8 0 C8 -8 18 -10 22 -6 L17 -2 L23 1 C21 7 11 8 8 0 Z"
    out += path(pincer, fill=HERMIT_DARK, stroke=NAVY, sw=2.5)
    return out


def bare_crab(d, look="ok", names=True):
    """The crab without a shell, every piece named for the looks to pose."""
    def part(content, pid, tr=None):
        return g(content, id=pid if names else None, transform=tr)
    out = legs("f", FAR_LEGS, True, names)
    out += part(tail(), "tail", "translate(-4 -30)")
    out += part(claw_small(), "clawB", "translate(28 -14)")
    body = head(d, "g_head")
    if names:
        for lk in ("ok", "fright", "sad"):
            body += g(face(lk), id="face_" + lk)
    else:
        body += face(look)
    out += part(body, "body")
    out += part(claw_big(d), "clawF", "translate(34 -24)")
    out += legs("n", NEAR_LEGS, False, names)
    return out


def dressed_crab(d, names=True, look="joy"):
    """The crab in its shell: the shell on his back, tipped so its opening faces ahead,
    and his head, claws and legs out of it."""
    def part(content, pid, tr=None):
        return g(content, id=pid if names else None, transform=tr)
    out = legs("f", FAR_LEGS, True, names, dx=-4)
    out += part(shell(d, loop=False), "shell", "translate(-22 -14) rotate(-24) scale(0.74)")
    out += part(claw_small(), "clawB", "translate(32 -14)")
    out += part(head(d, "g_head") + face(look), "body", "translate(4 0)")
    out += part(claw_big(d), "clawF", "translate(38 -24)")
    out += legs("n", NEAR_LEGS, False, names, dx=-4)
    return out


def puff(s=1.0):
    out = ""
    for (x, y, r) in [(0, 0, 12), (14, -4, 9), (-12, -3, 8)]:
        out += circle(x * s, y * s, r * s, fill="#fff3dc", stroke=NAVY, sw=2.5, opacity=0.95)
    return out


@artwork
def game9_bebete():
    d = Defs()
    # corps turns the crab to face where it walks and the looks never pose it; they
    # move crab, inside it
    body = g(g(bare_crab(d), id="crab"), id="corps")
    lib_doc("game9_bebete", (-80, -110, 170, 120), body, d, frames=30)


@artwork
def game9_bwin():
    d = Defs()
    body = ""
    body += g(puff(), id="puffL", transform="translate(-62 -8)")
    body += g(puff(), id="puffR", transform="translate(66 -8)")
    body += g(g(dressed_crab(d), id="crab"), id="corps")
    spots = [(-70, -120, 15), (64, -132, 12), (-92, -64, 10), (96, -76, 11)]
    for i, (x, y, s) in enumerate(spots):
        if i % 2 == 0:
            pic = path(sparkle_path(0, 0, s * 1.5), fill=YELLOW, stroke=NAVY, sw=2.5)
        else:
            pic = path(heart_path(0, 0, s), fill=PINK, stroke=NAVY, sw=2.5)
            pic += ellipse(-s * 0.45, -s * 0.4, s * 0.25, s * 0.15, fill=WHITE, opacity=0.6)
        body += g(pic, id="s%d" % (i + 1), transform="translate(%s %s)" % (f(x), f(y)))
    lib_doc("game9_bwin", (-120, -160, 240, 175), body, d, frames=30)


# ---------------------------------------------------------------- the scene
def rock_stack(x, base, top, w, col, dark):
    """A column of round boulders, standing on the sand, its top at `top`."""
    out = ""
    n = 4
    step = (base - top) / n
    for i in range(n):
        y = base - step * (i + 0.5)
        ww = w * (1 - 0.12 * i)
        off = (8 if i % 2 else -6)
        out += ellipse(x + off, y, ww / 2, step * 0.62, fill=col)
        out += ellipse(x + off + ww * 0.12, y + step * 0.2, ww * 0.34, step * 0.34, fill=dark, opacity=0.55)
        out += ellipse(x + off - ww * 0.18, y - step * 0.28, ww * 0.18, step * 0.12, fill=WHITE, opacity=0.12)
    return out


def starfish(x, y, s, col, rot=0, op=1.0):
    return path(rounded_star_path(0, 0, 20 * s, 9 * s), fill=col, opacity=op,
                transform="translate(%s %s) rotate(%s)" % (f(x), f(y), f(rot)))


def grass(x, y, h, col, op, n=5):
    out = ""
    for i in range(n):
        a = -30 + 60 * i / max(1, n - 1)
        tx = x + h * math.sin(math.radians(a))
        ty = y - h * math.cos(math.radians(a)) * (0.8 + 0.2 * (i % 2))
        out += path("M%s %s Q%s %s %s %s" % (f(x - 3 + i * 1.5), f(y), f(x + (tx - x) * 0.2), f((y + ty) / 2),
                                             f(tx), f(ty)), stroke=col, sw=6, opacity=op)
    return out


def ripples(y, col, op):
    """The bright, wavy underside of the surface."""
    d = "M0 %s" % f(y)
    for i in range(12):
        x0 = i * 80
        d += " Q%s %s %s %s Q%s %s %s %s" % (f(x0 + 20), f(y + 10), f(x0 + 40), f(y), f(x0 + 60), f(y - 10),
                                            f(x0 + 80), f(y))
    d += " L960 0 L0 0 Z"
    return path(d, fill=col, opacity=op)


def rope_point(t):
    x1, y1, x2, y2, sag = ROPE
    cx, cy = (x1 + x2) / 2, max(y1, y2) + sag * 2
    return ((1 - t) ** 2 * x1 + 2 * (1 - t) * t * cx + t * t * x2,
            (1 - t) ** 2 * y1 + 2 * (1 - t) * t * cy + t * t * y2)


@artwork
def game9():
    d = Defs()
    body = ""
    body += sea_bg(d, "#5fd8ee", "#1a9ccc", gid="g_sea9")
    body += ripples(26, WHITE, 0.22) + ripples(16, WHITE, 0.2)
    body += rays(d, xs=(220, 500, 760), op=0.24)
    # far dunes and reef, pale so the crab stands out
    far = "#3fb2d6"
    body += path("M0 470 C120 420 220 440 320 430 C440 418 520 446 640 428 C760 410 860 436 960 420 "
                 "L960 640 L0 640 Z", fill=far, opacity=0.7)
    body += rock_sil(180, 470, 140, 60, "#3aa4c8", 0.8) + rock_sil(640, 462, 170, 70, "#3aa4c8", 0.8)
    for (x, y, s, fl) in [(260, 330, 0.9, False), (290, 352, 0.6, False), (700, 300, 0.8, True),
                          (730, 322, 0.55, True)]:
        body += fish_sil(x, y, s, "#3aa4c8", 0.8, fl)
    body += bubbles_field([(150, 300, 8), (166, 266, 5), (820, 330, 9), (806, 290, 5), (560, 150, 5)], op=0.8)
    # the sand, and two stacks of rock holding the party rope
    body += sand(d, 492, "#f7dda6", "#dcae70")
    body += seaweed_sil(112, 500, 150, "#3a9a7e", 0.8) + seaweed_sil(842, 500, 170, "#3a9a7e", 0.8, -1)
    body += rock_stack(44, 520, 176, 118, ROCK, ROCK_DARK)
    body += rock_stack(916, 520, 176, 118, ROCK, ROCK_DARK)
    x1, y1, x2, y2, sag = ROPE
    body += bunting(x1, y1, x2, y2, sag, 14, [CORAL, YELLOW, "#4fd1e8", GREEN_L, PINK, VIOLET_L], size=24)
    for (x, y) in [(x1, y1), (x2, y2)]:
        body += circle(x, y, 9, fill="#c9a66b", stroke=NAVY, sw=3)
    # the shell's string, tied to the middle of the rope; it stays when the shell drops
    mx, my = rope_point(0.5)
    loop_y = HANG_Y + SHELL_LOOP
    body += path("M%s %s L%s %s" % (f(mx), f(my), f(mx - 4), f(loop_y - 6)), stroke=NAVY, sw=3)
    body += path("M%s %s Q%s %s %s %s" % (f(mx - 7), f(my + 2), f(mx), f(my + 10), f(mx + 7), f(my + 2)),
                 stroke=NAVY, sw=3)
    # bits lying about, away from the crab's path
    body += starfish(150, 612, 1.0, "#ff8a7a", 12, 0.9) + starfish(820, 600, 0.8, "#ffb35c", -20, 0.9)
    body += grass(250, 520, 36, "#4fae6a", 0.8) + grass(700, 518, 30, "#4fae6a", 0.8, 4)
    for (x, y, r) in [(390, 616, 6), (404, 622, 4), (600, 614, 5), (880, 624, 6)]:
        body += ellipse(x, y, r * 1.5, r, fill="#c99b66", opacity=0.8)
    # where the shell comes down
    body += ellipse(480, GROUND + 3, 52, 9, fill=NAVY, opacity=0.14)
    # the playing pieces
    body += g(ellipse(0, 0, 44, 8, fill=NAVY, opacity=0.25), id="ombre", transform="translate(300 %d)" % (GROUND + 2))
    body += '<g id="bebete" data-class="game9_bebete" transform="translate(300 %d)"/>\n' % GROUND
    body += g(shell(d), id="gobelet", transform="translate(480 %d)" % HANG_Y)
    body += '<g id="bwin" data-class="game9_bwin" transform="translate(480 %d)"/>\n' % GROUND
    body += '<g id="barre" data-class="barre" transform="translate(450 110)"/>\n'
    body += rect(0, 140, 960, 500, fill=WHITE, fill_opacity=0, id="zone")
    game_scene(9, body, d)


# ---------------------------------------------------------------- the training card
def finger(x, y, rot=-30, s=1.0):
    hand = ""
    hand += path("M-8 0 L-8 -44 C-8 -54 8 -54 8 -44 L8 -14 C12 -22 26 -20 26 -10 C30 -16 42 -14 42 -4 "
                 "C46 -8 56 -6 56 4 L56 22 C56 44 40 56 22 56 L8 56 C-4 56 -10 48 -16 38 L-30 14 "
                 "C-36 4 -24 -4 -16 4 Z", fill=WHITE, stroke=NAVY, sw=4)
    hand += path("M26 -10 L26 10 M42 -4 L42 12", stroke=NAVY, sw=3)
    hand += ellipse(-1, -40, 3, 6, fill="#dfe6f0")
    return g(hand, transform="translate(%s %s) rotate(%s) scale(%s)" % (f(x), f(y), f(rot), f(s)))


@artwork
def game9_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_card", "#5fd8ee", "#1a9ccc"))
    body += path("M-100 30 C-60 22 -20 36 20 28 C60 20 80 30 100 26 L100 52 C100 62 92 70 82 70 L-82 70 "
                 "C-92 70 -100 62 -100 52 Z", fill="#f7dda6")
    body += bunting(-96, -58, 96, -58, 6, 8, [CORAL, YELLOW, "#4fd1e8", GREEN_L, PINK], size=11, sw=2)
    # the shell on its way down, right over the crab
    body += g(shell(d, loop=False), transform="translate(-4 4) scale(0.4)")
    for (x, y0, y1) in [(-30, -42, -22), (22, -42, -22)]:
        body += path("M%s %s L%s %s" % (f(x), f(y0), f(x), f(y1)), stroke=WHITE, sw=3, opacity=0.85)
    body += ellipse(-6, 50, 26, 4, fill=NAVY, opacity=0.25)
    body += g(bare_crab(d, "fright", names=False), transform="translate(-8 50) scale(0.48)")
    body += finger(62, 30, rot=-25, s=0.5)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game9_picture", (-100, -70, 200, 140), body, d)
