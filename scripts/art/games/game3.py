# Micro-game 3, pump the balloon until it bursts: the party cave scene, the pump and
# the balloon.
import math
from common import *
from shapes import *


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


@artwork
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
    game_scene(3, body, d)


@artwork
def game_3_ballon():
    d = Defs()
    inner_whole = balloon_whole(d) + g(balloon_shine(), id="reflet")
    inner = g(inner_whole, data_state="1")
    inner += g('<g data-class="game_3_ballon_burst"/>\n', data_state="explose")
    st1 = g(g(inner, id="ball"), data_state="1")
    st2 = g('<g id="anim" data-class="game_3_ballon_burst"/>\n', data_state="2")
    st3 = g('<g data-class="game_3_ballon_burst"/>\n', data_state="explose")
    lib_doc("game_3_ballon", (-80, -180, 160, 210), st1 + st2 + st3, d)


@artwork
def game_3_ballon_burst():
    d = Defs()
    col = BALLOON
    cy = -80
    body = ""
    body += g(path(star_path(0, cy, 95, 42, n=8, rot=-90), fill=YELLOW, stroke=NAVY, sw=4)
              + path(star_path(0, cy, 55, 26, n=8, rot=-68), fill=WHITE), id="flash")
    # rubber scraps flying out (final rest positions around the centre)
    for i in range(8):
        a = math.radians(i * 45 + 20)
        dist = 66 + (i % 3) * 10
        x, y = dist * math.cos(a), cy + dist * math.sin(a)
        s = 0.9 + 0.25 * (i % 2)
        scrap = path("M-14 -4 L-4 -12 L2 -5 L12 -11 L14 2 L5 10 L-2 5 L-12 9 Z", fill=col, stroke=NAVY, sw=3)
        scrap += path("M-6 -6 L1 -2", stroke=WHITE, sw=2.5, opacity=0.6)
        body += g(scrap, id="f%d" % (i + 1), transform="translate(%s %s) rotate(%d) scale(%s)" % (
            f(x), f(y), i * 40, f(s)))
    # the knot stays where the balloon was tied
    body += path("M0 -2 C-6 8 6 14 -2 24", stroke=NAVY, sw=3)
    body += path("M-9 0 L0 -14 L9 0 C4 3 -4 3 -9 0 Z", fill=darken(col, 0.1), stroke=NAVY, sw=3)
    body += path("M-6 -13 L-10 -22 L-3 -18 L0 -26 L3 -18 L10 -22 L6 -13 Z", fill=col, stroke=NAVY, sw=2.5)
    lib_doc("game_3_ballon_burst", (-110, -190, 220, 230), body, d, frames=10)


@artwork
def game3_pompe():
    d = Defs()
    body = ""
    # ground shadow
    body += ellipse(6, 4, 92, 12, fill=NAVY, opacity=0.25)
    # piston: rod and T handle (behind the cylinder top)
    pis = ""
    pis += rect(-7, -262, 14, 110, fill="#b9c6d6", stroke=NAVY, sw=3)
    pis += rect(-4, -258, 4, 100, fill=WHITE, opacity=0.5)
    pis += rect(-68, -292, 136, 34, rx=17, fill=d.linear("g_handle", lighten(YELLOW, 0.3), YELLOW))
    pis += rect(40, -292, 28, 34, rx=14, fill=darken(YELLOW, 0.12))
    pis += rect(-58, -287, 70, 9, rx=4.5, fill=WHITE, opacity=0.45)
    pis += rect(-68, -292, 136, 34, rx=17, stroke=NAVY, sw=4)
    for gx in (-46, -30, 30, 46):
        pis += path("M%d -284 L%d -266" % (gx, gx), stroke=darken(YELLOW, 0.25), sw=3)
    body += g(pis, id="piston")
    # cylinder body (origin at the floor, so it squashes onto the foot)
    c = ""
    c += rect(-40, -200, 80, 186, rx=14, fill=d.linear("g_cyl", lighten(CORAL, 0.2), darken(CORAL, 0.05), x2=1, y2=0))
    c += rect(14, -196, 22, 178, rx=10, fill=darken(CORAL, 0.14))
    c += rect(-30, -190, 14, 150, rx=7, fill=WHITE, opacity=0.35)
    c += rect(-40, -200, 80, 186, rx=14, stroke=NAVY, sw=4)
    # bands and a star sticker
    c += rect(-46, -212, 92, 22, rx=8, fill=YELLOW, stroke=NAVY, sw=3.5)
    c += rect(-46, -60, 92, 16, rx=6, fill=YELLOW, stroke=NAVY, sw=3)
    c += path(rounded_star_path(0, -125, 22, 10), fill=YELLOW, stroke=NAVY, sw=3)
    body += g(c, id="corps")
    # foot and hose outlet
    body += rect(-84, -22, 168, 26, rx=13, fill=d.linear("g_foot", "#5a6f8f", "#3e4f6e"), stroke=NAVY, sw=4)
    body += rect(-74, -18, 60, 7, rx=3.5, fill=WHITE, opacity=0.3)
    body += rect(38, -46, 34, 22, rx=6, fill="#5a6f8f", stroke=NAVY, sw=3.5)
    # air puff at the outlet
    puff = circle(0, 0, 12, fill=WHITE, opacity=0.85, stroke=NAVY, sw=2.5) + circle(16, -8, 8, fill=WHITE,
                                                                                    opacity=0.85, stroke=NAVY, sw=2.5)
    puff += circle(-12, -12, 7, fill=WHITE, opacity=0.85, stroke=NAVY, sw=2.5)
    body += g(puff, id="souffle", transform="translate(92 -60)")
    lib_doc("game3_pompe", (-110, -310, 240, 330), body, d, frames=8)




@artwork
def game3_picture():
    # the training card: the pump and a balloon about to burst
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_pic3_sea", "#2aa6d3", "#0b4f7c"))
    body += path("M-100 -70 L100 -70 L100 -40 C60 -60 20 -50 0 -56 C-30 -64 -70 -46 -100 -40 Z", fill="#0d3d60",
                 opacity=0.85)
    body += string_lights(-94, -52, 94, -50, 6, 7, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK])
    body += path("M-100 44 C-50 36 40 52 100 42 L100 52 C100 62 92 70 82 70 L-82 70 C-92 70 -100 62 -100 52 Z",
                 fill="#d9a86c")
    # the pump
    pump = rect(-7, -120, 14, 60, fill="#b9c6d6", stroke=NAVY, sw=3)
    pump += rect(-40, -134, 80, 22, rx=11, fill=YELLOW, stroke=NAVY, sw=3.5)
    pump += rect(-28, -70, 56, 120, rx=10, fill=CORAL, stroke=NAVY, sw=3.5)
    pump += rect(-20, -64, 10, 100, rx=5, fill=WHITE, opacity=0.35)
    pump += rect(-32, -76, 64, 14, rx=6, fill=YELLOW, stroke=NAVY, sw=3)
    body += g(pump, transform="translate(-52 30) scale(0.58)")
    body += path("M-40 22 C-10 44 20 44 30 26", stroke=NAVY, sw=3)
    body += g(balloon_whole(d) + balloon_shine(), transform="translate(34 30) scale(0.58) rotate(6)")
    for (x, y, s) in [(70, -44, 6), (6, -40, 5), (82, 0, 5)]:
        body += path(sparkle_path(x, y, s), fill=WHITE, stroke=NAVY, sw=1.5)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game3_picture", (-100, -70, 200, 140), body, d)
