# The SVG kit every drawing of Ozzel Fiesta's art is made with (generator, not shipped):
# palette, number formatting, gradients, elements, path shapes, and the writers that put
# a drawing into assets/art/. Drawings register with @artwork; scripts/art/build.py runs them.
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


# ---- what the generator writes ----

ARTWORK = []       # every drawing function, in the order its module registered it
WRITTEN = {}       # file written -> the drawing that wrote it
RUNNING = "?"      # the drawing running now (set by build.py)


def artwork(fn):
    """Registers a function that draws and writes one or more files of the art."""
    ARTWORK.append(fn)
    return fn


def write(rel, content):
    # two drawings writing one file would silently keep whichever ran last
    if rel in WRITTEN:
        raise SystemExit("art: %s is written twice (by %s and %s)" % (rel, WRITTEN[rel], RUNNING))
    WRITTEN[rel] = RUNNING
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as fh:
        fh.write(content)


def lib_doc(name, box, body, defs, frames=None):
    """A library view: lib/NAME.svg, registered by its data-class."""
    extra = ' data-class="%s"' % name
    if frames:
        extra += ' data-frames="%d"' % frames
    write("lib/%s.svg" % name, svg_doc(box, body, defs, extra))


def scene_doc(rel, body, defs):
    write(rel, svg_doc((0, 0, 960, 640), body, defs))


def life_cycle():
    # curtains first, then the result states, so an overlay sits in front of closed curtains
    out = '<g id="rideaux" data-class="rideaux"/>\n'
    out += '<g data-state="setup"/>\n'
    out += '<g data-state="ok">\n<g id="win" data-class="winOverlay"/>\n</g>\n'
    out += '<g data-state="lose">\n<g id="lose" data-class="loseOverlay"/>\n</g>\n'
    out += '<g id="ready" data-class="ready" transform="translate(480 320)"/>\n'
    out += '<g id="gametext" data-class="gametext"/>\n'
    return out


def game_scene(n, body, defs):
    """Micro-game n's scene, games/gameN.svg: its drawing, then the parts every micro-game
    shares (curtains, result overlays, ready animation, instruction panel)."""
    scene_doc("games/game%d.svg" % n, body + life_cycle(), defs)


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

def crescent(cx, cy, r, a1=-40, a2=140, k=1.07):
    # lower-right shadow crescent inside a circle
    p1 = (cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1)))
    p2 = (cx + r * math.cos(math.radians(a2)), cy + r * math.sin(math.radians(a2)))
    R = r * k
    return "M%s %s A%s %s 0 0 1 %s %s A%s %s 0 0 0 %s %s Z" % (
        f(p1[0]), f(p1[1]), f(r), f(r), f(p2[0]), f(p2[1]), f(R), f(R), f(p1[0]), f(p1[1]))

