# Micro-game 33, find the hidden jellyfish: the murky wreck-side scene, the magnifying
# window the player drags (the jellyfish show only through its glass), and the training
# card. The jellyfish are micro-game 4's.
import math
from common import *
from shapes import *
from games.game4 import jelly_whole, kelp, finger

LENS_R = 72                    # the glass at its first size
RIM = "#ffb238"
HANDLE = "#c0392b"
GLIMMER = 0.22                 # how much of a hidden jellyfish shows outside the glass


def magnifier(d, gid, r=LENS_R, glass=True):
    """The window: a glass ring with a handle, centred on the glass."""
    out = ""
    # the handle, down to the right
    a = math.radians(45)
    x0, y0 = (r + 6) * math.cos(a), (r + 6) * math.sin(a)
    x1, y1 = (r + 64) * math.cos(a), (r + 64) * math.sin(a)
    grip = "M%s %s L%s %s" % (f(x0), f(y0), f(x1), f(y1))
    out += path(grip, stroke=NAVY, sw=30, stroke_linecap="round")
    out += path(grip, stroke=HANDLE, sw=22, stroke_linecap="round")
    out += path("M%s %s L%s %s" % (f(x0 + 4), f(y0 - 4), f(x1 - 2), f(y1 - 8)), stroke=WHITE, sw=5,
                stroke_linecap="round", opacity=0.35)
    if glass:
        # the glass lights the water behind it a little; it also takes the presses
        out += circle(0, 0, r, fill=d.radial(gid, WHITE, "#bff3ff", cx=0.35, cy=0.3, r=0.75, o1=0.22, o2=0.06))
        out += path("M%s %s A%s %s 0 0 1 %s %s" % (f(-r * 0.72), f(-r * 0.18), f(r * 0.74), f(r * 0.74),
                                                    f(-r * 0.2), f(-r * 0.7)),
                    stroke=WHITE, sw=7, stroke_linecap="round", opacity=0.55)
    # the rim
    out += circle(0, 0, r + 6, stroke=NAVY, sw=19)
    out += circle(0, 0, r + 6, stroke=RIM, sw=11)
    out += path("M%s %s A%s %s 0 0 1 %s %s" % (f(-(r + 6) * 0.94), f(-(r + 6) * 0.34), f(r + 6), f(r + 6),
                                                f(-(r + 6) * 0.34), f(-(r + 6) * 0.94)),
                stroke=WHITE, sw=4, stroke_linecap="round", opacity=0.5)
    return out


# ---------------------------------------------------------------- the window
@artwork
def game33_masque_410():
    d = Defs()
    # `vue` only shapes what is seen of the hidden jellyfish (it is never drawn itself):
    # all of them through the glass, and a faint glimmer of each everywhere else;
    # `masque` is the glass the player sees and grabs, widened by each find; the
    # `meduse` at the middle marks the spot a jellyfish must be brought to
    body = g(rect(-1100, -800, 2200, 1600, fill=WHITE, fill_opacity=GLIMMER) + circle(0, 0, LENS_R, fill=WHITE),
             id="vue")
    body += g(magnifier(d, "g_glass"), id="masque")
    body += '<g id="meduse" data-class="game_4_cible" transform="scale(0.3)" opacity="0.45"/>\n'
    lib_doc("game33_masque_410", (-100, -100, 240, 240), body, d)


# ---------------------------------------------------------------- the scene
def wreck(x, y, col, op):
    """The far silhouette of a sunken ship, bow to the left."""
    hull = "M%s %s L%s %s C%s %s %s %s %s %s L%s %s Z" % (
        f(x - 230), f(y - 90), f(x + 200), f(y - 70), f(x + 210), f(y - 20), f(x + 190), f(y + 10),
        f(x + 150), f(y + 20), f(x - 170), f(y + 20))
    out = path(hull, fill=col, opacity=op)
    out += rect(x - 40, y - 210, 18, 130, fill=col, opacity=op)
    out += path("M%s %s L%s %s" % (f(x - 31), f(y - 200), f(x + 60), f(y - 130)), stroke=col, sw=5,
                stroke_opacity=op)
    for k in range(4):
        out += circle(x - 140 + k * 70, y - 40, 11, fill=darken(col, 0.25), opacity=op)
    return out


@artwork
def game33():
    d = Defs()
    body = ""
    body += sea_bg(d, "#1f7fa8", "#082f4f", gid="g_sea33")
    body += rays(d, xs=(200, 500, 820), op=0.12)
    body += wreck(500, 560, "#0f4a6e", 0.75)
    for (x, y, s, fl) in [(250, 210, 0.8, False), (700, 160, 0.7, True), (820, 300, 0.6, True)]:
        body += fish_sil(x, y, s, "#1b6a93", 0.6, fl)
    body += kelp(30, 640, 380, "#1f6b5e", 1, 5, 0.8) + kelp(930, 640, 400, "#1f6b5e", -1, 5, 0.8)
    body += bubbles_field([(60, 300, 8), (80, 262, 5), (902, 330, 9), (888, 292, 5)], op=0.5)
    body += sand(d, 590, "#b99a6a", "#8d7250")
    body += rock_sil(250, 616, 120, 36, "#5e4a42", 0.9) + rock_sil(720, 620, 100, 30, "#5e4a42", 0.9)
    # the playing pieces: the hidden jellyfish, the time bar on the sand, and the window
    body += g("", id="meds")
    body += '<g id="barre" data-class="barre" transform="translate(480 612)"/>\n'
    body += '<g id="masque" data-class="game33_masque_410" transform="translate(480 300)"/>\n'
    game_scene(33, body, d)


# ---------------------------------------------------------------- the training card
@artwork
def game33_picture():
    d = Defs()
    body = rect(-100, -70, 200, 140, rx=18, fill=d.linear("g_card", "#2a8cb8", "#0a3a5e"))
    body += path("M-100 44 C-60 36 -20 50 20 40 C60 32 80 44 100 38 L100 52 C100 62 92 70 82 70 L-82 70 "
                 "C-92 70 -100 62 -100 52 Z", fill="#b99a6a")
    body += bubbles_field([(-84, -40, 5), (-76, -54, 3), (86, 20, 4)], op=0.6)
    # a jellyfish seen bright through the glass, and a faint one still hidden
    body += g(jelly_whole(d, "g_hidden"), transform="translate(62 -36) scale(0.3)", opacity=0.3)
    body += g(jelly_whole(d, "g_seen"), transform="translate(-22 -6) scale(0.42)")
    body += g(magnifier(d, "g_glass", glass=True), transform="translate(-22 -6) scale(0.62)")
    body += finger(42, 42, rot=-25, s=0.42)
    body += rect(-100, -70, 200, 140, rx=18, stroke=NAVY, sw=4)
    lib_doc("game33_picture", (-100, -70, 200, 140), body, d)
