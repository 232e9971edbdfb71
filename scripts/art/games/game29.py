# Micro-game 29, drag the balloons onto the puffer: a sunny lagoon party, the puffed-up
# puffer with his spines out, and the training picture.
import math
from common import *
from shapes import *

PUFF = "#ffc93c"
SPINE = "#f4f1de"


def puffer(d, gid):
    """The puffer, puffed up, centred on the origin (about 200 across with his spines)."""
    out = ""
    out += ellipse(6, 104, 80, 12, fill=NAVY, opacity=0.2)
    # spines first, so the body covers their roots
    for k in range(18):
        a = math.radians(k * 20 + 10)
        ca, sa = math.cos(a), math.sin(a)
        r0, r1, w = 66, 98, 9
        tip = (r1 * ca, r1 * sa)
        left = (r0 * ca - w * sa, r0 * sa + w * ca)
        right = (r0 * ca + w * sa, r0 * sa - w * ca)
        out += path(poly([left, tip, right]), fill=SPINE, stroke=NAVY, sw=3)
    # tail and fins
    out += path("M-74 -6 C-100 -30 -112 -22 -108 0 C-112 22 -100 30 -74 6 Z", fill=ORANGE, stroke=NAVY, sw=3.5)
    out += path("M-6 -78 C2 -100 26 -104 30 -84 C20 -80 10 -78 -6 -78 Z", fill=ORANGE, stroke=NAVY, sw=3)
    # body: flat fill, shade on the lower right, highlight on the upper left
    out += circle(0, 0, 76, fill=d.radial(gid, lighten(PUFF, 0.25), PUFF, cx=0.38, cy=0.32, r=0.75))
    out += path("M70 -30 C86 20 52 74 0 76 C40 60 64 20 70 -30 Z", fill=darken(PUFF, 0.13))
    out += path("M-60 22 C-40 66 40 70 62 26 C40 40 -30 44 -60 22 Z", fill=lighten(PUFF, 0.55), opacity=0.9)
    out += ellipse(-34, -40, 20, 12, fill=WHITE, opacity=0.35, transform="rotate(-35 -34 -40)")
    for (sx, sy) in [(-20, -56), (18, -50), (40, -20), (-48, -10), (-6, -28)]:
        out += circle(sx, sy, 5, fill=darken(PUFF, 0.22), opacity=0.7)
    out += circle(0, 0, 76, stroke=NAVY, sw=4)
    # big eyes looking at the balloons, brows up: he is ready for them
    for ex in (-24, 24):
        out += circle(ex, -8, 20, fill=WHITE, stroke=NAVY, sw=3.5)
        out += circle(ex + 4, -4, 10, fill=NAVY)
        out += circle(ex, -9, 4, fill=WHITE)
        out += path("M%s -38 Q%s -46 %s -40" % (f(ex - 14), f(ex), f(ex + 14)), stroke=NAVY, sw=4)
    # cheeky grin
    out += path("M-20 30 C-10 44 10 44 20 30", fill=lighten(CORAL, 0.2), stroke=NAVY, sw=3.5)
    out += ellipse(-46, 18, 10, 6, fill=PINK, opacity=0.5)
    out += ellipse(46, 18, 10, 6, fill=PINK, opacity=0.5)
    # side fin
    out += path("M54 20 C74 14 86 26 80 40 C70 40 60 34 54 20 Z", fill=ORANGE, stroke=NAVY, sw=3)
    return out


def reef_bg(d):
    body = sea_bg(d, "#56d6ec", "#1591c4", gid="g_sea29")
    # the bright surface, just above the status strip
    body += path("M0 0 L960 0 L960 70 C880 84 800 60 720 74 C640 88 560 62 480 74 C400 86 320 60 240 72 "
                 "C160 84 80 62 0 72 Z", fill=WHITE, opacity=0.22)
    body += rays(d, xs=(220, 500, 780), op=0.2)
    far = "#2a86b3"
    body += rock_sil(-20, 600, 240, 150, far, 0.55) + rock_sil(740, 600, 250, 170, far, 0.55)
    body += coral_sil(190, 600, 190, far, 0.6, seed=3) + coral_sil(780, 600, 210, far, 0.6, seed=8)
    body += seaweed_sil(60, 600, 170, far, 0.7) + seaweed_sil(900, 600, 150, far, 0.7, -1)
    for (x, y, s, fl) in [(420, 190, 0.8, False), (560, 220, 0.7, True), (880, 180, 0.9, True)]:
        body += fish_sil(x, y, s, far, 0.7, fl)
    # the party: garlands hung between the reef tops
    body += bunting(30, 150, 430, 140, 24, 8, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK, "#4fd1e8"], size=22)
    body += bunting(530, 140, 930, 150, 24, 8, [PINK, "#4fd1e8", YELLOW, CORAL, VIOLET_L, GREEN_L], size=22)
    body += sand(d, 570, "#f6d79b", "#d9a86c")
    # a few shells on the sand
    for (x, y, col) in [(210, 622, CORAL), (760, 618, PINK), (560, 630, YELLOW)]:
        body += path("M%s %s a14 12 0 0 1 28 0 Z" % (f(x - 14), f(y)), fill=col, stroke=NAVY, sw=2.5)
        for k in (-7, 0, 7):
            body += path("M%s %s L%s %s" % (f(x), f(y - 10), f(x + k), f(y)), stroke=NAVY, sw=1.5)
    body += bubbles_field([(60, 380, 8), (80, 350, 5), (905, 360, 9), (890, 326, 5), (470, 520, 5)])
    return body


@artwork
def game29():
    d = Defs()
    body = reef_bg(d)
    body += '<g id="barre" data-class="barre" transform="translate(480 112)"/>\n'
    body += '<g id="pik" data-class="game29_pik" transform="translate(480 372)"/>\n'
    # the balloons are added here by the game; the backdrop makes every release over the
    # play area reach it
    body += g(rect(0, 0, 960, 640, fill=WHITE, fill_opacity=0), id="bulles")
    game_scene(29, body, d)


@artwork
def game29_pik():
    d = Defs()
    lib_doc("game29_pik", (-115, -110, 230, 230), puffer(d, "g_puff"), d)


@artwork
def game29_picture():
    # the training card: a balloon dragged onto the puffer, one already popped
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_pic29_sea", "#56d6ec", "#1591c4"))
    body += path("M-100 44 C-50 36 40 52 100 42 L100 52 C100 62 92 70 82 70 L-82 70 C-92 70 -100 62 -100 52 Z",
                 fill="#f6d79b")
    body += g(puffer(d, "g_pic29_puff"), transform="translate(18 8) scale(0.46)")
    # a popped balloon beside him
    star = path(star_path(-34, -34, 20, 9, n=8), fill=YELLOW, stroke=NAVY, sw=2)
    body += g(star, transform="translate(100 10)")
    for (x, y, r, col) in [(46, -40, 20, CORAL), (88, -10, -30, CORAL), (80, -48, 60, PINK)]:
        body += path("M-6 -2 L-1 -6 L2 -2 L6 -5 L6 1 L2 5 L-1 2 L-6 4 Z", fill=col, stroke=NAVY, sw=1.5,
                     transform="translate(%s %s) rotate(%s)" % (f(x), f(y), f(r)))
    # the balloon on its way, and the finger pulling it
    body += g(balloon_whole(d, col=GREEN_L) + balloon_shine(), transform="translate(-52 28) scale(0.34) rotate(-10)")
    body += path("M-92 -4 C-80 -14 -64 -12 -50 -2", stroke=WHITE, sw=3, stroke_dasharray="4 5")
    body += path("M-44 -2 L-52 -8 M-44 -2 L-52 4", stroke=WHITE, sw=3)
    body += g(balloon_whole(d, col=VIOLET_L) + balloon_shine(), transform="translate(-80 48) scale(0.26) rotate(8)")
    for (x, y, s) in [(74, -44, 6), (-10, -54, 5)]:
        body += path(sparkle_path(x, y, s), fill=WHITE, stroke=NAVY, sw=1.5)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game29_picture", (-100, -70, 200, 140), body, d)
