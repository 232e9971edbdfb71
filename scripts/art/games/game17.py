# Micro-game 17, pop the rising balloons: a sunny shallow lagoon under the surface, the
# balloons' container, and the reef in front that they rise from behind.
import math
from common import *
from shapes import *

ROCK = "#7a5f58"
ROCK_D = "#5e4843"


def surface(d):
    """The sunlit water surface along the top: where a balloon that is missed escapes."""
    out = rect(0, 0, 960, 60, fill=d.linear("g_surf17", "#bff3fb", "#7fe0f2", o1=0.9, o2=0))
    wave = "M0 46"
    for i in range(12):
        x = i * 80
        wave += " Q%s %s %s %s Q%s %s %s %s" % (f(x + 20), f(34), f(x + 40), f(46), f(x + 60), f(58), f(x + 80), f(46))
    out += path(wave, stroke=WHITE, sw=5, opacity=0.55)
    for (x, y, s) in [(120, 30, 8), (410, 22, 6), (640, 34, 9), (860, 26, 7)]:
        out += path(sparkle_path(x, y, s), fill=WHITE, opacity=0.85)
    return out


def reef_rock(x, y, w, h, col=ROCK, shade=ROCK_D):
    """A chunky rock of the reef, outlined, light from the top left."""
    body = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        f(x), f(y), f(x + w * 0.02), f(y - h * 0.9), f(x + w * 0.3), f(y - h * 1.08), f(x + w * 0.52), f(y - h),
        f(x + w * 0.82), f(y - h * 0.96), f(x + w * 1.02), f(y - h * 0.55), f(x + w), f(y))
    out = path(body, fill=col)
    out += path("M%s %s C%s %s %s %s %s %s L%s %s Z" % (
        f(x + w * 0.62), f(y), f(x + w * 0.9), f(y - h * 0.3), f(x + w * 0.92), f(y - h * 0.6), f(x + w * 0.8),
        f(y - h * 0.9), f(x + w), f(y)), fill=shade, opacity=0.7)
    out += ellipse(x + w * 0.34, y - h * 0.74, w * 0.13, h * 0.1, fill=WHITE, opacity=0.3,
                   transform="rotate(-18 %s %s)" % (f(x + w * 0.34), f(y - h * 0.74)))
    out += path(body, stroke=NAVY, sw=4)
    return out


def coral_outlined(x, y, h, col, seed):
    import random as _r
    rnd = _r.Random(seed)
    segs = []

    def branch(x0, y0, ang, length, w, depth):
        x1 = x0 + length * math.cos(math.radians(ang))
        y1 = y0 + length * math.sin(math.radians(ang))
        segs.append((x0, y0, x1, y1, w, depth == 0))
        if depth > 0:
            branch(x1, y1, ang - 28 - rnd.random() * 10, length * 0.72, w * 0.8, depth - 1)
            branch(x1, y1, ang + 24 + rnd.random() * 10, length * 0.7, w * 0.8, depth - 1)

    branch(x, y, -90, h * 0.4, h * 0.13, 3)
    out = ""
    for (x0, y0, x1, y1, w, tip) in segs:
        out += path("M%s %s L%s %s" % (f(x0), f(y0), f(x1), f(y1)), stroke=NAVY, sw=w + 7)
        if tip:
            out += circle(x1, y1, w * 0.62 + 3.5, fill=NAVY)
    for (x0, y0, x1, y1, w, tip) in segs:
        out += path("M%s %s L%s %s" % (f(x0), f(y0), f(x1), f(y1)), stroke=col, sw=w)
        if tip:
            out += circle(x1, y1, w * 0.62, fill=col)
            out += circle(x1 - w * 0.2, y1 - w * 0.2, w * 0.22, fill=WHITE, opacity=0.45)
    return out


def weed(x, y, h, col, sway=1):
    blade = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        f(x - 9), f(y), f(x - 26 * sway), f(y - h * 0.35), f(x + 22 * sway), f(y - h * 0.65), f(x + 2 * sway),
        f(y - h), f(x + 32 * sway), f(y - h * 0.62), f(x + 10 * sway), f(y - h * 0.3), f(x + 11), f(y))
    out = path(blade, fill=col, stroke=NAVY, sw=3.5)
    out += path("M%s %s Q%s %s %s %s" % (f(x), f(y - 6), f(x - 8 * sway), f(y - h * 0.4), f(x + 4 * sway),
                                           f(y - h * 0.85)), stroke=lighten(col, 0.35), sw=3, opacity=0.7)
    return out


def starfish(x, y, r, col, rot=0):
    out = path(rounded_star_path(x, y, r, r * 0.45), fill=col, stroke=NAVY, sw=3,
               transform="rotate(%s %s %s)" % (f(rot), f(x), f(y)))
    out += circle(x - r * 0.2, y - r * 0.2, r * 0.14, fill=WHITE, opacity=0.5)
    return out


def reef(d):
    """The foreground reef: opaque from y 500 down, so new balloons rise from behind it."""
    out = ""
    # the reef's body, one solid mass the rocks sit on
    top = "M0 470 C60 450 110 480 170 486 C240 492 300 500 380 498 C460 496 520 494 600 498 " \
          "C680 502 760 490 820 480 C880 470 920 452 960 460 L960 640 L0 640 Z"
    out += path(top, fill=d.linear("g_reef17", "#8a6a62", "#5a433e"))
    out += path("M0 470 C60 450 110 480 170 486 C240 492 300 500 380 498 C460 496 520 494 600 498 "
                "C680 502 760 490 820 480 C880 470 920 452 960 460", stroke=NAVY, sw=4)
    # rocks along the ridge
    for (x, w, h, y) in [(-30, 200, 110, 560), (140, 150, 80, 548), (300, 190, 70, 556), (470, 160, 76, 552),
                         (610, 200, 74, 556), (790, 190, 104, 560)]:
        out += reef_rock(x, y, w, h)
    # sand in the hollows
    out += path("M0 600 C120 582 240 606 360 594 C480 582 600 604 720 592 C840 580 900 598 960 590 L960 640 L0 640 Z",
                fill=d.linear("g_sand17", "#f6d79b", "#d9a86c"))
    out += path("M0 600 C120 582 240 606 360 594 C480 582 600 604 720 592 C840 580 900 598 960 590",
                stroke=NAVY, sw=3.5)
    for (px, py, r) in [(80, 618, 6), (250, 624, 5), (520, 616, 6), (700, 626, 5), (880, 614, 6)]:
        out += ellipse(px, py, r * 1.4, r, fill="#c4935c", opacity=0.7)
    # coral and weed crowning the reef
    out += weed(40, 470, 120, GREEN, 1) + weed(70, 480, 90, GREEN_L, -1)
    out += weed(920, 462, 130, GREEN, -1) + weed(890, 470, 96, GREEN_L, 1)
    out += coral_outlined(170, 500, 110, CORAL, 3)
    out += coral_outlined(430, 506, 90, ORANGE, 5)
    out += coral_outlined(700, 504, 104, PINK, 2)
    out += coral_outlined(840, 488, 84, YELLOW, 9)
    out += weed(300, 506, 70, GREEN_L, 1) + weed(560, 504, 76, GREEN, -1)
    out += starfish(250, 560, 20, ORANGE, 12) + starfish(640, 566, 17, CORAL, -20)
    # a few pebbles of shell
    out += ellipse(370, 580, 14, 9, fill="#fbe3d6", stroke=NAVY, sw=3)
    out += ellipse(760, 578, 12, 8, fill="#ffe9a8", stroke=NAVY, sw=3)
    return out


@artwork
def game17():
    d = Defs()
    body = ""
    body += sea_bg(d, "#6ddcf0", "#1591c4", gid="g_sea17")
    body += rays(d, xs=(220, 500, 780), op=0.24)
    body += surface(d)
    # far reef and a few distant guests, muted so the balloons stand out
    far = "#3a9cc6"
    body += path("M0 380 C90 350 170 372 250 356 C340 338 420 366 500 352 C600 336 680 364 760 348 "
                 "C840 334 900 352 960 340 L960 640 L0 640 Z", fill=far, opacity=0.5)
    body += rock_sil(60, 470, 160, 90, "#2f86b0", 0.6) + rock_sil(700, 470, 200, 100, "#2f86b0", 0.6)
    body += seaweed_sil(260, 470, 120, "#2f86b0", 0.7) + seaweed_sil(640, 470, 140, "#2f86b0", 0.7, -1)
    for (x, y, s, fl) in [(150, 250, 0.9, False), (180, 272, 0.6, False), (820, 210, 0.8, True)]:
        body += fish_sil(x, y, s, "#3a9cc6", 0.8, fl)
    body += bubbles_field([(90, 380, 8), (104, 346, 5), (880, 330, 9), (866, 296, 5), (480, 220, 5)], op=0.7)
    # the playing pieces: the balloons, and the reef they rise from behind
    body += g("", id="obst")
    body += g(reef(d), id="front")
    game_scene(17, body, d)


# ---------------------------------------------------------------- the training card
def pointing_hand(x, y, rot=-30, s=1.0):
    hand = path("M-8 0 L-8 -44 C-8 -54 8 -54 8 -44 L8 -14 C12 -22 26 -20 26 -10 C30 -16 42 -14 42 -4 "
                "C46 -8 56 -6 56 4 L56 22 C56 44 40 56 22 56 L8 56 C-4 56 -10 48 -16 38 L-30 14 "
                "C-36 4 -24 -4 -16 4 Z", fill=WHITE, stroke=NAVY, sw=4)
    hand += path("M26 -10 L26 10 M42 -4 L42 12", stroke=NAVY, sw=3)
    return g(hand, transform="translate(%s %s) rotate(%s) scale(%s)" % (f(x), f(y), f(rot), f(s)))


@artwork
def game17_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_card17", "#7fe0f2", "#1591c4"))
    body += rect(-100, -70, 200, 16, fill=WHITE, opacity=0.3)
    body += path("M-100 -56 Q-85 -62 -70 -56 Q-55 -50 -40 -56 Q-25 -62 -10 -56 Q5 -50 20 -56 Q35 -62 50 -56 "
                 "Q65 -50 80 -56 Q90 -60 100 -56", stroke=WHITE, sw=3, opacity=0.7)
    # an arrow of bubbles: they go up
    body += bubbles_field([(-86, -20, 4), (-84, -36, 3), (88, 0, 4), (86, -16, 3)], op=0.8)
    # rising balloons, one of each colour, swaying
    for (x, y, s, col, rot) in [(-62, 2, 0.36, YELLOW, -8), (62, -2, 0.38, GREEN_L, 10), (-6, 40, 0.3, VIOLET_L, 4)]:
        body += g(balloon_whole(d, col) + balloon_shine(), transform="translate(%s %s) rotate(%s) scale(%s)" % (
            f(x), f(y), f(rot), f(s)))
    # the popped one under the finger
    pop = path(star_path(0, -80, 90, 42, n=8, rot=-90), fill=YELLOW, stroke=NAVY, sw=4)
    pop += path(star_path(0, -80, 52, 24, n=8, rot=-68), fill=WHITE)
    for i in range(6):
        a = math.radians(i * 60 + 20)
        x, y = 78 * math.cos(a), -80 + 78 * math.sin(a)
        pop += g(path("M-14 -4 L-4 -12 L2 -5 L12 -11 L14 2 L5 10 L-2 5 L-12 9 Z", fill=CORAL, stroke=NAVY, sw=3),
                 transform="translate(%s %s) rotate(%d)" % (f(x), f(y), i * 50))
    body += g(pop, transform="translate(18 -8) scale(0.4)")
    # the reef they rise from
    body += path("M-100 48 C-70 40 -40 54 -10 50 C20 46 60 56 100 44 L100 52 C100 62 92 70 82 70 L-82 70 "
                 "C-92 70 -100 62 -100 52 Z", fill="#7a5f58", stroke=NAVY, sw=3)
    body += g(coral_outlined(-70, 54, 40, CORAL, 3)) + g(coral_outlined(76, 52, 36, PINK, 2))
    body += pointing_hand(40, 4, rot=-30, s=0.46)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game17_picture", (-100, -70, 200, 140), body, d)
