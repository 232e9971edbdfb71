# The screens that end a moment of play: the advert break after a bonus life, game over,
# the finish of a series, and the high-score tables with their row view.
import math
from common import *
from shapes import *
from host.ui import *


def result_panel(d, w=380, h=150):
    """`result`: the run's score `sc` and the record `rc`, centred on the origin."""
    out = plaque(-w / 2, -h / 2, w, h, r=30)
    out += path(rounded_star_path(-w / 2 + 46, -h / 2 + 34, 21, 10), fill=YELLOW, stroke=NAVY, sw=3.5)
    out += caption("score", -w / 2 + 46, -h / 2 + 66, scale=0.5, id="lbl_sc")
    out += text(36, -h / 2 + 66, "0", 52, fill=YELLOW, stroke=NAVY, sw=10, id="sc", width=w - 120)
    out += rect(-w / 2 + 18, h / 2 - 60, w - 36, 44, rx=22, fill="#e7f6fb", stroke=NAVY, sw=3)
    mini = path("M-11 -10 L11 -10 C11 4 6 9 0 9 C-6 9 -11 4 -11 -10 Z", fill="#ffc93c", stroke=NAVY, sw=2.5)
    mini += rect(-8, 9, 16, 6, rx=2, fill="#ffc93c", stroke=NAVY, sw=2)
    out += g(mini, transform="translate(%s %s)" % (f(-w / 2 + 46), f(h / 2 - 40)))
    out += caption("best", -w / 2 + 110, h / 2 - 38, scale=0.5, id="lbl_rc")
    out += text(60, h / 2 - 27, "0", 30, fill=VIOLET, id="rc", width=w - 190)
    return out


def end_mascot(d, sad):
    return g(g(mascot(d, "sad" if sad else "happy"), data_state="1") + g(record_mascot(d), data_state="2"),
             id="mascot")


def share_buttons(d, x, y, gap=96):
    return (round_button("bt_share", x - gap / 2, y, 34, "violet", "people", d, icon_scale=0.55) +
            round_button("bt_shareT", x + gap / 2, y, 34, "cyan", "bird", d, icon_scale=0.55))


# ---------------------------------------------------------------- advert break
@artwork
def pub2():
    d = Defs()
    body = menu_background(d, "#6fdcf0", "#1a94c6", gid="g_sea_pub")
    body += bubbles_field([(820, 140, 12), (850, 110, 7), (120, 180, 9)])
    cx, cy = 560, 250
    glow = ""
    for k in range(14):
        a = k * 360 / 14
        glow += path(poly([(0, 0), (330 * math.cos(math.radians(a - 5)), 330 * math.sin(math.radians(a - 5))),
                           (330 * math.cos(math.radians(a + 5)), 330 * math.sin(math.radians(a + 5)))]),
                     fill=WHITE, opacity=0.18)
    glow += circle(0, 0, 170, fill=d.radial("g_pub_glow", "#fffbe0", "#fffbe0", o1=0.7, o2=0))
    body += g(glow, transform="translate(%d %d)" % (cx, cy))
    body += g(heart(0, 0, 110, sw=6), transform="translate(%d %d)" % (cx, cy))
    body += text(cx + 118, cy + 100, "+1", 90, fill=GREEN_L, stroke=NAVY, sw=14)
    for (x, y, s) in [(cx - 160, cy - 90, 18), (cx + 150, cy - 110, 14), (cx - 140, cy + 90, 12)]:
        body += path(sparkle_path(x, y, s), fill=WHITE, stroke=NAVY, sw=2.5)
    body += caption("bonus", cx, 434, id="caption")
    body += g(record_mascot(d), transform="translate(170 460) scale(0.72)")
    body += round_button("bt_play", cx, 540, 62, "green", "play", d, icon_scale=0.5)
    scene_doc("pub2.svg", body, d)


@artwork
def caption_bonus():
    caption_doc("bonus", 54, YELLOW, NAVY, 12, 520)


# ---------------------------------------------------------------- game over
@artwork
def gameover():
    d = Defs()
    body = sea_bg(d, "#2a7fb0", "#0b3157", gid="g_sea_go")
    body += rays(d, xs=(240, 560, 860), op=0.1)
    far = "#1d5d8a"
    body += rock_sil(-40, 620, 320, 160, far, 0.6) + rock_sil(700, 620, 300, 140, far, 0.6)
    body += seaweed_sil(320, 610, 150, far, 0.6) + seaweed_sil(880, 610, 170, far, 0.6, -1)
    body += sand(d, 596, col="#d9bd86", col2="#b08d5e")
    body += bubbles_field([(100, 140, 10), (130, 110, 6), (900, 160, 12), (420, 560, 7)], 0.7)
    cx = 548
    tt = plaque(-230, -52, 460, 104, fill=CORAL, r=52, sw=5)
    tt += rect(-200, -44, 300, 14, rx=7, fill=WHITE, opacity=0.35)
    tt += caption("gameover", 0, 2)
    body += g(tt, id="titre_gameover", transform="translate(%d 96)" % cx)
    m = end_mascot(d, True)
    body += g(m, transform="translate(178 420) scale(0.85)")
    body += g(result_panel(d), id="result", transform="translate(%d 262)" % cx)
    body += share_buttons(d, cx, 396)
    body += round_button("bt_menu", cx - 150, 520, 42, "cyan", "menu", d, icon_scale=0.6)
    body += round_button("bt_high", cx - 40, 520, 42, "orange", "trophy", d, icon_scale=0.55)
    body += round_button("bt_reload", cx + 110, 516, 58, "green", "reload", d, icon_scale=0.5)
    body += text(cx, 618, "", 20, fill=WHITE, stroke=NAVY, sw=6, id="msg", width=520)
    scene_doc("gameover.svg", body, d)


@artwork
def caption_gameover():
    caption_doc("gameover", 54, WHITE, NAVY, 12, 420)


@artwork
def caption_score():
    caption_doc("score", 30, NAVY, None, None, 130)


@artwork
def caption_best():
    caption_doc("best", 30, NAVY, None, None, 130)


# ---------------------------------------------------------------- finish of a series
@artwork
def finish():
    d = Defs()
    body = menu_background(d, "#7ee0f2", "#1d9bcb", gid="g_sea_fin")
    body += confetti([(90, 120, CORAL, 20, 0), (150, 200, YELLOW, -30, 0), (820, 120, GREEN_L, 40, 2),
                      (900, 220, PINK, 10, 1), (380, 80, VIOLET_L, -20, 0), (260, 150, "#4fd1e8", 60, 0),
                      (880, 330, YELLOW, 0, 1), (60, 330, CORAL, 30, 2), (760, 60, ORANGE, -10, 0)])
    cx = 635
    ban = plaque(-230, -44, 460, 88, fill=GREEN, r=44, sw=5)
    ban += rect(-200, -36, 300, 12, rx=6, fill=WHITE, opacity=0.35)
    ban += caption("levelup", 0, 0, id="caption_levelup")
    body += g(ban, transform="translate(%d 66)" % cx)
    body += '<g id="progress" data-class="progress" transform="translate(%d 142)"/>\n' % (cx - 135)
    m = end_mascot(d, False)
    body += g(m, transform="translate(200 430) scale(0.85)")
    body += g(result_panel(d, h=140), id="result", transform="translate(%d 258)" % cx)
    body += g(heart(0, 0, 26, sw=4), id="heart", transform="translate(%d 375)" % (cx - 70))
    body += text(cx + 20, 390, "+0", 42, fill=GREEN_L, stroke=NAVY, sw=9, id="bonusLife", width=170)
    body += share_buttons(d, cx, 448, gap=90)
    body += round_button("bt_menu", cx - 150, 556, 42, "cyan", "menu", d, icon_scale=0.6)
    body += round_button("bt_high", cx - 40, 556, 42, "orange", "trophy", d, icon_scale=0.55)
    body += round_button("bt_reload", cx + 110, 552, 58, "green", "reload", d, icon_scale=0.5)
    body += text(cx, 628, "", 18, fill=WHITE, stroke=NAVY, sw=6, id="msg", width=520)
    scene_doc("finish.svg", body, d)


@artwork
def caption_levelup():
    caption_doc("levelup", 46, WHITE, NAVY, 11, 420)


# ---------------------------------------------------------------- high scores
ROW_W, ROW_H = 486, 42


def row_body(d, mine):
    w, h = ROW_W, ROW_H
    fill = "#fff3c4" if mine else WHITE
    out = rect(3, 4, w, h, rx=h / 2, fill=NAVY, opacity=0.22)
    out += rect(0, 0, w, h, rx=h / 2, fill=fill, stroke=NAVY, sw=3)
    if mine:
        out += rect(0, 0, w, h, rx=h / 2, stroke=ORANGE, sw=3, transform="translate(0 0)", opacity=0.9)
    return out


@artwork
def hs_row():
    d = Defs()
    h = ROW_H
    body = g(row_body(d, False), data_state="1") + g(row_body(d, True), data_state="2")
    body += circle(24, h / 2, 16, fill=VIOLET, stroke=NAVY, sw=2.5)
    body += text(24, h / 2 + 7, "1", 18, fill=WHITE, id="nb", width=32)
    body += '<g id="pseudo_pict" transform="translate(52 3)"/>\n'
    body += text(60, h / 2 + 8, "", 21, fill=NAVY, anchor="start", id="pseudo", width=180)
    body += g('<g id="progress" data-class="progress"/>\n', transform="translate(246 %s) scale(0.55)" % f(h / 2))
    body += text(430, h / 2 + 8, "0", 22, fill=CORAL, stroke=NAVY, sw=4, anchor="end", id="score", width=150)
    web = circle(0, 0, 13, fill="#4fd1e8", stroke=NAVY, sw=2.5) + path("M-13 0 H13 M0 -13 C-8 -6 -8 6 0 13 "
                                                                         "C8 6 8 -6 0 -13", stroke=NAVY, sw=2)
    phone = rect(-8, -13, 16, 26, rx=4, fill=GREEN_L, stroke=NAVY, sw=2.5) + circle(0, 8, 2, fill=NAVY)
    body += g(g(web, data_state="1") + g(phone, data_state="2"), id="platef",
              transform="translate(%s %s)" % (f(ROW_W - 26), f(h / 2)))
    lib_doc("hs_row", (-4, -4, ROW_W + 10, h + 10), body, d)


def tab(id, y, color, kind, cap, d, extra="", cap_x=30):
    w, h = 300, 76
    states = ""
    for st in (1, 2, 3, 4):
        states += g(pill_state(w, h, color, None, d, st, 30, kind), data_state=str(st))
    return g(states + caption(cap, cap_x, 0, scale=0.62, id="caption") + extra, id=id,
             transform="translate(205 %d)" % y)


@artwork
def high():
    d = Defs()
    body = sea_bg(d, "#3dbfe0", "#0c5585", gid="g_sea_hs")
    body += rays(d, xs=(200, 600, 860), op=0.14)
    far = "#2a8fba"
    body += rock_sil(-40, 630, 300, 150, far, 0.55) + coral_sil(360, 600, 150, far, 0.5, 6)
    body += sand(d, 600)
    body += round_button("bt_menu", 52, 52, 36, "cyan", "menu", d, icon_scale=0.6)
    hd = g(icon2("trophy", 20, fill=YELLOW, sw=3.5), transform="translate(-158 -2)")
    hd += caption("high", 16, 0, scale=0.6)
    body += g(hd, transform="translate(262 60)")
    body += tab("bt_global", 170, "cyan", "globe", "world", d)
    lvl = '<g id="progress" data-class="progress" transform="translate(-14 0) scale(0.5)"/>\n'
    body += tab("bt_level", 266, "violet", None, "level", d, extra=lvl, cap_x=-84)
    body += tab("bt_scoreFB", 362, "orange", "people", "friends", d)
    body += '<g id="pseudo_pict" transform="translate(60 420)"/>\n'
    body += text(205, 446, "", 22, fill=WHITE, stroke=NAVY, sw=6, id="rank", width=360)
    m = mascot(d)
    m += g(icon2("trophy", 40, fill=YELLOW, sw=4), transform="translate(120 60) rotate(12)")
    body += g(m, transform="translate(170 520) scale(0.5)")
    # the table
    tx, ty, tw, th = 424, 100, 512, 512
    body += glass_panel(tx, ty, tw, th, r=30)
    off = "M-34 14 C-52 14 -52 -14 -32 -14 C-30 -34 4 -40 12 -22 C30 -30 46 -12 36 4 C48 8 44 24 30 24 L-30 24"
    msg = path(off + " Z", fill=WHITE, stroke=NAVY, sw=4) + path("M-40 -34 L40 34", stroke=CORAL, sw=7)
    body += g(msg, id="hs_icon", transform="translate(%s 300) scale(1.6)" % f(tx + tw / 2))
    body += text(tx + tw / 2, 392, "", 26, fill=WHITE, stroke=NAVY, sw=7, id="hs_msg", width=tw - 60, height=100,
                 multiline=True)
    for i in range(10):
        body += '<g id="l%d" data-class="hs_row" transform="translate(1000 %d)"/>\n' % (i + 1, 112 + 49 * i)
    scene_doc("high.svg", body, d)


@artwork
def caption_high():
    caption_doc("high", 50, YELLOW, NAVY, 12, 440)


@artwork
def caption_world():
    caption_doc("world", 40, WHITE, NAVY, 9, 260)


@artwork
def caption_level():
    caption_doc("level", 40, WHITE, NAVY, 9, 160)


@artwork
def caption_friends():
    caption_doc("friends", 40, WHITE, NAVY, 9, 260)
