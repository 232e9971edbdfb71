# The host's library views shown while a micro-game runs: the heart and points clips,
# the level progress, the time bar and the bonus-life heart.
import math
from common import *
from shapes import *


# ---------------------------------------------------------------- heartclip
@artwork
def heartclip():
    d = Defs()
    lib_doc("heartclip", (-30, -30, 60, 60), heart(0, 0, 21, sw=3.5), d)


# ---------------------------------------------------------------- clipPoints
@artwork
def clipPoints():
    d = Defs()
    body = ""
    size = 40
    base = size * 0.36  # baseline below the centre so the digits sit on the origin
    for i, (dx, dy) in enumerate([(-2, 0), (2, 0), (0, -2), (0, 3)]):
        nm = "pts" if i == 0 else "pts%d" % (i + 1)
        body += text(dx, base + dy, "+100", size, fill=NAVY, stroke=NAVY, sw=7, id=nm, width=260)
    body += text(0, base, "+100", size, fill=YELLOW, stroke=NAVY, sw=3, id="pts5", width=260)
    lib_doc("clipPoints", (-130, -40, 260, 80), body, d)


# ---------------------------------------------------------------- progress
@artwork
def progress():
    d = Defs()
    h = 20
    r = h / 2
    x0 = 78       # bar start
    W = 170       # bar length
    L = W - 2 * r
    body = ""
    # level badge
    body += rect(3, -19 + 4, 70, 38, rx=19, fill=NAVY, opacity=0.25)
    body += rect(0, -19, 70, 38, rx=19, fill=d.linear("g_badge", lighten(VIOLET, 0.25), VIOLET))
    body += rect(8, -15, 40, 9, rx=4.5, fill=WHITE, opacity=0.35)
    body += rect(0, -19, 70, 38, rx=19, stroke=NAVY, sw=3.5)
    body += text(17, 7, "Lv", 14, fill=YELLOW, stroke=NAVY, sw=4)
    body += text(49, 10, "1", 24, fill=NAVY, stroke=NAVY, sw=6, id="lvl", width=44)
    body += text(47, 8, "1", 24, fill=WHITE, stroke=NAVY, sw=4, id="lvl2", width=44)
    # track
    body += rect(x0 - 3, -r - 3, W + 6, h + 6, rx=r + 3, fill=NAVY, opacity=0.55)
    body += rect(x0, -r, W, h, rx=r, fill="#0d3557")
    # fill: left cap, stretchable body, right cap
    fill = ""
    col = GREEN_L
    fill += circle(x0 + r, 0, r, fill=col)
    fill += g(rect(0, -r, L, h, fill=col) + rect(0, -r + 3, L, 5, fill=WHITE, opacity=0.45)
              + rect(0, r - 6, L, 4, fill=darken(col, 0.15)), id="body", transform="translate(%s 0)" % f(x0 + r))
    fill += g(circle(0, 0, r, fill=col),
              id="capR", transform="translate(%s 0)" % f(x0 + r + L))
    fill += path("M%s -5 A7 7 0 0 1 %s -7" % (f(x0 + 4), f(x0 + 10)), stroke=WHITE, sw=3, opacity=0.5)
    body += g(fill, id="fill")
    body += rect(x0, -r, W, h, rx=r, stroke=NAVY, sw=3)
    # little bubbles on the track end (a goal marker: a star)
    body += path(rounded_star_path(x0 + W + 4, 0, 15, 7), fill=YELLOW, stroke=NAVY, sw=3)
    lib_doc("progress", (-4, -24, x0 + W + 28, 48), body, d, frames=101)


# ---------------------------------------------------------------- barre (time bar)
@artwork
def barre():
    d = Defs()
    W, h = 300, 26
    x0 = -W / 2 + 20
    body = ""
    body += g(rect(x0 - 12, -h / 2 - 10, W + 24, h + 20, rx=(h + 20) / 2, fill=YELLOW, opacity=0.55), id="glow")
    body += rect(x0 - 4, -h / 2 - 4 + 4, W + 8, h + 8, rx=h / 2 + 4, fill=NAVY, opacity=0.3)
    body += rect(x0 - 4, -h / 2 - 4, W + 8, h + 8, rx=h / 2 + 4, fill=WHITE)
    body += rect(x0, -h / 2, W, h, rx=h / 2, fill="#0d3557")
    j = rect(0, -h / 2, W, h, rx=h / 2, fill=d.linear("g_jauge", "#b5f25a", GREEN))
    j += rect(10, -h / 2 + 4, W - 20, 6, rx=3, fill=WHITE, opacity=0.45)
    body += g(j, id="jauge", transform="translate(%s 0)" % f(x0))
    body += rect(x0 - 4, -h / 2 - 4, W + 8, h + 8, rx=h / 2 + 4, stroke=NAVY, sw=3.5)
    # clock
    clock = ""
    clock += circle(2, 3, 27, fill=NAVY, opacity=0.3)
    clock += rect(-7, -34, 14, 9, rx=3, fill=CORAL, stroke=NAVY, sw=3)
    clock += path("M18 -22 l8 -8", stroke=NAVY, sw=5)
    clock += shaded_ball(0, 0, 25, CORAL, d, "g_clock", sw=3.5)
    clock += circle(0, 0, 18, fill=WHITE, stroke=NAVY, sw=2.5)
    for k in range(12):
        a = math.radians(k * 30)
        r1 = 14 if k % 3 else 12
        clock += path("M%s %s L%s %s" % (f(r1 * math.sin(a)), f(-r1 * math.cos(a)), f(16 * math.sin(a)),
                                          f(-16 * math.cos(a))), stroke=NAVY, sw=2 if k % 3 else 2.5)
    clock += g(path("M0 3 L0 -13", stroke=CORAL, sw=3.5), id="aiguille")
    clock += circle(0, 0, 3.5, fill=NAVY)
    body += g(clock, id="horloge", transform="translate(%s 0)" % f(x0 - 14))
    lib_doc("barre", (-W / 2 - 40, -40, W + 80, 80), body, d, frames=30)


# ---------------------------------------------------------------- coeur
@artwork
def coeur():
    d = Defs()
    body = ""
    r = ""
    for k in range(12):
        a = k * 30
        r += path(poly([(0, 0), (230 * math.cos(math.radians(a - 7)), 230 * math.sin(math.radians(a - 7))),
                        (230 * math.cos(math.radians(a + 7)), 230 * math.sin(math.radians(a + 7)))]),
                  fill="#fff3b0" if k % 2 else WHITE, opacity=0.5)
    r += circle(0, 0, 170, fill=d.radial("g_glow", WHITE, "#fff3b0", o1=0.8, o2=0))
    body += g(r, id="rayons")
    body += g(heart(0, 0, 110, sw=6), id="heart")
    plus = rect(-70, -8 + 6, 140, 84, rx=42, fill=NAVY, opacity=0.3)
    plus += rect(-70, -8, 140, 84, rx=42, fill=YELLOW, stroke=NAVY, sw=5)
    plus += rect(-54, -1, 90, 14, rx=7, fill=WHITE, opacity=0.45)
    plus += text(0, 60, "+1", 72, fill=WHITE, stroke=NAVY, sw=12)
    body += g(plus, id="plus", transform="translate(0 104)")
    spots = [(-150, -90, 26), (150, -110, 22), (170, 40, 18), (-170, 60, 20), (-60, -160, 16), (80, 150, 18)]
    for i, (x, y, s) in enumerate(spots):
        body += g(path(sparkle_path(0, 0, s * 1.4), fill=YELLOW, stroke=NAVY, sw=3), id="s%d" % (i + 1),
                  transform="translate(%d %d)" % (x, y))
    lib_doc("coeur", (-240, -240, 480, 480), body, d, frames=30)


