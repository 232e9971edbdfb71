# Micro-game 7, swim against the current: the channel where the current runs towards the
# big fish's lair, the little swimmer, the big fish waiting and eating, the current's
# streaks, and the training card.
import math
from common import *
from shapes import *

SWIM = YELLOW                  # the little swimmer
SWIM_FIN = ORANGE
HAT = PINK
FISH = "#7b4fd0"               # the big fish, a deep violet
FISH_LIGHT = "#a98af0"
FISH_BELLY = "#c9b6f7"
THROAT = "#3d0f2e"
TONGUE = "#e0507f"
LAIR = "#0b3a5c"

Y = 390                        # the row both fish swim on
START_X = 900                  # where the swimmer's nose starts
SWIM_SCALE = 1.25              # how big he is shown
FISH_X = -60                   # the corner of the big fish's mouth, beyond the edge

# The big fish's head is a big circle cut by the mouth; the lips run from the corner
# (its origin) to their tips, so that all the water before the lair is its open mouth.
HEAD_C, HEAD_R = (-30, -10), 278
UPPER_TIP = (230, -110)
LOWER_TIP = (224, 100)
EYE = (130, -150)


# ---------------------------------------------------------------- the little swimmer
# Origin at the tip of his nose, so that he stays whole on the stage at the rightmost
# place strokes take him; he faces right, into the current.

def swimmer_tail(d):
    t = "M0 0 C-10 -10 -22 -26 -34 -28 C-30 -12 -30 12 -34 28 C-22 26 -10 10 0 0 Z"
    out = path(t, fill=d.linear("g_tail", lighten(SWIM_FIN, 0.25), SWIM_FIN, x1=1, y1=0, x2=0, y2=0))
    out += path("M-6 0 L-26 -16 M-6 0 L-27 0 M-6 0 L-26 16", stroke=darken(SWIM_FIN, 0.2), sw=2.5)
    out += path(t, stroke=NAVY, sw=3.5)
    return out


def swimmer_fin():
    fin = "M0 0 C-6 8 -20 16 -30 14 C-26 6 -16 -2 0 0 Z"
    return path(fin, fill=SWIM_FIN, stroke=NAVY, sw=3)


def swimmer_hat():
    """A little party cone blown back by the current; origin at its brim."""
    out = path("M-12 0 L-20 -34 L12 0 C4 3 -6 3 -12 0 Z", fill=HAT)
    out += path("M-15 -14 L-17 -22 C-10 -20 -4 -16 2 -10 L6 -5 C-2 -9 -8 -12 -15 -14 Z", fill=YELLOW)
    out += path("M-12 0 L-20 -34 L12 0 C4 3 -6 3 -12 0 Z", stroke=NAVY, sw=3)
    out += circle(-20, -36, 6, fill=YELLOW, stroke=NAVY, sw=2.5)
    out += circle(-22, -38, 2, fill=WHITE, opacity=0.8)
    return out


def swimmer_body(d, gid="g_swim"):
    body = "M-2 2 C-2 -18 -18 -30 -40 -30 C-62 -30 -76 -16 -76 0 C-76 16 -62 30 -40 30 C-18 30 -2 20 -2 2 Z"
    out = path(body, fill=d.radial(gid, lighten(SWIM, 0.45), SWIM, cx=0.4, cy=0.3, r=0.75))
    out += path("M-70 10 C-60 26 -30 32 -12 20 C-20 30 -50 34 -66 22 Z", fill=darken(SWIM, 0.14))
    out += path("M-74 4 C-62 24 -28 28 -8 14 C-10 24 -26 30 -40 30 C-58 30 -72 20 -74 4 Z",
                fill=lighten(SWIM, 0.55), opacity=0.8)
    out += ellipse(-52, -16, 12, 6, fill=WHITE, opacity=0.45, transform="rotate(-20 -52 -16)")
    # two soft stripes, so a stroke reads as the whole body working
    out += path("M-48 -28 C-54 -12 -54 10 -48 28", stroke=darken(SWIM, 0.1), sw=4, opacity=0.7)
    out += path("M-60 -24 C-65 -10 -65 8 -60 24", stroke=darken(SWIM, 0.1), sw=3, opacity=0.6)
    out += path(body, stroke=NAVY, sw=3.5)
    # eye looking ahead, a determined brow
    out += ellipse(-20, -8, 10, 11, fill=WHITE, stroke=NAVY, sw=3)
    out += circle(-16, -7, 5.5, fill=NAVY)
    out += circle(-17.5, -9.5, 2, fill=WHITE)
    out += path("M-31 -22 L-10 -17", stroke=NAVY, sw=3.5)
    # puffing mouth, blushing cheek
    out += ellipse(-6, 10, 4, 4.5, fill="#b8324f", stroke=NAVY, sw=2.5)
    out += ellipse(-24, 10, 6, 3.5, fill=PINK, opacity=0.5)
    return out


def swimmer_whole(d, gid="g_swim"):
    """The swimmer as one static picture (the big fish's mouthful, the training card)."""
    out = g(swimmer_tail(d), transform="translate(-72 0)")
    out += path("M-32 -28 C-34 -40 -44 -46 -56 -42 C-52 -36 -50 -32 -50 -28 Z", fill=SWIM_FIN, stroke=NAVY, sw=3)
    out += swimmer_body(d, gid)
    out += g(swimmer_fin(), transform="translate(-36 10)")
    out += g(swimmer_hat(), transform="translate(-38 -26) rotate(-18)")
    return out


def effort_drop():
    return path("M0 -8 C4 -2 6 2 6 5 C6 9 -6 9 -6 5 C-6 2 -4 -2 0 -8 Z", fill="#b9ecfa", stroke=NAVY, sw=2)


@artwork
def game7_swimmer():
    d = Defs()
    body = ""
    # the bubbles he leaves behind, drifting off with the current
    for i, (x, y, r) in enumerate([(-96, -6, 5), (-106, 8, 3.5), (-116, -12, 4)]):
        body += g(bubble(0, 0, r), id="b%d" % (i + 1), transform="translate(%s %s)" % (f(x), f(y)))
    body += g(swimmer_tail(d), id="tail", transform="translate(-72 0)")
    body += g(path("M0 0 C-2 -12 -12 -18 -24 -14 C-20 -8 -18 -4 -18 0 Z", fill=SWIM_FIN, stroke=NAVY, sw=3),
              id="dorsal", transform="translate(-32 -28)")
    body += g(swimmer_body(d), id="corps")
    body += g(swimmer_fin(), id="fin", transform="translate(-36 10)")
    body += g(swimmer_hat(), id="hat", transform="translate(-38 -26) rotate(-18)")
    body += g(effort_drop(), id="drop", transform="translate(-10 -32)")
    lib_doc("game7_swimmer", (-130, -70, 140, 110), body, d, frames=12)


# ---------------------------------------------------------------- the big fish
# Origin at the corner of the mouth; the head comes in from beyond the left edge.

def head_point(deg):
    a = math.radians(deg)
    return HEAD_C[0] + HEAD_R * math.cos(a), HEAD_C[1] + HEAD_R * math.sin(a)


def lip_angle(tip):
    return math.degrees(math.atan2(tip[1], tip[0]))


def arc_to(deg, sweep):
    x, y = head_point(deg)
    return "A%s %s 0 0 %d %s %s" % (f(HEAD_R), f(HEAD_R), sweep, f(x), f(y))


def tooth(x, y, ang, s=1.0):
    """A white fang on the lip at (x, y), pointing `ang` degrees."""
    t = "M-7 0 L0 16 L7 0 Z"
    return path(t, fill=WHITE, stroke=NAVY, sw=2.5,
                transform="translate(%s %s) rotate(%s) scale(%s)" % (f(x), f(y), f(ang - 90), f(s)))


def lip_teeth(tip, upper):
    out = ""
    ang = lip_angle(tip)
    inward = ang + (90 if upper else -90)
    for k, t in enumerate((0.3, 0.5, 0.7, 0.88)):
        x, y = tip[0] * t, tip[1] * t
        out += tooth(x, y, inward, 0.8 + 0.25 * (k % 2))
    return out


def fish_throat(d):
    """The inside of the mouth: exactly the gape between the lips, so the jaws may close
    over it but never open past it."""
    ux, uy = UPPER_TIP[0] - 4, UPPER_TIP[1] + 4
    lx, ly = LOWER_TIP[0] - 4, LOWER_TIP[1] - 4
    out = path("M-10 0 L%s %s Q%s 0 %s %s Z" % (f(ux), f(uy), f((ux + lx) / 2 - 16), f(lx), f(ly)),
               fill=d.radial("g_throat", "#15040f", THROAT, cx=0.3, cy=0.5, r=0.7))
    out += path("M40 40 C100 28 160 40 200 58 C170 76 100 78 40 64 Z", fill=TONGUE)
    out += path("M70 54 C110 46 150 50 180 60", stroke=darken(TONGUE, 0.25), sw=3.5)
    return out


def lip(tip, sign):
    """The thick light lip from the corner to its tip."""
    dd = "M2 %s L%s %s" % (f(-2 * sign), f(tip[0] - 2), f(tip[1] + 4 * sign))
    return path(dd, stroke=NAVY, sw=18) + path(dd, stroke=FISH_BELLY, sw=10)


def fish_upper(d, gid="g_fish"):
    shape = "M0 0 L%s %s %s L-320 -6 L-320 0 Z" % (f(UPPER_TIP[0]), f(UPPER_TIP[1]), arc_to(182, 0))
    out = path(shape, fill=d.radial(gid, FISH_LIGHT, FISH, cx=0.8, cy=0.3, r=0.6))
    # highlight on the brow, spots, the gill
    out += ellipse(100, -228, 50, 14, fill=WHITE, opacity=0.3, transform="rotate(22 100 -228)")
    for (x, y, r) in [(196, -160, 8), (212, -132, 5), (70, -200, 7), (180, -196, 4.5)]:
        out += circle(x, y, r, fill=darken(FISH, 0.14))
    out += path("M64 -236 C84 -180 84 -110 70 -50", stroke=darken(FISH, 0.25), sw=6)
    out += path("M40 -226 C58 -176 58 -120 46 -70", stroke=darken(FISH, 0.25), sw=4)
    out += lip(UPPER_TIP, 1)
    out += lip_teeth(UPPER_TIP, True)
    out += path(shape, stroke=NAVY, sw=4.5)
    return out


def fish_lower(d, gid="g_jaw"):
    shape = "M0 0 L%s %s %s L-320 6 Z" % (f(LOWER_TIP[0]), f(LOWER_TIP[1]), arc_to(178, 1))
    out = path(shape, fill=d.radial(gid, FISH_BELLY, FISH, cx=0.85, cy=0.15, r=0.8))
    # shadow on the lower right of the chin
    out += path("M220 130 C196 190 150 230 80 262 C140 210 190 170 220 130 Z", fill=darken(FISH, 0.16))
    out += lip(LOWER_TIP, -1)
    out += lip_teeth(LOWER_TIP, False)
    out += path(shape, stroke=NAVY, sw=4.5)
    return out


def fish_eye(kind):
    """The eye on the head: greedy and wide, or shut with delight."""
    out = ""
    if kind == "open":
        out += ellipse(0, 0, 32, 34, fill=WHITE, stroke=NAVY, sw=4)
        out += g(circle(0, 0, 16, fill=NAVY) + circle(-5, -6, 5.5, fill=WHITE), id="pupil",
                 transform="translate(10 6)")
        out += path("M-38 -42 C-16 -32 10 -30 38 -18", stroke=NAVY, sw=8)  # the greedy brow
    else:
        out += ellipse(0, 0, 32, 34, fill=FISH_LIGHT, opacity=0.6)
        out += path("M-24 4 C-12 -14 12 -14 24 4", stroke=NAVY, sw=6)
        out += path("M-36 -38 C-14 -42 10 -42 36 -32", stroke=NAVY, sw=7)
    return out


def fish_fins(d):
    """The spines along the top of the head."""
    out = ""
    for (deg, h) in [(-64, 38), (-52, 46), (-40, 38)]:
        x, y = head_point(deg)
        a = math.radians(deg)
        tx, ty = x + h * math.cos(a) - 12, y + h * math.sin(a)
        b = math.radians(deg + 90)
        w = 16
        out += path("M%s %s L%s %s L%s %s Z" % (f(x - w * math.cos(b)), f(y - w * math.sin(b)), f(tx), f(ty),
                                                 f(x + w * math.cos(b)), f(y + w * math.sin(b))),
                    fill=CORAL, stroke=NAVY, sw=3.5)
    return out


def fish_side_fin():
    fin = "M0 0 C30 10 56 34 60 64 C40 58 20 50 0 30 Z"
    return path(fin, fill=CORAL, stroke=NAVY, sw=3.5) + path("M6 10 C24 20 40 36 48 54", stroke=darken(CORAL, 0.2),
                                                             sw=2.5)


def fish_parts(d, meal=""):
    """Every posed part of the big fish, back to front. The swimmer is caught in front of
    the throat and behind the jaws."""
    out = g(fish_fins(d), id="dorsal")
    out += g(fish_throat(d), id="throat")
    if meal:
        out += g(meal, id="meal")
    out += g(fish_lower(d), id="lower")
    out += g(fish_side_fin(), id="sidefin", transform="translate(96 176)")
    upper = fish_upper(d)
    upper += g(fish_eye("open"), id="eye", transform="translate(%s %s)" % EYE)
    upper += g(fish_eye("shut"), id="happy", transform="translate(%s %s)" % EYE)
    out += g(upper, id="upper")
    return out


@artwork
def game7_bigfish():
    d = Defs()
    body = fish_parts(d)
    # a drop of drool at the lower lip
    body += g(path("M0 0 C6 8 6 16 0 18 C-6 16 -6 8 0 0 Z", fill="#b9ecfa", stroke=NAVY, sw=2.5), id="drool",
              transform="translate(196 92)")
    lib_doc("game7_bigfish", (-320, -330, 600, 660), body, d, frames=60)


MEAL_X = 46   # the swimmer's nose in the eating animation: where the fish gets him


@artwork
def BigFish2():
    d = Defs()
    # the swimmer as he is caught, then the chomp, the burp and the party hat it blows out
    meal = g(swimmer_whole(d, "g_meal") + g(effort_drop(), transform="translate(-2 -34)"),
             transform="translate(%s 0) scale(%s)" % (f(MEAL_X - FISH_X), f(SWIM_SCALE)))
    body = fish_parts(d, meal)
    body += g(path(star_path(0, 0, 58, 28, n=9, rot=-90), fill=YELLOW, stroke=NAVY, sw=3.5)
              + path(star_path(0, 0, 32, 16, n=9, rot=-70), fill=WHITE), id="chomp", transform="translate(200 0)")
    burp = circle(0, 0, 44, fill=WHITE, fill_opacity=0.25, stroke=NAVY, sw=3.5)
    burp += circle(0, 0, 38, stroke=WHITE, sw=3, opacity=0.7)
    burp += ellipse(-16, -18, 14, 8, fill=WHITE, opacity=0.7, transform="rotate(-35 -16 -18)")
    for (x, y, r) in [(40, 34, 10), (54, 8, 6), (-30, 42, 7)]:
        burp += circle(x, y, r, fill=WHITE, fill_opacity=0.25, stroke=NAVY, sw=2.5)
    body += g(burp, id="burp", transform="translate(236 -20)")
    body += g(swimmer_hat(), id="hat", transform="translate(210 -6) scale(1.5)")
    lib_doc("BigFish2", (-320, -330, 700, 660), body, d, frames=42)


def card_fish(d, x_cut):
    """The big fish's head for the training card, cut off flat at local x = x_cut (the
    card's edge) instead of running off a stage."""
    def at_x(upper):
        dy = math.sqrt(HEAD_R ** 2 - (x_cut - HEAD_C[0]) ** 2)
        return x_cut, HEAD_C[1] - dy if upper else HEAD_C[1] + dy
    ux, uy = at_x(True)
    lx, ly = at_x(False)
    # where each lip meets the cut
    uc = UPPER_TIP[1] * x_cut / UPPER_TIP[0]
    lc = LOWER_TIP[1] * x_cut / LOWER_TIP[0]
    out = path("M%s %s L%s %s Q%s 0 %s %s L%s %s Z" % (f(x_cut), f(uc), f(UPPER_TIP[0]), f(UPPER_TIP[1]),
                                                       f(UPPER_TIP[0] + 14), f(LOWER_TIP[0]), f(LOWER_TIP[1]),
                                                       f(x_cut), f(lc)), fill=THROAT)
    out += path("M%s 40 C100 28 160 40 200 58 C170 76 100 78 %s 64 Z" % (f(x_cut + 4), f(x_cut + 4)), fill=TONGUE)
    low = "M%s %s L%s %s A%s %s 0 0 1 %s %s Z" % (f(x_cut), f(lc), f(LOWER_TIP[0]), f(LOWER_TIP[1]), f(HEAD_R),
                                                  f(HEAD_R), f(lx), f(ly))
    out += path(low, fill=d.radial("g_cjaw", FISH_BELLY, FISH, cx=0.7, cy=0.2, r=0.8), stroke=NAVY, sw=8)
    out += lip_teeth(LOWER_TIP, False)
    up = "M%s %s L%s %s A%s %s 0 0 0 %s %s Z" % (f(x_cut), f(uc), f(UPPER_TIP[0]), f(UPPER_TIP[1]), f(HEAD_R),
                                                 f(HEAD_R), f(ux), f(uy))
    out += path(up, fill=d.radial("g_chead", FISH_LIGHT, FISH, cx=0.75, cy=0.3, r=0.7), stroke=NAVY, sw=8)
    out += lip_teeth(UPPER_TIP, True)
    out += g(fish_eye("open"), transform="translate(%s %s)" % EYE)
    return out


# ---------------------------------------------------------------- the current's streaks
@artwork
def game_7vent():
    d = Defs()
    # a streak of water running left, curling at its head
    s1 = "M70 0 C40 -8 10 8 -20 0 C-40 -6 -56 -4 -62 -14 C-66 -22 -56 -28 -50 -20"
    s2 = "M56 22 C30 16 6 28 -24 22"
    body = path(s1, stroke=WHITE, sw=6, opacity=0.55, id="s1")
    body += path(s2, stroke=WHITE, sw=4, opacity=0.4, id="s2")
    body = g(body, id="streak")
    lib_doc("game_7vent", (-80, -40, 160, 80), body, d, frames=30)


# ---------------------------------------------------------------- the scene
def bent_weed(x, y, h, col, op, lean=1.0):
    """Seaweed combed towards the fish by the current."""
    tip = x - 70 * lean
    dd = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        f(x - 10), f(y), f(x - 8), f(y - h * 0.45), f(x - 40 * lean), f(y - h * 0.8), f(tip), f(y - h),
        f(x - 30 * lean), f(y - h * 0.72), f(x + 12), f(y - h * 0.45), f(x + 12), f(y))
    return path(dd, fill=col, opacity=op)


def lair(d):
    """The dark rocks of the big fish's lair along the left edge."""
    out = path("M0 80 C60 90 120 120 150 170 C180 220 170 260 200 300 C150 300 120 280 80 282 "
               "C60 330 70 470 110 520 C150 560 210 570 240 640 L0 640 Z", fill=LAIR, opacity=0.9)
    out += path("M0 80 C60 90 120 120 150 170 C180 220 170 260 200 300", stroke="#1f5f86", sw=6, opacity=0.8)
    # a few bones of earlier meals: it is a hungry fish
    for (x, y, rot) in [(150, 600, -18), (60, 560, 30)]:
        bone = path("M-18 0 L18 0", stroke="#d7e3ea", sw=6) + circle(-20, -3, 4, fill="#d7e3ea") + \
            circle(-20, 3, 4, fill="#d7e3ea") + circle(20, -3, 4, fill="#d7e3ea") + circle(20, 3, 4, fill="#d7e3ea")
        out += g(bone, transform="translate(%s %s) rotate(%s)" % (f(x), f(y), f(rot)), opacity=0.7)
    return out


def party_corner():
    """The party the swimmer heads for, up in the right corner."""
    out = bunting(560, 150, 960, 132, 20, 8, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK, "#4fd1e8"], size=22)
    for (x, y, col) in [(890, 240, CORAL), (930, 270, YELLOW), (860, 280, VIOLET_L)]:
        out += path("M%s %s C%s %s %s %s %s %s" % (f(x), f(y + 34), f(x - 8), f(y + 80), f(x + 10), f(y + 120),
                                                  f(900), f(600)), stroke=NAVY, sw=2, opacity=0.6)
        out += ellipse(x, y, 24, 30, fill=col, opacity=0.85)
        out += ellipse(x - 8, y - 10, 6, 10, fill=WHITE, opacity=0.4, transform="rotate(24 %s %s)" % (f(x - 8),
                                                                                                       f(y - 10)))
    return out


VENTS = [(320, 200), (600, 180), (800, 300), (230, 300), (460, 280), (420, 470), (660, 510), (840, 470),
         (560, 390), (300, 540), (700, 400)]


@artwork
def game7():
    d = Defs()
    body = ""
    body += sea_bg(d, "#3cc0e0", "#0d5f90", gid="g_sea7")
    body += rays(d, xs=(380, 620, 860), op=0.2)
    # the channel's far walls, muted
    far = "#2585b3"
    body += path("M200 470 C300 430 380 460 460 440 C560 414 640 450 740 430 C820 414 900 440 960 420 "
                 "L960 640 L200 640 Z", fill=far, opacity=0.55)
    for (x, y, s, fl) in [(520, 240, 0.8, True), (548, 262, 0.6, True), (700, 210, 0.7, True)]:
        body += fish_sil(x, y, s, "#2b8cb9", 0.7, fl)
    body += party_corner()
    body += sand(d, 590, "#f0cf92", "#cf9d62")
    body += rock_sil(420, 612, 110, 36, "#8d6e63", 0.9) + rock_sil(760, 618, 90, 30, "#8d6e63", 0.9)
    for (x, h, col, lean) in [(300, 150, "#3aa655", 1.0), (330, 110, "#8ae234", 0.8), (560, 130, "#3aa655", 0.9),
                              (600, 96, "#8ae234", 0.7), (820, 160, "#3aa655", 1.1), (850, 110, "#8ae234", 0.8)]:
        body += bent_weed(x, 620, h, col, 0.85, lean)
    body += bubbles_field([(250, 380, 6), (380, 240, 5), (640, 300, 7), (760, 560, 5)], op=0.7)
    body += lair(d)
    # the current's streaks, out of step with one another
    for i, (x, y) in enumerate(VENTS):
        body += '<g id="vent%d" data-class="game_7vent" transform="translate(%s %s)"/>\n' % (i + 1, f(x), f(y))
    # the playing pieces
    body += '<g id="bigfish" data-class="game7_bigfish" transform="translate(%s %s)"/>\n' % (f(FISH_X), f(Y))
    body += '<g id="lose_mc" data-class="BigFish2" transform="translate(%s %s)"/>\n' % (f(FISH_X), f(Y))
    body += '<g id="perso" data-class="game7_swimmer" transform="translate(%s %s) scale(%s)"/>\n' % (
        f(START_X), f(Y), f(SWIM_SCALE))
    body += '<g id="barre" data-class="barre" transform="translate(480 110)"/>\n'
    body += rect(0, 140, 960, 500, fill=WHITE, fill_opacity=0, id="zone")
    game_scene(7, body, d)


# ---------------------------------------------------------------- the training card
def tap_marks(x, y, s=1.0):
    out = ""
    for k, (a, r) in enumerate([(-60, 16), (-20, 18), (20, 16)]):
        rad = math.radians(a - 90)
        x1, y1 = x + r * s * math.cos(rad), y + r * s * math.sin(rad)
        x2, y2 = x + (r + 10) * s * math.cos(rad), y + (r + 10) * s * math.sin(rad)
        out += path("M%s %s L%s %s" % (f(x1), f(y1), f(x2), f(y2)), stroke=WHITE, sw=3.5 * s)
    return out


def pointing_hand(s):
    hand = path("M-7 0 L-7 -40 C-7 -50 7 -50 7 -40 L7 -12 C11 -19 24 -18 24 -9 C28 -14 39 -12 39 -3 "
                "C43 -7 52 -5 52 4 L52 20 C52 40 38 52 20 52 L8 52 C-3 52 -9 45 -15 35 L-28 13 "
                "C-33 4 -22 -4 -15 4 Z", fill=WHITE, stroke=NAVY, sw=4)
    hand += path("M24 -9 L24 9 M39 -3 L39 11", stroke=NAVY, sw=3)
    return g(hand, transform="scale(%s)" % f(s))


@artwork
def game7_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_card", "#4fc3e2", "#0f6a9c"))
    body += path("M-100 44 C-60 36 -20 50 20 42 C60 34 80 44 100 38 L100 52 C100 62 92 70 82 70 L-82 70 "
                 "C-92 70 -100 62 -100 52 Z", fill="#f0cf92")
    for (x, y) in [(4, -46), (30, 24), (-20, 40), (70, -54), (-30, -10)]:
        body += g(path("M30 0 C16 -4 4 4 -10 0 C-18 -3 -24 -2 -27 -8 C-29 -12 -24 -15 -21 -11", stroke=WHITE,
                       sw=3.5, opacity=0.6), transform="translate(%s %s)" % (f(x), f(y)))
    # the big fish's mouth coming in from the left, the swimmer fleeing to the right
    # the mouth's corner beyond the card's edge, its head cut off there
    body += g(card_fish(d, (-100 + 116) / 0.22), transform="translate(-116 4) scale(0.22)")
    body += g(swimmer_whole(d, "g_card_swim"), transform="translate(66 -6) scale(0.62)")
    body += g(effort_drop(), transform="translate(66 -30) scale(0.7)")
    body += tap_marks(62, 30, 0.8)
    body += g(pointing_hand(0.5), transform="translate(62 36)")
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game7_picture", (-100, -70, 200, 140), body, d)
