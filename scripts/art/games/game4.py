# Micro-game 4, tap every jellyfish before time runs out: the lagoon scene, the jellyfish
# (a library view of its own, also hidden in micro-game 33), its swimming and zapped
# looks, and the training card.
import math
from common import *
from shapes import *

JELLY = VIOLET_L               # the bell
JELLY_LIGHT = "#ecd4ff"
JELLY_TENT = PINK              # the tentacles
SINGED = "#8c7aa6"             # the bell once zapped
SINGED_TENT = "#a77c9c"

RIM = 10                       # y of the bell's rim; tentacles hang below it
ZONE = (0, 2, 58, 62)          # the touch ellipse: centre and radii, wider than any pose
TENTS = [(-33, 1), (-12, -1), (12, 1), (33, -1)]   # attachment x and sway side


def bell_path(w=52, top=-54, rim=RIM, scallops=5, depth=8):
    d = "M%s %s C%s %s %s %s 0 %s C%s %s %s %s %s %s " % (
        f(-w), f(rim), f(-w - 4), f(rim - 40), f(-w * 0.6), f(top), f(top), f(w * 0.6), f(top), f(w + 4),
        f(rim - 40), f(w), f(rim))
    step = 2.0 * w / scallops
    for i in range(scallops):
        x0 = w - i * step
        d += "Q%s %s %s %s " % (f(x0 - step / 2), f(rim + depth), f(x0 - step), f(rim))
    return d + "Z"


def bell(d, col, light, gid, spots=True):
    out = ""
    shape = bell_path()
    out += path(shape, fill=d.radial(gid, light, col, cx=0.36, cy=0.25, r=0.8))
    # shadow on the lower right, highlight on the upper left
    out += path("M40 -34 C54 -18 56 0 50 10 Q42 17 34 11 C42 -4 44 -20 40 -34 Z", fill=darken(col, 0.14))
    out += ellipse(-26, -36, 15, 8, fill=WHITE, opacity=0.4, transform="rotate(-32 -26 -36)")
    out += circle(-40, -18, 3.5, fill=WHITE, opacity=0.6)
    if spots:
        for (sx, sy, r) in [(14, -42, 5), (28, -30, 3.5), (-4, -46, 3)]:
            out += circle(sx, sy, r, fill=lighten(col, 0.45), opacity=0.8)
    out += path(shape, stroke=NAVY, sw=3.5)
    return out


def happy_face():
    out = ""
    for ex in (-17, 17):
        out += ellipse(ex, -14, 10.5, 12.5, fill=WHITE, stroke=NAVY, sw=3)
        out += circle(ex + 2.5, -11.5, 6, fill=NAVY)
        out += circle(ex + 0.5, -15, 2.3, fill=WHITE)
    out += ellipse(-31, 0, 7, 4.5, fill=PINK, opacity=0.55)
    out += ellipse(31, 0, 7, 4.5, fill=PINK, opacity=0.55)
    out += path("M-9 1 C-5 9 5 9 9 1 C4 3 -4 3 -9 1 Z", fill="#b8324f", stroke=NAVY, sw=2.5)
    return out


def dizzy_face():
    out = ""
    for ex in (-17, 17):
        out += ellipse(ex, -14, 10.5, 12.5, fill=WHITE, stroke=NAVY, sw=3)
        spiral = "M%s -14 " % f(ex)
        for k in range(1, 15):
            a = k * 0.9
            r = 0.55 * k
            spiral += "L%s %s " % (f(ex + r * math.cos(a)), f(-14 + r * math.sin(a)))
        out += path(spiral, stroke=NAVY, sw=2)
    # a wobbly open mouth with the tongue out
    out += path("M-8 1 C-5 -3 5 -3 8 1 C10 8 5 12 0 12 C-5 12 -10 8 -8 1 Z", fill="#5b2140", stroke=NAVY, sw=2.5)
    out += path("M-4 8 C-4 3 5 3 5 8 C5 15 -4 15 -4 8 Z", fill="#ff8fa3", stroke=NAVY, sw=1.5)
    return out


def tentacle(x, side, col, frizzy=False, length=48):
    """One tentacle drawn from its attachment point (the origin) downwards."""
    if frizzy:
        pts = [(0, 0)]
        for k in range(1, 7):
            pts.append(((5 if k % 2 else -5) * side, k * length / 6.6))
        dd = "M" + " L".join("%s %s" % (f(a), f(b)) for a, b in pts)
    else:
        dd = "M0 0 C%s %s %s %s %s %s" % (f(-9 * side), f(length * 0.3), f(9 * side), f(length * 0.62),
                                          f(-2 * side), f(length))
    return path(dd, stroke=NAVY, sw=11) + path(dd, stroke=col, sw=5.5)


def tentacles(col, frizzy=False, names=True):
    out = ""
    for i, (x, side) in enumerate(TENTS):
        t = tentacle(x, side, col, frizzy, length=46 if i in (1, 2) else 42)
        out += g(t, id="t%d" % (i + 1) if names else None, transform="translate(%s %s)" % (f(x), f(RIM - 2)))
    return out


def jelly_whole(d, gid="g_jelly"):
    """The live jellyfish as one static picture (for the training card)."""
    return tentacles(JELLY_TENT, names=False) + bell(d, JELLY, JELLY_LIGHT, gid) + happy_face()


def zapped_whole(d, gid="g_singed"):
    out = tentacles(SINGED_TENT, frizzy=True, names=False)
    out += bell(d, SINGED, lighten(SINGED, 0.35), gid, spots=False)
    for (sx, sy, r) in [(22, -38, 6), (-30, -30, 4), (36, -14, 3.5)]:
        out += circle(sx, sy, r, fill="#4b3f5e", opacity=0.55)
    out += dizzy_face()
    return out


def bolt(s=1.0):
    dd = poly([(-4 * s, -22 * s), (8 * s, -22 * s), (2 * s, -6 * s), (10 * s, -6 * s), (-6 * s, 22 * s),
               (-1 * s, 2 * s), (-9 * s, 2 * s)])
    return path(dd, fill=YELLOW, stroke=NAVY, sw=3)


def smoke():
    out = ""
    for (x, y, r) in [(0, 0, 9), (10, -8, 7), (-8, -10, 6), (3, -18, 5)]:
        out += circle(x, y, r, fill="#e6e9f0", stroke=NAVY, sw=2.5)
    out += circle(-2, -3, 3, fill=WHITE, opacity=0.8)
    return out


# ---------------------------------------------------------------- the jellyfish
@artwork
def game_4_cible():
    d = Defs()
    # state 1 swims, "explose" plays the zap and rests on the singed jellyfish; the touch
    # area lies above both and its ellipse is the view's width
    st1 = g('<g id="anim" data-class="game4_swim"/>\n', data_state="1")
    st2 = g('<g id="anim" data-class="game4_zap"/>\n', data_state="explose")
    cx, cy, rx, ry = ZONE
    zone = ellipse(cx, cy, rx, ry, fill=WHITE, fill_opacity=0, id="zone")
    lib_doc("game_4_cible", (-70, -75, 140, 150), st1 + st2 + zone, d)


@artwork
def game4_swim():
    d = Defs()
    body = ellipse(0, 0, 50, 44, fill=d.radial("g_glow", JELLY_LIGHT, JELLY_LIGHT, o1=0.45, o2=0), id="glow")
    body += tentacles(JELLY_TENT)
    # the bell's origin is its rim, so a pulse squashes it onto the tentacles
    corps = bell(d, JELLY, JELLY_LIGHT, "g_jelly") + happy_face()
    body += g(g(corps, transform="translate(0 %s)" % f(-RIM)), id="corps", transform="translate(0 %s)" % f(RIM))
    lib_doc("game4_swim", (-60, -62, 120, 124), body, d, frames=40)


@artwork
def game4_zap():
    d = Defs()
    body = ""
    body += g(path(star_path(0, -10, 74, 36, n=10, rot=-90), fill=YELLOW, stroke=NAVY, sw=3.5)
              + path(star_path(0, -10, 46, 24, n=10, rot=-72), fill=WHITE), id="flash")
    body += g(g(zapped_whole(d), transform="translate(0 %s)" % f(-RIM)), id="corps",
              transform="translate(0 %s)" % f(RIM))
    # the shock: the same jellyfish lit from inside
    lit = tentacles("#fff3b0", frizzy=True, names=False)
    lit += path(bell_path(), fill="#fff3b0") + path(bell_path(), stroke=NAVY, sw=3.5)
    lit += ellipse(0, -20, 30, 18, fill=WHITE, opacity=0.9)
    lit += dizzy_face()
    body += g(g(lit, transform="translate(0 %s)" % f(-RIM)), id="xray", transform="translate(0 %s)" % f(RIM))
    for i, (x, y, rot, s) in enumerate([(-56, -42, -25, 1.0), (58, -36, 20, 0.9), (-60, 26, 15, 0.8),
                                        (56, 30, -18, 0.85)]):
        body += g(bolt(s), id="e%d" % (i + 1), transform="translate(%s %s) rotate(%s)" % (f(x), f(y), f(rot)))
    body += g(smoke(), id="smoke", transform="translate(24 -62)")
    lib_doc("game4_zap", (-80, -90, 160, 170), body, d, frames=14)


# ---------------------------------------------------------------- the scene
def kelp(x, y, h, col, sway=1, leaves=4, op=1.0):
    stem = "M%s %s C%s %s %s %s %s %s" % (f(x), f(y), f(x + 30 * sway), f(y - h * 0.35), f(x - 30 * sway),
                                          f(y - h * 0.7), f(x + 10 * sway), f(y - h))
    out = path(stem, stroke=col, sw=9, stroke_opacity=op)
    for k in range(leaves):
        t = (k + 0.6) / (leaves + 0.4)
        ly = y - h * t
        lx = x + 14 * sway * math.sin(t * 6.0)
        side = 1 if k % 2 else -1
        out += path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
            f(lx), f(ly), f(lx + side * 16), f(ly - 22), f(lx + side * 40), f(ly - 18), f(lx + side * 46),
            f(ly - 34), f(lx + side * 30), f(ly - 6), f(lx + side * 14), f(ly + 4), f(lx), f(ly)),
            fill=col, opacity=op)
    return out


def lantern(x, y, col, r=16):
    out = path("M%s %s L%s %s" % (f(x), f(y - r - 16), f(x), f(y - r)), stroke=NAVY, sw=2)
    out += circle(x, y, r + 10, fill=col, opacity=0.22)
    out += ellipse(x, y, r, r * 0.88, fill=col, stroke=NAVY, sw=2.5)
    out += ellipse(x, y, r * 0.45, r * 0.86, stroke=darken(col, 0.2), sw=1.5)
    out += path("M%s %s L%s %s" % (f(x), f(y - r * 0.86), f(x), f(y + r * 0.86)), stroke=darken(col, 0.2), sw=1.5)
    out += rect(x - r * 0.45, y - r - 3, r * 0.9, 5, rx=2, fill=NAVY)
    out += rect(x - r * 0.45, y + r * 0.82, r * 0.9, 5, rx=2, fill=NAVY)
    out += ellipse(x - r * 0.4, y - r * 0.35, r * 0.25, r * 0.16, fill=WHITE, opacity=0.55)
    return out


def lantern_string(x1, y1, x2, y2, sag, n, colors):
    cx, cy = (x1 + x2) / 2, max(y1, y2) + sag * 2
    out = path("M%s %s Q%s %s %s %s" % (f(x1), f(y1), f(cx), f(cy), f(x2), f(y2)), stroke=NAVY, sw=2.5)
    for i in range(n):
        t = (i + 0.5) / n
        px = (1 - t) ** 2 * x1 + 2 * (1 - t) * t * cx + t * t * x2
        py = (1 - t) ** 2 * y1 + 2 * (1 - t) * t * cy + t * t * y2
        out += lantern(px, py + 30, colors[i % len(colors)], 13)
    return out


@artwork
def game4():
    d = Defs()
    body = ""
    body += sea_bg(d, "#38b7d8", "#0c5d8e", gid="g_sea4")
    body += rays(d, xs=(240, 520, 800), op=0.2)
    # the lagoon's far side: a ridge of rock and the ruins of a sunken arcade
    far = "#2a86b0"
    body += path("M0 430 C80 400 150 420 220 396 C300 370 360 400 430 392 C520 382 600 404 680 388 "
                 "C760 372 840 398 960 380 L960 640 L0 640 Z", fill=far, opacity=0.55)
    ruin = "#2b7faa"
    for (x, top) in [(250, 420), (350, 455), (600, 400), (700, 440)]:
        body += rect(x - 16, top, 32, 600 - top, fill=ruin, opacity=0.75)
        body += rect(x - 24, top - 12, 48, 14, rx=3, fill=ruin, opacity=0.75)
    body += path("M584 402 C584 330 716 330 716 402 L700 402 C700 352 600 352 600 402 Z", fill=ruin, opacity=0.75)
    body += path("M228 408 L300 396 L304 408 L226 420 Z", fill=ruin, opacity=0.75)
    for (x, y, s, fl) in [(330, 330, 0.9, False), (360, 352, 0.65, False), (640, 300, 0.8, True)]:
        body += fish_sil(x, y, s, "#2c8cb8", 0.7, fl)
    body += bubbles_field([(60, 330, 9), (78, 292, 5), (900, 360, 10), (884, 318, 6), (480, 250, 5)], op=0.8)
    # kelp forest on both sides, muted so the jellyfish stand out
    body += kelp(26, 640, 420, "#2f8a73", 1, 5, 0.85) + kelp(70, 640, 300, "#3a9a7e", -1, 4, 0.85)
    body += kelp(930, 640, 440, "#2f8a73", -1, 5, 0.85) + kelp(888, 640, 310, "#3a9a7e", 1, 4, 0.85)
    # party lanterns strung between the tall kelp
    body += lantern_string(16, 136, 236, 104, 10, 4, [CORAL, YELLOW, "#5fd3c6", ORANGE])
    body += lantern_string(772, 112, 944, 138, 8, 3, [YELLOW, "#5fd3c6", CORAL])
    # sandy floor with rocks and a shell
    body += sand(d, 586, "#f0cf92", "#cf9d62")
    body += rock_sil(300, 612, 120, 40, "#8d6e63", 0.9) + rock_sil(650, 616, 90, 30, "#8d6e63", 0.9)
    body += coral_sil(170, 622, 90, "#e98a6f", 0.9, 3) + coral_sil(790, 626, 80, "#e0a055", 0.9, 8)
    # the playing pieces: the time bar clear of the top row of jellyfish, and their container
    body += '<g id="barre" data-class="barre" transform="translate(450 110)"/>\n'
    body += g("", id="meds", transform="translate(-88 100)")
    game_scene(4, body, d)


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
def game4_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_card", "#4fc3e2", "#0f6a9c"))
    body += path("M-100 40 C-60 30 -20 46 20 36 C60 28 80 40 100 34 L100 52 C100 62 92 70 82 70 L-82 70 "
                 "C-92 70 -100 62 -100 52 Z", fill="#f0cf92")
    body += bubbles_field([(-84, -40, 5), (-76, -54, 3), (86, -18, 4)], op=0.8)
    body += g(jelly_whole(d), transform="translate(-58 -18) scale(0.48)")
    body += g(jelly_whole(d), transform="translate(58 -30) scale(0.44)")
    body += g(jelly_whole(d), transform="translate(-20 26) scale(0.4)")
    # the tapped one, zapped under the finger
    zap = path(star_path(0, -10, 74, 36, n=10, rot=-90), fill=YELLOW, stroke=NAVY, sw=3.5, opacity=0.9)
    zap += zapped_whole(d)
    zap += g(bolt(), transform="translate(-58 -36) rotate(-25)") + g(bolt(0.85), transform="translate(58 -30) rotate(20)")
    body += g(zap, transform="translate(30 14) scale(0.46)")
    body += finger(50, 36, rot=-25, s=0.5)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game4_picture", (-100, -70, 200, 140), body, d)
