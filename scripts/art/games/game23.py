# Micro-game 23, pairs memory: eight flip cards face down on a flat rock of a reef, and
# its training picture.
from common import *
from shapes import *
import flipcard as card

# Where the eight cards lie: two rows of four.
COLS = (255, 405, 555, 705)
ROWS = (272, 456)


def slab(d, x, y, w, h):
    """A flat rock to lay the cards on: sandy top, darker edge below, a few pebbles."""
    out = rect(x + 10, y + 26, w, h, rx=46, fill=NAVY, opacity=0.25)
    out += rect(x, y + 16, w, h, rx=46, fill="#b98b57", stroke=NAVY, sw=4)
    out += rect(x, y, w, h, rx=46, fill=d.linear("g_slab", "#f6dfae", "#e4bf83"))
    out += rect(x + 14, y + 12, w * 0.45, 14, rx=7, fill=WHITE, opacity=0.35)
    for (px, py, r) in [(0.06, 0.9, 7), (0.5, 0.96, 5), (0.95, 0.1, 6), (0.93, 0.86, 8), (0.03, 0.2, 5),
                        (0.5, 0.04, 4)]:
        out += ellipse(x + w * px, y + h * py, r * 1.4, r, fill="#d2a66b", opacity=0.7)
    out += rect(x, y, w, h, rx=46, stroke=NAVY, sw=4)
    return out


def lantern(x, y, col):
    out = path("M%s %s L%s %s" % (f(x), f(y - 60), f(x), f(y - 22)), stroke=NAVY, sw=2.5)
    out += circle(x, y, 34, fill=col, opacity=0.22)
    out += ellipse(x, y, 17, 21, fill=col, stroke=NAVY, sw=3)
    out += ellipse(x - 5, y - 7, 5, 7, fill=WHITE, opacity=0.5)
    out += rect(x - 8, y - 25, 16, 6, rx=2, fill="#5a6f8f", stroke=NAVY, sw=2)
    out += rect(x - 6, y + 19, 12, 5, rx=2, fill="#5a6f8f", stroke=NAVY, sw=2)
    return out


@artwork
def game23():
    d = Defs()
    body = sea_bg(d, "#3fc3dc", "#0c5a88", gid="g_sea23")
    body += rays(d, xs=(260, 560, 820), op=0.2)
    far = "#1b7aa3"
    # the reef around the table, muted so the cards stand out
    body += coral_sil(70, 610, 300, far, 0.8, seed=3) + coral_sil(900, 610, 280, far, 0.8, seed=8)
    body += rock_sil(-30, 620, 220, 190, "#16658f", 0.9) + rock_sil(790, 620, 220, 170, "#16658f", 0.9)
    body += seaweed_sil(120, 630, 200, far, 0.9) + seaweed_sil(840, 630, 220, far, 0.9, -1)
    for (x, y, s, fl) in [(110, 230, 1.1, False), (860, 280, 1.0, True), (70, 330, 0.7, False)]:
        body += fish_sil(x, y, s, far, 0.85, fl)
    body += sand(d, 590, "#e9c98f", "#c49460")
    body += lantern(96, 170, YELLOW) + lantern(864, 170, PINK)
    body += bubbles_field([(70, 440, 9), (92, 400, 5), (880, 440, 10), (900, 400, 6), (860, 360, 4)])
    body += slab(d, 160, 176, 640, 374)
    for i in range(8):
        x, y = COLS[i % 4], ROWS[i // 4]
        body += '<g id="c%d" data-class="flipcard" transform="translate(%d %d)"/>\n' % (i + 1, x, y)
    body += '<g id="barre" data-class="barre" transform="translate(480 112)"/>\n'
    game_scene(23, body, d)


@artwork
def game23_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_pic_sea", "#3fc3dc", "#0c5a88"))
    body += coral_sil(-80, 70, 60, "#1b7aa3", 0.8, seed=3) + coral_sil(80, 70, 55, "#1b7aa3", 0.8, seed=8)
    body += rect(-84, -52, 168, 112, rx=16, fill="#b98b57", stroke=NAVY, sw=2.5)
    body += rect(-84, -56, 168, 110, rx=16, fill="#f1d49a", stroke=NAVY, sw=2.5)
    s = 0.27
    faces = {1: 2, 6: 2}  # a found pair of crabs
    for i in range(8):
        x, y = -60 + 40 * (i % 4), -26 + 52 * (i // 4)
        art = card.card_face(d, faces[i]) if i in faces else card.card_back(d)
        lift = 1.12 if i in faces else 1
        body += g(card.card_shadow() + art, transform="translate(%s %s) scale(%s)" % (f(x), f(y), f(s * lift)))
    for (x, y, r) in [(-8, -54, 7), (62, 4, 6), (-30, 28, 5)]:
        body += path(sparkle_path(x, y, r), fill=YELLOW, stroke=NAVY, sw=1.2)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game23_picture", (-100, -70, 200, 140), body, d)
