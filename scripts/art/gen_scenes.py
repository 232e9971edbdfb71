import math, random
from common import *
from gen_lib import balloon_whole, balloon_shine, party_text


def scene_doc(rel, body, defs):
    write(rel, svg_doc((0, 0, 960, 640), body, defs))


def life_cycle():
    # curtains first, then the result states, so an overlay sits in front of closed curtains
    out = '<g id="rideaux" data-class="rideaux"/>\n'
    out += '<g data-state="setup"/>\n'
    out += '<g data-state="ok">\n<g id="win" data-class="winOverlay"/>\n</g>\n'
    out += '<g data-state="lose">\n<g id="lose" data-class="loseOverlay"/>\n</g>\n'
    out += '<g id="ready" data-class="ready" transform="translate(480 320)"/>\n'
    out += '<g id="gametext" data-class="gametext"/>\n'
    return out


def bubbles_field(spots, op=1.0):
    return "".join(bubble(x, y, r, op) for (x, y, r) in spots)


def fish_sil(x, y, s, col, op, flip=False):
    d = "M-20 0 C-10 -12 10 -12 18 0 C10 12 -10 12 -20 0 Z M-18 0 L-30 -9 L-28 0 L-30 9 Z"
    t = "translate(%s %s) scale(%s %s)" % (f(x), f(y), f(-s if flip else s), f(s))
    return path(d, fill=col, opacity=op, transform=t)


def coral_sil(x, y, h, col, op, seed=1):
    rnd = random.Random(seed)
    out = ""
    def branch(x0, y0, ang, length, w, depth):
        nonlocal out
        x1 = x0 + length * math.cos(math.radians(ang))
        y1 = y0 + length * math.sin(math.radians(ang))
        out += path("M%s %s L%s %s" % (f(x0), f(y0), f(x1), f(y1)), stroke=col, sw=w, stroke_opacity=op)
        if depth > 0:
            branch(x1, y1, ang - 28 - rnd.random() * 10, length * 0.72, w * 0.8, depth - 1)
            branch(x1, y1, ang + 24 + rnd.random() * 10, length * 0.7, w * 0.8, depth - 1)
        else:
            out += circle(x1, y1, w * 0.62, fill=col, opacity=op)
    branch(x, y, -90, h * 0.4, h * 0.13, 3)
    return out


# ---------------------------------------------------------------- micro-game 1: sunny reef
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
    # the catcher is a library view of its own: its catch area and the touch area share the name `zone`
    rd = Defs()
    rq = coquille(rd)
    rq += rect(-45, -40, 90, 30, fill=WHITE, fill_opacity=0, id="zone")
    write("lib/game1_raquette.svg", svg_doc((-100, -110, 200, 160), rq, rd, ' data-class="game1_raquette"'))
    body += '<g id="raquette" data-class="game1_raquette" transform="translate(480 540)"/>\n'

    body += rect(0, 0, 960, 640, fill=WHITE, fill_opacity=0, id="zone")
    body += life_cycle()
    scene_doc("games/game1.svg", body, d)


# ---------------------------------------------------------------- micro-game 3: party cave
def string_lights(x1, y1, x2, y2, sag, n, colors):
    out = path("M%s %s Q%s %s %s %s" % (f(x1), f(y1), f((x1 + x2) / 2), f(max(y1, y2) + sag * 2), f(x2), f(y2)),
               stroke=NAVY, sw=2.5)
    cx, cy = (x1 + x2) / 2, max(y1, y2) + sag * 2
    for i in range(n):
        t = (i + 0.5) / n
        px = (1 - t) ** 2 * x1 + 2 * (1 - t) * t * cx + t * t * x2
        py = (1 - t) ** 2 * y1 + 2 * (1 - t) * t * cy + t * t * y2
        col = colors[i % len(colors)]
        out += circle(px, py + 8, 13, fill=col, opacity=0.3)
        out += ellipse(px, py + 8, 5.5, 7.5, fill=col, stroke=NAVY, sw=2)
        out += rect(px - 3.5, py - 1, 7, 4, fill="#5a6f8f")
    return out


def game3():
    d = Defs()
    body = ""
    body += sea_bg(d, "#2aa6d3", "#0b4f7c", gid="g_sea3")
    body += rays(d, xs=(330, 520, 700), op=0.18)
    # cave walls framing the party
    wall = "#0d3d60"
    body += path("M0 0 L960 0 L960 250 C920 210 900 150 860 120 C800 80 740 90 700 70 C640 40 560 60 480 52 "
                 "C400 44 320 66 260 74 C200 82 150 70 110 110 C70 150 40 210 0 250 Z", fill=wall, opacity=0.85)
    body += path("M0 250 C40 210 70 150 110 110 C150 70 200 82 260 74 C320 66 400 44 480 52 C560 60 640 40 700 70 "
                 "C740 90 800 80 860 120 C900 150 920 210 960 250", stroke="#2a6f94", sw=6, opacity=0.8)
    # stalactites
    for (x, w, h) in [(160, 34, 60), (250, 24, 40), (560, 30, 50), (780, 36, 64), (860, 22, 38)]:
        y0 = 70 if x < 300 else 60
        body += path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(x - w / 2), f(y0), f(x - w / 6), f(y0 + h * 0.7), f(x),
                                                             f(y0 + h), f(x + w / 6), f(y0 + h * 0.7), f(x + w / 2),
                                                             f(y0)), fill=wall, opacity=0.85)
    body += path("M0 640 L0 250 C40 300 60 380 50 470 C44 530 70 580 110 640 Z", fill=wall, opacity=0.9)
    body += path("M960 640 L960 250 C920 300 900 380 912 470 C920 530 890 580 850 640 Z", fill=wall, opacity=0.9)
    # distant party guests (muted silhouettes)
    far = "#1e6f98"
    body += rock_sil(90, 590, 200, 110, far, 0.7) + rock_sil(690, 590, 220, 120, far, 0.7)
    for (x, y, s, fl) in [(190, 300, 0.9, False), (780, 330, 1.0, True), (740, 290, 0.7, True)]:
        body += fish_sil(x, y, s, far, 0.8, fl)
    body += seaweed_sil(120, 600, 130, far, 0.8) + seaweed_sil(820, 600, 150, far, 0.8, -1)
    # garlands and lights across the cave
    body += bunting(90, 120, 480, 100, 34, 9, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK, "#4fd1e8"])
    body += bunting(480, 100, 880, 124, 34, 9, [PINK, "#4fd1e8", YELLOW, CORAL, VIOLET_L, GREEN_L])
    body += string_lights(60, 200, 300, 160, 26, 7, [YELLOW, PINK, "#4fd1e8", GREEN_L])
    body += string_lights(660, 160, 910, 205, 26, 7, [GREEN_L, YELLOW, PINK, "#4fd1e8"])
    # disco ball
    body += path("M880 60 L880 128", stroke=NAVY, sw=2.5)
    body += circle(880, 160, 70, fill=d.radial("g_disco_glow", WHITE, WHITE, o1=0.35, o2=0))
    dis = circle(880, 160, 32, fill="#c9d6e6")
    for k in range(-3, 4):
        hw = math.sqrt(max(0, 32 * 32 - (k * 9) ** 2))
        dis += path("M%s %s L%s %s" % (f(880 - hw), f(160 + k * 9), f(880 + hw), f(160 + k * 9)), stroke="#8a9bb3", sw=1.5)
    for k in range(-3, 4):
        dis += ellipse(880, 160, abs(k) * 10.5 + 0.01, 32, stroke="#8a9bb3", sw=1.5) if k > 0 else ""
    dis += ellipse(868, 146, 12, 7, fill=WHITE, opacity=0.7)
    dis += circle(880, 160, 32, stroke=NAVY, sw=3.5)
    body += dis
    for (x, y, s) in [(820, 250, 9), (930, 260, 7), (700, 220, 6)]:
        body += path(sparkle_path(x, y, s), fill=WHITE, opacity=0.8)
    # cave floor
    body += sand(d, 565, "#e2bf86", "#c49460")
    body += bubbles_field([(150, 420, 9), (170, 380, 5), (820, 430, 10), (840, 395, 6), (520, 330, 5)])
    # the hose from the pump to the nozzle stand
    hose = "M400 540 C460 560 520 590 580 588 C640 586 660 560 660 520"
    body += path(hose, stroke=NAVY, sw=22) + path(hose, stroke="#3aa655", sw=14) + path(hose, stroke=GREEN_L, sw=4,
                                                                                         opacity=0.8,
                                                                                         transform="translate(-2 -3)")
    # nozzle stand
    body += ellipse(664, 590, 46, 9, fill=NAVY, opacity=0.25)
    body += rect(630, 572, 68, 20, rx=8, fill="#5a6f8f", stroke=NAVY, sw=3.5)
    body += rect(650, 486, 28, 90, rx=8, fill=YELLOW, stroke=NAVY, sw=3.5)
    body += rect(655, 492, 8, 74, rx=4, fill=WHITE, opacity=0.45)
    body += path("M652 488 L656 470 L672 470 L676 488 Z", fill="#b9c6d6", stroke=NAVY, sw=3)
    # a limp balloon waiting on the nozzle (the real one grows over it)
    limp = ("M656 472 C652 458 656 444 670 440 C684 436 698 444 700 456 C702 466 694 472 688 468 "
            "C684 465 682 458 676 460 C672 462 674 468 672 472 Z")
    body += path(limp, fill=darken(CORAL, 0.08), stroke=NAVY, sw=3)
    body += path("M664 452 C670 446 680 446 686 450", stroke=WHITE, sw=2.5, opacity=0.5)
    body += path("M662 464 C664 458 668 456 672 457", stroke=darken(CORAL, 0.3), sw=2)
    # playing pieces
    body += '<g id="pompe" data-class="game3_pompe" transform="translate(330 590)"/>\n'
    body += '<g id="ball" data-class="game_3_ballon" transform="translate(664 472)"/>\n'
    body += '<g id="barre" data-class="barre" transform="translate(480 112)"/>\n'
    body += rect(150, 140, 660, 490, fill=WHITE, fill_opacity=0, id="zone")
    body += life_cycle()
    scene_doc("games/game3.svg", body, d)


# ---------------------------------------------------------------- loading screen
def jellyfish(d, col=PINK):
    out = ""
    for k, x in enumerate((-30, -12, 6, 24)):
        t = "M%s 10 C%s 40 %s 60 %s 90" % (f(x), f(x - 14), f(x + 14), f(x - 4))
        out += path(t, stroke=NAVY, sw=10) + path(t, stroke=lighten(col, 0.3), sw=5)
    bell = "M-52 14 C-56 -40 -26 -62 0 -62 C26 -62 56 -40 52 14 C36 22 20 10 0 18 C-20 10 -36 22 -52 14 Z"
    out += path(bell, fill=d.radial("g_jelly", lighten(col, 0.4), col, cx=0.35, cy=0.3, r=0.8))
    out += path("M40 -30 C50 -10 50 6 46 14 C36 18 28 14 20 16 C36 4 44 -12 40 -30 Z", fill=darken(col, 0.13))
    out += ellipse(-22, -38, 14, 8, fill=WHITE, opacity=0.45, transform="rotate(-30 -22 -38)")
    out += path(bell, stroke=NAVY, sw=4)
    for ex in (-16, 16):
        out += ellipse(ex, -16, 8, 10, fill=WHITE, stroke=NAVY, sw=2.5)
        out += circle(ex + 2, -14, 4.5, fill=NAVY)
        out += circle(ex, -17, 1.6, fill=WHITE)
    out += path("M-10 0 Q0 10 10 0", stroke=NAVY, sw=3)
    out += ellipse(-30, -2, 7, 4, fill=WHITE, opacity=0.4)
    return out


def loading():
    d = Defs()
    body = ""
    body += sea_bg(d, "#5fd6ec", "#1591c4", gid="g_sea0")
    body += rays(d, xs=(200, 480, 760), op=0.25)
    far = "#3aa0c8"
    body += rock_sil(-40, 610, 300, 170, far, 0.6) + rock_sil(700, 610, 320, 160, far, 0.6)
    body += coral_sil(860, 500, 200, far, 0.6, 3) + coral_sil(90, 480, 170, far, 0.6, 8)
    body += seaweed_sil(300, 600, 160, far, 0.6) + seaweed_sil(660, 600, 140, far, 0.6, -1)
    body += sand(d, 585)
    body += seaweed_sil(10, 640, 170, "#54b36d", 0.9) + seaweed_sil(930, 640, 190, "#54b36d", 0.9, -1)
    body += bunting(0, 40, 480, 28, 22, 9, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK, "#4fd1e8"])
    body += bunting(480, 28, 960, 40, 22, 9, [PINK, "#4fd1e8", YELLOW, CORAL, VIOLET_L, GREEN_L])
    body += bubbles_field([(90, 200, 14), (120, 160, 8), (860, 230, 16), (890, 190, 9), (700, 420, 7), (300, 430, 8),
                           (560, 380, 6), (840, 300, 6)])
    body += confetti([(200, 90, CORAL, 20, 0), (320, 120, YELLOW, -30, 0), (640, 110, GREEN_L, 40, 2),
                      (760, 90, PINK, 10, 1), (840, 140, VIOLET_L, -20, 0), (130, 130, "#4fd1e8", 0, 2),
                      (560, 320, YELLOW, 60, 0), (400, 330, PINK, 0, 1)])
    # balloons held by the mascot
    for (bx, by, col, rot) in [(72, 250, VIOLET_L, -12), (147, 218, YELLOW, -2), (222, 246, CORAL, 10)]:
        body += path("M%s %s Q%s %s 172 368" % (f(bx), f(by), f(bx + 10), f(by + 80)), stroke=NAVY, sw=2.5)
        body += g(balloon_whole(d, col) + balloon_shine(), transform="translate(%s %s) rotate(%d) scale(0.62)" % (
            f(bx), f(by), rot))
    body += g(mascot(d), transform="translate(172 462) scale(0.9)")
    body += g(jellyfish(d), transform="translate(800 420) rotate(8) scale(1.1)")
    # title
    ttl = ""
    t1 = "translate(480 172) rotate(-5)"
    t2 = "translate(510 290) rotate(3)"
    ttl += g(text(7, 9, "Ozzel", 136, fill=NAVY, stroke=NAVY, sw=18), transform=t1)
    ttl += g(text(7, 9, "Fiesta", 144, fill=NAVY, stroke=NAVY, sw=18), transform=t2)
    ttl += g(text(0, 0, "Ozzel", 136, fill=YELLOW, stroke=NAVY, sw=13), transform=t1)
    ttl += g(text(0, 0, "Fiesta", 144, fill=CORAL, stroke=NAVY, sw=13), transform=t2)
    # a party hat on the title
    hat = path("M-30 0 L0 -86 L30 0 C10 8 -10 8 -30 0 Z", fill=VIOLET_L)
    hat += path("M-20 -28 L-9 -58 C0 -55 9 -55 16 -53 L23 -23 C5 -18 -7 -20 -20 -28 Z", fill=YELLOW)
    hat += path("M-30 0 L0 -86 L30 0 C10 8 -10 8 -30 0 Z", stroke=NAVY, sw=4)
    hat += circle(0, -90, 12, fill=PINK, stroke=NAVY, sw=3.5)
    ttl += g(hat, transform="translate(324 110) rotate(-18) scale(0.85)")
    for (x, y, s) in [(700, 110, 20), (760, 240, 14), (250, 250, 16), (660, 300, 10)]:
        ttl += path(sparkle_path(x, y, s), fill=WHITE, stroke=NAVY, sw=2.5)
    body += ttl
    # play button (shown when loading is over)
    body += button("bt_play", 480, 438, 74, "green", "play", d, icon_scale=0.5, hidden=True)
    # loading bar
    W, h = 400, 28
    x0 = 480 - W / 2
    bar = ""
    bar += rect(x0 - 6, 560 - h / 2 - 6 + 5, W + 12, h + 12, rx=h / 2 + 6, fill=NAVY, opacity=0.3)
    bar += rect(x0 - 6, 560 - h / 2 - 6, W + 12, h + 12, rx=h / 2 + 6, fill=WHITE)
    bar += rect(x0, 560 - h / 2, W, h, rx=h / 2, fill="#0d3557")
    j = rect(0, -h / 2, W, h, rx=h / 2, fill=d.linear("g_load", "#ffe27a", ORANGE))
    j += rect(12, -h / 2 + 5, W - 24, 7, rx=3.5, fill=WHITE, opacity=0.5)
    bar += g(j, id="jauge", transform="translate(%s 560)" % f(x0))
    bar += rect(x0 - 6, 560 - h / 2 - 6, W + 12, h + 12, rx=h / 2 + 6, stroke=NAVY, sw=4)
    bar += bubble(x0 - 26, 548, 9, 1.4) + bubble(x0 + W + 24, 552, 11, 1.4)
    body += g(bar, id="barre")
    # the sound switches (library views of their own)
    body += '<g id="bt_music" data-class="bt_music" transform="translate(820 580) scale(0.8)"/>\n'
    body += '<g id="bt_sfx" data-class="bt_sfx" transform="translate(905 580) scale(0.8)"/>\n'
    write("loading.svg", svg_doc((0, 0, 960, 640), body, d))


# ---------------------------------------------------------------- game screen
def game_screen():
    d = Defs()
    body = ""
    body += sea_bg(d, "#1aa0cf", "#0b4f7c", gid="g_seag")
    body += rays(d, xs=(260, 560, 820), op=0.12)
    body += bubbles_field([(120, 500, 12), (140, 460, 7), (830, 520, 14), (850, 470, 8), (480, 560, 9)], 0.8)
    body += '<g id="games"/>\n'
    inf = ""
    inf += rect(106, -24, 748, 96, rx=24, fill=NAVY, opacity=0.55)
    inf += rect(120, 6, 720, 6, rx=3, fill=WHITE, opacity=0.12)
    inf += rect(106, -24, 748, 96, rx=24, stroke=WHITE, sw=2, stroke_opacity=0.25)
    inf += g(heart(0, 0, 21, sw=3.5), id="heart", transform="translate(152 38)")
    inf += text(182, 51, "3", 34, fill=WHITE, stroke=NAVY, sw=7, anchor="start", id="vie", width=70)
    # score: a pearl and the number
    inf += shaded_ball(278, 38, 15, "#e9e4ff", d, "g_pearl", sw=3)
    inf += text(304, 52, "0", 36, fill=YELLOW, stroke=NAVY, sw=7, anchor="start", id="sco", width=260)
    inf += '<g id="progress" data-class="progress" transform="translate(574 38)"/>\n'
    body += g(inf, id="infos")
    body += button("bt_menu", 56, 56, 36, "cyan", "menu", d, icon_scale=0.6)
    body += button("bt_pause", 904, 56, 36, "cyan", "pause", d, icon_scale=0.6)
    body += text(20, 628, "", 13, fill="#a8dff0", anchor="start", id="logs", width=700, opacity=0.75)
    write("game_screen.svg", svg_doc((0, 0, 960, 640), body, d))


if __name__ == "__main__":
    game1()
    game3()
    loading()
    game_screen()
    print("ok")
