# Micro-game 23, pairs memory: eight flip cards face down on a flat rock of a reef, and
# its training picture.
from common import *
from shapes import *
import flipcard as card

# Where the eight cards lie: two rows of four.
COLS = (255, 405, 555, 705)
ROWS = (272, 456)


def smooth_closed(pts):
    """A closed smooth path through the points (Catmull-Rom turned into cubic curves)."""
    n = len(pts)
    out = "M%s %s" % (f(pts[0][0]), f(pts[0][1]))
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        out += " C%s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    return out + " Z"


def rock_outline(x, y, w, h, dy=0):
    # a flat rock: nearly straight long sides, rounded bumpy corners
    pts = [(x + 40, y + 4), (x + w * 0.3, y - 4), (x + w * 0.55, y + 2), (x + w * 0.8, y - 5), (x + w - 30, y + 6),
           (x + w + 2, y + 44), (x + w + 8, y + h * 0.45), (x + w - 2, y + h - 40), (x + w - 40, y + h + 2),
           (x + w * 0.62, y + h + 8), (x + w * 0.35, y + h - 2), (x + 34, y + h + 4), (x - 4, y + h - 44),
           (x - 8, y + h * 0.5), (x + 2, y + 40)]
    return smooth_closed([(px, py + dy) for (px, py) in pts])


def slab(d, x, y, w, h):
    """A flat rock to lay the cards on: sandy top, darker edge below, a few pebbles."""
    out = path(rock_outline(x + 8, y + 10, w, h, 22), fill=NAVY, opacity=0.25)
    out += path(rock_outline(x, y, w, h, 18), fill="#b98b57", stroke=NAVY, sw=4)
    for k in range(7):
        px = x + 60 + k * (w - 120) / 6
        out += path("M%s %s L%s %s" % (f(px), f(y + h + 6), f(px + 8), f(y + h + 16)), stroke="#94693d", sw=3)
    top = rock_outline(x, y, w, h)
    out += path(top, fill=d.linear("g_slab", "#f6dfae", "#e4bf83"))
    out += path("M%s %s C%s %s %s %s %s %s" % (f(x + 30), f(y + 22), f(x + 120), f(y + 8), f(x + 220), f(y + 14),
                                               f(x + 300), f(y + 12)), stroke=WHITE, sw=8, opacity=0.4)
    for (px, py, r) in [(0.04, 0.92, 7), (0.5, 0.97, 5), (0.96, 0.08, 6), (0.95, 0.9, 8), (0.02, 0.22, 5),
                        (0.5, 0.03, 4), (0.98, 0.5, 4), (0.01, 0.6, 4)]:
        out += ellipse(x + w * px, y + h * py, r * 1.4, r, fill="#d2a66b", opacity=0.7)
    out += path(top, stroke=NAVY, sw=4)
    return out


def coral_tuft(x, y, col, s=1.0, flip=1):
    out = ""
    for (dx, h, a) in [(-14, 54, -18), (0, 70, 0), (14, 50, 20)]:
        x1, y1 = x + dx * s * flip, y
        x2, y2 = x1 + a * s * flip * 0.8, y - h * s
        d = "M%s %s Q%s %s %s %s" % (f(x1), f(y1), f(x1 + a * s * flip * 0.1), f(y - h * s * 0.6), f(x2), f(y2))
        out += path(d, stroke=NAVY, sw=15 * s) + path(d, stroke=col, sw=9 * s)
        out += circle(x2, y2, 8 * s, fill=col, stroke=NAVY, sw=3)
        out += circle(x2 - 2 * s, y2 - 3 * s, 2.5 * s, fill=WHITE, opacity=0.6)
    return out


def grass(x, y, col, n=4):
    out = ""
    for k in range(n):
        bx = x + k * 9
        out += path("M%s %s Q%s %s %s %s" % (f(bx), f(y), f(bx - 6 + k * 3), f(y - 22), f(bx - 2 + k * 5), f(y - 36 - (k % 2) * 10)),
                    stroke=col, sw=5)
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
    body += lantern(96, 170, YELLOW) + lantern(864, 170, PINK)
    body += bubbles_field([(70, 440, 9), (92, 400, 5), (880, 440, 10), (900, 400, 6), (860, 360, 4)])
    body += sand(d, 590, "#e9c98f", "#c49460")
    body += coral_tuft(112, 600, CORAL, 1.1) + coral_tuft(850, 600, ORANGE, 1.0, -1)
    body += grass(40, 612, GREEN) + grass(900, 614, GREEN_L, 3) + grass(470, 618, GREEN, 3)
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
        if i in faces:
            body += circle(x, y, 30, fill=YELLOW, opacity=0.45)
        body += g(card.card_shadow() + art, transform="translate(%s %s) scale(%s)" % (f(x), f(y), f(s * lift)))
    for (x, y, r) in [(-8, -54, 7), (62, 4, 6), (-30, 28, 5)]:
        body += path(sparkle_path(x, y, r), fill=YELLOW, stroke=NAVY, sw=1.2)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game23_picture", (-100, -70, 200, 140), body, d)
