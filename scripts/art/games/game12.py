# Micro-game 12, touch the numbered jellyfish in order: the night reef scene, the numbered
# jellyfish (micro-game 4's swimming and zapped jellyfish holding a numbered pearl), and
# the training card.
import math
from common import *
from shapes import *
from games.game4 import jelly_whole, zapped_whole, bolt, finger

PEARL = "#fff8e8"
PEARL_RIM = ORANGE
SPENT = "#b9b0c8"              # the pearl once its jellyfish is zapped
BADGE_Y = 34                   # the pearl's centre, held in the tentacles
BADGE_R = 24
ZONE = (0, 4, 56, 64)          # the touch ellipse: as wide as the bell, a little taller than the body


def pearl(d, col, rim, gid, r=BADGE_R):
    out = circle(2, 3, r, fill=NAVY, opacity=0.3)
    out += circle(0, 0, r, fill=d.radial(gid, WHITE, col, cx=0.38, cy=0.3, r=0.75))
    out += circle(0, 0, r - 4, stroke=rim, sw=3)
    out += ellipse(-r * 0.42, -r * 0.5, r * 0.28, r * 0.16, fill=WHITE, opacity=0.8,
                   transform="rotate(-30 %s %s)" % (f(-r * 0.42), f(-r * 0.5)))
    out += circle(0, 0, r, stroke=NAVY, sw=3.5)
    return out


def number(n, size=32, col=NAVY, id=None):
    return text(0, size * 0.36, str(n), size, fill=col, stroke=WHITE, sw=3, id=id, width=2 * BADGE_R)


# ---------------------------------------------------------------- the jellyfish
@artwork
def game_12_cible():
    d = Defs()
    # state 1 swims with a bright pearl, "explose" zaps it and dims the pearl; the number
    # and the touch area lie above both states
    st1 = '<g id="anim" data-class="game4_swim"/>\n'
    st1 += g(pearl(d, PEARL, PEARL_RIM, "g_pearl"), transform="translate(0 %s)" % f(BADGE_Y))
    st2 = '<g id="anim" data-class="game4_zap"/>\n'
    st2 += g(pearl(d, SPENT, "#8a7f9c", "g_spent"), transform="translate(0 %s)" % f(BADGE_Y))
    body = g(st1, data_state="1") + g(st2, data_state="explose")
    body += g(number(1, id="num"), transform="translate(0 %s)" % f(BADGE_Y))
    cx, cy, rx, ry = ZONE
    body += ellipse(cx, cy, rx, ry, fill=WHITE, fill_opacity=0, id="zone")
    lib_doc("game_12_cible", (-70, -75, 140, 150), body, d)


def still_jelly(d, n, gid, spent=False):
    """A numbered jellyfish as one static picture (for the training card)."""
    out = zapped_whole(d, gid + "_b") if spent else jelly_whole(d, gid + "_b")
    out += g(pearl(d, SPENT if spent else PEARL, "#8a7f9c" if spent else PEARL_RIM, gid + "_p")
             + number(n), transform="translate(0 %s)" % f(BADGE_Y))
    return out


# ---------------------------------------------------------------- the scene
def glow_plant(x, y, h, col, sway=1):
    """A tall stalk with glowing bulbs, lighting the night reef at the sides."""
    stem = "M%s %s C%s %s %s %s %s %s" % (f(x), f(y), f(x + 26 * sway), f(y - h * 0.4), f(x - 22 * sway),
                                          f(y - h * 0.7), f(x + 6 * sway), f(y - h))
    out = path(stem, stroke="#1c5a6e", sw=8)
    for k in range(5):
        t = (k + 1) / 5.0
        bx = x + 12 * sway * math.sin(t * 5.5) + (10 if k % 2 else -10)
        by = y - h * t + 10
        out += circle(bx, by, 16, fill=col, opacity=0.22)
        out += circle(bx, by, 8, fill=col, stroke="#1c5a6e", sw=2)
        out += circle(bx - 2.5, by - 2.5, 2.5, fill=WHITE, opacity=0.8)
    return out


def sign_post(x, y):
    """A little driftwood sign: 1, 2, 3 along an arrow, the rule at a glance."""
    out = rect(x - 5, y - 10, 10, 70, fill="#a0714f", stroke=NAVY, sw=3)
    board = path("M%s %s L%s %s L%s %s L%s %s L%s %s Z" % (
        f(x - 62), f(y - 44), f(x + 48), f(y - 44), f(x + 70), f(y - 18), f(x + 48), f(y + 8), f(x - 62), f(y + 8)),
        fill="#c99a6b", stroke=NAVY, sw=3.5)
    out += board
    out += path("M%s %s L%s %s" % (f(x - 54), f(y - 30), f(x + 40), f(y - 30)), stroke="#a0714f", sw=2, opacity=0.7)
    for i, n in enumerate((1, 2, 3)):
        cx = x - 40 + i * 34
        out += circle(cx, y - 18, 13, fill=PEARL, stroke=NAVY, sw=2.5)
        out += text(cx, y - 11.5, str(n), 18, fill=NAVY)
    return out


@artwork
def game12():
    d = Defs()
    body = ""
    body += sea_bg(d, "#2e6fb8", "#142f66", gid="g_sea12")
    body += rays(d, xs=(300, 560, 820), op=0.14)
    # moonlight from the surface
    body += circle(760, -30, 200, fill=d.radial("g_moon", "#e9f3ff", "#e9f3ff", o1=0.35, o2=0))
    # the far reef, two ridges fading into the night water
    body += path("M0 420 C90 390 170 416 260 392 C360 366 430 400 520 388 C620 374 700 398 790 380 "
                 "C860 366 910 384 960 376 L960 640 L0 640 Z", fill="#2b5a9c", opacity=0.7)
    body += path("M0 480 C120 452 220 478 330 458 C450 436 540 470 650 452 C760 436 860 462 960 446 "
                 "L960 640 L0 640 Z", fill="#244b86", opacity=0.8)
    for (x, y, s, fl) in [(300, 300, 0.8, False), (330, 322, 0.55, False), (680, 270, 0.9, True),
                          (640, 250, 0.6, True)]:
        body += fish_sil(x, y, s, "#3a72b4", 0.7, fl)
    body += bubbles_field([(40, 300, 8), (58, 262, 5), (920, 330, 10), (904, 290, 6), (890, 250, 4)], op=0.7)
    # glowing stalks at both sides, clear of the play area
    body += glow_plant(40, 640, 430, "#7ff0e0", 1) + glow_plant(100, 640, 300, "#ffe27a", -1)
    body += glow_plant(922, 640, 450, "#ff9bd2", -1) + glow_plant(864, 640, 310, "#7ff0e0", 1)
    # sandy floor, grey-blue by night
    body += sand(d, 590, "#b9b2a0", "#7d7a86")
    body += rock_sil(250, 618, 110, 36, "#3d4a6e", 0.9) + rock_sil(600, 622, 90, 30, "#3d4a6e", 0.9)
    body += coral_sil(430, 626, 70, "#c46aa0", 0.9, 5) + coral_sil(790, 628, 76, "#5fb0a8", 0.9, 9)
    body += sign_post(96, 560)
    # the playing pieces: the time bar over the shoal, the jellyfish container, and the
    # reference jellyfish that sizes the touch square (kept off the stage)
    body += '<g id="barre" data-class="barre" transform="translate(450 104)"/>\n'
    body += g("", id="meds", transform="translate(-6 52)")
    body += '<g id="cvo" data-class="game_12_cible" transform="translate(-400 320)"/>\n'
    game_scene(12, body, d)


# ---------------------------------------------------------------- the training card
@artwork
def game12_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_card", "#3f86cc", "#163a78"))
    body += path("M-100 44 C-60 34 -20 50 20 40 C60 32 80 44 100 38 L100 52 C100 62 92 70 82 70 L-82 70 "
                 "C-92 70 -100 62 -100 52 Z", fill="#b9b2a0")
    body += bubbles_field([(-86, -44, 5), (-78, -56, 3), (88, -50, 4)], op=0.8)
    # 1 already zapped, 2 under the finger, 3 still waiting
    body += g(still_jelly(d, 1, "g_j1", spent=True), transform="translate(-58 -10) scale(0.44)")
    zap = path(star_path(0, -10, 74, 36, n=10, rot=-90), fill=YELLOW, stroke=NAVY, sw=3.5, opacity=0.9)
    zap += still_jelly(d, 2, "g_j2", spent=True)
    zap += g(bolt(), transform="translate(-58 -36) rotate(-25)") + g(bolt(0.85), transform="translate(58 -30) rotate(20)")
    body += g(zap, transform="translate(4 18) scale(0.46)")
    body += g(still_jelly(d, 3, "g_j3"), transform="translate(62 -24) scale(0.42)")
    body += finger(24, 40, rot=-25, s=0.5)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game12_picture", (-100, -70, 200, 140), body, d)
