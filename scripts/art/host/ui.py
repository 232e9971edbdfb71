# Pieces the host's screens share: word buttons, the extra icons, the language captions,
# the title, the rock with the mascot, the menu backgrounds and the sunglasses look.
import math
from common import *
from shapes import *

LANGS = ("fr", "en", "es", "cn")

# Every language caption of the screens: one state per language, named by its code.
CAPTIONS = {
    "tuto": {"fr": "Aide", "en": "Help", "es": "Ayuda", "cn": "說明"},
    "levelup": {"fr": "Niveau gagné !", "en": "Level up!", "es": "¡Subes de nivel!", "cn": "升級了！"},
    "training": {"fr": "Entraînement", "en": "Training", "es": "Entrenamiento", "cn": "訓練"},
    "soon": {"fr": "Bientôt !", "en": "Coming soon!", "es": "¡Muy pronto!", "cn": "即將推出"},
    "bonus": {"fr": "Vie bonus !", "en": "Bonus life!", "es": "¡Vida extra!", "cn": "額外生命！"},
    "gameover": {"fr": "Perdu !", "en": "Game over", "es": "Fin del juego", "cn": "遊戲結束"},
    "bravo": {"fr": "Bravo !", "en": "Well done!", "es": "¡Bravo!", "cn": "太棒了！"},
    "high": {"fr": "Meilleurs scores", "en": "High scores", "es": "Récords", "cn": "排行榜"},
    "credits": {"fr": "Crédits", "en": "Credits", "es": "Créditos", "cn": "製作群"},
    "language": {"fr": "Choisis ta langue", "en": "Choose your language", "es": "Elige tu idioma",
                 "cn": "選擇語言"},
    "world": {"fr": "Monde", "en": "World", "es": "Mundo", "cn": "全球"},
    "level": {"fr": "Niveau", "en": "Level", "es": "Nivel", "cn": "等級"},
    "friends": {"fr": "Amis", "en": "Friends", "es": "Amigos", "cn": "好友"},
    "score": {"fr": "Score", "en": "Score", "es": "Puntos", "cn": "分數"},
    "best": {"fr": "Record", "en": "Best", "es": "Récord", "cn": "紀錄"},
    "popup_first": {
        "fr": "Chaque mini-jeu commence par une petite aide. Tu peux la couper depuis le menu.",
        "en": "Each micro-game starts with a little help. You can switch it off on the menu.",
        "es": "Cada minijuego empieza con una pequeña ayuda. Puedes quitarla en el menú.",
        "cn": "每個小遊戲開始前都有簡短說明，可以在選單中關閉。"},
    "popup_alert": {
        "fr": "Reprendre ta dernière partie ?",
        "en": "Carry on with your last game?",
        "es": "¿Seguir con tu última partida?",
        "cn": "要繼續上次的遊戲嗎？"},
    "popup_finish": {
        "fr": "Niveau suivant : chaque mini-jeu devient plus difficile !",
        "en": "Next level: every micro-game gets harder!",
        "es": "Siguiente nivel: ¡cada minijuego será más difícil!",
        "cn": "下一關：每個小遊戲都會更難！"},
}


def text_lines(s, size, width):
    """About how many lines `s` takes in a box `width` wide (CJK glyphs are square)."""
    em = sum(1.0 if ord(c) > 0x2e80 else 0.58 for c in s) * size
    return max(1, math.ceil(em / (width * 0.92)))


def caption_doc(name, size, fill, stroke, sw, width, height=None, multiline=False):
    """lib/caption_NAME.svg: the caption centred on its origin, one state per language;
    wrapped captions are centred on their number of lines."""
    d = Defs()
    h = height or size * 1.5
    body = ""
    for lang in LANGS:
        s = CAPTIONS[name][lang]
        lines = text_lines(s, size, width) if multiline else 1
        lh = size * 1.25
        top = -lines * lh / 2 + size * 0.92
        t = text(0, top, s, size, fill=fill, stroke=stroke, sw=sw, width=width, height=h, multiline=multiline,
                 id="txt")
        body += g(t, data_state=lang)
    lib_doc("caption_" + name, (-width / 2, -h / 2, width, h), body, d)


def caption(name, x, y, scale=None, id=None, rot=None):
    tr = "translate(%s %s)" % (f(x), f(y))
    if rot:
        tr += " rotate(%s)" % f(rot)
    if scale:
        tr += " scale(%s)" % f(scale)
    return '<g%s data-class="caption_%s" transform="%s"/>\n' % (
        attrs(id=id or "caption_" + name), name, tr)


# ---- extra icons (white shapes with a navy outline, about 2s across) ----

def disc(cx, cy, r):
    """A circle as a path (two half arcs)."""
    return "M%s %s A%s %s 0 1 0 %s %s A%s %s 0 1 0 %s %s Z" % (
        f(cx - r), f(cy), f(r), f(r), f(cx + r), f(cy), f(r), f(r), f(cx - r), f(cy))


def icon_paths(kind, s):
    if kind == "globe":
        r = 0.8 * s
        ball = disc(0, 0, r)
        detail = ["M%s 0 H%s" % (f(-r), f(r)),
                  "M0 %s C%s %s %s %s 0 %s" % (f(-r), f(-r * 0.7), f(-r * 0.5), f(-r * 0.7), f(r * 0.5), f(r)),
                  "M0 %s C%s %s %s %s 0 %s" % (f(-r), f(r * 0.7), f(-r * 0.5), f(r * 0.7), f(r * 0.5), f(r)),
                  "M%s %s Q0 %s %s %s" % (f(-r * 0.85), f(-r * 0.45), f(-r * 0.3), f(r * 0.85), f(-r * 0.45)),
                  "M%s %s Q0 %s %s %s" % (f(-r * 0.85), f(r * 0.45), f(r * 0.3), f(r * 0.85), f(r * 0.45))]
        return [ball], [], detail
    if kind == "trophy":
        cup = ("M%s %s L%s %s C%s %s %s %s 0 %s C%s %s %s %s %s %s Z" % (
            f(-0.62 * s), f(-0.8 * s), f(0.62 * s), f(-0.8 * s), f(0.62 * s), f(-0.1 * s), f(0.3 * s), f(0.2 * s),
            f(0.22 * s), f(-0.3 * s), f(0.2 * s), f(-0.62 * s), f(-0.1 * s), f(-0.62 * s), f(-0.8 * s)))
        stem = "M%s %s h%s v%s h%s Z" % (f(-0.14 * s), f(0.2 * s), f(0.28 * s), f(0.32 * s), f(-0.28 * s))
        base = "M%s %s h%s v%s h%s Z" % (f(-0.48 * s), f(0.52 * s), f(0.96 * s), f(0.3 * s), f(-0.96 * s))
        return [cup, stem, base], ["M%s %s C%s %s %s %s %s %s" % (f(-0.6 * s), f(-0.62 * s), f(-1.05 * s),
                                                                  f(-0.62 * s), f(-0.95 * s), f(-0.05 * s),
                                                                  f(-0.36 * s), f(0.0)),
                                   "M%s %s C%s %s %s %s %s %s" % (f(0.6 * s), f(-0.62 * s), f(1.05 * s),
                                                                  f(-0.62 * s), f(0.95 * s), f(-0.05 * s),
                                                                  f(0.36 * s), f(0.0))]
    if kind == "dumbbell":
        out = ["M%s %s h%s v%s h%s Z" % (f(-0.55 * s), f(-0.12 * s), f(1.1 * s), f(0.24 * s), f(-1.1 * s))]
        for sx in (-1, 1):
            x0 = sx * 0.55 * s
            out.append("M%s %s h%s v%s h%s Z" % (f(x0 - (0.26 * s if sx > 0 else 0)), f(-0.6 * s), f(0.26 * s),
                                               f(1.2 * s), f(-0.26 * s)))
            x1 = sx * 0.84 * s
            out.append("M%s %s h%s v%s h%s Z" % (f(x1 - (0.18 * s if sx > 0 else 0)), f(-0.38 * s), f(0.18 * s),
                                               f(0.76 * s), f(-0.18 * s)))
        return out, []
    if kind == "close":
        k = 0.62 * s
        return [], ["M%s %s L%s %s" % (f(-k), f(-k), f(k), f(k)), "M%s %s L%s %s" % (f(k), f(-k), f(-k), f(k))]
    if kind == "minus":
        return ["M%s %s h%s v%s h%s Z" % (f(-0.7 * s), f(-0.2 * s), f(1.4 * s), f(0.4 * s), f(-1.4 * s))], []
    if kind == "plus":
        return ["M%s %s h%s v%s h%s v%s h%s v%s h%s v%s h%s v%s Z" % (
            f(-0.2 * s), f(-0.7 * s), f(0.4 * s), f(0.5 * s), f(0.5 * s), f(0.4 * s), f(-0.5 * s), f(0.5 * s),
            f(-0.4 * s), f(-0.5 * s), f(-0.5 * s), f(-0.4 * s))], []
    if kind == "check":
        return [], ["M%s %s L%s %s L%s %s" % (f(-0.65 * s), f(0.0), f(-0.15 * s), f(0.5 * s), f(0.7 * s),
                                             f(-0.55 * s))]
    if kind == "info":
        return [disc(0, -0.58 * s, 0.21 * s),
                "M%s %s h%s v%s h%s Z" % (f(-0.17 * s), f(-0.22 * s), f(0.34 * s), f(0.98 * s), f(-0.34 * s))], []
    if kind == "share":
        pts = [(-0.5 * s, 0), (0.45 * s, -0.5 * s), (0.45 * s, 0.5 * s)]
        dots = [disc(x, y, 0.26 * s) for x, y in pts]
        return dots, ["M%s %s L%s %s M%s %s L%s %s" % (f(pts[0][0]), f(pts[0][1]), f(pts[1][0]), f(pts[1][1]),
                                                       f(pts[0][0]), f(pts[0][1]), f(pts[2][0]), f(pts[2][1]))]
    if kind == "bird":
        body = ("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
            f(-0.8 * s), f(0.1 * s), f(-0.5 * s), f(0.7 * s), f(0.4 * s), f(0.7 * s), f(0.62 * s), f(-0.1 * s),
            f(0.7 * s), f(-0.4 * s), f(0.8 * s), f(-0.55 * s), f(0.95 * s), f(-0.62 * s), f(0.62 * s),
            f(-0.62 * s), f(0.4 * s), f(-0.8 * s), f(0.0), f(-0.7 * s), f(0.0), f(-0.3 * s), f(-0.4 * s),
            f(-0.3 * s), f(-0.7 * s), f(-0.4 * s), f(-0.8 * s), f(0.1 * s)))
        return [body], []
    if kind == "people":
        out = []
        for (x, r, by) in [(-0.38 * s, 0.22 * s, 0.75 * s), (0.38 * s, 0.22 * s, 0.75 * s), (0, 0.28 * s, 0.8 * s)]:
            out.append("M%s %s C%s %s %s %s %s %s Z" % (f(x - r * 1.9), f(by), f(x - r * 1.9), f(by - r * 3.2),
                                                      f(x + r * 1.9), f(by - r * 3.2), f(x + r * 1.9), f(by)))
            out.append(disc(x, by - r * 3.6, r))
        return out, []
    if kind == "key":
        r = 0.3 * s
        ring = disc(-0.45 * s, 0, r)
        shaft = "M%s %s h%s v%s h%s v%s h%s v%s h%s v%s h%s Z" % (
            f(-0.14 * s), f(-0.11 * s), f(0.96 * s), f(0.46 * s), f(-0.2 * s), f(-0.24 * s), f(-0.14 * s),
            f(0.2 * s), f(-0.2 * s), f(-0.2 * s), f(-0.42 * s))
        return [shaft], [ring]
    if kind == "newuser":
        head = disc(-0.32 * s, -0.4 * s, 0.28 * s)
        body = "M%s %s C%s %s %s %s %s %s Z" % (f(-0.82 * s), f(0.75 * s), f(-0.82 * s), f(0.02 * s), f(0.18 * s),
                                               f(0.02 * s), f(0.18 * s), f(0.75 * s))
        plus = "M%s %s h%s v%s h%s v%s h%s v%s h%s v%s h%s v%s Z" % (
            f(0.5 * s), f(-0.6 * s), f(0.22 * s), f(0.3 * s), f(0.3 * s), f(0.22 * s), f(-0.3 * s), f(0.3 * s),
            f(-0.22 * s), f(-0.3 * s), f(-0.3 * s), f(-0.22 * s))
        return [body, head, plus], []
    if kind == "offline":
        # a little sub: play without the server
        hull = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
            f(-0.85 * s), f(0.15 * s), f(-0.85 * s), f(-0.35 * s), f(0.75 * s), f(-0.35 * s), f(0.85 * s),
            f(0.15 * s), f(0.75 * s), f(0.6 * s), f(-0.75 * s), f(0.6 * s), f(-0.85 * s), f(0.15 * s))
        tower = "M%s %s h%s v%s h%s Z" % (f(-0.15 * s), f(-0.62 * s), f(0.42 * s), f(0.4 * s), f(-0.42 * s))
        return [tower, hull], []
    if kind == "door":
        door = "M%s %s h%s v%s h%s Z" % (f(-0.7 * s), f(-0.8 * s), f(0.8 * s), f(1.6 * s), f(-0.8 * s))
        arrow = poly([(-0.05 * s, -0.16 * s), (0.4 * s, -0.16 * s), (0.4 * s, -0.42 * s), (0.85 * s, 0),
                      (0.4 * s, 0.42 * s), (0.4 * s, 0.16 * s), (-0.05 * s, 0.16 * s)])
        return [door, arrow], []
    if kind == "bag":
        bag = "M%s %s h%s l%s %s h%s Z" % (f(-0.6 * s), f(-0.3 * s), f(1.2 * s), f(0.12 * s), f(1.1 * s),
                                           f(-1.44 * s))
        return [bag], ["M%s %s C%s %s %s %s %s %s" % (f(-0.3 * s), f(-0.3 * s), f(-0.3 * s), f(-0.9 * s),
                                                      f(0.3 * s), f(-0.9 * s), f(0.3 * s), f(-0.3 * s))]
    fills, _ = icon_shape(kind, s)
    return fills, []


def icon2(kind, s, fill=WHITE, stroke=NAVY, sw=4):
    parts = icon_paths(kind, s)
    fills, lines = parts[0], parts[1]
    detail = parts[2] if len(parts) > 2 else []
    out = ""
    for d in lines:
        out += path(d, stroke=stroke, sw=sw * 2.6)
        out += path(d, stroke=fill, sw=sw * 1.2)
    for d in fills:
        out += path(d, fill=fill, stroke=stroke, sw=sw)
    for d in detail:
        out += path(d, stroke=stroke, sw=sw * 0.7)
    return out


def round_state(r, color, kind, defs, state, icon_scale=0.45, k=1.0):
    """A bubble button's look (states 1 to 4) with any icon of icon2."""
    base = BTN_COLORS.get(color, color)
    body_base = base
    icon_fill = WHITE
    extra = ""
    t = None
    if state == 2:
        body_base = lighten(base, 0.22)
        extra = circle(0, 0, r + 9 * k, fill=WHITE, opacity=0.28) + circle(0, 0, r + 4 * k, fill=WHITE, opacity=0.3)
    elif state == 3:
        body_base = darken(base, 0.15)
        t = "translate(0 %s)" % f(2 * k)
    elif state == 4:
        body_base = "#aeb7c3"
        icon_fill = "#e4e8ee"
    gid = "rb_%s_%d" % (color.lstrip("#"), state) if state != 4 else "rb_off"
    out = extra
    if state != 3:
        out += ellipse(3, r * 0.92, r * 0.8, r * 0.16, fill=NAVY, opacity=0.18)
    inner = shaded_ball(0, 0, r, body_base, defs, gid, sw=4 * k)
    inner += icon2(kind, r * icon_scale, fill=icon_fill, sw=max(3, r * 0.07) * k)
    out += g(inner, transform=t) if t else inner
    return out


def round_button(id, x, y, r, color, kind, defs, icon_scale=0.45, scale=None, hidden=False, extra="", k=1.0):
    states = "".join(g(round_state(r, color, kind, defs, st, icon_scale, k), data_state=str(st))
                     for st in (1, 2, 3, 4))
    tr = "translate(%s %s)" % (f(x), f(y))
    if scale:
        tr += " scale(%s)" % f(scale)
    return g(states + extra, id=id, transform=tr, display="none" if hidden else None)


def pill_state(w, h, color, label, defs, state, size, kind=None, label_size=None):
    base = BTN_COLORS.get(color, color)
    body = base
    dy = 0
    out = ""
    if state == 2:
        body = lighten(base, 0.22)
        out += rect(-w / 2 - 7, -h / 2 - 7, w + 14, h + 14, rx=h / 2 + 7, fill=WHITE, opacity=0.32)
    elif state == 3:
        body = darken(base, 0.15)
        dy = 2
    elif state == 4:
        body = "#aeb7c3"
    if state != 3:
        out += rect(-w / 2 + 4, -h / 2 + 7, w, h, rx=h / 2, fill=NAVY, opacity=0.22)
    gid = "pill_%s_%d" % (color.lstrip("#"), state)
    inner = rect(-w / 2, -h / 2, w, h, rx=h / 2, fill=defs.linear(gid, lighten(body, 0.3), body))
    inner += path("M%s %s H%s A%s %s 0 0 0 %s %s H%s A%s %s 0 0 0 %s %s Z" % (
        f(-w / 2 + h / 2), f(h / 2), f(w / 2 - h / 2), f(h / 2), f(h / 2), f(w / 2), f(0), f(w / 2 - 6), f(h / 2 - 6),
        f(h / 2 - 6), f(w / 2 - h / 2), f(h / 2 - 12)), fill=darken(body, 0.12), opacity=0.8)
    inner += rect(-w / 2 + h * 0.35, -h / 2 + 7, w - h * 0.9, h * 0.2, rx=h * 0.1, fill=WHITE, opacity=0.4)
    inner += rect(-w / 2, -h / 2, w, h, rx=h / 2, stroke=NAVY, sw=4)
    tx = 0
    if kind:
        ix = -w / 2 + h * 0.55
        inner += g(circle(0, 0, h * 0.36, fill=darken(body, 0.18), opacity=0.6) +
                   icon2(kind, h * 0.24, fill=WHITE if state != 4 else "#e4e8ee", sw=3),
                   transform="translate(%s 0)" % f(ix))
        tx = h * 0.42
    if label:
        ls = label_size or size
        inner += text(tx, ls * 0.36, label, ls, fill=WHITE if state != 4 else "#e4e8ee", stroke=NAVY, sw=7,
                      width=w - (h * 0.9 if kind else 30))
    out += g(inner, transform="translate(0 %s)" % f(dy)) if dy else inner
    return out


def pill_button(id, x, y, w, h, color, label, defs, size=30, kind=None, hidden=False, extra="", label_size=None):
    states = "".join(g(pill_state(w, h, color, label, defs, st, size, kind, label_size), data_state=str(st))
                     for st in (1, 2, 3, 4))
    return g(states + extra, id=id, transform="translate(%s %s)" % (f(x), f(y)), display="none" if hidden else None)


# ---- the title ----

def title(scale=1.0, lines=True):
    """Ozzel Fiesta in its party letters, centred on the origin."""
    out = ""
    t1 = "translate(-8 -56) rotate(-5)"
    t2 = "translate(22 62) rotate(3)"
    out += g(text(7, 9, "Ozzel", 136, fill=NAVY, stroke=NAVY, sw=18), transform=t1)
    out += g(text(7, 9, "Fiesta", 144, fill=NAVY, stroke=NAVY, sw=18), transform=t2)
    out += g(text(0, 0, "Ozzel", 136, fill=YELLOW, stroke=NAVY, sw=13), transform=t1)
    out += g(text(0, 0, "Fiesta", 144, fill=CORAL, stroke=NAVY, sw=13), transform=t2)
    hat = path("M-30 0 L0 -86 L30 0 C10 8 -10 8 -30 0 Z", fill=VIOLET_L)
    hat += path("M-20 -28 L-9 -58 C0 -55 9 -55 16 -53 L23 -23 C5 -18 -7 -20 -20 -28 Z", fill=YELLOW)
    hat += path("M-30 0 L0 -86 L30 0 C10 8 -10 8 -30 0 Z", stroke=NAVY, sw=4)
    hat += circle(0, -90, 12, fill=PINK, stroke=NAVY, sw=3.5)
    out += g(hat, transform="translate(-164 -118) rotate(-18) scale(0.85)")
    return g(out, transform="scale(%s)" % f(scale)) if scale != 1 else out


def sunglasses():
    """The new-record look: sunglasses over the mascot's eyes (mascot coordinates)."""
    out = path("M-62 -44 L62 -44", stroke=NAVY, sw=7)
    for ex in (-34, 34):
        lens = "M%s -48 h52 C%s -14 %s -6 %s -6 C%s -6 %s -14 %s -48 Z" % (
            f(ex - 26), f(ex + 26), f(ex + 16), f(ex), f(ex - 16), f(ex - 26), f(ex - 26))
        out += path(lens, fill="#2a2f55", stroke=NAVY, sw=4)
        out += path("M%s -40 L%s -22" % (f(ex - 14), f(ex - 4)), stroke=WHITE, sw=5, opacity=0.55)
    return out


def record_mascot(d):
    """The mascot's second state: sunglasses, a big smile and confetti thrown up."""
    out = mascot(d)
    out += sunglasses()
    out += confetti([(-120, -150, CORAL, 20, 0), (-80, -190, YELLOW, -30, 0), (90, -200, GREEN_L, 40, 2),
                     (130, -140, PINK, 10, 1), (-140, -90, VIOLET_L, -20, 2), (150, -80, "#4fd1e8", 60, 0),
                     (0, -240, YELLOW, 0, 1), (60, -250, CORAL, 30, 0), (-50, -250, GREEN_L, -40, 0)])
    for (x, y, s) in [(-150, -200, 14), (160, -210, 12), (40, -280, 10)]:
        out += path(sparkle_path(x, y, s), fill=WHITE, stroke=NAVY, sw=2.5)
    return out


def rock(d, w=380, h=150):
    """The menu rock, origin at the middle of its base."""
    base = "#8d6e63"
    top = ("M%s 0 C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s %s C%s %s %s %s %s 0 Z" % (
        f(-w / 2), f(-w / 2 + 6), f(-h * 0.6), f(-w * 0.34), f(-h * 0.95), f(-w * 0.16), f(-h * 0.98),
        f(-w * 0.02), f(-h * 1.02), f(w * 0.1), f(-h * 0.86), f(w * 0.22), f(-h * 0.9),
        f(w * 0.36), f(-h * 0.94), f(w / 2 - 8), f(-h * 0.62), f(w / 2 - 4), f(-h * 0.3),
        f(w / 2), f(-h * 0.12), f(w / 2), f(-h * 0.04), f(w / 2)))
    out = ellipse(10, 4, w * 0.52, 16, fill=NAVY, opacity=0.18)
    out += path(top, fill=d.linear("g_rock", "#b08a7c", base))
    out += path("M%s %s C%s %s %s %s %s 0 L%s 0 C%s %s %s %s %s %s Z" % (
        f(w * 0.1), f(-h * 0.86), f(w * 0.3), f(-h * 0.7), f(w * 0.42), f(-h * 0.4), f(w / 2),
        f(w * 0.2), f(w * 0.32), f(-h * 0.3), f(w * 0.2), f(-h * 0.6), f(w * 0.1), f(-h * 0.86)),
        fill=darken(base, 0.14), opacity=0.8)
    out += path("M%s %s C%s %s %s %s %s %s" % (f(-w * 0.36), f(-h * 0.7), f(-w * 0.28), f(-h * 0.88),
                                                f(-w * 0.14), f(-h * 0.94), f(-w * 0.02), f(-h * 0.94)),
                stroke=WHITE, sw=8, opacity=0.35)
    # moss and a starfish
    out += path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        f(-w * 0.3), f(-h * 0.82), f(-w * 0.2), f(-h * 1.06), f(w * 0.04), f(-h * 1.08), f(w * 0.14), f(-h * 0.88),
        f(w * 0.02), f(-h * 0.96), f(-w * 0.16), f(-h * 0.94), f(-w * 0.3), f(-h * 0.82)), fill=GREEN, opacity=0.85)
    out += path(rounded_star_path(w * 0.3, -h * 0.3, 24, 11), fill=CORAL, stroke=NAVY, sw=3)
    out += circle(w * 0.3 - 5, -h * 0.3 - 6, 3, fill=WHITE, opacity=0.6)
    out += path(top, stroke=NAVY, sw=4)
    return out


def menu_background(d, top="#5fd6ec", bottom="#1591c4", gid="g_seam", sand_y=590, far="#3aa0c8", flags=True):
    body = sea_bg(d, top, bottom, gid=gid)
    body += rays(d, xs=(200, 520, 820), op=0.2)
    body += rock_sil(-40, sand_y + 20, 300, 170, far, 0.55) + rock_sil(680, sand_y + 20, 320, 150, far, 0.55)
    body += coral_sil(880, sand_y - 80, 190, far, 0.55, 3) + coral_sil(520, sand_y - 40, 150, far, 0.5, 5)
    body += seaweed_sil(330, sand_y + 10, 150, far, 0.55) + seaweed_sil(620, sand_y + 10, 130, far, 0.55, -1)
    body += fish_sil(300, 230, 1.2, far, 0.55) + fish_sil(340, 260, 0.8, far, 0.55) + fish_sil(700, 200, 1.0, far, 0.5, True)
    body += sand(d, sand_y)
    if flags:
        body += bunting(0, 26, 480, 16, 18, 9, [CORAL, YELLOW, GREEN_L, VIOLET_L, PINK, "#4fd1e8"], size=22)
        body += bunting(480, 16, 960, 26, 18, 9, [PINK, "#4fd1e8", YELLOW, CORAL, VIOLET_L, GREEN_L], size=22)
    return body


def veil():
    return rect(-480, -320, 960, 640, fill=NAVY, opacity=0.55)


def plaque(x, y, w, h, fill=WHITE, r=26, sw=4, shadow=True):
    out = ""
    if shadow:
        out += rect(x + 6, y + 9, w, h, rx=r, fill=NAVY, opacity=0.25)
    out += rect(x, y, w, h, rx=r, fill=fill)
    out += rect(x, y, w, h, rx=r, stroke=NAVY, sw=sw)
    return out


def glass_panel(x, y, w, h, r=28):
    out = rect(x, y, w, h, rx=r, fill=NAVY, opacity=0.45)
    out += rect(x + 14, y + 10, w - 28, 6, rx=3, fill=WHITE, opacity=0.15)
    out += rect(x, y, w, h, rx=r, stroke=WHITE, sw=2.5, stroke_opacity=0.35)
    return out
