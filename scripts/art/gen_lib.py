import math, random
from common import *


def lib_doc(name, box, body, defs, frames=None):
    extra = ' data-class="%s"' % name
    if frames:
        extra += ' data-frames="%d"' % frames
    write("lib/%s.svg" % name, svg_doc(box, body, defs, extra))


# ---------------------------------------------------------------- heartclip
def heartclip():
    d = Defs()
    lib_doc("heartclip", (-30, -30, 60, 60), heart(0, 0, 21, sw=3.5), d)


# ---------------------------------------------------------------- clipPoints
def clipPoints():
    d = Defs()
    body = ""
    size = 40
    base = size * 0.36  # baseline below the centre so the digits sit on the origin
    for i, (dx, dy) in enumerate([(-2, 0), (2, 0), (0, -2), (0, 3)]):
        nm = "pts" if i == 0 else "pts%d" % (i + 1)
        body += text(dx, base + dy, "+100", size, fill=NAVY, stroke=NAVY, sw=7, id=nm, width=260)
    body += text(0, base, "+100", size, fill=YELLOW, stroke=NAVY, sw=3, id="pts5", width=260)
    lib_doc("clipPoints", (-130, -40, 260, 80), body, d)


# ---------------------------------------------------------------- progress
def progress():
    d = Defs()
    h = 20
    r = h / 2
    x0 = 78       # bar start
    W = 170       # bar length
    L = W - 2 * r
    body = ""
    # level badge
    body += rect(3, -19 + 4, 70, 38, rx=19, fill=NAVY, opacity=0.25)
    body += rect(0, -19, 70, 38, rx=19, fill=d.linear("g_badge", lighten(VIOLET, 0.25), VIOLET))
    body += rect(8, -15, 40, 9, rx=4.5, fill=WHITE, opacity=0.35)
    body += rect(0, -19, 70, 38, rx=19, stroke=NAVY, sw=3.5)
    body += text(17, 7, "Lv", 14, fill=YELLOW, stroke=NAVY, sw=4)
    body += text(49, 10, "1", 24, fill=NAVY, stroke=NAVY, sw=6, id="lvl", width=44)
    body += text(47, 8, "1", 24, fill=WHITE, stroke=NAVY, sw=4, id="lvl2", width=44)
    # track
    body += rect(x0 - 3, -r - 3, W + 6, h + 6, rx=r + 3, fill=NAVY, opacity=0.55)
    body += rect(x0, -r, W, h, rx=r, fill="#0d3557")
    # fill: left cap, stretchable body, right cap
    fill = ""
    col = GREEN_L
    fill += circle(x0 + r, 0, r, fill=col)
    fill += g(rect(0, -r, L, h, fill=col) + rect(0, -r + 3, L, 5, fill=WHITE, opacity=0.45)
              + rect(0, r - 6, L, 4, fill=darken(col, 0.15)), id="body", transform="translate(%s 0)" % f(x0 + r))
    fill += g(circle(0, 0, r, fill=col),
              id="capR", transform="translate(%s 0)" % f(x0 + r + L))
    fill += path("M%s -5 A7 7 0 0 1 %s -7" % (f(x0 + 4), f(x0 + 10)), stroke=WHITE, sw=3, opacity=0.5)
    body += g(fill, id="fill")
    body += rect(x0, -r, W, h, rx=r, stroke=NAVY, sw=3)
    # little bubbles on the track end (a goal marker: a star)
    body += path(rounded_star_path(x0 + W + 4, 0, 15, 7), fill=YELLOW, stroke=NAVY, sw=3)
    lib_doc("progress", (-4, -24, x0 + W + 28, 48), body, d, frames=101)


# ---------------------------------------------------------------- barre (time bar)
def barre():
    d = Defs()
    W, h = 300, 26
    x0 = -W / 2 + 20
    body = ""
    body += g(rect(x0 - 12, -h / 2 - 10, W + 24, h + 20, rx=(h + 20) / 2, fill=YELLOW, opacity=0.55), id="glow")
    body += rect(x0 - 4, -h / 2 - 4 + 4, W + 8, h + 8, rx=h / 2 + 4, fill=NAVY, opacity=0.3)
    body += rect(x0 - 4, -h / 2 - 4, W + 8, h + 8, rx=h / 2 + 4, fill=WHITE)
    body += rect(x0, -h / 2, W, h, rx=h / 2, fill="#0d3557")
    j = rect(0, -h / 2, W, h, rx=h / 2, fill=d.linear("g_jauge", "#b5f25a", GREEN))
    j += rect(10, -h / 2 + 4, W - 20, 6, rx=3, fill=WHITE, opacity=0.45)
    body += g(j, id="jauge", transform="translate(%s 0)" % f(x0))
    body += rect(x0 - 4, -h / 2 - 4, W + 8, h + 8, rx=h / 2 + 4, stroke=NAVY, sw=3.5)
    # clock
    clock = ""
    clock += circle(2, 3, 27, fill=NAVY, opacity=0.3)
    clock += rect(-7, -34, 14, 9, rx=3, fill=CORAL, stroke=NAVY, sw=3)
    clock += path("M18 -22 l8 -8", stroke=NAVY, sw=5)
    clock += shaded_ball(0, 0, 25, CORAL, d, "g_clock", sw=3.5)
    clock += circle(0, 0, 18, fill=WHITE, stroke=NAVY, sw=2.5)
    for k in range(12):
        a = math.radians(k * 30)
        r1 = 14 if k % 3 else 12
        clock += path("M%s %s L%s %s" % (f(r1 * math.sin(a)), f(-r1 * math.cos(a)), f(16 * math.sin(a)),
                                          f(-16 * math.cos(a))), stroke=NAVY, sw=2 if k % 3 else 2.5)
    clock += g(path("M0 3 L0 -13", stroke=CORAL, sw=3.5), id="aiguille")
    clock += circle(0, 0, 3.5, fill=NAVY)
    body += g(clock, id="horloge", transform="translate(%s 0)" % f(x0 - 14))
    lib_doc("barre", (-W / 2 - 40, -40, W + 80, 80), body, d, frames=30)


# ---------------------------------------------------------------- balloon
BALLOON = CORAL


def balloon_whole(d, col=BALLOON):
    out = ""
    # knot and tail (origin at the knot's bottom)
    out += path("M0 -2 C-6 8 6 14 -2 24", stroke=NAVY, sw=3)
    out += path("M-9 0 L0 -14 L9 0 C4 3 -4 3 -9 0 Z", fill=darken(col, 0.1), stroke=NAVY, sw=3)
    body = "M0 -14 C-30 -14 -62 -48 -62 -92 C-62 -132 -34 -158 0 -158 C34 -158 62 -132 62 -92 C62 -48 30 -14 0 -14 Z"
    out += path(body, fill=d.radial("g_ball_" + col[1:], lighten(col, 0.3), col, cx=0.38, cy=0.32, r=0.7))
    out += path("M48 -128 C64 -104 62 -70 44 -44 C30 -26 14 -18 2 -16 C22 -30 40 -52 46 -80 C50 -98 50 -114 48 -128 Z",
                fill=darken(col, 0.14))
    out += path(body, stroke=NAVY, sw=4)
    return out


def balloon_shine():
    out = ellipse(-28, -118, 14, 24, fill=WHITE, opacity=0.4, transform="rotate(28 -28 -118)")
    out += circle(-36, -88, 5, fill=WHITE, opacity=0.6)
    return out


def game_3_ballon():
    d = Defs()
    inner_whole = balloon_whole(d) + g(balloon_shine(), id="reflet")
    inner = g(inner_whole, data_state="1")
    inner += g('<g data-class="game_3_ballon_burst"/>\n', data_state="explose")
    st1 = g(g(inner, id="ball"), data_state="1")
    st2 = g('<g id="anim" data-class="game_3_ballon_burst"/>\n', data_state="2")
    st3 = g('<g data-class="game_3_ballon_burst"/>\n', data_state="explose")
    lib_doc("game_3_ballon", (-80, -180, 160, 210), st1 + st2 + st3, d)


def game_3_ballon_burst():
    d = Defs()
    col = BALLOON
    cy = -80
    body = ""
    body += g(path(star_path(0, cy, 95, 42, n=8, rot=-90), fill=YELLOW, stroke=NAVY, sw=4)
              + path(star_path(0, cy, 55, 26, n=8, rot=-68), fill=WHITE), id="flash")
    # rubber scraps flying out (final rest positions around the centre)
    random.seed(3)
    for i in range(8):
        a = math.radians(i * 45 + 20)
        dist = 66 + (i % 3) * 10
        x, y = dist * math.cos(a), cy + dist * math.sin(a)
        s = 0.9 + 0.25 * (i % 2)
        scrap = path("M-14 -4 L-4 -12 L2 -5 L12 -11 L14 2 L5 10 L-2 5 L-12 9 Z", fill=col, stroke=NAVY, sw=3)
        scrap += path("M-6 -6 L1 -2", stroke=WHITE, sw=2.5, opacity=0.6)
        body += g(scrap, id="f%d" % (i + 1), transform="translate(%s %s) rotate(%d) scale(%s)" % (
            f(x), f(y), i * 40, f(s)))
    # the knot stays where the balloon was tied
    body += path("M0 -2 C-6 8 6 14 -2 24", stroke=NAVY, sw=3)
    body += path("M-9 0 L0 -14 L9 0 C4 3 -4 3 -9 0 Z", fill=darken(col, 0.1), stroke=NAVY, sw=3)
    body += path("M-6 -13 L-10 -22 L-3 -18 L0 -26 L3 -18 L10 -22 L6 -13 Z", fill=col, stroke=NAVY, sw=2.5)
    lib_doc("game_3_ballon_burst", (-110, -190, 220, 230), body, d, frames=10)


# ---------------------------------------------------------------- pump
def game3_pompe():
    d = Defs()
    body = ""
    # ground shadow
    body += ellipse(6, 4, 92, 12, fill=NAVY, opacity=0.25)
    # piston: rod and T handle (behind the cylinder top)
    pis = ""
    pis += rect(-7, -262, 14, 110, fill="#b9c6d6", stroke=NAVY, sw=3)
    pis += rect(-4, -258, 4, 100, fill=WHITE, opacity=0.5)
    pis += rect(-68, -292, 136, 34, rx=17, fill=d.linear("g_handle", lighten(YELLOW, 0.3), YELLOW))
    pis += rect(40, -292, 28, 34, rx=14, fill=darken(YELLOW, 0.12))
    pis += rect(-58, -287, 70, 9, rx=4.5, fill=WHITE, opacity=0.45)
    pis += rect(-68, -292, 136, 34, rx=17, stroke=NAVY, sw=4)
    for gx in (-46, -30, 30, 46):
        pis += path("M%d -284 L%d -266" % (gx, gx), stroke=darken(YELLOW, 0.25), sw=3)
    body += g(pis, id="piston")
    # cylinder body (origin at the floor, so it squashes onto the foot)
    c = ""
    c += rect(-40, -200, 80, 186, rx=14, fill=d.linear("g_cyl", lighten(CORAL, 0.2), darken(CORAL, 0.05), x2=1, y2=0))
    c += rect(14, -196, 22, 178, rx=10, fill=darken(CORAL, 0.14))
    c += rect(-30, -190, 14, 150, rx=7, fill=WHITE, opacity=0.35)
    c += rect(-40, -200, 80, 186, rx=14, stroke=NAVY, sw=4)
    # bands and a star sticker
    c += rect(-46, -212, 92, 22, rx=8, fill=YELLOW, stroke=NAVY, sw=3.5)
    c += rect(-46, -60, 92, 16, rx=6, fill=YELLOW, stroke=NAVY, sw=3)
    c += path(rounded_star_path(0, -125, 22, 10), fill=YELLOW, stroke=NAVY, sw=3)
    body += g(c, id="corps")
    # foot and hose outlet
    body += rect(-84, -22, 168, 26, rx=13, fill=d.linear("g_foot", "#5a6f8f", "#3e4f6e"), stroke=NAVY, sw=4)
    body += rect(-74, -18, 60, 7, rx=3.5, fill=WHITE, opacity=0.3)
    body += rect(38, -46, 34, 22, rx=6, fill="#5a6f8f", stroke=NAVY, sw=3.5)
    # air puff at the outlet
    puff = circle(0, 0, 12, fill=WHITE, opacity=0.85, stroke=NAVY, sw=2.5) + circle(16, -8, 8, fill=WHITE,
                                                                                    opacity=0.85, stroke=NAVY, sw=2.5)
    puff += circle(-12, -12, 7, fill=WHITE, opacity=0.85, stroke=NAVY, sw=2.5)
    body += g(puff, id="souffle", transform="translate(92 -60)")
    lib_doc("game3_pompe", (-110, -310, 240, 330), body, d, frames=8)


# ---------------------------------------------------------------- ready
def party_text(s, size, face, sw, y, dx=5, dy=6):
    return (text(dx, y + dy, s, size, fill=NAVY, stroke=NAVY, sw=sw) +
            text(0, y, s, size, fill=face, stroke=NAVY, sw=sw))


def ready():
    d = Defs()
    body = ""
    burst = path(star_path(0, 0, 250, 160, n=14), fill=YELLOW, stroke=NAVY, sw=5)
    burst += path(star_path(0, 0, 190, 125, n=14, rot=-77), fill="#fff6c2")
    body += g(burst, id="eclat")
    # bubbles around the centre
    bub = ""
    for i in range(12):
        a = math.radians(i * 30 + 12)
        dist = 190 + (i % 3) * 28
        r = 12 + (i * 7) % 16
        bub += g(bubble(0, 0, r, 1.6), id="b%d" % (i + 1),
                 transform="translate(%s %s)" % (f(dist * math.cos(a) * 1.25), f(dist * math.sin(a) * 0.8)))
    body += g(bub, id="bulles")
    body += g(party_text("Ready?", 120, YELLOW, 14, 42, 6, 8), id="ready_txt")
    body += g(party_text("Go!", 170, GREEN_L, 16, 60, 7, 9), id="go_txt")
    lib_doc("ready", (-480, -320, 960, 640), body, d, frames=37)


# ---------------------------------------------------------------- rideaux
def curtain(d, side):
    """One curtain, 500 wide, drawn for the left side (x 0..500); mirrored for the right."""
    out = ""
    W, H = 520, 660
    out += rect(0, -10, W, H, fill="#2b8a47")
    n = 8
    fw = W / n
    fold = d.linear("g_fold", "#1f6e38", "#52c872", x1=0, y1=0, x2=1, y2=0)
    for i in range(n):
        x = i * fw
        out += path("M%s -10 L%s -10 C%s 200 %s 420 %s %s L%s %s C%s 420 %s 200 %s -10 Z" % (
            f(x), f(x + fw), f(x + fw + 6), f(x + fw - 4), f(x + fw), f(H - 30), f(x), f(H - 30), f(x - 4), f(x + 6),
            f(x)), fill=fold)
        out += path("M%s 0 C%s 200 %s 400 %s %s" % (f(x + fw * 0.7), f(x + fw * 0.75), f(x + fw * 0.6),
                                                   f(x + fw * 0.7), f(H - 40)), stroke=WHITE, sw=5, opacity=0.12)
    # scalloped hem with gold fringe
    hem = "M0 %s " % f(H - 40)
    for i in range(n):
        x = i * fw
        hem += "Q%s %s %s %s " % (f(x + fw / 2), f(H - 6), f(x + fw), f(H - 40))
    hem += "L%s %s L0 %s Z" % (f(W), f(H + 20), f(H + 20))
    out += path(hem, fill=YELLOW, stroke=NAVY, sw=3.5)
    out += path(hem.replace("Q", "Q").split("L")[0], stroke=darken(YELLOW, 0.2), sw=3, transform="translate(0 8)")
    # inner edge trim (where the two curtains meet), with pearls
    out += rect(W - 26, -10, 26, H - 20, fill=YELLOW)
    out += rect(W - 10, -10, 10, H - 20, fill=darken(YELLOW, 0.15))
    out += path("M%s -10 L%s %s" % (f(W - 26), f(W - 26), f(H - 30)), stroke=NAVY, sw=3.5)
    for k in range(12):
        out += circle(W - 13, 20 + k * 50, 6, fill=WHITE, stroke=NAVY, sw=2)
    out += path("M%s -10 L%s %s" % (f(W), f(W), f(H)), stroke=NAVY, sw=4)
    # gold sparkle dots on the velvet
    rnd = random.Random(7)
    for k in range(26):
        x = 20 + rnd.random() * (W - 80)
        y = 40 + rnd.random() * (H - 140)
        out += path(sparkle_path(x, y, 5 + rnd.random() * 4), fill=YELLOW, opacity=0.55)
    # a tassel hanging on the inner edge
    tx, ty = W - 40, 300
    out += path("M%s 60 L%s %s" % (f(tx), f(tx), f(ty)), stroke=NAVY, sw=7)
    out += path("M%s 60 L%s %s" % (f(tx), f(tx), f(ty)), stroke=YELLOW, sw=3.5)
    out += circle(tx, ty, 14, fill=YELLOW, stroke=NAVY, sw=3.5)
    out += path("M%s %s L%s %s L%s %s L%s %s Z" % (f(tx - 10), f(ty + 8), f(tx - 20), f(ty + 74), f(tx + 20),
                                                   f(ty + 74), f(tx + 10), f(ty + 8)), fill=YELLOW, stroke=NAVY, sw=3.5)
    for k in range(-2, 3):
        out += path("M%s %s L%s %s" % (f(tx + k * 6), f(ty + 26), f(tx + k * 8), f(ty + 70)),
                    stroke=darken(YELLOW, 0.25), sw=2.5)
    out += rect(tx - 13, ty + 12, 26, 8, rx=4, fill=CORAL, stroke=NAVY, sw=2.5)
    if side == "right":
        return g(out, transform="translate(0 0) scale(-1 1)")
    return out


def rideaux():
    d = Defs()
    body = ""
    body += g(curtain(d, "left"), id="gauche")
    body += g(curtain(d, "right"), id="droite", transform="translate(960 0)")
    # valance: swags across the top with pearls and tassels
    top = ""
    top += rect(-10, -40, 980, 70, fill="#236e3a")
    sw_n = 6
    w = 960 / sw_n
    for i in range(sw_n):
        x = i * w
        top += path("M%s 20 Q%s 110 %s 20 Z" % (f(x), f(x + w / 2), f(x + w)), fill=d.linear("g_swag", "#2f9a50", "#1f6634"),
                    stroke=NAVY, sw=3.5)
        top += path("M%s 26 Q%s 98 %s 26" % (f(x + 14), f(x + w / 2), f(x + w - 14)), stroke=YELLOW, sw=4)
        for k in range(5):
            t = (k + 1) / 6
            px = (1 - t) ** 2 * (x + 14) + 2 * (1 - t) * t * (x + w / 2) + t * t * (x + w - 14)
            py = (1 - t) ** 2 * 26 + 2 * (1 - t) * t * 98 + t * t * 26
            top += circle(px, py + 6, 4.5, fill=WHITE, stroke=NAVY, sw=1.5)
    top += rect(-10, -40, 980, 62, fill="#2b8a47")
    top += rect(-10, 14, 980, 10, fill=YELLOW, stroke=NAVY, sw=3)
    for i in range(sw_n + 1):
        x = i * w
        top += path("M%s 24 L%s 60" % (f(x), f(x)), stroke=NAVY, sw=3)
        top += circle(x, 28, 9, fill=YELLOW, stroke=NAVY, sw=3)
        top += path("M%s 56 L%s 82 L%s 82 L%s 56 Z" % (f(x - 6), f(x - 11), f(x + 11), f(x + 6)), fill=YELLOW,
                    stroke=NAVY, sw=3)
    body += g(top, id="haut")
    lib_doc("rideaux", (0, 0, 960, 640), body, d, frames=30)


# ---------------------------------------------------------------- coeur
def coeur():
    d = Defs()
    body = ""
    r = ""
    for k in range(12):
        a = k * 30
        r += path(poly([(0, 0), (230 * math.cos(math.radians(a - 7)), 230 * math.sin(math.radians(a - 7))),
                        (230 * math.cos(math.radians(a + 7)), 230 * math.sin(math.radians(a + 7)))]),
                  fill="#fff3b0" if k % 2 else WHITE, opacity=0.5)
    r += circle(0, 0, 170, fill=d.radial("g_glow", WHITE, "#fff3b0", o1=0.8, o2=0))
    body += g(r, id="rayons")
    body += g(heart(0, 0, 110, sw=6), id="heart")
    plus = rect(-70, -8 + 6, 140, 84, rx=42, fill=NAVY, opacity=0.3)
    plus += rect(-70, -8, 140, 84, rx=42, fill=YELLOW, stroke=NAVY, sw=5)
    plus += rect(-54, -1, 90, 14, rx=7, fill=WHITE, opacity=0.45)
    plus += text(0, 60, "+1", 72, fill=WHITE, stroke=NAVY, sw=12)
    body += g(plus, id="plus", transform="translate(0 104)")
    spots = [(-150, -90, 26), (150, -110, 22), (170, 40, 18), (-170, 60, 20), (-60, -160, 16), (80, 150, 18)]
    for i, (x, y, s) in enumerate(spots):
        body += g(path(sparkle_path(0, 0, s * 1.4), fill=YELLOW, stroke=NAVY, sw=3), id="s%d" % (i + 1),
                  transform="translate(%d %d)" % (x, y))
    lib_doc("coeur", (-240, -240, 480, 480), body, d, frames=30)


# ---------------------------------------------------------------- gametext (instruction panel)
def gametext():
    d = Defs()
    body = ""
    mx, my = 192, 382
    # reflet: a spotlight behind the mascot
    ref = ""
    for k in range(10):
        a = k * 36 + 8
        ref += path(poly([(0, 0), (260 * math.cos(math.radians(a - 8)), 260 * math.sin(math.radians(a - 8))),
                          (260 * math.cos(math.radians(a + 8)), 260 * math.sin(math.radians(a + 8)))]),
                    fill=YELLOW, opacity=0.28)
    ref += circle(0, 0, 170, fill=d.radial("g_spot", WHITE, YELLOW, o1=0.55, o2=0))
    for (x, y, s) in [(-130, -120, 16), (120, -150, 12), (140, 60, 14), (-150, 90, 10)]:
        ref += path(sparkle_path(x, y, s), fill=WHITE, stroke=NAVY, sw=2.5)
    body += g(ref, id="reflet", transform="translate(%d %d)" % (mx, my))
    body += g(mascot(d), id="mascot", transform="translate(%d %d) scale(1.15)" % (mx, my))
    # help bubble (speech bubble), origin at its centre
    bx, by = 586, 262
    W, H = 540, 456
    hb = ""
    x0, y0 = -W / 2, -H / 2
    bubble_path = ("M%s %s h%s a30 30 0 0 1 30 30 v%s a30 30 0 0 1 -30 30 h%s a30 30 0 0 1 -30 -30 v%s "
                   "l-74 34 l74 -94 v%s a30 30 0 0 1 30 -30 Z") % (
        f(x0 + 30), f(y0), f(W - 60), f(H - 60), f(-(W - 60)), f(-110), f(-(H - 60 - 110 - 60)))
    hb += path(bubble_path, fill=NAVY, opacity=0.22, transform="translate(7 10)")
    hb += path(bubble_path, fill=WHITE)
    hb += rect(x0 + 16, y0 + H - 34, W - 32, 20, rx=10, fill="#dfeef6", opacity=0.8)
    hb += path(bubble_path, stroke=NAVY, sw=4.5)
    # the instruction line: shadow copy (t1) and face (t2), one state per language
    # (the field is named by id in t2 and, as the name repeats, by data-name in t1)
    def line(name, fill, dx, dy, sw, by_id):
        states = ""
        for lang in ("fr", "en", "es", "cn"):
            states += g("", data_state=lang)
        states += text(dx, y0 + 78 + dy, "", 44, fill=fill, stroke=NAVY, sw=sw, width=W - 50,
                       height=120, multiline=True, **({"id": "txt"} if by_id else {"name": "txt"}))
        return g(states, id=name)
    hb += line("t1", NAVY, 3, 4, 10, False)
    hb += line("t2", WHITE, 0, 0, 10, True)
    # TV frame around the video holder
    vw, vh = 330, 210
    vx, vy = -vw / 2, y0 + 196
    tv = ""
    tv += rect(vx - 18 + 5, vy - 18 + 7, vw + 36, vh + 36, rx=26, fill=NAVY, opacity=0.25)
    tv += rect(vx - 18, vy - 18, vw + 36, vh + 36, rx=26, fill=d.linear("g_tv", lighten(VIOLET, 0.2), VIOLET))
    tv += rect(vx - 10, vy - 14, vw + 20, 10, rx=5, fill=WHITE, opacity=0.3)
    tv += rect(vx - 18, vy - 18, vw + 36, vh + 36, rx=26, stroke=NAVY, sw=4)
    tv += rect(vx, vy, vw, vh, rx=12, fill=d.linear("g_screen", "#2a9fc9", "#0b4f7c"))
    # a calm picture on the empty screen: bubbles and a play sign
    tv += path("M%s %s l120 0 l-40 %s Z" % (f(vx + 30), f(vy), f(vh)), fill=WHITE, opacity=0.08)
    for (x, y, r) in [(vx + 60, vy + 160, 14), (vx + 90, vy + 110, 8), (vx + 270, vy + 60, 11), (vx + 250, vy + 170, 6)]:
        tv += bubble(x, y, r, 1.2)
    tv += circle(0, vy + vh / 2, 38, fill=WHITE, opacity=0.25, stroke=WHITE, sw=4, stroke_opacity=0.6)
    tv += path(poly([(-12, vy + vh / 2 - 20), (22, vy + vh / 2), (-12, vy + vh / 2 + 20)]), fill=WHITE, opacity=0.7)
    tv += rect(vx, vy, vw, vh, rx=12, stroke=NAVY, sw=3)
    hb += tv
    hb += '<g id="help" transform="translate(%s %s)"/>\n' % (f(vx), f(vy))
    body += g(hb, id="bulle_help", transform="translate(%d %d)" % (bx, by))
    # advert slot
    pub1 = bubble(-40, 0, 10, 1.3) + bubble(-12, -14, 6, 1.3) + bubble(10, 4, 8, 1.3)
    sign = ""
    sign += rect(-48, -26 + 4, 96, 52, rx=14, fill=NAVY, opacity=0.25)
    sign += rect(-48, -26, 96, 52, rx=14, fill=YELLOW, stroke=NAVY, sw=3.5)
    sign += rect(-40, -21, 60, 8, rx=4, fill=WHITE, opacity=0.45)
    sign += text(0, 11, "AD", 30, fill=NAVY)
    body += g(g(pub1, data_state="1") + g(sign, data_state="2"), id="pub", transform="translate(600 560)")
    body += button("bt_pass", 850, 548, 58, "green", "arrow", d, icon_scale=0.5)
    lib_doc("gametext", (0, 0, 960, 640), body, d)


# ---------------------------------------------------------------- win overlay
def cup(d):
    out = ""
    gold, gold_d = "#ffc93c", "#e0a51e"
    # stars around (twinkle)
    for i, (x, y, s) in enumerate([(-78, -70, 18), (80, -86, 22), (70, 20, 14)]):
        out += g(path(sparkle_path(0, 0, s), fill=WHITE, stroke=NAVY, sw=2.5), id="s%d" % (i + 1),
                 transform="translate(%d %d)" % (x, y))
    # handles
    out += path("M-46 -52 C-86 -54 -86 -4 -36 -2", stroke=NAVY, sw=16)
    out += path("M-46 -52 C-86 -54 -86 -4 -36 -2", stroke=gold, sw=9)
    out += path("M46 -52 C86 -54 86 -4 36 -2", stroke=NAVY, sw=16)
    out += path("M46 -52 C86 -54 86 -4 36 -2", stroke=gold, sw=9)
    # bowl
    bowl = "M-54 -70 L54 -70 C54 -10 28 16 0 18 C-28 16 -54 -10 -54 -70 Z"
    out += path(bowl, fill=d.linear("g_gold", "#ffe27a", gold, x2=1, y2=0))
    out += path("M30 -70 L54 -70 C54 -10 28 16 0 18 C20 6 34 -20 30 -70 Z", fill=gold_d)
    out += path("M-40 -62 C-42 -34 -32 -12 -18 0", stroke=WHITE, sw=6, opacity=0.5)
    out += path(bowl, stroke=NAVY, sw=4)
    out += ellipse(0, -70, 54, 9, fill="#fff1b8", stroke=NAVY, sw=3.5)
    out += path(rounded_star_path(0, -30, 17, 8), fill=WHITE, stroke=NAVY, sw=2.5)
    # stem and base
    out += rect(-10, 16, 20, 22, fill=gold_d, stroke=NAVY, sw=3.5)
    out += rect(-36, 36, 72, 20, rx=6, fill=gold, stroke=NAVY, sw=4)
    out += rect(-28, 40, 30, 5, rx=2.5, fill=WHITE, opacity=0.5)
    out += rect(-46, 54, 92, 16, rx=6, fill="#9b5de5", stroke=NAVY, sw=4)
    return out


def ribbon(d, W=380):
    out = ""
    # tails
    for sx in (-1, 1):
        out += path("M%s -6 L%s -6 L%s 18 L%s 42 L%s 42 Z" % (f(sx * (W / 2 - 30)), f(sx * (W / 2 + 40)),
                                                             f(sx * (W / 2 + 22)), f(sx * (W / 2 + 40)),
                                                             f(sx * (W / 2 - 30))),
                    fill=darken(CORAL, 0.18), stroke=NAVY, sw=3.5)
    out += path("M%s -22 Q0 -44 %s -22 L%s 22 Q0 0 %s 22 Z" % (f(-W / 2), f(W / 2), f(W / 2), f(-W / 2)),
                fill=CORAL, stroke=NAVY, sw=4)
    out += path("M%s -16 Q0 -36 %s -16" % (f(-W / 2 + 14), f(W / 2 - 14)), stroke=WHITE, sw=4, opacity=0.45)
    for i, x in enumerate((-70, 0, 70)):
        s = 30 if x == 0 else 24
        y = -24 if x == 0 else -18
        out += g(path(rounded_star_path(0, 0, s, s * 0.48), fill=YELLOW, stroke=NAVY, sw=3.5) +
                 circle(-s * 0.25, -s * 0.25, s * 0.12, fill=WHITE, opacity=0.7),
                 id="e%d" % (i + 1), transform="translate(%d %d)" % (x, y))
    return out


CONF_COLORS = [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK, "#4fd1e8", ORANGE]


def confetti_group(prefix, spots):
    out = ""
    for i, (x, y) in enumerate(spots):
        col = CONF_COLORS[i % len(CONF_COLORS)]
        kind = i % 3
        if kind == 0:
            piece = rect(-8, -4, 16, 8, rx=2, fill=col, stroke=NAVY, sw=1.5)
        elif kind == 1:
            piece = circle(0, 0, 6, fill=col, stroke=NAVY, sw=1.5)
        else:
            piece = path("M-9 0 Q-4.5 -7 0 0 Q4.5 7 9 0", stroke=col, sw=4)
        out += g(piece, id="%s%d" % (prefix, i + 1), transform="translate(%d %d) rotate(%d) scale(1.5)" % (x, y, i * 37))
    return out


def overlay_buttons(d, y=520):
    return (button("bt_back", 390, y, 44, "violet", "list", d, icon_scale=0.48) +
            button("bt_reload", 570, y, 44, "orange", "reload", d, icon_scale=0.5) +
            button("bt_pass", 480, y, 52, "green", "arrow", d, icon_scale=0.5))


def winOverlay():
    d = Defs()
    cx, cy = 480, 300
    body = ""
    ray = ""
    for k in range(16):
        a = k * 22.5
        ray += path(poly([(0, 0), (420 * math.cos(math.radians(a - 6)), 420 * math.sin(math.radians(a - 6))),
                          (420 * math.cos(math.radians(a + 6)), 420 * math.sin(math.radians(a + 6)))]),
                    fill=WHITE, opacity=0.22)
    ray += circle(0, 0, 260, fill=d.radial("g_wglow", "#fffbe0", "#fffbe0", o1=0.75, o2=0))
    body += g(ray, id="rayons", transform="translate(%d %d)" % (cx, cy))
    W, H = 420, 230
    # the panel, with a soft party pattern so it never looks empty before the result shows
    fond = panel(-W / 2, -H / 2, W, H)
    fond += path(rounded_star_path(0, 4, 92, 48), fill="#fff3c4")
    fond += path(rounded_star_path(0, 4, 58, 30), fill="#ffe896")
    for i, (x, y) in enumerate([(-170, -70), (-120, 80), (150, -80), (175, 60), (-60, -88), (80, 92), (-180, 20),
                                (185, -10)]):
        col = CONF_COLORS[i % len(CONF_COLORS)]
        fond += circle(x, y, 5, fill=col, opacity=0.55) if i % 2 else rect(x - 6, y - 3, 12, 6, rx=2, fill=col,
                                                                            opacity=0.55,
                                                                            transform="rotate(%d %d %d)" % (i * 40, x, y))
    body += g(fond, id="fond", transform="translate(%d %d)" % (cx, cy))
    # result: points won and the best of this micro-game
    res = ""
    res += path(rounded_star_path(-150, -22, 26, 12), fill=YELLOW, stroke=NAVY, sw=3.5)
    res += text(-150, 28, "SCORE", 15, fill=NAVY)
    res += text(30, 6, "", 64, fill=YELLOW, stroke=NAVY, sw=11, id="sc", width=300)
    res += rect(-185, 44, 370, 52, rx=26, fill="#e7f6fb", stroke=NAVY, sw=3)
    mini = path("M-11 -10 L11 -10 C11 4 6 9 0 9 C-6 9 -11 4 -11 -10 Z", fill="#ffc93c", stroke=NAVY, sw=2.5)
    mini += rect(-8, 9, 16, 6, rx=2, fill="#ffc93c", stroke=NAVY, sw=2)
    res += g(mini, transform="translate(-150 68)")
    res += text(-105, 76, "BEST", 17, fill=NAVY)
    res += text(60, 81, "", 34, fill=VIOLET, id="rc", width=200)
    body += g(res, id="result", transform="translate(%d %d)" % (cx, cy))
    # training caption
    tr = ""
    tr += circle(0, -40, 42, fill="#e7f6fb", stroke=NAVY, sw=3.5)
    # stopwatch pictogram
    tr += rect(-7, -96, 14, 12, rx=3, fill=CORAL, stroke=NAVY, sw=3)
    tr += shaded_ball(0, -40, 34, "#4fd1e8", d, "g_watch", sw=3.5)
    tr += circle(0, -40, 24, fill=WHITE, stroke=NAVY, sw=2.5)
    tr += path("M0 -40 L0 -58 M0 -40 L12 -34", stroke=NAVY, sw=4)
    tr += text(3, 54, "Training", 46, fill=NAVY, stroke=NAVY, sw=10)
    tr += text(0, 50, "Training", 46, fill="#4fd1e8", stroke=NAVY, sw=8)
    body += g(tr, id="txt_train", transform="translate(%d %d)" % (cx, cy))
    body += g(ribbon(d), id="ruban", transform="translate(%d %d)" % (cx, cy - H / 2 - 6))
    body += g(cup(d), id="coupe", transform="translate(%d %d) rotate(10)" % (cx + 228, cy - 70))
    spots = [(150, 110), (260, 200), (190, 330), (120, 470), (300, 560), (660, 560), (820, 470), (780, 330),
             (870, 160), (720, 110), (560, 80), (400, 70), (90, 250), (900, 380)]
    body += g(confetti_group("c", spots), id="confettis")
    body += overlay_buttons(d)
    lib_doc("winOverlay", (0, 0, 960, 640), body, d, frames=50)


def loseOverlay():
    d = Defs()
    cx, cy = 480, 300
    body = ""
    # the sad bubble, before it bursts
    b = ""
    b += circle(0, 0, 110, fill=d.radial("g_sadb", "#d9f6ff", "#7fd6ef", cx=0.35, cy=0.3, r=0.75), opacity=0.9)
    b += path(crescent(0, 0, 110), fill="#5cbfdd", opacity=0.7)
    b += ellipse(-48, -52, 34, 20, fill=WHITE, opacity=0.6, transform="rotate(-35 -48 -52)")
    b += circle(0, 0, 110, stroke=NAVY, sw=4)
    for ex in (-36, 36):
        b += ellipse(ex, -8, 18, 21, fill=WHITE, stroke=NAVY, sw=3.5)
        b += circle(ex, -1, 9, fill=NAVY)
        b += circle(ex - 3, -5, 3, fill=WHITE)
        outer, inner = (ex - 16, ex + 12) if ex < 0 else (ex + 16, ex - 12)
        b += path("M%s -31 L%s -40" % (f(outer), f(inner)), stroke=NAVY, sw=4)
    b += path("M-24 44 C-10 30 10 30 24 44", stroke=NAVY, sw=4.5)
    b += path("M48 6 C40 22 48 30 54 30 C60 30 66 22 48 6 Z", fill="#4fd1e8", stroke=NAVY, sw=2.5)
    body += g(b, id="bulle", transform="translate(%d %d)" % (cx, cy))
    body += g(path(star_path(0, 0, 150, 70, n=10), fill=WHITE, opacity=0.9, stroke=NAVY, sw=4)
              + path(star_path(0, 0, 90, 45, n=10, rot=-72), fill="#bdefff"),
              id="pop", transform="translate(%d %d)" % (cx, cy))
    dro = ""
    for i in range(10):
        a = math.radians(i * 36 + 10)
        dist = 170 + (i % 3) * 30
        r = 12 + (i % 4) * 4
        drop = path("M0 %s C%s %s %s %s 0 %s C%s %s %s %s 0 %s Z" % (
            f(-r * 1.5), f(r), f(-r * 0.3), f(r), f(r), f(r), f(-r), f(r), f(-r), f(-r * 0.3), f(-r * 1.5)),
            fill="#7fd6ef", stroke=NAVY, sw=3)
        drop += ellipse(-r * 0.35, -r * 0.1, r * 0.22, r * 0.35, fill=WHITE, opacity=0.6)
        dro += g(drop, id="d%d" % (i + 1), transform="translate(%s %s)" % (f(dist * math.cos(a)), f(dist * math.sin(a) * 0.8)))
    body += g(dro, id="eclats", transform="translate(%d %d)" % (cx, cy))
    # the panel: "Oops!" with the sad octopus
    W, H = 440, 240
    pn = panel(-W / 2, -H / 2, W, H)
    pn += g(mascot(d, "sad"), transform="translate(-120 20) scale(0.62)")
    pn += text(74, 10, "Oops!", 80, fill=NAVY, stroke=NAVY, sw=12)
    pn += text(70, 5, "Oops!", 80, fill=CORAL, stroke=NAVY, sw=10)
    # the popped bubble's drops on the panel
    pn += circle(150, 60, 9, fill="#7fd6ef", stroke=NAVY, sw=2.5)
    pn += circle(176, 44, 6, fill="#7fd6ef", stroke=NAVY, sw=2)
    body += g(pn, id="fond", transform="translate(%d %d)" % (cx, cy))
    body += overlay_buttons(d)
    lib_doc("loseOverlay", (0, 0, 960, 640), body, d, frames=40)


ALL = [heartclip, clipPoints, progress, barre, game_3_ballon, game_3_ballon_burst, game3_pompe, ready, rideaux,
       coeur, gametext, winOverlay, loseOverlay]

if __name__ == "__main__":
    for fn in ALL:
        fn()
    print("ok")
