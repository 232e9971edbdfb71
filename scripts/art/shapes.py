# Pictures shared by the host's screens and the micro-games: hearts, balls and bubbles,
# the bubble buttons, the octopus mascot, the sea backgrounds and their silhouettes,
# garlands, confetti, panels and the party balloon.
import math, random
from common import *


def heart(cx, cy, s, fill=CORAL, sw=4):
    base = "#ef3e4a"
    out = path(heart_path(cx, cy, s), fill=base)
    # shadow lower right
    out += path("M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        f(cx + 0.95 * s), f(cy - 0.45 * s),
        f(cx + 0.95 * s), f(cy + 0.2 * s), f(cx + 0.3 * s), f(cy + 0.62 * s), f(cx), f(cy + 0.9 * s),
        f(cx + 0.45 * s), f(cy + 0.35 * s), f(cx + 0.75 * s), f(cy + 0.05 * s), f(cx + 0.95 * s), f(cy - 0.45 * s)),
        fill=darken(base, 0.15))
    out += ellipse(cx - 0.5 * s, cy - 0.45 * s, 0.28 * s, 0.17 * s, fill=WHITE, opacity=0.45,
                   transform="rotate(-35 %s %s)" % (f(cx - 0.5 * s), f(cy - 0.45 * s)))
    out += circle(cx - 0.72 * s, cy - 0.2 * s, 0.07 * s, fill=WHITE, opacity=0.8)
    out += path(heart_path(cx, cy, s), stroke=NAVY, sw=sw)
    return out


def shaded_ball(cx, cy, r, base, defs, gid, sw=4, light=None):
    """A round body: flat-ish radial fill, lower-right shadow, upper-left highlight, outline."""
    light = light or lighten(base, 0.35)
    fill = defs.radial(gid, light, base, cx=0.38, cy=0.32, r=0.7)
    out = circle(cx, cy, r, fill=fill)
    out += path(crescent(cx, cy, r), fill=darken(base, 0.13))
    out += ellipse(cx - 0.36 * r, cy - 0.42 * r, 0.36 * r, 0.22 * r, fill=WHITE, opacity=0.35,
                   transform="rotate(-35 %s %s)" % (f(cx - 0.36 * r), f(cy - 0.42 * r)))
    out += circle(cx - 0.6 * r, cy - 0.15 * r, 0.07 * r, fill=WHITE, opacity=0.7)
    out += circle(cx, cy, r, stroke=NAVY, sw=sw)
    return out


def bubble(cx, cy, r, op=1.0):
    """A background bubble: thin white ring, faint fill, a highlight."""
    out = circle(cx, cy, r, fill=WHITE, fill_opacity=0.12 * op, stroke=WHITE, sw=max(1.5, r * 0.12),
                 stroke_opacity=0.55 * op)
    out += ellipse(cx - 0.35 * r, cy - 0.38 * r, 0.32 * r, 0.2 * r, fill=WHITE, opacity=0.6 * op,
                   transform="rotate(-35 %s %s)" % (f(cx - 0.35 * r), f(cy - 0.38 * r)))
    return out

def bubbles_field(spots, op=1.0):
    return "".join(bubble(x, y, r, op) for (x, y, r) in spots)


# ---- bubble buttons ----

BTN_COLORS = {
    "cyan": "#4fd1e8",
    "green": "#5cc93b",
    "orange": "#ff9f1c",
    "violet": "#9b5de5",
    "coral": "#ff6f61",
}


def icon_shape(kind, s):
    """Icon paths centred on the origin, about 2s across. Returns (fill-paths, stroke-only paths)."""
    if kind == "play":
        return [poly([(-0.55 * s, -0.75 * s), (0.85 * s, 0), (-0.55 * s, 0.75 * s)])], []
    if kind == "arrow":
        return [poly([(-0.8 * s, -0.28 * s), (0.05 * s, -0.28 * s), (0.05 * s, -0.72 * s),
                      (0.85 * s, 0), (0.05 * s, 0.72 * s), (0.05 * s, 0.28 * s), (-0.8 * s, 0.28 * s)])], []
    if kind == "pause":
        return ["M%s %s h%s v%s h%s Z" % (f(-0.6 * s), f(-0.7 * s), f(0.42 * s), f(1.4 * s), f(-0.42 * s)),
                "M%s %s h%s v%s h%s Z" % (f(0.18 * s), f(-0.7 * s), f(0.42 * s), f(1.4 * s), f(-0.42 * s))], []
    if kind == "menu":
        out = []
        for yy in (-0.55, 0, 0.55):
            out.append("M%s %s h%s v%s h%s Z" % (f(-0.72 * s), f((yy - 0.15) * s), f(1.44 * s), f(0.3 * s),
                                              f(-1.44 * s)))
        return out, []
    if kind == "reload":
        # circular arrow: a thick ring segment and a big arrow head pointing into the gap
        r1, r2 = 0.82 * s, 0.44 * s
        a0, a1 = math.radians(-45), math.radians(232)
        def pt(r, a):
            return (r * math.cos(a), r * math.sin(a))
        o0, o1 = pt(r1, a0), pt(r1, a1)
        i0, i1 = pt(r2, a0), pt(r2, a1)
        ring = "M%s %s A%s %s 0 1 1 %s %s L%s %s A%s %s 0 1 0 %s %s Z" % (
            f(o0[0]), f(o0[1]), f(r1), f(r1), f(o1[0]), f(o1[1]), f(i1[0]), f(i1[1]), f(r2), f(r2),
            f(i0[0]), f(i0[1]))
        mid = (r1 + r2) / 2
        c = pt(mid, a0)
        tx, ty = math.sin(a0), -math.cos(a0)  # counter-clockwise tangent: into the gap
        nx, ny = math.cos(a0), math.sin(a0)
        w = 0.6 * s
        back = 0.12 * s
        tip = (c[0] + tx * 0.62 * s, c[1] + ty * 0.62 * s)
        head = poly([(c[0] + nx * w - tx * back, c[1] + ny * w - ty * back), tip,
                     (c[0] - nx * w - tx * back, c[1] - ny * w - ty * back)])
        return [ring, head], []
    if kind == "back":
        return [poly([(0.8 * s, -0.28 * s), (-0.05 * s, -0.28 * s), (-0.05 * s, -0.72 * s),
                      (-0.85 * s, 0), (-0.05 * s, 0.72 * s), (-0.05 * s, 0.28 * s), (0.8 * s, 0.28 * s)])], []
    if kind == "list":
        out = []
        for yy in (-0.55, 0, 0.55):
            out.append("M%s %s h%s v%s h%s Z" % (f(-0.35 * s), f((yy - 0.13) * s), f(1.1 * s), f(0.26 * s),
                                              f(-1.1 * s)))
            out.append("M%s %s a%s %s 0 1 0 0.01 0 Z" % (f(-0.62 * s), f((yy - 0.16) * s), f(0.16 * s), f(0.16 * s)))
        return out, []
    raise ValueError(kind)


def icon(kind, s, fill=WHITE, stroke=NAVY, sw=4):
    fills, _ = icon_shape(kind, s)
    out = ""
    for d in fills:
        out += path(d, fill=fill, stroke=stroke, sw=sw)
    return out


def button_state(r, color, kind, defs, state, icon_scale=0.42):
    base = BTN_COLORS[color]
    body_base = base
    icon_fill = WHITE
    extra = ""
    t = None
    if state == 2:
        body_base = lighten(base, 0.22)
        extra = circle(0, 0, r + 9, fill=WHITE, opacity=0.28) + circle(0, 0, r + 4, fill=WHITE, opacity=0.3)
    elif state == 3:
        body_base = darken(base, 0.15)
        t = "translate(0 2)"
    elif state == 4:
        body_base = "#aeb7c3"
        icon_fill = "#e4e8ee"
    gid = "btn_%s_%d" % (color, state) if state != 4 else "btn_off"
    out = extra
    # soft drop shadow
    if state != 3:
        out += ellipse(3, r * 0.92, r * 0.8, r * 0.16, fill=NAVY, opacity=0.18)
    inner = shaded_ball(0, 0, r, body_base, defs, gid)
    if state != 4:
        inner = inner.replace('opacity="0.35"', 'opacity="0.38"')
    inner += icon(kind, r * icon_scale, fill=icon_fill, sw=max(3, r * 0.075))
    if state == 4:
        inner += path("M%s %s L%s %s" % (f(-0.62 * r), f(-0.62 * r), f(0.62 * r), f(0.62 * r)),
                      stroke=NAVY, sw=max(4, r * 0.1))
    out += g(inner, transform=t) if t else inner
    return out


def button(id, x, y, r, color, kind, defs, icon_scale=0.42, hidden=False, scale=None):
    states = ""
    for st in (1, 2, 3, 4):
        states += g(button_state(r, color, kind, defs, st, icon_scale), data_state=str(st))
    tr = "translate(%s %s)" % (f(x), f(y))
    if scale:
        tr += " scale(%s)" % f(scale)
    return g(states, id=id, transform=tr, display="none" if hidden else None)


# ---- the mascot ----

OCTO = "#ff9f1c"


def tentacle(d, w=26):
    return (path(d, stroke=NAVY, sw=w + 8) + path(d, stroke=OCTO, sw=w) +
            path(d, stroke=darken(OCTO, 0.12), sw=w * 0.35, stroke_opacity=0.55, transform="translate(3 4)"))


def mascot(defs, look="happy"):
    """The orange octopus with a party hat, centred on its head (origin about the head centre)."""
    out = ""
    # back tentacles
    tents = [
        "M-62 22 C-92 60 -120 80 -128 112 C-134 138 -110 150 -98 134",
        "M62 22 C92 60 120 80 128 112 C134 138 110 150 98 134",
        "M-34 34 C-50 80 -64 110 -52 140 C-44 160 -22 156 -26 140",
        "M34 34 C50 80 64 110 52 140 C44 160 22 156 26 140",
        "M-8 40 C-14 90 -4 120 10 132 C22 142 36 130 26 120",
    ]
    for t in tents[:2]:
        out += tentacle(t)
    for t in tents[2:]:
        out += tentacle(t, 24)
    # suckers on the outer tentacles
    for (sx, sy) in [(-122, 118), (-112, 96), (122, 118), (112, 96), (-57, 120), (57, 120)]:
        out += circle(sx, sy, 4.5, fill="#ffd9a6", stroke=darken(OCTO, 0.25), sw=1.5)
    # head
    head = "M-98 20 C-104 -70 -58 -122 0 -122 C58 -122 104 -70 98 20 C92 54 -92 54 -98 20 Z"
    hfill = defs.radial("g_octo", lighten(OCTO, 0.3), OCTO, cx=0.35, cy=0.3, r=0.75)
    out += path(head, fill=hfill)
    out += path("M92 -30 C100 0 98 20 92 34 C70 50 30 56 -20 52 C30 44 70 30 80 -6 C84 -16 88 -24 92 -30 Z",
                fill=darken(OCTO, 0.13))
    out += ellipse(-52, -76, 30, 17, fill=WHITE, opacity=0.35, transform="rotate(-38 -52 -76)")
    out += circle(-76, -44, 6, fill=WHITE, opacity=0.6)
    out += path(head, stroke=NAVY, sw=4)
    # spots
    for (sx, sy, r) in [(46, -86, 8), (64, -62, 5), (-24, -100, 5)]:
        out += circle(sx, sy, r, fill=darken(OCTO, 0.1))
    # cheeks
    out += ellipse(-62, 8, 15, 9, fill=PINK, opacity=0.45)
    out += ellipse(62, 8, 15, 9, fill=PINK, opacity=0.45)
    # eyes
    for ex in (-34, 34):
        if look == "sad":
            out += ellipse(ex, -28, 22, 25, fill=WHITE, stroke=NAVY, sw=3.5)
            out += circle(ex + 2, -20, 11, fill=NAVY)
            out += circle(ex - 2, -25, 4, fill=WHITE)
            outer, inner = (ex - 18, ex + 14) if ex < 0 else (ex + 18, ex - 14)
            out += path("M%s -52 L%s -62" % (f(outer), f(inner)), stroke=NAVY, sw=4)
        else:
            out += ellipse(ex, -30, 23, 27, fill=WHITE, stroke=NAVY, sw=3.5)
            out += circle(ex + 6, -26, 12, fill=NAVY)
            out += circle(ex + 2, -32, 4.5, fill=WHITE)
    # mouth
    if look == "sad":
        out += path("M-24 30 C-12 16 12 16 24 30", stroke=NAVY, sw=4.5)
    else:
        out += path("M-30 12 C-18 40 18 40 30 12 C14 18 -14 18 -30 12 Z", fill="#b8324f", stroke=NAVY, sw=4)
        out += path("M-12 28 C-4 22 8 22 14 28 C6 34 -6 34 -12 28 Z", fill="#ff8fa3")
    # party hat (tilted)
    hat = ""
    hat += path("M-34 0 L0 -96 L34 0 C12 10 -12 10 -34 0 Z", fill=VIOLET_L)
    hat += path("M-22 -32 L-10 -66 C0 -62 10 -62 18 -60 L26 -26 C6 -20 -8 -22 -22 -32 Z", fill=YELLOW)
    hat += path("M-30 -10 L-26 -22 C-8 -14 10 -14 28 -20 L32 -8 C10 0 -10 0 -30 -10 Z", fill=PINK)
    hat += path("M4 -92 L30 -4 C24 -1 18 1 12 2 Z", fill=darken(VIOLET_L, 0.15), opacity=0.6)
    hat += path("M-34 0 L0 -96 L34 0 C12 10 -12 10 -34 0 Z", stroke=NAVY, sw=4)
    for (cx, cy) in [(-14, -48), (8, -40), (-4, -80)]:
        hat += circle(cx, cy, 3.5, fill=WHITE, opacity=0.9)
    hat += circle(0, -100, 13, fill=YELLOW, stroke=NAVY, sw=3.5)
    hat += circle(-4, -104, 4, fill=WHITE, opacity=0.7)
    out += g(hat, transform="translate(22 -112) rotate(14)")
    return out


# ---- backgrounds ----

def sea_bg(defs, top=SEA[0], bottom=SEA[1], gid="g_sea"):
    return rect(0, 0, 960, 640, fill=defs.linear(gid, top, bottom))


def rays(defs, xs=(180, 470, 760), op=0.22):
    fillr = defs.linear("g_ray", WHITE, WHITE, o1=op, o2=0)
    out = ""
    for i, x in enumerate(xs):
        w = 70 + 30 * (i % 2)
        out += path(poly([(x - w / 2, -10), (x + w / 2, -10), (x + w * 1.6 - 140, 520), (x - w * 1.3 - 170, 520)]),
                    fill=fillr)
    return out


def sand(defs, y=560, col=SAND[0], col2=SAND[1]):
    out = path("M0 %s C160 %s 320 %s 480 %s C640 %s 800 %s 960 %s L960 640 L0 640 Z" % (
        f(y), f(y - 22), f(y + 12), f(y - 4), f(y - 20), f(y + 14), f(y - 8)),
        fill=defs.linear("g_sand", col, col2))
    out += path("M0 %s C200 %s 360 %s 520 %s C700 %s 820 %s 960 %s" % (
        f(y + 2), f(y - 20), f(y + 14), f(y - 2), f(y - 18), f(y + 16), f(y - 6)),
        stroke=lighten(col, 0.4), sw=4, opacity=0.7)
    # pebbles and dots
    for (px, py, r) in [(90, y + 42, 7), (260, y + 58, 5), (430, y + 40, 6), (610, y + 62, 8), (780, y + 44, 5),
                        (900, y + 60, 6), (350, y + 70, 4), (700, y + 30, 4)]:
        out += ellipse(px, py, r * 1.4, r, fill=darken(col2, 0.1), opacity=0.55)
    return out


def seaweed_sil(x, y, h, col, op, sway=1):
    d = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s" % (
        f(x), f(y), f(x - 24 * sway), f(y - h * 0.3), f(x + 24 * sway), f(y - h * 0.6), f(x + 4 * sway), f(y - h),
        f(x + 30 * sway), f(y - h * 0.6), f(x + 4 * sway), f(y - h * 0.3), f(x + 22), f(y))
    return path(d + " Z", fill=col, opacity=op)


def rock_sil(x, y, w, h, col, op):
    d = "M%s %s C%s %s %s %s %s %s C%s %s %s %s %s %s Z" % (
        f(x), f(y), f(x + w * 0.05), f(y - h * 0.8), f(x + w * 0.35), f(y - h * 1.05), f(x + w * 0.55), f(y - h),
        f(x + w * 0.85), f(y - h * 0.95), f(x + w * 1.02), f(y - h * 0.5), f(x + w), f(y))
    return path(d, fill=col, opacity=op)


def fish_sil(x, y, s, col, op, flip=False):
    d = "M-20 0 C-10 -12 10 -12 18 0 C10 12 -10 12 -20 0 Z M-18 0 L-30 -9 L-28 0 L-30 9 Z"
    t = "translate(%s %s) scale(%s %s)" % (f(x), f(y), f(-s if flip else s), f(s))
    return path(d, fill=col, opacity=op, transform=t)


def coral_sil(x, y, h, col, op, seed=1):
    rnd = random.Random(seed)
    out = ""
    def branch(x0, y0, ang, length, w, depth):
        nonlocal out
        x1 = x0 + length * math.cos(math.radians(ang))
        y1 = y0 + length * math.sin(math.radians(ang))
        out += path("M%s %s L%s %s" % (f(x0), f(y0), f(x1), f(y1)), stroke=col, sw=w, stroke_opacity=op)
        if depth > 0:
            branch(x1, y1, ang - 28 - rnd.random() * 10, length * 0.72, w * 0.8, depth - 1)
            branch(x1, y1, ang + 24 + rnd.random() * 10, length * 0.7, w * 0.8, depth - 1)
        else:
            out += circle(x1, y1, w * 0.62, fill=col, opacity=op)
    branch(x, y, -90, h * 0.4, h * 0.13, 3)
    return out


def bunting(x1, y1, x2, y2, sag, n, colors, size=26, sw=3):
    """A garland of triangle flags along a sagging string."""
    out = path("M%s %s Q%s %s %s %s" % (f(x1), f(y1), f((x1 + x2) / 2), f(max(y1, y2) + sag * 2), f(x2), f(y2)),
               stroke=NAVY, sw=sw)
    for i in range(n):
        t = (i + 0.5) / n
        # quadratic bezier point and tangent
        cx, cy = (x1 + x2) / 2, max(y1, y2) + sag * 2
        px = (1 - t) ** 2 * x1 + 2 * (1 - t) * t * cx + t * t * x2
        py = (1 - t) ** 2 * y1 + 2 * (1 - t) * t * cy + t * t * y2
        tx = 2 * (1 - t) * (cx - x1) + 2 * t * (x2 - cx)
        ty = 2 * (1 - t) * (cy - y1) + 2 * t * (y2 - cy)
        ang = math.degrees(math.atan2(ty, tx))
        col = colors[i % len(colors)]
        flag = path(poly([(-size * 0.55, 0), (size * 0.55, 0), (0, size * 1.15)]), fill=col, stroke=NAVY, sw=2.5)
        flag += path(poly([(0, 0), (size * 0.55, 0), (0, size * 1.15)]), fill=darken(col, 0.13))
        flag += path(poly([(-size * 0.55, 0), (size * 0.55, 0), (0, size * 1.15)]), stroke=NAVY, sw=2.5)
        out += g(flag, transform="translate(%s %s) rotate(%s)" % (f(px), f(py), f(ang)))
    return out


def confetti(items):
    out = ""
    for (x, y, col, rot, kind) in items:
        if kind == 0:
            out += rect(-6, -3, 12, 6, fill=col, rx=2, transform="translate(%s %s) rotate(%s)" % (f(x), f(y), f(rot)))
        elif kind == 1:
            out += circle(x, y, 4, fill=col)
        else:
            out += path("M-7 0 Q-3.5 -5 0 0 Q3.5 5 7 0", stroke=col, sw=3,
                        transform="translate(%s %s) rotate(%s)" % (f(x), f(y), f(rot)))
    return out


def panel(x, y, w, h, r=34, fill=WHITE, sw=4):
    out = rect(x + 6, y + 10, w, h, rx=r, fill=NAVY, opacity=0.22)
    out += rect(x, y, w, h, rx=r, fill=fill)
    out += rect(x + 10, y + h - 28, w - 20, 18, rx=9, fill="#dfeef6", opacity=0.8)
    out += rect(x, y, w, h, rx=r, stroke=NAVY, sw=sw)
    return out


# ---- the party balloon ----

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

