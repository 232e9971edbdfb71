# Shared drawing helpers for the Ozzel Fiesta SVG art (generator, not shipped).
import math, os

NAVY = "#1d2b53"
WHITE = "#ffffff"
SEA = ["#4fd1e8", "#1591c4", "#0b4f7c"]
SAND = ["#f6d79b", "#d9a86c", "#8d6e63"]
CORAL, ORANGE, YELLOW = "#ff6f61", "#ff9f1c", "#ffd23f"
GREEN_L, GREEN = "#8ae234", "#3aa655"
VIOLET_L, VIOLET, PINK = "#c77dff", "#9b5de5", "#f15bb5"
FONT = 'font-family="Comfortaa" font-weight="bold"'
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "art")


def hexrgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) for i in (0, 2, 4))


def rgbhex(c):
    return "#%02x%02x%02x" % tuple(max(0, min(255, int(round(v)))) for v in c)


def darken(h, f=0.12):
    return rgbhex([v * (1 - f) for v in hexrgb(h)])


def lighten(h, f=0.3):
    return rgbhex([v + (255 - v) * f for v in hexrgb(h)])


def grey(h):
    r, g, b = hexrgb(h)
    y = 0.3 * r + 0.59 * g + 0.11 * b
    return rgbhex([y, y, y])


def f(v):
    s = ("%.2f" % v).rstrip("0").rstrip(".")
    return "0" if s == "-0" else s


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = f(v)
        out.append('%s="%s"' % (k, v))
    return (" " + " ".join(out)) if out else ""


class Defs:
    """Gradients of one file."""

    def __init__(self):
        self.items = {}

    def linear(self, gid, c1, c2, x1=0, y1=0, x2=0, y2=1, o1=1, o2=1, units="objectBoundingBox"):
        if gid not in self.items:
            self.items[gid] = (
                '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s" gradientUnits="%s">'
                '<stop offset="0" stop-color="%s" stop-opacity="%s"/>'
                '<stop offset="1" stop-color="%s" stop-opacity="%s"/></linearGradient>'
                % (gid, f(x1), f(y1), f(x2), f(y2), units, c1, f(o1), c2, f(o2)))
        return "url(#%s)" % gid

    def radial(self, gid, c1, c2, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, o1=1, o2=1,
               units="objectBoundingBox"):
        if gid not in self.items:
            fx = cx if fx is None else fx
            fy = cy if fy is None else fy
            self.items[gid] = (
                '<radialGradient id="%s" cx="%s" cy="%s" r="%s" fx="%s" fy="%s" gradientUnits="%s">'
                '<stop offset="0" stop-color="%s" stop-opacity="%s"/>'
                '<stop offset="1" stop-color="%s" stop-opacity="%s"/></radialGradient>'
                % (gid, f(cx), f(cy), f(r), f(fx), f(fy), units, c1, f(o1), c2, f(o2)))
        return "url(#%s)" % gid

    def render(self):
        if not self.items:
            return ""
        return "<defs>\n" + "\n".join(self.items.values()) + "\n</defs>\n"


def svg_doc(viewbox, body, defs, root_extra=""):
    x, y, w, h = viewbox
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" viewBox="%s %s %s %s" width="%s" height="%s"%s>\n'
            % (f(x), f(y), f(w), f(h), f(w), f(h), root_extra)
            + defs.render() + body + "</svg>\n")


def write(rel, content):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        fh.write(content)


# ---- primitives ----

def g(content, id=None, transform=None, **kw):
    return "<g%s>\n%s</g>\n" % (attrs(id=id, transform=transform, **kw), content)


def circle(cx, cy, r, fill="none", stroke=None, sw=None, **kw):
    return "<circle%s/>\n" % attrs(cx=float(cx), cy=float(cy), r=float(r), fill=fill, stroke=stroke,
                                  stroke_width=sw, **kw)


def ellipse(cx, cy, rx, ry, fill="none", stroke=None, sw=None, **kw):
    return "<ellipse%s/>\n" % attrs(cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), fill=fill,
                                   stroke=stroke, stroke_width=sw, **kw)


def rect(x, y, w, h, fill="none", rx=None, stroke=None, sw=None, **kw):
    return "<rect%s/>\n" % attrs(x=float(x), y=float(y), width=float(w), height=float(h),
                                rx=None if rx is None else float(rx), fill=fill, stroke=stroke,
                                stroke_width=sw, **kw)


def path(d, fill="none", stroke=None, sw=None, **kw):
    if stroke is not None and "stroke_linejoin" not in kw:
        kw["stroke_linejoin"] = "round"
    if stroke is not None and "stroke_linecap" not in kw:
        kw["stroke_linecap"] = "round"
    return "<path%s/>\n" % attrs(d=d, fill=fill, stroke=stroke, stroke_width=sw, **kw)


def outline(el_fn, *a, **kw):
    return el_fn(*a, **kw)


def text(x, y, s, size, fill=WHITE, anchor="middle", stroke=None, sw=None, id=None, name=None,
         width=None, height=None, multiline=False, **kw):
    extra = ""
    if stroke:
        extra = attrs(stroke=stroke, stroke_width=sw, stroke_linejoin="round", paint_order="stroke")
    return "<text%s%s%s>%s</text>\n" % (
        attrs(id=id, data_name=name, x=float(x), y=float(y), font_size=float(size), fill=fill,
              text_anchor=anchor, data_width=None if width is None else float(width),
              data_height=None if height is None else float(height),
              data_multiline="true" if multiline else None, **kw),
        " " + FONT, extra, s)


def poly(points):
    return "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in points) + " Z"


def star_path(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return poly(pts)


def rounded_star_path(cx, cy, r1, r2, n=5, rot=-90):
    # star with softened points: quadratic curves through the tips
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180.0 / n)
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    d = ""
    m = len(pts)
    for i in range(m):
        p0 = pts[i - 1]
        p1 = pts[i]
        p2 = pts[(i + 1) % m]
        a = ((p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2)
        b = ((p1[0] + p2[0]) / 2, (p1[1] + p2[1]) / 2)
        if i == 0:
            d += "M%s %s " % (f(a[0]), f(a[1]))
        d += "Q%s %s %s %s " % (f(p1[0]), f(p1[1]), f(b[0]), f(b[1]))
    return d + "Z"


def sparkle_path(cx, cy, r, w=0.28):
    # four-point twinkle
    k = r * w
    return ("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        f(cx), f(cy - r), f(cx + k), f(cy - k), f(cx + r), f(cy),
        f(cx + k), f(cy + k), f(cx), f(cy + r), f(cx - k), f(cy + k), f(cx - r), f(cy),
        f(cx - k), f(cy - k), f(cx), f(cy - r)))


def heart_path(cx, cy, s):
    # heart of width ~2s centred on (cx, cy)
    def p(x, y):
        return "%s %s" % (f(cx + x * s), f(cy + y * s))
    return ("M" + p(0, 0.95) +
            " C" + p(-0.25, 0.72) + " " + p(-1.0, 0.25) + " " + p(-1.0, -0.3) +
            " C" + p(-1.0, -0.78) + " " + p(-0.55, -0.98) + " " + p(-0.28, -0.95) +
            " C" + p(-0.12, -0.93) + " " + p(-0.03, -0.82) + " " + p(0, -0.62) +
            " C" + p(0.03, -0.82) + " " + p(0.12, -0.93) + " " + p(0.28, -0.95) +
            " C" + p(0.55, -0.98) + " " + p(1.0, -0.78) + " " + p(1.0, -0.3) +
            " C" + p(1.0, 0.25) + " " + p(0.25, 0.72) + " " + p(0, 0.95) + " Z")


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


def crescent(cx, cy, r, a1=-40, a2=140, k=1.07):
    # lower-right shadow crescent inside a circle
    p1 = (cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)))
    p2 = (cx + r * math.cos(math.radians(a2)), cy + r * math.sin(math.radians(a2)))
    R = r * k
    return "M%s %s A%s %s 0 0 1 %s %s A%s %s 0 0 0 %s %s Z" % (
        f(p1[0]), f(p1[1]), f(r), f(r), f(p2[0]), f(p2[1]), f(R), f(R), f(p1[0]), f(p1[1]))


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


def glasses():
    out = path("M-62 -38 L62 -38", stroke=NAVY, sw=6)
    for ex in (-34, 34):
        out += path("M%s -44 h48 v14 c0 18 -10 26 -24 26 c-14 0 -24 -8 -24 -26 Z" % f(ex - 24), fill="#1d2b53",
                    stroke=NAVY, sw=4)
        out += path("M%s -38 l10 0" % f(ex - 14), stroke=WHITE, sw=4, opacity=0.7)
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
