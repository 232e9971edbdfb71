# The host's screens of start-up and play: the loading screen and the game screen.
from common import *
from shapes import *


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


@artwork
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
    scene_doc("loading.svg", body, d)


# ---------------------------------------------------------------- game screen
@artwork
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
    scene_doc("game_screen.svg", body, d)


