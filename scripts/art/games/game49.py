# Micro-game 49, put the cards back in their places: in a sea cave, a stone ledge holds a
# numbered row of five card-shaped hollows (the home slots); the cards lie on them, and
# are dealt onto the sandy floor below where the stopwatch keeps watch; and its training
# picture.
import math
from common import *
from shapes import *
import flipcard as card

ROW_Y = 232                                  # the home slots and the row of cards
COLS = [126 + 177 * i for i in range(5)]     # the code shifts shorter rows to the middle
NUM_Y = 368                                  # baseline of the slot numbers
# The deal spots on the sand: x, y, rotation; staggered, far enough apart that no two
# cards hide each other, and clear of the numbers.
SPOTS = [(148, 492, -11), (316, 528, 7), (484, 488, -4), (652, 524, 10), (822, 494, -7)]
WATCH = (480, 488)

STONE, STONE_D, STONE_L = "#c9a47a", "#9c7650", "#e6c89c"
HOLLOW = "#6e4e34"


def cave(d):
    """The cave mouth round the scene, muted: dark rock at both sides and across the top,
    with a few stalactites and barnacles."""
    rock, rock2 = "#0e4a70", "#12597f"
    out = path("M-10 -10 L300 -10 C250 30 190 40 140 80 C90 120 60 200 40 300 C26 380 30 470 -10 520 Z",
               fill=rock2, opacity=0.95)
    out += path("M970 -10 L660 -10 C710 30 780 44 830 90 C880 140 904 220 920 310 C934 390 930 470 970 520 Z",
                fill=rock2, opacity=0.95)
    out += path("M-10 -10 L200 -10 C150 30 100 60 70 120 C40 180 20 260 -10 300 Z", fill=rock, opacity=0.95)
    out += path("M970 -10 L760 -10 C810 30 860 60 890 120 C920 180 940 260 970 300 Z", fill=rock, opacity=0.95)
    for (x, w, h) in [(236, 26, 50), (272, 16, 30), (700, 22, 44), (735, 14, 26)]:
        out += path("M%s 0 L%s %s L%s 0 Z" % (f(x - w / 2), f(x), f(h), f(x + w / 2)), fill=rock2, opacity=0.95)
    return out


def ledge(d):
    """The long stone ledge the home slots are carved in: a flat top face, a thick front
    lip for the numbers, shadow below."""
    x0, x1, top, bot = 30, 930, 142, 386
    out = rect(x0 + 8, top + 14, x1 - x0, bot - top, rx=30, fill=NAVY, opacity=0.3)
    out += rect(x0, top, x1 - x0, bot - top, rx=30, fill=STONE_D)
    out += rect(x0, top, x1 - x0, bot - top - 52, rx=30, fill=d.linear("g_ledge", STONE_L, STONE))
    # the front lip where the numbers are written
    out += rect(x0 + 4, bot - 56, x1 - x0 - 8, 50, rx=22, fill=d.linear("g_lip", STONE, STONE_D))
    out += path("M%s %s L%s %s" % (f(x0 + 26), f(bot - 54), f(x1 - 26), f(bot - 54)), stroke=STONE_L, sw=3,
                opacity=0.8)
    out += rect(x0 + 24, top + 10, (x1 - x0) * 0.4, 10, rx=5, fill=WHITE, opacity=0.35)
    # cracks, pebbles and a starfish resting on the lip
    for (px, py, q) in [(76, 170, 1), (904, 300, -1), (470, 164, 1)]:
        out += path("M%s %s l%s 12 l%s 10" % (f(px), f(py), f(8 * q), f(-4 * q)), stroke=STONE_D, sw=2.5)
    for (px, py, r) in [(52, 300, 5), (912, 186, 6), (390, 376, 4), (580, 378, 5)]:
        out += ellipse(px, py, r * 1.3, r, fill=STONE_D, opacity=0.7)
    out += rect(x0, top, x1 - x0, bot - top, rx=30, stroke=NAVY, sw=4)
    out += path(rounded_star_path(918, 374, 22, 10), fill=CORAL, stroke=NAVY, sw=3,
                transform="rotate(12 918 374)")
    out += circle(912, 368, 3, fill=WHITE, opacity=0.6)
    return out


def dashed_rim(w, h, r, dash=10, gap=8):
    """Short rounded dashes round a rounded rectangle centred on the origin."""
    # the perimeter walked as straight sides and quarter circles
    pts = []
    step = 1.0
    sides = [((-w / 2 + r, -h / 2), (w / 2 - r, -h / 2)), ((w / 2, -h / 2 + r), (w / 2, h / 2 - r)),
             ((w / 2 - r, h / 2), (-w / 2 + r, h / 2)), ((-w / 2, h / 2 - r), (-w / 2, -h / 2 + r))]
    corners = [(w / 2 - r, -h / 2 + r, -90), (w / 2 - r, h / 2 - r, 0), (-w / 2 + r, h / 2 - r, 90),
               (-w / 2 + r, -h / 2 + r, 180)]
    for (a, b), (cx, cy, a0) in zip(sides, corners):
        n = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / step))
        pts += [(a[0] + (b[0] - a[0]) * k / n, a[1] + (b[1] - a[1]) * k / n) for k in range(n)]
        m = max(1, int(math.pi * r / 2 / step))
        pts += [(cx + r * math.cos(math.radians(a0 + 90 * k / m)), cy + r * math.sin(math.radians(a0 + 90 * k / m)))
                for k in range(m)]
    out = ""
    period = int((dash + gap) / step)
    for i in range(0, len(pts) - int(dash / step), period):
        seg = pts[i:i + int(dash / step) + 1]
        out += path("M" + " L".join("%s %s" % (f(x), f(y)) for (x, y) in seg), stroke=STONE_L, sw=3.5, opacity=0.85)
    return out


def hollow(d):
    """A home slot: a card-shaped hollow in the stone, lit from the top left so its top and
    left walls are in shade, with a dashed rim. It gives nothing of its picture away."""
    w, h, r = card.W + 14, card.H + 14, card.R + 4
    out = rect(-w / 2, -h / 2, w, h, rx=r, fill=d.linear("g_hollow", darken(HOLLOW, 0.25), HOLLOW))
    out += path("M%s %s L%s %s Q%s %s %s %s L%s %s" % (
        f(-w / 2 + 6), f(h / 2 - r), f(-w / 2 + 6), f(-h / 2 + r), f(-w / 2 + 6), f(-h / 2 + 6),
        f(-w / 2 + r), f(-h / 2 + 6), f(w / 2 - r), f(-h / 2 + 6)), stroke=NAVY, sw=8, opacity=0.3)
    out += dashed_rim(w - 26, h - 26, r - 8)
    out += path(rounded_star_path(0, 0, 18, 7, n=4), fill=STONE_L, opacity=0.55)
    out += rect(-w / 2, -h / 2, w, h, rx=r, stroke=NAVY, sw=4)
    # the picture the slot judges against; drawn as nothing
    out += g("".join('<g data-state="%d"/>\n' % k for k in range(1, len(card.PICTURES) + 1)), id="img")
    return out


def stopwatch(d):
    """The lookout while the row is on view: a stopwatch with big eyes, staring up at the
    cards."""
    out = ellipse(6, 70, 60, 12, fill=NAVY, opacity=0.25)
    # crown and side buttons
    out += rect(-12, -84, 24, 16, rx=5, fill=CORAL, stroke=NAVY, sw=3.5)
    out += rect(-6, -72, 12, 12, fill=darken(ORANGE, 0.1), stroke=NAVY, sw=3)
    for s in (-1, 1):
        out += rect(-9, -9, 18, 18, rx=4, fill=CORAL, stroke=NAVY, sw=3,
                    transform="translate(%d -48) rotate(%d)" % (s * 48, s * 40))
    out += circle(0, 0, 66, fill=d.radial("g_watch", lighten(ORANGE, 0.45), ORANGE, cx=0.38, cy=0.32, r=0.75))
    out += path(crescent(0, 0, 66), fill=darken(ORANGE, 0.14))
    out += circle(0, 0, 66, stroke=NAVY, sw=4)
    out += circle(0, 2, 50, fill=d.radial("g_dial", WHITE, "#fff1d6", cx=0.4, cy=0.35, r=0.7), stroke=NAVY, sw=3)
    for k in range(12):
        a = math.radians(k * 30)
        r1 = 43 if k % 3 else 39
        out += path("M%s %s L%s %s" % (f(r1 * math.sin(a)), f(2 - r1 * math.cos(a)), f(47 * math.sin(a)),
                                        f(2 - 47 * math.cos(a))), stroke=NAVY, sw=2 if k % 3 else 3)
    # big eyes looking up at the row
    for x in (-17, 17):
        out += ellipse(x, -6, 14, 17, fill=WHITE, stroke=NAVY, sw=3)
        out += circle(x + 2, -13, 8.5, fill=NAVY)
        out += circle(x - 1, -16, 3, fill=WHITE)
    out += path("M-6 20 Q0 27 6 20", stroke=NAVY, sw=3)
    out += ellipse(-32, 14, 7, 4, fill=PINK, opacity=0.5) + ellipse(32, 14, 7, 4, fill=PINK, opacity=0.5)
    out += ellipse(-30, -40, 16, 8, fill=WHITE, opacity=0.45, transform="rotate(-35 -30 -40)")
    # little motion ticks: it is counting
    for (a, r) in [(-62, 84), (-42, 90), (-118, 84), (-138, 90)]:
        x, y = r * math.cos(math.radians(a)), r * math.sin(math.radians(a))
        out += path("M%s %s L%s %s" % (f(x * 0.92), f(y * 0.92), f(x * 1.08), f(y * 1.08)), stroke=WHITE, sw=5)
    return out


def shells(x, y):
    out = ""
    for (dx, dy, s, col) in [(0, 0, 1, PINK), (30, 8, 0.7, YELLOW)]:
        cx, cy = x + dx, y + dy
        fan = "M%s %s C%s %s %s %s %s %s Z" % (f(cx - 16 * s), f(cy), f(cx - 18 * s), f(cy - 24 * s), f(cx + 18 * s),
                                            f(cy - 24 * s), f(cx + 16 * s), f(cy))
        out += path(fan, fill=col, stroke=NAVY, sw=3)
        for k in (-8, 0, 8):
            out += path("M%s %s L%s %s" % (f(cx), f(cy - 1), f(cx + k * s), f(cy - 18 * s)), stroke=darken(col, 0.3),
                        sw=2)
    return out


@artwork
def game49():
    d = Defs()
    body = sea_bg(d, "#45c6de", "#0d5c8a", gid="g_sea49")
    body += rays(d, xs=(300, 560, 800), op=0.2)
    far = "#1a7aa4"
    for (x, y, s, fl) in [(380, 90, 0.8, False), (610, 70, 0.6, True)]:
        body += fish_sil(x, y, s, far, 0.85, fl)
    body += cave(d)
    body += sand(d, 414, "#edd09a", "#c99a64")
    body += seaweed_sil(14, 640, 190, GREEN, 0.95) + seaweed_sil(40, 640, 130, GREEN_L, 0.9, -1)
    body += seaweed_sil(906, 640, 200, GREEN, 0.95, -1) + seaweed_sil(930, 640, 120, GREEN_L, 0.9)
    body += shells(40, 612) + shells(884, 616)
    body += bubbles_field([(28, 380, 7), (44, 350, 4), (934, 396, 8), (922, 362, 5)])
    body += ledge(d)
    for i, x in enumerate(COLS):
        body += g(hollow(d), id="s%d" % (i + 1), transform="translate(%d %d)" % (x, ROW_Y))
    for i, x in enumerate(COLS):
        body += text(x, NUM_Y, str(i + 1), 44, fill=WHITE, stroke=NAVY, sw=9, id="n%d" % (i + 1))
    # the deal spots: only where they are counts
    for i, (x, y, r) in enumerate(SPOTS):
        body += g(rect(-4, -4, 8, 8, fill=WHITE, fill_opacity=0), id="e%d" % (i + 1),
                  transform="translate(%d %d) rotate(%d)" % (x, y, r))
    body += g(stopwatch(d), id="watch", transform="translate(%d %d)" % WATCH)
    body += '<g id="barre" data-class="barre" transform="translate(480 108)"/>\n'
    for i, x in enumerate(COLS):
        body += '<g id="c%d" data-class="flipcard" transform="translate(%d %d)"/>\n' % (i + 1, x, ROW_Y)
    game_scene(49, body, d)


@artwork
def game49_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_pic_sea", "#45c6de", "#0d5c8a"))
    body += path("M-100 8 C-40 0 40 14 100 4 L100 52 Q100 70 82 70 L-82 70 Q-100 70 -100 52 Z", fill="#edd09a")
    # the ledge with three slots: the first filled, the others waiting
    body += rect(-88, -60, 176, 70, rx=12, fill=STONE_D, stroke=NAVY, sw=2.5)
    body += rect(-88, -60, 176, 52, rx=12, fill=STONE_L, stroke=NAVY, sw=2.5)
    s = 0.3
    for i, x in enumerate((-54, 0, 54)):
        body += g(hollow(d), transform="translate(%s -34) scale(%s)" % (f(x), f(s)))
        body += text(x, 6, str(i + 1), 14, fill=WHITE, stroke=NAVY, sw=4)
    body += g(card.card_face(d, 1), transform="translate(-54 -34) scale(%s)" % f(s))
    # the card on its way home, lifted, with the path it takes
    arc = "M36 26 C24 20 16 8 12 -18"
    body += path(arc, stroke=NAVY, sw=9) + path(arc, stroke=WHITE, sw=4)
    body += path(poly([(3, -16), (19, -19), (9, -31)]), fill=WHITE, stroke=NAVY, sw=2.5)
    body += circle(54, 36, 30, fill=YELLOW, opacity=0.35)
    body += g(card.card_shadow() + card.card_face(d, 2), transform="translate(54 34) rotate(-8) scale(%s)" % f(s * 1.1))
    # the hand dragging it
    hand = ("M0 0 C-2 -8 6 -10 8 -2 L10 6 C12 2 18 2 19 8 C21 4 27 5 27 11 C29 8 34 10 34 16 "
            "L34 26 C34 36 26 42 16 42 C6 42 0 36 -4 28 L-12 14 C-14 8 -8 5 -4 10 Z")
    body += path(hand, fill=WHITE, stroke=NAVY, sw=2.5, transform="translate(62 40) scale(0.62)")
    body += path(sparkle_path(-80, 20, 7), fill=YELLOW, stroke=NAVY, sw=1.2)
    body += path(sparkle_path(84, -6, 6), fill=YELLOW, stroke=NAVY, sw=1.2)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game49_picture", (-100, -70, 200, 140), body, d)
