# The training menu: its screen, the grid card with its detail state, and the picture of
# a micro-game that is not there yet.
import math
from common import *
from shapes import *
from host.ui import *

PIC = 0.42  # a micro-game's picture (200 x 140) on the card


@artwork
def select():
    d = Defs()
    body = sea_bg(d, "#39b9d8", "#0d5f8e", gid="g_sea_sel")
    body += rays(d, xs=(160, 480, 800), op=0.14)
    far = "#2b8db5"
    body += rock_sil(600, 620, 380, 120, far, 0.5) + coral_sil(900, 560, 160, far, 0.5, 4)
    body += seaweed_sil(560, 600, 120, far, 0.5) + seaweed_sil(820, 610, 140, far, 0.5, -1)
    body += sand(d, 596)
    # the close button of an open card: the whole sea behind the cards
    body += rect(0, 0, 960, 640, fill=WHITE, fill_opacity=0, id="bt_close")
    rk = rock(d, 300, 84)
    rk += g(mascot(d), transform="translate(-10 -112) scale(0.4) rotate(-8)")
    # a whistle on a cord: the mascot coaches
    rk += path("M-40 -110 C-10 -80 20 -84 34 -104", stroke=CORAL, sw=3)
    rk += g(ellipse(0, 0, 12, 8, fill=YELLOW, stroke=NAVY, sw=2.5) + rect(8, -4, 12, 8, rx=2, fill=YELLOW,
                                                                               stroke=NAVY, sw=2.5),
            transform="translate(36 -102)")
    body += g(rk, id="rocher", transform="translate(150 640)")
    sign = plaque(-170, -40, 340, 80, fill="#fff8e6", r=40, sw=4)
    sign += g(circle(0, 0, 30, fill=VIOLET, stroke=NAVY, sw=3.5) + icon2("dumbbell", 18, sw=3),
              transform="translate(-128 0)")
    sign += caption("training", 30, 0, id="caption")
    body += g(sign, id="titre", transform="translate(690 520)")
    # an open card covers the menu button: it is closed first
    body += round_button("bt_menu", 900, 580, 38, "cyan", "menu", d, icon_scale=0.6)
    body += '<g id="menu_cont"/>\n'
    scene_doc("select.svg", body, d)


def tile(d):
    w, h = 96, 70
    out = rect(-w / 2 + 3, -h / 2 + 5, w, h, rx=14, fill=NAVY, opacity=0.3)
    out += rect(-w / 2, -h / 2, w, h, rx=14, fill=WHITE)
    out += rect(-w / 2, -h / 2, w, h, rx=14, stroke=NAVY, sw=3)
    return out


def detail(d):
    s = 1 / 2.5  # drawn for a card shown at scale 2.5
    out = ""
    W, H = 344, 236
    x0, y0 = -W / 2, -86
    out += rect(x0 + 2.4, y0 + 4, W, H, rx=16, fill=NAVY, opacity=0.3)
    out += rect(x0, y0, W, H, rx=16, fill=WHITE)
    out += rect(x0 + 5, y0 + H - 14, W - 10, 8, rx=4, fill="#dfeef6", opacity=0.8)
    out += rect(x0, y0, W, H, rx=16, stroke=NAVY, sw=1.6)
    # the instruction line and the picture's frame
    out += text(0, y0 + 21, "", 13, fill=WHITE, stroke=NAVY, sw=3.6, id="txt", width=W - 70)
    out += rect(-46, -33, 92, 66, rx=10, fill="#e7f6fb", stroke=NAVY, sw=1.4)
    # best points
    out += rect(-162, 46, 150, 34, rx=17, fill="#fff3c4", stroke=NAVY, sw=1.4)
    cup = path("M-11 -10 L11 -10 C11 4 6 9 0 9 C-6 9 -11 4 -11 -10 Z", fill="#ffc93c", stroke=NAVY, sw=2.5)
    cup += rect(-8, 9, 16, 6, rx=2, fill="#ffc93c", stroke=NAVY, sw=2)
    out += g(cup, transform="translate(-142 62) scale(0.6)")
    out += text(-76, 69, "0", 16, fill=NAVY, id="rec", width=100)
    # level chooser
    out += rect(12, 46, 150, 34, rx=17, fill="#efe3ff", stroke=NAVY, sw=1.4)
    out += text(87, 69, "1/1", 16, fill=VIOLET, stroke=NAVY, sw=3, id="lvl", width=80)
    out += round_button("dl", 30, 63, 13, "violet", "minus", d, icon_scale=0.5, k=s)
    out += round_button("dr", 144, 63, 13, "violet", "plus", d, icon_scale=0.5, k=s)
    # start and close
    bulle = g(circle(0, 0, 23, stroke=WHITE, sw=1.6, stroke_opacity=0.7) +
              ellipse(-9, -11, 6, 3.5, fill=WHITE, opacity=0.6, transform="rotate(-35 -9 -11)"), id="bulle")
    out += round_button("valid", 0, 116, 20, "green", "play", d, icon_scale=0.5, extra=bulle, k=s)
    out += caption("soon", 0, 116, scale=s, id="soon")
    out += round_button("bt_close", W / 2 - 6, y0 + 6, 13, "coral", "close", d, icon_scale=0.5, k=s)
    return out


@artwork
def menu_item():
    d = Defs()
    body = g(tile(d), data_state="tile") + g(detail(d), data_state="detail")
    # the picture of micro-game n is state n of `games`, made by the game
    body += '<g id="games" transform="scale(%s)"/>\n' % f(PIC)
    badge = circle(0, 0, 11, fill=YELLOW, stroke=NAVY, sw=2.5)
    badge += text(0, 5, "1", 13, fill=NAVY, id="num", width=24)
    body += g(badge, id="badge", transform="translate(-40 -27)")
    lib_doc("menu_item", (-180, -90, 360, 250), body, d)


@artwork
def picture_soon():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_soon", "#6a5acd", "#2b2f77"))
    body += path("M-100 30 C-40 18 40 40 100 26 L100 52 C100 62 92 70 82 70 L-82 70 C-92 70 -100 62 -100 52 Z",
                 fill="#3a3f8f")
    for (x, y, s) in [(-70, -44, 8), (72, -40, 10), (-78, 10, 6), (80, 8, 7), (40, -56, 5)]:
        body += path(sparkle_path(x, y, s), fill=YELLOW, opacity=0.9)
    body += bubble(-60, -10, 9, 1.4) + bubble(64, -14, 7, 1.4)
    # a gift box, ribbon and bow: something is on its way
    box = rect(-40, -14, 80, 58, rx=6, fill=CORAL, stroke=NAVY, sw=3.5)
    box += rect(-40, -14, 80, 58, rx=6, fill=darken(CORAL, 0.15), opacity=0.0)
    box += path("M10 -14 H40 V44 H10 Z", fill=darken(CORAL, 0.14))
    box += rect(-46, -30, 92, 20, rx=5, fill=lighten(CORAL, 0.15), stroke=NAVY, sw=3.5)
    box += rect(-8, -30, 16, 74, fill=YELLOW, stroke=NAVY, sw=3)
    box += path("M0 -30 C-30 -62 -44 -30 0 -30 Z", fill=YELLOW, stroke=NAVY, sw=3)
    box += path("M0 -30 C30 -62 44 -30 0 -30 Z", fill=YELLOW, stroke=NAVY, sw=3)
    box += text(0, 30, "?", 40, fill=WHITE, stroke=NAVY, sw=7)
    body += g(box, transform="translate(0 8) rotate(-4)")
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("picture_soon", (-100, -70, 200, 140), body, d)


@artwork
def caption_training():
    caption_doc("training", 30, VIOLET, NAVY, 7, 250)


@artwork
def caption_soon():
    caption_doc("soon", 30, YELLOW, NAVY, 8, 230)
