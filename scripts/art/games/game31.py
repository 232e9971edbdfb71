# Micro-game 31, remember where it was: in a sea grotto lit from a hole in its roof, the
# target card stands in a big scallop shell on a rock; below, four cards lie on their
# spots along a stone ledge; and its training picture.
import math
from common import *
from shapes import *
import flipcard as card

TARGET = (480, 262, 0.9)            # c0: x, y, scale
ROW_Y, ROW_S = 484, 1.0             # c1 to c4
ROW_X = (225, 395, 565, 735)
LEDGE = (130, 392, 700, 180)        # x, y, w, h

STONE, STONE_D, STONE_L = "#8fb3c2", "#5f8596", "#c4dde6"
ROCK_FAR, ROCK_MID = "#0c4369", "#11557f"
SHELL, SHELL_D = "#ff9eb8", "#e0668c"


def smooth_closed(pts):
    """A closed smooth path through the points (Catmull-Rom turned into cubic curves)."""
    n = len(pts)
    out = "M%s %s" % (f(pts[0][0]), f(pts[0][1]))
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        out += " C%s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return out + " Z"


def cave(d):
    """The grotto round the scene, muted: walls on both sides, a roof with a hole the
    light falls through, stalactites, and crystals glowing softly in the rock."""
    out = ""
    # the light from the roof, widening down onto the target and the ledge
    beam = d.linear("g_beam", WHITE, WHITE, o1=0.32, o2=0)
    out += path(poly([(400, -10), (560, -10), (720, 600), (240, 600)]), fill=beam)
    out += path(poly([(440, -10), (520, -10), (600, 520), (360, 520)]), fill=beam)
    # the far wall, then the near walls
    left = [(-40, -20), (150, -20), (190, 60), (150, 140), (176, 230), (120, 320), (96, 420), (60, 520), (-40, 560)]
    right = [(1000, -20), (810, -20), (770, 60), (810, 150), (786, 250), (846, 330), (870, 440), (900, 520),
             (1000, 560)]
    out += path(smooth_closed([(x - 30 if x < 480 else x + 30, y + 30) for (x, y) in left]), fill=ROCK_MID, opacity=0.7)
    out += path(smooth_closed([(x - 30 if x < 480 else x + 30, y + 30) for (x, y) in right]), fill=ROCK_MID,
                opacity=0.7)
    out += path(smooth_closed(left), fill=ROCK_FAR)
    out += path(smooth_closed(right), fill=ROCK_FAR)
    # the wall's lit rims
    out += path("M190 60 C180 110 150 120 160 170 C176 220 150 270 120 320", stroke="#1c6f9c", sw=8, opacity=0.8)
    out += path("M770 60 C780 110 810 130 800 180 C784 230 820 290 846 330", stroke="#1c6f9c", sw=8, opacity=0.8)
    # stalactites hanging by the walls
    for (x, y, w, h) in [(200, 60, 26, 70), (236, 40, 18, 46), (740, 56, 24, 76), (712, 36, 16, 40)]:
        out += path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(x - w / 2), f(y), f(x - w * 0.1), f(y + h * 0.6), f(x),
                                                             f(y + h), f(x + w * 0.1), f(y + h * 0.6), f(x + w / 2),
                                                             f(y)), fill=ROCK_FAR)
    # crystals glowing in the walls
    for (x, y, s, col, rot) in [(70, 250, 1.0, VIOLET_L, -16), (100, 470, 0.8, "#4fd1e8", 12),
                                (900, 230, 0.9, PINK, 18), (872, 480, 1.1, VIOLET_L, -10)]:
        out += circle(x, y - 14 * s, 56 * s, fill=d.radial("g_glow" + col[1:], col, col, o1=0.5, o2=0))
        cluster = ""
        for (dx, h, w, a) in [(-12, 34, 12, -22), (0, 52, 15, 0), (13, 30, 11, 24)]:
            tip = "M-%s 0 L-%s -%s L0 -%s L%s -%s L%s 0 Z" % (f(w / 2), f(w / 2), f(h * 0.75), f(h), f(w / 2),
                                                               f(h * 0.75), f(w / 2))
            cluster += path(tip, fill=lighten(col, 0.2), stroke=darken(col, 0.45), sw=2.5,
                            transform="translate(%s 0) rotate(%s)" % (f(dx), f(a)))
            cluster += path("M0 -4 L0 -%s" % f(h * 0.85), stroke=WHITE, sw=2, opacity=0.5,
                            transform="translate(%s 0) rotate(%s)" % (f(dx - 2), f(a)))
        out += g(cluster, transform="translate(%s %s) scale(%s) rotate(%s)" % (f(x), f(y), f(s), f(rot)), opacity=0.85)
    return out


def ledge(d):
    """The stone ledge the four cards lie on, each on its own pale spot, with moss."""
    x, y, w, h = LEDGE
    pts = [(x + 30, y + 6), (x + w * 0.25, y - 6), (x + w * 0.5, y + 2), (x + w * 0.75, y - 6), (x + w - 24, y + 6),
           (x + w + 6, y + 50), (x + w + 2, y + h - 40), (x + w - 40, y + h + 4), (x + w * 0.5, y + h + 10),
           (x + 40, y + h + 2), (x - 4, y + h - 44), (x - 6, y + 52)]
    top = smooth_closed(pts)
    out = path(smooth_closed([(px + 8, py + 26) for (px, py) in pts]), fill=NAVY, opacity=0.3)
    out += path(smooth_closed([(px, py + 18) for (px, py) in pts]), fill=STONE_D, stroke=NAVY, sw=4)
    for k in range(8):
        px = x + 50 + k * (w - 100) / 7
        out += path("M%s %s L%s %s" % (f(px), f(y + h + 10), f(px + 6), f(y + h + 20)), stroke=darken(STONE_D, 0.2),
                    sw=3)
    out += path(top, fill=d.linear("g_ledge", STONE_L, STONE))
    out += path("M%s %s C%s %s %s %s %s %s" % (f(x + 34), f(y + 18), f(x + 160), f(y + 4), f(x + 300), f(y + 12),
                                               f(x + 420), f(y + 10)), stroke=WHITE, sw=8, opacity=0.4)
    # a pale spot under each card, so the four places read even while the cards fly
    for cx in ROW_X:
        out += ellipse(cx + 4, ROW_Y + 6, card.W * ROW_S / 2 + 18, card.H * ROW_S / 2 + 10, fill=darken(STONE, 0.12),
                       opacity=0.8)
        out += ellipse(cx, ROW_Y, card.W * ROW_S / 2 + 18, card.H * ROW_S / 2 + 10, fill=lighten(STONE_L, 0.35),
                       opacity=0.55)
    # pebbles and moss on the edges
    for (px, py, r) in [(0.03, 0.85, 7), (0.97, 0.12, 6), (0.96, 0.86, 8), (0.02, 0.2, 5), (0.5, 0.03, 4)]:
        out += ellipse(x + w * px, y + h * py, r * 1.4, r, fill=STONE_D, opacity=0.7)
    for (mx, my, n) in [(x + 20, y + 14, 4), (x + w - 60, y + 8, 3), (x + w * 0.45, y + h + 4, 3)]:
        for k in range(n):
            bx = mx + k * 10
            out += path("M%s %s Q%s %s %s %s" % (f(bx), f(my), f(bx - 4 + k * 3), f(my - 16), f(bx - 1 + k * 4),
                                                 f(my - 26 - (k % 2) * 8)), stroke=GREEN, sw=5)
    out += path(top, stroke=NAVY, sw=4)
    return out


def shell_fan(d, cx, cy, r, sw=4):
    """A scallop shell opening upward round (cx, cy): a scalloped rim, ribs from the hinge."""
    n = 9
    a0, a1 = math.radians(200), math.radians(340)
    base = (cx, cy + r * 0.72)

    def pt(a, rr):
        return (cx + rr * math.cos(a), cy + rr * math.sin(a) * 0.95 + r * 0.1)

    # one bump of the rim per rib
    rim = "M%s %s" % (f(base[0] - r * 0.3), f(base[1]))
    for i in range(n):
        aa = a0 + (a1 - a0) * i / n
        ab = a0 + (a1 - a0) * (i + 1) / n
        p = pt(aa, r)
        q = pt(ab, r)
        m = pt((aa + ab) / 2, r * 1.1)
        if i == 0:
            rim += " L%s %s" % (f(p[0]), f(p[1]))
        rim += " Q%s %s %s %s" % (f(m[0]), f(m[1]), f(q[0]), f(q[1]))
    rim += " L%s %s Z" % (f(base[0] + r * 0.3), f(base[1]))
    out = path(rim, fill=d.linear("g_shell", lighten(SHELL, 0.45), SHELL))
    for i in range(n + 1):
        aa = a0 + (a1 - a0) * i / n
        p = pt(aa, r * 0.98)
        out += path("M%s %s L%s %s" % (f(base[0]), f(base[1]), f(p[0]), f(p[1])), stroke=SHELL_D, sw=sw * 0.9,
                    opacity=0.8)
    out += path(rim, stroke=NAVY, sw=sw)
    out += ellipse(cx - r * 0.55, cy - r * 0.45, r * 0.22, r * 0.1, fill=WHITE, opacity=0.45,
                   transform="rotate(-40 %s %s)" % (f(cx - r * 0.55), f(cy - r * 0.45)))
    return out


def scallop(d, cx, cy, r):
    """The big scallop shell the target stands in, on a rock, with a soft glow behind."""
    out = circle(cx, cy - 6, r + 50, fill=d.radial("g_halo", YELLOW, YELLOW, o1=0.55, o2=0))
    out += shell_fan(d, cx, cy, r)
    # the rock it stands on
    rock = smooth_closed([(cx - 90, cy + 86), (cx - 60, cy + 72), (cx, cy + 68), (cx + 62, cy + 72), (cx + 92, cy + 88),
                          (cx + 70, cy + 104), (cx, cy + 110), (cx - 70, cy + 104)])
    out += path(rock, fill=d.linear("g_rock", STONE_L, STONE_D), stroke=NAVY, sw=4)
    out += path("M%s %s C%s %s %s %s %s %s" % (f(cx - 60), f(cy + 80), f(cx - 30), f(cy + 74), f(cx + 10), f(cy + 74),
                                               f(cx + 40), f(cy + 78)), stroke=WHITE, sw=5, opacity=0.45)
    return out


def question_bubble(cx, cy, r):
    out = circle(cx + 3, cy + 5, r, fill=NAVY, opacity=0.25)
    out += circle(cx, cy, r, fill="#4fd1e8", stroke=NAVY, sw=4)
    out += path(crescent(cx, cy, r), fill=darken("#4fd1e8", 0.13))
    out += ellipse(cx - r * 0.35, cy - r * 0.42, r * 0.28, r * 0.16, fill=WHITE, opacity=0.45,
                   transform="rotate(-35 %s %s)" % (f(cx - r * 0.35), f(cy - r * 0.42)))
    out += circle(cx, cy, r, stroke=NAVY, sw=4)
    out += text(cx, cy + r * 0.42, "?", r * 1.3, fill=WHITE, stroke=NAVY, sw=5)
    return out


def chevrons(cx, cy, n=2, s=1.0):
    """Little arrows pointing down from the target to the row."""
    out = ""
    for k in range(n):
        y = cy + k * 16 * s
        v = "M%s %s L%s %s L%s %s" % (f(cx - 18 * s), f(y - 8 * s), f(cx), f(y + 8 * s), f(cx + 18 * s), f(y - 8 * s))
        out += path(v, stroke=NAVY, sw=11 * s, opacity=0.9) + path(v, stroke=WHITE, sw=5 * s, opacity=0.9)
    return out


def placed(cid, x, y, s):
    return '<g id="%s" data-class="flipcard" transform="translate(%s %s) scale(%s)"/>\n' % (cid, f(x), f(y), f(s))


@artwork
def game31():
    d = Defs()
    body = sea_bg(d, "#2c9dc8", "#083a60", gid="g_sea31")
    body += cave(d)
    far = "#15628c"
    for (x, y, s, fl) in [(300, 150, 0.8, False), (660, 170, 0.7, True), (330, 186, 0.5, False)]:
        body += fish_sil(x, y, s, far, 0.9, fl)
    body += bubbles_field([(160, 380, 8), (176, 344, 5), (800, 370, 9), (786, 334, 5), (814, 302, 3)])
    body += sand(d, 594, "#d8c08e", "#a98a5c")
    body += seaweed_sil(30, 640, 130, GREEN, 0.95) + seaweed_sil(60, 640, 90, GREEN_L, 0.9, -1)
    body += seaweed_sil(900, 640, 140, GREEN, 0.95, -1) + seaweed_sil(928, 640, 86, GREEN_L, 0.9)
    body += ledge(d)
    tx, ty, ts = TARGET
    body += scallop(d, tx, ty, 118)
    body += question_bubble(tx + 142, ty - 44, 30)
    body += chevrons(tx, ty + 124 + 0)
    body += '<g id="barre" data-class="barre" transform="translate(480 112)"/>\n'
    for i, x in enumerate(ROW_X):
        body += placed("c%d" % (i + 1), x, ROW_Y, ROW_S)
    # the target last: it flies onto the card pressed and lands on top
    body += placed("c0", tx, ty, ts)
    game_scene(31, body, d)


@artwork
def game31_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_pic_sea", "#2c9dc8", "#083a60"))
    body += path(poly([(-24, -70), (24, -70), (60, 70), (-60, 70)]),
                 fill=d.linear("g_pic_beam", WHITE, WHITE, o1=0.3, o2=0))
    body += path("M-100 -70 L-70 -70 C-60 -40 -84 -10 -76 20 C-72 40 -90 60 -100 70 Z", fill=ROCK_FAR)
    body += path("M100 -70 L70 -70 C60 -40 84 -10 76 20 C72 40 90 60 100 70 Z", fill=ROCK_FAR)
    # the target in its shell, above the row
    body += circle(0, -36, 40, fill=d.radial("g_pic_halo", YELLOW, YELLOW, o1=0.5, o2=0))
    body += shell_fan(d, 0, -36, 30, sw=2.5)
    body += g(card.card_shadow() + card.card_face(d, 2), transform="translate(0 -32) scale(0.27)")
    # the ledge with its four cards: the one that matches is turned up under a tap
    body += rect(-90, 12, 180, 52, rx=12, fill=STONE_D, stroke=NAVY, sw=2.5)
    body += rect(-90, 8, 180, 50, rx=12, fill=STONE_L, stroke=NAVY, sw=2.5)
    s = 0.27
    for i, x in enumerate((-63, -21, 21, 63)):
        if i == 2:
            body += circle(x, 33, 28, fill=YELLOW, opacity=0.45)
            body += g(card.card_shadow() + card.card_face(d, 2), transform="translate(%s 33) scale(%s)" % (f(x), f(s * 1.1)))
        else:
            body += g(card.card_shadow() + card.card_back(d), transform="translate(%s 33) scale(%s)" % (f(x), f(s)))
    for (r, op) in [(9, 0.9), (15, 0.5)]:
        body += circle(30, 46, r, stroke=WHITE, sw=2.5, opacity=op)
    body += chevrons(0, -2, n=1, s=0.45)
    for (x, y, r) in [(44, -50, 7), (-40, -44, 5), (46, 6, 5)]:
        body += path(sparkle_path(x, y, r), fill=YELLOW, stroke=NAVY, sw=1.2)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game31_picture", (-100, -70, 200, 140), body, d)
