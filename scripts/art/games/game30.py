# Micro-game 30, catch the matching card: inside a sunken ship, a plank board holds the
# model card in a gold frame and, past an "equals" bubble, the stream card that keeps
# turning; and its training picture.
from common import *
from shapes import *
import flipcard as card

BOARD = (140, 160, 670, 376)     # x, y, w, h of the plank board
MODEL = (295, 345, 1.3)          # c1: x, y, scale
STREAM = (650, 345, 1.6)         # c2
EQUALS = (472, 345)

WOOD, WOOD_D, WOOD_L = "#b5773f", "#8a5530", "#d39a5d"
GOLD, GOLD_D = "#ffd23f", "#e0a526"


def wreck(d):
    """The sunken ship behind the board, muted: a tilted hull with planks and portholes,
    a broken mast and a torn flag."""
    far, mid, line = "#176a94", "#1a77a2", "#125a80"
    out = ""
    # the mast, leaning across the back
    out += path("M760 600 L610 40", stroke=far, sw=26, opacity=0.9)
    out += path("M690 300 L600 318 M656 170 L574 184", stroke=far, sw=12, opacity=0.9)
    out += path("M618 70 C650 60 690 78 712 70 L700 118 C680 126 652 110 630 118 Z", fill=mid, opacity=0.8)
    out += path("M700 118 L712 70 L730 96 Z", fill=far, opacity=0.8)
    # the hull
    hull = ("M-20 250 C120 228 320 214 520 222 C700 230 860 250 980 280 L980 640 L-20 640 Z")
    out += path(hull, fill=far, opacity=0.92)
    for k in range(1, 7):
        y = 250 + k * 52
        out += path("M-20 %s C200 %s 560 %s 980 %s" % (f(y - 2), f(y - 16), f(y - 8), f(y + 26)), stroke=line, sw=4,
                    opacity=0.9)
    out += path("M-20 250 C120 228 320 214 520 222 C700 230 860 250 980 280", stroke="#2a87b0", sw=10, opacity=0.8)
    # portholes with a little sea light in them
    for x in (70, 890):
        out += circle(x, 330, 34, fill="#1e82ad", stroke=line, sw=10)
        out += circle(x, 330, 24, fill=d.radial("g_port", "#6fd6ee", "#2a9ac6", cx=0.4, cy=0.35, r=0.7), opacity=0.7)
        out += ellipse(x - 8, 320, 8, 5, fill=WHITE, opacity=0.35, transform="rotate(-35 %s 320)" % f(x - 8))
    # a broken plank hanging off the rail
    out += path("M96 236 L60 170 L84 164 L118 230 Z", fill=mid, opacity=0.8)
    return out


def board(d):
    x, y, w, h = BOARD
    out = rect(x + 8, y + 12, w, h, rx=26, fill=NAVY, opacity=0.3)
    out += rect(x, y, w, h, rx=26, fill=WOOD_D)
    # planks, lighter at the top, each with its grain
    n = 5
    ph = (h - 16) / n
    body = ""
    for k in range(n):
        py = y + 8 + k * ph
        body += rect(x + 8, py, w - 16, ph - 5, rx=12,
                     fill=d.linear("g_plank", WOOD_L, WOOD) if k % 2 == 0 else d.linear("g_plank2", WOOD, "#a66a36"))
        for (gx, gw) in [(0.1, 0.22), (0.48, 0.18), (0.74, 0.16)]:
            gy = py + ph * (0.35 + 0.25 * ((k + int(gx * 10)) % 2))
            body += path("M%s %s C%s %s %s %s %s %s" % (f(x + w * gx), f(gy), f(x + w * (gx + gw * 0.3)), f(gy - 5),
                                                        f(x + w * (gx + gw * 0.7)), f(gy + 5), f(x + w * (gx + gw)),
                                                        f(gy)), stroke=WOOD_D, sw=2.5, opacity=0.55)
        for nx in (x + 26, x + w - 26):
            body += circle(nx, py + ph / 2 - 2, 4.5, fill="#5a6f8f", stroke=NAVY, sw=1.5)
            body += circle(nx - 1.2, py + ph / 2 - 3.4, 1.4, fill=WHITE, opacity=0.7)
    out += body
    out += rect(x + 14, y + 12, w * 0.45, 8, rx=4, fill=WHITE, opacity=0.3)
    out += rect(x, y, w, h, rx=26, stroke=NAVY, sw=4)
    # a few barnacles and a starfish clinging on
    for (bx, by, r) in [(x + 8, y + h - 40, 9), (x + 22, y + h - 18, 6), (x + w - 10, y + 200, 8), (x + w - 24, y + 222, 5)]:
        out += circle(bx, by, r, fill="#e9dfc8", stroke=NAVY, sw=2)
        out += circle(bx, by, r * 0.4, fill="#9c8f78")
    out += path(rounded_star_path(x + w - 14, y + h - 16, 22, 10), fill=CORAL, stroke=NAVY, sw=3,
                transform="rotate(14 %s %s)" % (f(x + w - 14), f(y + h - 16)))
    out += circle(x + w - 20, y + h - 22, 3, fill=WHITE, opacity=0.6)
    return out


def gold_frame(d, cx, cy, s):
    """The frame the model card sits in: gold, with a star badge on top."""
    # roomy enough that the gold still shows round the card lifted face up
    w, h = card.W * s + 60, card.H * s + 64
    out = rect(cx - w / 2 + 6, cy - h / 2 + 8, w, h, rx=24, fill=NAVY, opacity=0.3)
    out += rect(cx - w / 2, cy - h / 2, w, h, rx=24, fill=d.linear("g_gold", lighten(GOLD, 0.35), GOLD_D))
    out += rect(cx - w / 2 + 9, cy - h / 2 + 9, w - 18, h - 18, rx=17, fill=darken(GOLD_D, 0.25), stroke=NAVY, sw=2.5)
    out += rect(cx - w / 2 + 8, cy - h / 2 + 5, w * 0.45, 6, rx=3, fill=WHITE, opacity=0.5)
    out += rect(cx - w / 2, cy - h / 2, w, h, rx=24, stroke=NAVY, sw=4)
    # corner studs
    for (sx, sy) in [(-1, -1), (1, -1), (-1, 1), (1, 1)]:
        out += circle(cx + sx * (w / 2 - 5), cy + sy * (h / 2 - 5), 7, fill=lighten(GOLD, 0.2), stroke=NAVY, sw=2.5)
    by = cy - h / 2 - 6
    out += circle(cx, by, 30, fill=YELLOW, opacity=0.35)
    out += path(rounded_star_path(cx, by, 26, 12), fill=d.linear("g_badge", lighten(YELLOW, 0.4), ORANGE),
                stroke=NAVY, sw=3.5)
    out += ellipse(cx - 6, by - 8, 5, 3, fill=WHITE, opacity=0.6, transform="rotate(-30 %s %s)" % (f(cx - 6), f(by - 8)))
    return out


def equals_bubble(cx, cy, r=38):
    out = circle(cx + 3, cy + 5, r, fill=NAVY, opacity=0.25)
    out += circle(cx, cy, r, fill="#4fd1e8", stroke=NAVY, sw=4)
    out += path(crescent(cx, cy, r), fill=darken("#4fd1e8", 0.13))
    out += ellipse(cx - 12, cy - 16, 11, 6, fill=WHITE, opacity=0.45, transform="rotate(-35 %s %s)" % (
        f(cx - 12), f(cy - 16)))
    out += circle(cx, cy, r, stroke=NAVY, sw=4)
    for dy in (-10, 10):
        out += rect(cx - 20, cy + dy - 6, 40, 12, rx=6, fill=WHITE, stroke=NAVY, sw=3)
    return out


def turn_arrows(cx, cy, half_w, half_h, s=1.0):
    """Two curved arrows round a card that turns about its upright axis: one over the top
    going right, one under the bottom going left."""
    out = ""
    rx, ry = half_w + 12 * s, 20 * s
    for side in (-1, 1):
        ey = cy + side * (half_h + 14 * s)
        # over the top (side -1) the back half of the circle, left to right; under it back
        x0, x1 = (cx - rx, cx + rx) if side < 0 else (cx + rx, cx - rx)
        sweep = 1 if side < 0 else 1
        arc = "M%s %s A%s %s 0 0 %d %s %s" % (f(x0), f(ey), f(rx), f(ry), sweep, f(x1), f(ey))
        out += path(arc, stroke=NAVY, sw=13 * s) + path(arc, stroke=WHITE, sw=6 * s)
        # the head, pointing on round the turn
        hx, hy = x1, ey
        dy = 1 if side < 0 else -1
        head = poly([(hx - 13 * s, hy - 2 * s * dy), (hx + 13 * s, hy - 2 * s * dy), (hx, hy + 16 * s * dy)])
        out += path(head, fill=WHITE, stroke=NAVY, sw=3.5 * s)
    return out


@artwork
def game30():
    d = Defs()
    body = sea_bg(d, "#3cbad9", "#0a4d7c", gid="g_sea30")
    body += rays(d, xs=(210, 500, 790), op=0.18)
    body += wreck(d)
    far = "#1b7aa3"
    for (x, y, s, fl) in [(120, 140, 1.0, False), (880, 190, 0.8, True), (190, 100, 0.6, False)]:
        body += fish_sil(x, y, s, far, 0.9, fl)
    body += bubbles_field([(60, 470, 9), (84, 430, 5), (904, 470, 10), (886, 430, 6), (918, 395, 4), (470, 130, 6)])
    body += sand(d, 592, "#e9c98f", "#c49460")
    body += seaweed_sil(40, 640, 150, GREEN, 0.95) + seaweed_sil(70, 640, 110, GREEN_L, 0.9, -1)
    body += seaweed_sil(880, 640, 160, GREEN, 0.95, -1) + seaweed_sil(910, 640, 100, GREEN_L, 0.9)
    body += board(d)
    mx, my, ms = MODEL
    sx, sy, ss = STREAM
    body += gold_frame(d, mx, my, ms)
    body += equals_bubble(*EQUALS)
    body += turn_arrows(sx, sy, card.W * ss / 2, card.H * ss / 2)
    # the stream card first, so the model lands on top of it when it is caught
    body += '<g id="c2" data-class="flipcard" transform="translate(%s %s) scale(%s)"/>\n' % (f(sx), f(sy), f(ss))
    body += '<g id="c1" data-class="flipcard" transform="translate(%s %s) scale(%s)"/>\n' % (f(mx), f(my), f(ms))
    game_scene(30, body, d)


@artwork
def game30_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_pic_sea", "#3cbad9", "#0a4d7c"))
    body += path("M-100 -20 C-40 -30 40 -30 100 -14 L100 70 L-100 70 Z", fill="#176a94", opacity=0.9)
    body += rect(-88, -50, 176, 106, rx=12, fill="#8a5530", stroke=NAVY, sw=2.5)
    body += rect(-82, -45, 164, 46, rx=8, fill="#c98a52")
    body += rect(-82, 4, 164, 46, rx=8, fill="#b5773f")
    s = 0.4
    # the model in its frame, the equals bubble, the stream card caught on the same picture
    fw, fh = card.W * s + 12, card.H * s + 12
    body += rect(-52 - fw / 2, 2 - fh / 2, fw, fh, rx=8, fill=GOLD, stroke=NAVY, sw=2.5)
    body += path(rounded_star_path(-52, 2 - fh / 2 - 2, 11, 5), fill=ORANGE, stroke=NAVY, sw=2)
    body += g(card.card_face(d, 1), transform="translate(-52 2) scale(%s)" % f(s))
    body += circle(0, 2, 14, fill="#4fd1e8", stroke=NAVY, sw=2.5)
    for dy in (-4, 4):
        body += rect(-8, 2 + dy - 2.5, 16, 5, rx=2.5, fill=WHITE, stroke=NAVY, sw=1.5)
    body += circle(52, 2, 44, fill=YELLOW, opacity=0.35)
    body += g(card.card_shadow() + card.card_face(d, 1), transform="translate(52 2) scale(%s)" % f(s * 1.1))
    for (r, op) in [(10, 0.9), (17, 0.5)]:
        body += circle(66, 20, r, stroke=WHITE, sw=2.5, opacity=op)
    for (x, y, r) in [(22, -34, 7), (86, -20, 6), (84, 36, 5)]:
        body += path(sparkle_path(x, y, r), fill=YELLOW, stroke=NAVY, sw=1.2)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game30_picture", (-100, -70, 200, 140), body, d)
