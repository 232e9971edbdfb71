# Micro-game 5, dodge the falling spikes: the crystal grotto, the stalactite that drops
# from its roof, the hermit crab who walks after the finger, and the training picture.
import math
from common import *
from shapes import *

SHELL = YELLOW
SHELL_STRIPE = ORANGE
CRAB = CORAL
CRAB_DARK = darken(CORAL, 0.15)
STONE = "#c9a27e"
STONE_DARK = darken(STONE, 0.22)
ROOF = "#2a2f66"
ROOF_RIM = "#4a5aa8"
CRYSTAL = [VIOLET_L, PINK, "#7fe3f2"]


# ---- the hermit crab (origin between his feet) ----

def crab_eye(x, y, look):
    out = ""
    if look == "open":
        out += ellipse(x, y, 11, 13, fill=WHITE, stroke=NAVY, sw=3)
        out += circle(x + 1.5, y + 2, 6, fill=NAVY)
        out += circle(x - 0.5, y - 0.5, 2.3, fill=WHITE)
    elif look == "blink":
        out += ellipse(x, y, 11, 13, fill=CRAB, stroke=NAVY, sw=3)
        out += path("M%s %s Q%s %s %s %s" % (f(x - 7), f(y + 1), f(x), f(y + 6), f(x + 7), f(y + 1)),
                    stroke=NAVY, sw=3)
    elif look == "x":
        out += ellipse(x, y, 11, 13, fill=WHITE, stroke=NAVY, sw=3)
        out += path("M%s %s L%s %s M%s %s L%s %s" % (f(x - 5), f(y - 5), f(x + 5), f(y + 5), f(x + 5), f(y - 5),
                                                      f(x - 5), f(y + 5)), stroke=NAVY, sw=3.5)
    return out


EYE_Y = -66
EYE_X = 14


def crab_face(look):
    """Both eyes on their stalks' tips, and the mouth, for one look."""
    out = ""
    for s in (-1, 1):
        out += crab_eye(s * EYE_X, EYE_Y, "blink" if look == "blink" else "x" if look == "x" else "open")
    if look == "x":
        out += path("M-10 -30 Q-5 -35 0 -30 Q5 -25 10 -30", stroke=NAVY, sw=3)
    else:
        out += path("M-9 -32 Q0 -24 9 -32", stroke=NAVY, sw=3)
    return out


def spiral(cx, cy, r0, r1, a0, turns, n=48):
    """A spiral from radius r0 at angle a0 (degrees) winding clockwise to radius r1."""
    pts = []
    for i in range(n + 1):
        t = i / n
        a = math.radians(a0 + 360 * turns * t)
        r = r0 + (r1 - r0) * t
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in pts)


def crab_shell(d):
    """The spiral shell on his back, drawn around its centre; its spire points up to
    the right."""
    out = ""
    outline = ("M-44 16 C-54 -14 -36 -40 -8 -42 C6 -43 16 -48 24 -56 L36 -64 C38 -50 46 -38 47 -22 "
               "C50 4 44 18 30 24 C10 30 -30 30 -44 16 Z")
    out += path(outline, fill=d.radial("g_shell", lighten(SHELL, 0.5), SHELL, cx=0.35, cy=0.35, r=0.75))
    # shadow on the lower right
    out += path("M46 -18 C50 6 42 18 28 24 C8 30 -16 30 -30 26 C0 24 34 12 46 -18 Z", fill=darken(SHELL, 0.16))
    # the whorl winding in from the spire's tip
    coil = spiral(10, -14, 34, 4, -62, 1.45)
    out += path(coil, stroke=darken(SHELL_STRIPE, 0.1), sw=7)
    out += path(coil, stroke=NAVY, sw=2, opacity=0.55, transform="translate(1.5 2)")
    # light on the upper left, and party dots
    out += ellipse(-26, -22, 12, 6, fill=WHITE, opacity=0.5, transform="rotate(-35 -26 -22)")
    out += circle(-36, -4, 3, fill=WHITE, opacity=0.65)
    for (x, y, r) in [(-26, 8, 3.5), (20, -30, 3), (30, 4, 3.5), (-4, -24, 3)]:
        out += circle(x, y, r, fill=PINK, opacity=0.9)
    out += path(outline, stroke=NAVY, sw=4)
    return out


def crab_head(d):
    """Eye stalks and the round head that peeks out of the shell's mouth."""
    out = ""
    for s in (-1, 1):
        out += path("M%d -36 L%d -58" % (s * 8, s * EYE_X), stroke=NAVY, sw=9)
        out += path("M%d -36 L%d -58" % (s * 8, s * EYE_X), stroke=CRAB, sw=4.5)
    head = "M-26 -20 C-28 -38 -14 -48 0 -48 C14 -48 28 -38 26 -20 C22 -10 -22 -10 -26 -20 Z"
    out += path(head, fill=d.radial("g_head", lighten(CRAB, 0.3), CRAB, cx=0.35, cy=0.3, r=0.8))
    out += path("M18 -40 C26 -32 26 -22 20 -16 C12 -12 2 -12 -6 -12 C8 -18 16 -26 18 -40 Z", fill=CRAB_DARK)
    out += ellipse(-14, -38, 7, 4, fill=WHITE, opacity=0.4, transform="rotate(-25 -14 -38)")
    out += path(head, stroke=NAVY, sw=3.5)
    out += ellipse(-17, -25, 5, 3, fill=PINK, opacity=0.6)
    out += ellipse(17, -25, 5, 3, fill=PINK, opacity=0.6)
    return out


def crab_claw(d, side, big):
    """A claw held up in front, drawn around its elbow (origin)."""
    s = side
    k = 1.25 if big else 1.0
    out = path("M0 0 Q%s -4 %s -10" % (f(s * 6 * k), f(s * 10 * k)), stroke=NAVY, sw=10)
    out += path("M0 0 Q%s -4 %s -10" % (f(s * 6 * k), f(s * 10 * k)), stroke=CRAB, sw=5)
    pincer = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % tuple(
        f(v) for v in (s * 4 * k, -8 * k, s * 0, -20 * k, s * 6 * k, -32 * k, s * 16 * k, -34 * k,
                       s * 20 * k, -32 * k, s * 20 * k, -26 * k, s * 17 * k, -22 * k, s * 21 * k, -22 * k,
                       s * 25 * k, -24 * k, s * 27 * k, -30 * k, s * 26 * k, -35 * k, s * 32 * k, -24 * k,
                       s * 26 * k, -8 * k, s * 4 * k, -8 * k)))
    out += path(pincer, fill=d.radial("g_claw", lighten(CRAB, 0.3), CRAB, cx=0.35, cy=0.3, r=0.8))
    out += ellipse(s * 9 * k, -22 * k, 2.5 * k, 4.5 * k, fill=WHITE, opacity=0.45)
    out += path(pincer, stroke=NAVY, sw=3.5)
    return out


def crab_leg(side, length, spread):
    """One walking leg from its hip (origin) to its tip on the ground."""
    s = side
    kx, ky = s * spread * 0.55, -length * 0.25
    tx, ty = s * spread, length
    d = "M0 0 Q%s %s %s %s" % (f(kx), f(ky), f(tx), f(ty))
    return path(d, stroke=NAVY, sw=9) + path(d, stroke=CRAB_DARK, sw=4.5)


# Hips of the legs: (id, hip x, hip y, leg length down to the ground, spread)
LEGS = [("l1", -16, -16, 16, -28), ("l2", -10, -14, 14, -18), ("l3", -4, -12, 12, -8),
        ("r1", 16, -16, 16, 28), ("r2", 10, -14, 14, 18), ("r3", 4, -12, 12, 8)]


def crab_parts(d):
    """Every piece the looks pose: the legs, then the crab above them (shell, head with
    its three faces, claws), and the extras of a hit (flash, stars)."""
    out = ""
    legs = ""
    for (lid, x, y, ln, sp) in LEGS:
        legs += g(crab_leg(1 if sp > 0 else -1, ln, abs(sp)), id=lid, transform="translate(%d %d)" % (x, y))
    out += g(legs, id="legs")
    crab = g(crab_shell(d), id="shell", transform="translate(2 -52) scale(0.9)")
    head = crab_head(d)
    for look in ("open", "blink", "x"):
        head += g(crab_face(look), id=look)
    crab += g(head, id="head")
    crab += g(crab_claw(d, -1, False), id="clawL", transform="translate(-20 -18)")
    crab += g(crab_claw(d, 1, True), id="clawR", transform="translate(20 -18)")
    out += g(crab, id="crab")
    # the hit: a flash on the shell and stars round his head
    out += g(path(star_path(0, 0, 40, 18, n=8, rot=-90), fill=YELLOW, stroke=NAVY, sw=3)
             + path(star_path(0, 0, 22, 11, n=8, rot=-70), fill=WHITE), id="bang", transform="translate(0 -96)")
    for i in range(3):
        out += g(path(rounded_star_path(0, 0, 10, 4.5), fill=YELLOW, stroke=NAVY, sw=2.5), id="s%d" % (i + 1),
                 transform="translate(0 -92)")
    return out


def crab_still(d, look="open"):
    """The crab in one piece, for pictures."""
    out = ellipse(4, 2, 44, 7, fill=NAVY, opacity=0.25)
    for (lid, x, y, ln, sp) in LEGS:
        out += g(crab_leg(1 if sp > 0 else -1, ln, abs(sp)), transform="translate(%d %d)" % (x, y))
    out += g(crab_shell(d), transform="translate(2 -52) scale(0.9)")
    out += crab_head(d) + crab_face(look)
    out += g(crab_claw(d, -1, False), transform="translate(-20 -18)")
    out += g(crab_claw(d, 1, True), transform="translate(20 -18)")
    return out


# ---- the falling stalactite (origin near its broken top; the tip points down) ----

PIC_TOP, PIC_TIP, PIC_HALF = -52, 48, 22


def spike(d, trail=True):
    out = ""
    if trail:
        # speed lines above it: it is falling
        for (x, y0, y1, op) in [(-12, -60, -80, 0.55), (0, -58, -88, 0.7), (12, -60, -76, 0.55)]:
            out += path("M%d %d L%d %d" % (x, y0, x, y1), stroke=WHITE, sw=4, opacity=op)
    top = [(-PIC_HALF, PIC_TOP + 4), (-14, PIC_TOP - 2), (-8, PIC_TOP + 5), (0, PIC_TOP - 3), (7, PIC_TOP + 4),
           (14, PIC_TOP - 1), (PIC_HALF, PIC_TOP + 3)]
    body = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in top)
    # the right flank down to the point, with a knobbly bump or two, and back up the left
    body += " C%s %s 21 %s 18 %s" % (f(PIC_HALF), f(PIC_TOP + 14), f(PIC_TOP + 24), f(PIC_TOP + 30))
    body += " C17 %s 12 %s 0 %s" % (f(PIC_TOP + 56), f(PIC_TIP - 26), f(PIC_TIP))
    body += " C-9 %s -15 %s -17 %s" % (f(PIC_TIP - 30), f(PIC_TOP + 52), f(PIC_TOP + 38))
    body += " C-20 %s -%s %s -%s %s Z" % (f(PIC_TOP + 26), f(PIC_HALF), f(PIC_TOP + 16), f(PIC_HALF), f(PIC_TOP + 4))
    out += path(body, fill=d.linear("g_spike", lighten(STONE, 0.25), STONE, x2=1, y2=0))
    # shadow down the right flank, a glint down the left, specks of the rock
    out += path("M9 %s L14 %s L%s %s C%s %s 21 %s 18 %s C17 %s 12 %s 0 %s C5 %s 10 %s 9 %s Z"
                % (f(PIC_TOP + 4), f(PIC_TOP - 1), f(PIC_HALF), f(PIC_TOP + 3), f(PIC_HALF), f(PIC_TOP + 14),
                   f(PIC_TOP + 24), f(PIC_TOP + 30), f(PIC_TOP + 56), f(PIC_TIP - 26), f(PIC_TIP), f(PIC_TIP - 34),
                   f(PIC_TOP + 40), f(PIC_TOP + 4)), fill=STONE_DARK)
    out += path("M-13 %s C-14 %s -9 %s -3 %s" % (f(PIC_TOP + 12), f(PIC_TOP + 40), f(PIC_TIP - 28), f(PIC_TIP - 10)),
                stroke=WHITE, sw=4, opacity=0.45)
    for (x, y, r) in [(-6, PIC_TOP + 16, 2.5), (4, PIC_TOP + 30, 2), (-3, PIC_TOP + 52, 2), (12, PIC_TOP + 12, 2)]:
        out += circle(x, y, r, fill=STONE_DARK, opacity=0.8)
    out += path(body, stroke=NAVY, sw=3.5)
    # the sharp tip shines
    out += path("M-2 %d L0 %d" % (PIC_TIP - 10, PIC_TIP - 3), stroke=WHITE, sw=2.5, opacity=0.9)
    return out


# ---- the grotto ----

def roof(d):
    """The rock roof with its stalactites, along the top of the stage."""
    out = ""
    edge = "M0 0 L960 0 L960 96 "
    xs = list(range(960, -1, -40))
    for i, x in enumerate(xs[1:]):
        y = 88 + 14 * math.sin(i * 1.3) + 8 * math.cos(i * 2.1)
        out_y = y + (34 if i % 4 == 1 else 0)
        edge += "Q%s %s %s %s " % (f(x + 20), f(out_y + (16 if i % 4 == 1 else 4)), f(x), f(y))
    edge += "Z"
    out += path(edge, fill=d.linear("g_roof", "#1c2150", ROOF))
    # hanging stalactites
    for (x, w, h) in [(70, 30, 70), (190, 22, 46), (330, 26, 58), (470, 20, 40), (610, 28, 66), (745, 22, 44),
                      (880, 30, 72)]:
        y0 = 86
        tip = "M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(x - w / 2), f(y0), f(x - w / 6), f(y0 + h * 0.7), f(x),
                                                      f(y0 + h), f(x + w / 6), f(y0 + h * 0.7), f(x + w / 2), f(y0))
        out += path(tip, fill=ROOF)
        out += path("M%s %s Q%s %s %s %s" % (f(x - w / 3), f(y0 + 6), f(x - w / 8), f(y0 + h * 0.6), f(x - 1),
                                            f(y0 + h - 6)), stroke=ROOF_RIM, sw=3, opacity=0.7)
    out += path(edge.replace(" Z", "").replace("M0 0 L960 0 L960 96 ", "M960 96 "), stroke=ROOF_RIM, sw=4,
                opacity=0.8)
    return out


def crystal_cluster(d, x, y, s, cols, flip=1):
    """Glowing crystals growing out of the rock, bottom at (x, y)."""
    out = circle(x, y - 40 * s, 70 * s, fill=d.radial("g_glow_%s" % cols[0][1:], cols[0], cols[0], o1=0.35, o2=0))
    for i, (dx, h, w, tilt) in enumerate([(-18, 70, 16, -18), (0, 96, 20, 0), (20, 58, 15, 20), (36, 36, 11, 34)]):
        col = cols[i % len(cols)]
        pts = [(-w / 2, 0), (-w / 2, -h * 0.75), (0, -h), (w / 2, -h * 0.75), (w / 2, 0)]
        shape = path(poly(pts), fill=col, stroke=NAVY, sw=3)
        shape += path(poly([(0, 0), (0, -h), (w / 2, -h * 0.75), (w / 2, 0)]), fill=darken(col, 0.15))
        shape += path(poly(pts), stroke=NAVY, sw=3)
        shape += path("M%s %s L%s %s" % (f(-w / 4), f(-h * 0.2), f(-w / 4), f(-h * 0.65)), stroke=WHITE, sw=2.5,
                      opacity=0.6)
        out += g(shape, transform="translate(%s %s) rotate(%s) scale(%s)" % (f(x + dx * s * flip), f(y),
                                                                          f(tilt * flip), f(s)))
    return out


def stalagmite_sil(x, y, w, h, col, op):
    return path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(x - w / 2), f(y), f(x - w / 6), f(y - h * 0.7), f(x),
                                                        f(y - h), f(x + w / 6), f(y - h * 0.7), f(x + w / 2), f(y)),
                fill=col, opacity=op)


def paper_lantern(x, y, col):
    out = path("M%s 90 L%s %s" % (f(x), f(x), f(y - 20)), stroke=NAVY, sw=2)
    out += circle(x, y, 30, fill=col, opacity=0.2)
    out += ellipse(x, y, 16, 20, fill=col, stroke=NAVY, sw=3)
    out += path("M%s %s Q%s %s %s %s" % (f(x - 6), f(y - 18), f(x - 11), f(y), f(x - 6), f(y + 18)), stroke=NAVY,
                sw=1.5, opacity=0.5)
    out += path("M%s %s Q%s %s %s %s" % (f(x + 6), f(y - 18), f(x + 11), f(y), f(x + 6), f(y + 18)), stroke=NAVY,
                sw=1.5, opacity=0.5)
    out += ellipse(x - 6, y - 7, 4, 6, fill=WHITE, opacity=0.45)
    out += rect(x - 7, y - 24, 14, 6, rx=2, fill="#5a6f8f", stroke=NAVY, sw=2)
    out += rect(x - 7, y + 18, 14, 6, rx=2, fill="#5a6f8f", stroke=NAVY, sw=2)
    return out


@artwork
def game5():
    d = Defs()
    body = ""
    body += sea_bg(d, "#3a8fd2", "#243f86", gid="g_sea5")
    body += rays(d, xs=(250, 560, 800), op=0.16)
    # the far wall of the grotto: stalagmites and a rock arch in a muted tone
    far = "#2f5aa0"
    body += rock_sil(-40, 600, 280, 260, far, 0.75) + rock_sil(700, 600, 300, 240, far, 0.75)
    for (x, w, h) in [(300, 50, 150), (360, 36, 100), (620, 44, 130), (670, 30, 80), (520, 30, 70)]:
        body += stalagmite_sil(x, 590, w, h, far, 0.7)
    for (x, y, s, fl) in [(420, 250, 0.8, False), (450, 276, 0.6, False), (600, 220, 0.7, True)]:
        body += fish_sil(x, y, s, far, 0.75, fl)
    # glowing crystals on the side walls, away from where the spikes fall most
    body += crystal_cluster(d, 50, 470, 0.9, [VIOLET_L, PINK, "#7fe3f2"])
    body += crystal_cluster(d, 920, 440, 0.8, ["#7fe3f2", VIOLET_L, PINK], flip=-1)
    body += crystal_cluster(d, 28, 592, 0.5, [PINK, VIOLET_L])
    body += crystal_cluster(d, 935, 594, 0.55, [VIOLET_L, "#7fe3f2"], flip=-1)
    body += bubbles_field([(160, 330, 8), (176, 296, 5), (800, 300, 9), (820, 262, 5), (520, 380, 5)])
    # the roof the spikes break off, with the party hung from it
    body += roof(d)
    body += paper_lantern(260, 150, YELLOW) + paper_lantern(700, 140, PINK)
    body += bunting(20, 100, 470, 110, 16, 9, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK, "#4fd1e8"], size=20)
    body += bunting(490, 110, 940, 100, 16, 9, [PINK, "#4fd1e8", YELLOW, CORAL, VIOLET_L, GREEN_L], size=20)
    # the sandy floor the crab walks on
    body += sand(d, 588, "#e8c58c", "#c99a62")
    # playing pieces: the crab, then the spikes in front of him
    body += '<g id="raquette" data-class="game5_raquette" transform="translate(480 600)"/>\n'
    body += '<g id="bads"/>\n'
    # the touch area: the play field below the status strip
    body += rect(0, 80, 960, 560, fill=WHITE, fill_opacity=0, id="zone")
    game_scene(5, body, d)


@artwork
def game5_raquette():
    d = Defs()
    # states: standing, walking sideways after the finger, and hit
    body = ""
    for state, look in (("stand", "game5_stand"), ("walk", "game5_walk"), ("dead", "game5_dead")):
        body += g('<g id="anim" data-class="%s"/>\n' % look, data_state=state)
    lib_doc("game5_raquette", (-70, -130, 140, 140), body, d)


@artwork
def game5_crab():
    d = Defs()
    shadow = ellipse(4, 2, 44, 7, fill=NAVY, opacity=0.25)
    lib_doc("game5_crab", (-70, -130, 140, 140), shadow + crab_parts(d), d)


@artwork
def game_5_pic():
    d = Defs()
    # Nothing is drawn more than 60 above the origin: it drops in from 50 above the stage
    # and is removed at 700, both out of sight.
    body = spike(d, trail=False)
    # the harmful part: the lower half of the point
    body += rect(-9, 10, 18, PIC_TIP - 10, fill=WHITE, fill_opacity=0, id="zone")
    lib_doc("game_5_pic", (-30, -62, 60, 116), body, d)


@artwork
def game5_picture():
    d = Defs()
    # every shape keeps inside the card's rounded corners
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_pic_sea", "#3a8fd2", "#243f86"))
    body += circle(-62, 6, 30, fill=d.radial("g_pic_glow", VIOLET_L, VIOLET_L, o1=0.4, o2=0))
    body += path("M100 -50 Q90 -38 80 -48 Q66 -34 52 -50 Q36 -42 20 -52 Q4 -38 -12 -50 Q-30 -40 -46 -52 "
                 "Q-62 -38 -78 -48 Q-90 -40 -100 -50 L-100 -52 A18 18 0 0 1 -82 -70 L82 -70 A18 18 0 0 1 100 -52 Z",
                 fill=ROOF)
    body += path("M-100 40 C-60 34 -20 44 20 38 C60 32 80 40 100 36 L100 52 A18 18 0 0 1 82 70 L-82 70 "
                 "A18 18 0 0 1 -100 52 Z", fill=d.linear("g_pic_sand", "#e8c58c", "#c99a62"))
    # the crab scuttles left from under the spike aimed at him; two more drop behind
    body += g(spike(d), transform="translate(30 -2) scale(0.5)")
    body += g(spike(d), transform="translate(70 -32) scale(0.4)")
    body += g(spike(d), transform="translate(-70 -30) scale(0.4)")
    body += g(crab_still(d), transform="translate(-36 54) scale(0.6)")
    for (x0, x1, y) in [(-2, 14, 22), (2, 20, 32), (-4, 10, 42)]:
        body += path("M%d %d L%d %d" % (x0, y, x1, y), stroke=WHITE, sw=3, opacity=0.75)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game5_picture", (-100, -70, 200, 140), body, d)
