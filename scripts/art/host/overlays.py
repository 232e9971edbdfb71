# The host's library views around every micro-game: the ready animation, the curtains,
# the instruction panel and the win and loss overlays.
import math, random
from common import *
from shapes import *
from host.ui import caption, caption_doc, CAPTIONS


# ---------------------------------------------------------------- ready
def party_text(s, size, face, sw, y, dx=5, dy=6):
    return (text(dx, y + dy, s, size, fill=NAVY, stroke=NAVY, sw=sw) +
            text(0, y, s, size, fill=face, stroke=NAVY, sw=sw))


@artwork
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


@artwork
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


# ---------------------------------------------------------------- gametext (instruction panel)
# The tutorial video's picture, in stage units: the stage (3:2) drawn small
# (scripts/gen-videos films at this size).
VIDEO_W, VIDEO_H = 330, 220


@artwork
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
    # the instruction line: navy on the white bubble (about 13:1), over a soft sky-blue
    # copy (t1) that gives it depth; one state per language. The field is named by id in t2
    # and, as the name repeats, by data-name in t1.
    def line(name, fill, dx, dy, by_id):
        states = ""
        for lang in ("fr", "en", "es", "cn"):
            states += g("", data_state=lang)
        states += text(dx, y0 + 78 + dy, "", 44, fill=fill, width=W - 50,
                       height=120, multiline=True, **({"id": "txt"} if by_id else {"name": "txt"}))
        return g(states, id=name)
    hb += line("t1", "#bfe7f5", 2, 3, False)
    hb += line("t2", NAVY, 0, 0, True)
    # TV frame around the video holder; the video is drawn at the holder's size
    vw, vh = VIDEO_W, VIDEO_H
    vx, vy = -vw / 2, y0 + 190
    tv = ""
    tv += rect(vx - 18 + 5, vy - 18 + 7, vw + 36, vh + 36, rx=26, fill=NAVY, opacity=0.25)
    tv += rect(vx - 18, vy - 18, vw + 36, vh + 36, rx=26, fill=d.linear("g_tv", lighten(VIOLET, 0.2), VIOLET))
    tv += rect(vx - 10, vy - 14, vw + 20, 10, rx=5, fill=WHITE, opacity=0.3)
    tv += rect(vx - 18, vy - 18, vw + 36, vh + 36, rx=26, stroke=NAVY, sw=4)
    # the screen without a picture: calm water and a few bubbles (the video covers it)
    tv += rect(vx, vy, vw, vh, rx=6, fill=d.linear("g_screen", "#2a9fc9", "#0b4f7c"))
    tv += path("M%s %s l120 0 l-40 %s Z" % (f(vx + 30), f(vy), f(vh)), fill=WHITE, opacity=0.08)
    for (x, y, r) in [(vx + 60, vy + 170, 14), (vx + 90, vy + 116, 8), (vx + 270, vy + 64, 11),
                      (vx + 250, vy + 180, 6), (vx + 165, vy + 110, 18)]:
        tv += bubble(x, y, r, 1.2)
    hb += tv
    hb += '<g id="help" transform="translate(%s %s)"/>\n' % (f(vx), f(vy))
    hb += g(rect(vx, vy, vw, vh, rx=6, stroke=NAVY, sw=3), id="rim")
    body += g(hb, id="bulle_help", transform="translate(%d %d)" % (bx, by))
    # the slot `pub`: bubbles, or (second state) the level being played, on a badge
    pub1 = bubble(-40, 0, 10, 1.3) + bubble(-12, -14, 6, 1.3) + bubble(10, 4, 8, 1.3)
    sign = ""
    sign += rect(-84, -30 + 5, 168, 60, rx=30, fill=NAVY, opacity=0.25)
    sign += rect(-84, -30, 168, 60, rx=30, fill="#e7f6fb", stroke=NAVY, sw=3.5)
    sign += rect(-64, -24, 110, 8, rx=4, fill=WHITE, opacity=0.8)
    sign += path(rounded_star_path(-50, 1, 27, 14), fill=YELLOW, stroke=NAVY, sw=3)
    sign += text(-50, 11, "", 28, fill=NAVY, id="lvl", width=44)
    sign += caption("level", 24, 0, scale=0.55)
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
    out += caption("bravo", 0, 1, id="bravo")
    # three stars ride on the ribbon's arch
    for i, x in enumerate((-120, 0, 120)):
        s = 30 if x == 0 else 24
        y = -52 if x == 0 else -40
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


@artwork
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
    res += caption("score", -150, 18, scale=0.5, id="lbl_sc")
    res += text(30, 6, "", 64, fill=YELLOW, stroke=NAVY, sw=11, id="sc", width=300)
    res += rect(-185, 44, 370, 52, rx=26, fill="#e7f6fb", stroke=NAVY, sw=3)
    mini = path("M-11 -10 L11 -10 C11 4 6 9 0 9 C-6 9 -11 4 -11 -10 Z", fill="#ffc93c", stroke=NAVY, sw=2.5)
    mini += rect(-8, 9, 16, 6, rx=2, fill="#ffc93c", stroke=NAVY, sw=2)
    res += g(mini, transform="translate(-150 68)")
    res += caption("best", -100, 70, scale=0.55, id="lbl_rc")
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
    tr += caption("win_training", 0, 36, id="caption")
    body += g(tr, id="txt_train", transform="translate(%d %d)" % (cx, cy))
    body += g(ribbon(d), id="ruban", transform="translate(%d %d)" % (cx, cy - H / 2 - 6))
    body += g(cup(d), id="coupe", transform="translate(%d %d) rotate(10)" % (cx + 228, cy - 70))
    spots = [(150, 110), (260, 200), (190, 330), (120, 470), (300, 560), (660, 560), (820, 470), (780, 330),
             (870, 160), (720, 110), (560, 80), (400, 70), (90, 250), (900, 380)]
    body += g(confetti_group("c", spots), id="confettis")
    body += overlay_buttons(d)
    lib_doc("winOverlay", (0, 0, 960, 640), body, d, frames=50)


# The overlays' words, one state per language like every caption.
CAPTIONS["win_training"] = CAPTIONS["training"]
CAPTIONS["oops"] = {"fr": "Raté !", "en": "Oops!", "es": "¡Uy!", "cn": "哎呀！"}
CAPTIONS["oops_shadow"] = CAPTIONS["oops"]


@artwork
def win_captions():
    caption_doc("bravo", 30, WHITE, NAVY, 8, 260)
    caption_doc("win_training", 44, "#4fd1e8", NAVY, 8, 400)
    caption_doc("oops", 66, CORAL, NAVY, 10, 250)
    caption_doc("oops_shadow", 66, NAVY, NAVY, 12, 250)


@artwork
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
    pn += caption("oops_shadow", 74, -14, id="oops_shadow")
    pn += caption("oops", 70, -19, id="oops")
    # the popped bubble's drops on the panel
    pn += circle(150, 60, 9, fill="#7fd6ef", stroke=NAVY, sw=2.5)
    pn += circle(176, 44, 6, fill="#7fd6ef", stroke=NAVY, sw=2)
    body += g(pn, id="fond", transform="translate(%d %d)" % (cx, cy))
    body += overlay_buttons(d)
    lib_doc("loseOverlay", (0, 0, 960, 640), body, d, frames=40)


