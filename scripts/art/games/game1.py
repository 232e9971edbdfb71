# Micro-game 1, catch the falling ball: the sunny reef scene and the shell that catches.
import math
from common import *
from shapes import *


def beach_ball(d, r=32):
    out = ""
    out += ellipse(4, r + 8, r * 0.8, 6, fill=NAVY, opacity=0.0)
    out += circle(0, 0, r, fill=WHITE)
    # coloured lunes from pole to pole
    def lune(a0, a1, col):
        # a vertical slice of the sphere between two "longitudes" (as ellipse arcs)
        x0 = r * math.sin(math.radians(a0))
        x1 = r * math.sin(math.radians(a1))
        return path("M0 %s A%s %s 0 0 %d 0 %s A%s %s 0 0 %d 0 %s Z" % (
            f(-r), f(abs(x0)), f(r), 1 if x0 < 0 else 0, f(r), f(abs(x1)), f(r), 0 if x1 < 0 else 1, f(-r)),
            fill=col)
    out += path("M0 %s A%s %s 0 0 0 0 %s A%s %s 0 0 0 0 %s Z" % (f(-r), f(r), f(r), f(r), f(r * 0.45), f(r), f(-r)),
                fill=CORAL)
    out += path("M0 %s A%s %s 0 0 1 0 %s A%s %s 0 0 1 0 %s Z" % (f(-r), f(r), f(r), f(r), f(r * 0.45), f(r), f(-r)),
                fill="#3f8efc")
    out += path("M0 %s A%s %s 0 0 1 0 %s A%s %s 0 0 0 0 %s Z" % (f(-r), f(r * 0.45), f(r), f(r), f(r * 0.12), f(r), f(-r)),
                fill=YELLOW)
    out += path(crescent(0, 0, r), fill=NAVY, opacity=0.14)
    out += ellipse(-0.38 * r, -0.45 * r, 0.34 * r, 0.2 * r, fill=WHITE, opacity=0.55,
                   transform="rotate(-35 %s %s)" % (f(-0.38 * r), f(-0.45 * r)))
    out += circle(0, -r + 5, 5, fill=WHITE, stroke=NAVY, sw=2)
    out += circle(0, 0, r, stroke=NAVY, sw=4)
    return out


SHELL = "#ff8e7f"
SHELL_IN = "#ffd6cf"


def shell_bowl(d, happy=False):
    out = ""
    out += ellipse(4, 34, 82, 10, fill=NAVY, opacity=0.25)
    bowl = "M-82 -16 C-82 22 -44 38 0 38 C44 38 82 22 82 -16 Z"
    out += path(bowl, fill=d.linear("g_bowl", lighten(SHELL, 0.2), SHELL))
    for k in range(-3, 4):
        out += path("M%s -14 Q%s 10 %s 34" % (f(k * 22), f(k * 17), f(k * 8)), stroke=darken(SHELL, 0.18), sw=3)
    out += path("M60 -14 C62 10 44 28 12 36 C40 32 70 20 78 -14 Z", fill=darken(SHELL, 0.13))
    out += path(bowl, stroke=NAVY, sw=4)
    # face on the bowl
    for ex in (-26, 26):
        if happy:
            out += path("M%s 10 Q%s 0 %s 10" % (f(ex - 9), f(ex), f(ex + 9)), stroke=NAVY, sw=4)
        else:
            out += ellipse(ex, 8, 9, 10, fill=WHITE, stroke=NAVY, sw=2.5)
            out += circle(ex + 1, 5, 5, fill=NAVY)
            out += circle(ex - 1, 3, 1.8, fill=WHITE)
    out += ellipse(-44, 20, 8, 5, fill=PINK, opacity=0.45)
    out += ellipse(44, 20, 8, 5, fill=PINK, opacity=0.45)
    out += path("M-8 22 Q0 28 8 22", stroke=NAVY, sw=3)
    return out


def scallop_edge(cx, cy, r, a0, a1, n):
    """Scalloped arc from angle a0 to a1 (degrees), bumps outward."""
    pts = []
    d = ""
    for i in range(n + 1):
        a = math.radians(a0 + (a1 - a0) * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d = "M%s %s " % (f(pts[0][0]), f(pts[0][1]))
    for i in range(n):
        am = math.radians(a0 + (a1 - a0) * (i + 0.5) / n)
        c = (cx + r * 1.1 * math.cos(am), cy + r * 1.1 * math.sin(am))
        d += "Q%s %s %s %s " % (f(c[0]), f(c[1]), f(pts[i + 1][0]), f(pts[i + 1][1]))
    return d


def coquille(d):
    # open: the lid stands up behind the bowl, inside showing
    lid = scallop_edge(0, -10, 82, 180, 360, 7) + "Z"
    open_ = path(lid, fill=d.linear("g_lid", "#ffe6e1", SHELL_IN), transform="translate(0 -8) scale(1 0.95)")
    for k in range(-3, 4):
        a = math.radians(270 + k * 22)
        open_ += path("M0 -14 L%s %s" % (f(72 * math.cos(a)), f(-18 + 72 * math.sin(a))), stroke=darken(SHELL_IN, 0.14),
                      sw=3, transform="translate(0 -8) scale(1 0.95)")
    open_ += path(lid, stroke=NAVY, sw=4, transform="translate(0 -8) scale(1 0.95)")
    open_ += ellipse(0, -16, 80, 16, fill="#c2455e", stroke=NAVY, sw=3.5)
    open_ += ellipse(0, -13, 62, 9, fill="#8f2c45")
    open_ += ellipse(-34, -22, 14, 4, fill=WHITE, opacity=0.35)
    open_ += shell_bowl(d)
    # close: the lid shut over the bowl, happy face
    shut = shell_bowl(d, happy=True)
    dome = "M-82 -16 C-80 -56 -44 -76 0 -76 C44 -76 80 -56 82 -16 Q41 -6 0 -16 Q-41 -6 -82 -16 Z"
    shut += path(dome, fill=d.linear("g_dome", lighten(SHELL, 0.35), SHELL))
    for k in range(-3, 4):
        shut += path("M%s -16 Q%s -50 0 -74" % (f(k * 24), f(k * 16)), stroke=darken(SHELL, 0.16), sw=3)
    shut += ellipse(-36, -54, 20, 9, fill=WHITE, opacity=0.4, transform="rotate(-20 -36 -54)")
    shut += path(dome, stroke=NAVY, sw=4)
    shut += path("M-84 -16 Q-41 -4 0 -14 Q41 -4 84 -16", stroke=NAVY, sw=4.5)
    shut += path(sparkle_path(-70, -82, 11), fill=YELLOW, stroke=NAVY, sw=2.5)
    shut += path(sparkle_path(76, -66, 8), fill=YELLOW, stroke=NAVY, sw=2)
    return g(g(open_, data_state="open") + g(shut, data_state="close"), id="coquille")


@artwork
def game1():
    d = Defs()
    body = ""
    body += sea_bg(d, "#6fdcef", "#1aa0cf", gid="g_sea1")
    # the surface above: bright shimmering band
    body += path("M0 0 L960 0 L960 34 C900 44 840 26 780 36 C720 46 660 28 600 38 C540 48 480 28 420 38 "
                 "C360 48 300 28 240 38 C180 48 120 28 60 38 C30 43 10 40 0 36 Z", fill="#c9f6fd", opacity=0.9)
    body += path("M0 36 C10 40 30 43 60 38 C120 28 180 48 240 38 C300 28 360 48 420 38 C480 28 540 48 600 38 "
                 "C660 28 720 46 780 36 C840 26 900 44 960 34", stroke=WHITE, sw=4, opacity=0.8)
    body += circle(110, -20, 150, fill=d.radial("g_sun", "#fffbe0", "#fffbe0", o1=0.85, o2=0))
    body += rays(d, xs=(150, 400, 640, 860), op=0.3)
    # far reef silhouettes
    far = "#3aa9cc"
    body += rock_sil(-30, 600, 260, 170, far, 0.55) + rock_sil(720, 600, 290, 150, far, 0.55)
    body += coral_sil(120, 470, 200, far, 0.6, 2) + coral_sil(860, 470, 180, far, 0.6, 5)
    body += seaweed_sil(260, 590, 150, far, 0.6) + seaweed_sil(700, 590, 130, far, 0.6, -1)
    for (x, y, s, fl) in [(300, 200, 0.9, False), (340, 225, 0.7, False), (720, 170, 0.8, True), (760, 195, 0.6, True)]:
        body += fish_sil(x, y, s, far, 0.6, fl)
    # sandy floor
    body += sand(d, 560)
    # near reef at the sides (muted so the pieces stand out)
    near = [("#e98a8a", 60, 600, 170, 7), ("#d8a25a", 170, 610, 120, 9), ("#b583d6", 820, 605, 160, 11),
            ("#e98a8a", 920, 610, 110, 4)]
    for col, x, y, h, seed in near:
        body += coral_sil(x, y, h, col, 0.85, seed)
    body += seaweed_sil(20, 630, 190, "#54b36d", 0.9) + seaweed_sil(40, 630, 140, "#3f9a58", 0.9, -1)
    body += seaweed_sil(900, 630, 200, "#54b36d", 0.9, -1) + seaweed_sil(930, 630, 150, "#3f9a58", 0.9)
    # party: bunting between the corals, balloons tied to the rocks
    body += bunting(0, 110, 360, 96, 26, 7, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK])
    body += bunting(760, 96, 960, 110, 22, 4, [YELLOW, PINK, "#4fd1e8", CORAL])
    body += bubbles_field([(80, 300, 10), (100, 260, 6), (880, 320, 12), (860, 280, 7), (420, 470, 6), (250, 420, 8),
                           (690, 440, 7)])
    # playing pieces
    body += g(beach_ball(d), id="ball", transform="translate(585 104)")
    # the catcher rests on the left, beyond every path of the ball (it starts 70..100 from
    # 585 and sways or drifts at most to x = 173), so doing nothing never catches it
    body += '<g id="raquette" data-class="game1_raquette" transform="translate(80 540)"/>\n'
    body += rect(0, 0, 960, 640, fill=WHITE, fill_opacity=0, id="zone")
    game_scene(1, body, d)


@artwork
def game1_raquette():
    # the catcher is a library view of its own: its catch area and the touch area share the name `zone`
    d = Defs()
    body = coquille(d)
    # narrow enough that a ball falling straight 70 units or more beside the resting catcher
    # misses it: half of 60 plus the ball's half width (34 with its outline) stays under 70
    body += rect(-30, -40, 60, 30, fill=WHITE, fill_opacity=0, id="zone")
    lib_doc("game1_raquette", (-100, -110, 200, 160), body, d)




@artwork
def game1_picture():
    # the training card: the ball falls toward the shell
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_pic1_sea", "#5fd6ec", "#1591c4"))
    body += path("M-100 34 C-50 24 40 44 100 30 L100 52 C100 62 92 70 82 70 L-82 70 C-92 70 -100 62 -100 52 Z",
                 fill=SAND[0])
    body += bunting(-96, -62, 96, -60, 6, 7, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK], size=12, sw=2)
    body += bubbles_field([(-74, -20, 6), (-64, -36, 4), (76, -8, 7)])
    for dx in (-10, 0, 10):
        body += path("M%d -44 L%d -30" % (18 + dx, 18 + dx), stroke=WHITE, sw=3, opacity=0.7)
    body += g(beach_ball(d), transform="translate(18 -8) scale(0.6)")
    body += g(coquille(d), transform="translate(-6 58) scale(0.55)")
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game1_picture", (-100, -70, 200, 140), body, d)
