# Micro-game 20, pop the balloons the pump shoots: the sunny lagoon under the surface,
# the balloon launcher, the popped / goal counter and the training card. The balloons are
# micro-game 3's `game_3_ballon`.
import math
from common import *
from shapes import *
from games.game4 import finger

LAUNCH = (480, 502)       # the launcher's mouth: where each balloon's knot appears
PUMP = (480, 628)         # the launcher stands on the sand here
COUNTER = (150, 136)      # the popped / goal plaque, top left below the menu button
DRUM = YELLOW
STRIPE = CORAL


def wave_line(y, amp, n, x0=0, width=960):
    """The water's surface seen from below: a wavy line from x0 across `width`."""
    pts = "M%s %s" % (f(x0), f(y))
    step = width / n
    for i in range(n):
        xi = x0 + i * step
        pts += " Q%s %s %s %s" % (f(xi + step / 2), f(y + (amp if i % 2 else -amp)), f(xi + step), f(y))
    return pts


def party_balloon_sil(x, y, s, col, op):
    """A far balloon tied to the reef, muted: the party is on."""
    body = "M0 -14 C-30 -14 -62 -48 -62 -92 C-62 -132 -34 -158 0 -158 C34 -158 62 -132 62 -92 C62 -48 30 -14 0 -14 Z"
    out = path("M0 0 C-10 40 10 80 0 %s" % f(120), stroke=col, sw=3 / s, opacity=op)
    out += path(body, fill=col, opacity=op)
    return g(out, transform="translate(%s %s) scale(%s)" % (f(x), f(y), f(s)))


@artwork
def game20():
    d = Defs()
    body = ""
    body += sea_bg(d, "#5fd8ec", "#1676b0", gid="g_sea20")
    # the surface above: sunlight through the ripples
    body += circle(700, -40, 230, fill=d.radial("g_sun20", "#fffbe0", "#fffbe0", o1=0.55, o2=0))
    body += path(wave_line(26, 9, 12) + " L960 0 L0 0 Z", fill="#bff3fb", opacity=0.55)
    body += path(wave_line(26, 9, 12), stroke=WHITE, sw=4, opacity=0.6)
    body += path(wave_line(46, 6, 16), stroke=WHITE, sw=2.5, opacity=0.3)
    body += rays(d, xs=(250, 560, 790), op=0.2)
    # far reef ridges and the muted party decorations tied to them
    far = "#2d8fbf"
    body += path("M0 470 C100 440 190 462 290 444 C390 426 450 452 540 446 C650 438 720 456 820 440 "
                 "C880 430 920 442 960 436 L960 640 L0 640 Z", fill=far, opacity=0.55)
    for (x, y, s) in [(170, 452, 0.42), (214, 470, 0.34), (760, 446, 0.44), (806, 462, 0.32)]:
        body += party_balloon_sil(x, y - 120 * s, s, "#3aa0cc", 0.75)
    for (x, y, s, fl) in [(330, 330, 0.8, False), (360, 352, 0.5, False), (640, 300, 0.9, True)]:
        body += fish_sil(x, y, s, "#3aa0cc", 0.7, fl)
    body += seaweed_sil(40, 640, 220, "#1f7a9e", 0.85) + seaweed_sil(70, 640, 150, "#1f7a9e", 0.85, -1)
    body += seaweed_sil(890, 640, 230, "#1f7a9e", 0.85, -1) + seaweed_sil(920, 640, 160, "#1f7a9e", 0.85)
    body += bunting(20, 214, 300, 190, 30, 8, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK, "#4fd1e8"], size=22)
    body += bunting(660, 190, 940, 214, 30, 8, [PINK, "#4fd1e8", YELLOW, CORAL, VIOLET_L, GREEN_L], size=22)
    body += bubbles_field([(120, 380, 8), (136, 344, 5), (850, 400, 9), (866, 360, 5), (300, 250, 4)], op=0.8)
    # the sandy floor, with coral tufts well away from the launcher
    body += sand(d, 590, "#f6d79b", "#d9a86c")
    body += coral_sil(150, 632, 70, "#ff8a7a", 0.95, 3) + coral_sil(820, 632, 76, "#c77dff", 0.95, 7)
    body += rock_sil(240, 626, 100, 32, "#b88a5c", 0.9) + rock_sil(640, 630, 90, 26, "#b88a5c", 0.9)
    # the launcher and its mouth; the balloons fly over it
    body += '<g id="pompe" data-class="game20_pompe" transform="translate(%s %s)"/>\n' % (f(PUMP[0]), f(PUMP[1]))
    body += g(circle(0, 0, 6, fill=WHITE, opacity=0), id="posStart",
              transform="translate(%s %s)" % (f(LAUNCH[0]), f(LAUNCH[1])))
    body += g("", id="obst")
    body += counter(d)
    game_scene(20, body, d)


def counter(d):
    """The popped / goal plaque: a bubble panel with a balloon and the count."""
    x, y = COUNTER
    out = rect(x - 86, y - 30, 180, 68, rx=34, fill=NAVY, opacity=0.25)
    out += rect(x - 90, y - 34, 180, 68, rx=34, fill=d.linear("g_plaque20", "#ffffff", "#d8f4fb"), stroke=NAVY, sw=4)
    out += rect(x - 76, y - 28, 120, 12, rx=6, fill=WHITE, opacity=0.7)
    out += g(balloon_whole(d, PINK) + balloon_shine(), transform="translate(%s %s) scale(0.3)" % (f(x - 60), f(y + 22)))
    size = 34
    base = y + size * 0.36
    tx = x + 22
    for i, (dx, dy) in enumerate([(-2, 0), (2, 0), (0, -2), (0, 3)]):
        nm = "how" if i == 0 else "how%d" % (i + 1)
        out += text(tx + dx, base + dy, "0/20", size, fill=NAVY, stroke=NAVY, sw=6, id=nm, width=120)
    out += text(tx, base, "0/20", size, fill=YELLOW, stroke=NAVY, sw=3, id="how5", width=120)
    return out


# ---------------------------------------------------------------- the launcher
def launcher(d, pfx=""):
    """The balloon launcher, origin on the sand under it; parts named for its puff."""
    out = ellipse(6, 2, 104, 13, fill=NAVY, opacity=0.25)
    # bellows on the left, pushed at each launch
    bel = ""
    for k in range(4):
        yk = -22 - k * 14
        bel += path("M-128 %s L-86 %s L-86 %s L-128 %s Z" % (f(yk), f(yk), f(yk - 14), f(yk - 14)),
                    fill=PINK if k % 2 == 0 else lighten(PINK, 0.25), stroke=NAVY, sw=3)
    bel += rect(-134, -90, 54, 14, rx=7, fill="#5a6f8f", stroke=NAVY, sw=3)
    bel += path("M-86 -50 L-64 -50", stroke=NAVY, sw=10) + path("M-86 -50 L-64 -50", stroke="#b9c6d6", sw=5)
    out += g(bel, id="soufflet")
    # the drum
    drum = ""
    drum += rect(-70, -86, 140, 84, rx=26, fill=d.linear("g_drum" + pfx, lighten(DRUM, 0.25), darken(DRUM, 0.05),
                                                          x2=1, y2=0))
    for sx in (-42, -6, 30):
        drum += path("M%s -84 L%s -4 L%s -4 L%s -84 Z" % (f(sx), f(sx - 8), f(sx + 8), f(sx + 16)), fill=STRIPE,
                     opacity=0.9)
    drum += rect(34, -80, 30, 72, rx=14, fill=NAVY, opacity=0.12)
    drum += rect(-60, -78, 18, 56, rx=9, fill=WHITE, opacity=0.35)
    drum += rect(-70, -86, 140, 84, rx=26, stroke=NAVY, sw=4)
    drum += path(rounded_star_path(0, -44, 18, 8), fill=WHITE, stroke=NAVY, sw=3)
    # the neck and the flared mouth
    drum += rect(-16, -112, 32, 30, fill="#8fa3bd", stroke=NAVY, sw=3.5)
    drum += rect(-10, -108, 7, 22, fill=WHITE, opacity=0.45)
    drum += path("M-34 -128 L34 -128 L18 -108 L-18 -108 Z", fill=d.linear("g_mouth" + pfx, "#d5dfeb", "#8fa3bd"),
                 stroke=NAVY, sw=3.5)
    drum += ellipse(0, -128, 34, 8, fill="#3e4f6e", stroke=NAVY, sw=3.5)
    out += g(drum, id="corps")
    # feet
    out += rect(-86, -14, 172, 18, rx=9, fill=d.linear("g_foot" + pfx, "#5a6f8f", "#3e4f6e"), stroke=NAVY, sw=4)
    return out


@artwork
def game20_pompe():
    d = Defs()
    body = launcher(d)
    # the puff of air as a balloon leaves, at the mouth
    puff = circle(0, 0, 14, fill=WHITE, opacity=0.9, stroke=NAVY, sw=2.5)
    puff += circle(-22, 6, 9, fill=WHITE, opacity=0.9, stroke=NAVY, sw=2.5)
    puff += circle(22, 6, 10, fill=WHITE, opacity=0.9, stroke=NAVY, sw=2.5)
    body += g(puff, id="souffle", transform="translate(0 -132)")
    lib_doc("game20_pompe", (-150, -170, 300, 190), body, d, frames=8)


# ---------------------------------------------------------------- the training card
@artwork
def game20_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_card20", "#6fdcef", "#1676b0"))
    body += path(wave_line(-58, 3, 8, -100, 200) + " L100 -70 L-100 -70 Z", fill="#bff3fb", opacity=0.5)
    body += path("M-100 46 C-60 38 -20 52 20 42 C60 34 80 46 100 40 L100 52 C100 62 92 70 82 70 L-82 70 "
                 "C-92 70 -100 62 -100 52 Z", fill="#f0cf92")
    # the fan of balloons leaving the launcher
    for (x, y, rot, col, s) in [(-64, 2, -24, GREEN_L, 0.28), (-22, -14, -8, "#4fd1e8", 0.28),
                                (70, -8, 22, VIOLET_L, 0.28)]:
        body += g(balloon_whole(d, col) + balloon_shine(),
                  transform="translate(%s %s) rotate(%s) scale(%s)" % (f(x), f(y), f(rot), f(s)))
    # the one under the finger bursts
    pop = path(star_path(0, 0, 26, 12, n=8, rot=-90), fill=YELLOW, stroke=NAVY, sw=2.5)
    pop += path(star_path(0, 0, 14, 7, n=8, rot=-70), fill=WHITE)
    for (sx, sy, rot) in [(-24, -14, 20), (22, -18, -30), (-20, 16, -60), (24, 14, 50)]:
        pop += path("M-7 -2 L-2 -6 L1 -2 L6 -5 L7 1 L2 5 L-1 3 L-6 4 Z", fill=CORAL, stroke=NAVY, sw=1.8,
                    transform="translate(%s %s) rotate(%s)" % (f(sx), f(sy), f(rot)))
    body += g(pop, transform="translate(28 -36)")
    body += g(launcher(d, "_pic"), transform="translate(0 60) scale(0.36)")
    body += finger(42, -16, rot=-20, s=0.42)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game20_picture", (-100, -70, 200, 140), body, d)
