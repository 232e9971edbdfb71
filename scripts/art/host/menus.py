# The menus around the play: the language screen, the sign-in choice, the main menu and
# the credits, with their own library views (title sparkles, waiting bubbles, the
# tutorial toggle's caption).
import math
from common import *
from shapes import *
from host.ui import *


# ---------------------------------------------------------------- language screen
LANG_BUTTONS = [("fr", "Français", "FR", "cyan"), ("en", "English", "EN", "coral"),
                ("es", "Español", "ES", "orange"), ("cn", "中文", "中", "violet")]


def lang_state(label, code, color, d, state, w=290, h=96):
    out = pill_state(w, h, color, None, d, state, 34)
    dy = 2 if state == 3 else 0
    em = ""
    ex = -w / 2 + h * 0.56
    em += circle(ex + 3, 4, h * 0.33, fill=NAVY, opacity=0.25)
    em += circle(ex, 0, h * 0.33, fill=WHITE, stroke=NAVY, sw=3.5)
    em += ellipse(ex - 10, -13, 11, 6, fill=BTN_COLORS[color], opacity=0.35, transform="rotate(-30 %s -13)" % f(ex - 10))
    em += text(ex, 10, code, 27, fill=BTN_COLORS[color] if state != 4 else "#aeb7c3", stroke=NAVY, sw=5)
    em += text(h * 0.42, 12, label, 34, fill=WHITE, stroke=NAVY, sw=8, width=w - h * 1.15)
    out += g(em, transform="translate(0 %d)" % dy) if dy else em
    return out


@artwork
def langue():
    d = Defs()
    body = menu_background(d, "#62d8ee", "#1a8fc2", gid="g_sea_lang")
    body += bubbles_field([(70, 180, 12), (96, 146, 7), (890, 200, 14), (910, 160, 8), (560, 560, 8), (620, 520, 6)])
    body += g(title(0.5), transform="translate(625 128)")
    body += caption("language", 620, 258)
    # the mascot, greeting in the four languages
    body += g(mascot(d), transform="translate(150 470) scale(0.72)")
    sp = ""
    sp += path("M-92 -58 h184 a26 26 0 0 1 26 26 v66 a26 26 0 0 1 -26 26 h-120 l-44 34 l8 -34 h-28 "
               "a26 26 0 0 1 -26 -26 v-66 a26 26 0 0 1 26 -26 Z", fill=NAVY, opacity=0.2, transform="translate(5 7)")
    sp += path("M-92 -58 h184 a26 26 0 0 1 26 26 v66 a26 26 0 0 1 -26 26 h-120 l-44 34 l8 -34 h-28 "
               "a26 26 0 0 1 -26 -26 v-66 a26 26 0 0 1 26 -26 Z", fill=WHITE, stroke=NAVY, sw=4)
    sp += text(-56, -16, "Salut !", 22, fill=CORAL)
    sp += text(52, -16, "Hello!", 22, fill="#1591c4")
    sp += text(-52, 30, "¡Hola!", 22, fill=ORANGE)
    sp += text(54, 30, "你好！", 22, fill=VIOLET)
    body += g(sp, transform="translate(190 250)")
    for i, (code, label, short, color) in enumerate(LANG_BUTTONS):
        x = 470 + (i % 2) * 310
        y = 352 + (i // 2) * 122
        states = "".join(g(lang_state(label, short, color, d, st), data_state=str(st)) for st in (1, 2, 3, 4))
        body += g(states, id=code, transform="translate(%d %d)" % (x, y))
    # the sound switches (library views of their own)
    body += '<g id="bt_music" data-class="bt_music" transform="translate(820 580) scale(0.8)"/>\n'
    body += '<g id="bt_sfx" data-class="bt_sfx" transform="translate(905 580) scale(0.8)"/>\n'
    scene_doc("langue.svg", body, d)


@artwork
def caption_language():
    caption_doc("language", 40, WHITE, NAVY, 9, 560)


# ---------------------------------------------------------------- sign-in choice
@artwork
def pseudo():
    d = Defs()
    body = menu_background(d, "#58d0ea", "#137fb3", gid="g_sea_ps", flags=False)
    body += bubbles_field([(80, 120, 10), (120, 90, 6), (860, 600, 9), (430, 90, 7)])
    body += g(title(0.42), transform="translate(200 120)")
    # the mascot holds a name badge
    m = mascot(d)
    m += g(plaque(-70, -26, 140, 52, fill=YELLOW, r=14, sw=3.5) + text(0, 12, "?", 36, fill=NAVY),
           transform="translate(0 84) rotate(-6)")
    body += g(m, transform="translate(200 420) scale(0.8)")
    px, py, W, H = 400, 70, 500, 500
    body += plaque(px, py, W, H, r=40)
    body += rect(px + 16, py + H - 36, W - 32, 20, rx=10, fill="#dfeef6", opacity=0.8)
    cx = px + W / 2
    body += pill_button("bt_log", cx, 150, 400, 84, "cyan", "Log in", d, size=32, kind="key")
    body += pill_button("bt_creat", cx, 256, 400, 84, "green", "New player", d, size=32, kind="newuser")
    body += pill_button("bt_logFB", cx, 362, 400, 84, "violet", "Facebook", d, size=32, kind="people")
    body += path("M%s 428 H%s M%s 428 H%s" % (f(cx - 180), f(cx - 34), f(cx + 34), f(cx + 180)), stroke="#b9dbe8", sw=4)
    body += text(cx, 438, "or", 26, fill="#6a8aa0")
    body += pill_button("bt_offline", cx, 500, 400, 84, "orange", "Play offline", d, size=32, kind="offline")
    body += text(cx, 604, "", 21, fill=WHITE, stroke=NAVY, sw=6, id="msg", width=560, height=60)
    body += '<g id="scr_wait" data-class="scr_wait" transform="translate(%s 320)"/>\n' % f(cx)
    scene_doc("pseudo.svg", body, d)


@artwork
def scr_wait():
    d = Defs()
    body = rect(-250, -250, 500, 500, rx=40, fill=NAVY, opacity=0.55)
    for i in range(8):
        a = math.radians(i * 45 - 90)
        body += g(shaded_ball(0, 0, 14, "#4fd1e8", d, "g_wait", sw=3), id="b%d" % (i + 1),
                  transform="translate(%s %s)" % (f(60 * math.cos(a)), f(60 * math.sin(a))))
    body += text(0, 130, "Please wait…", 30, fill=WHITE, stroke=NAVY, sw=7)
    lib_doc("scr_wait", (-250, -250, 500, 500), body, d, frames=24)


# ---------------------------------------------------------------- main menu
def tuto_toggle(d):
    out = plaque(-104, -34, 208, 68, fill="#fff8e6", r=34, sw=3.5)
    # poulpe: the mascot's head, small
    poulpe = g(mascot(d), transform="scale(0.19)")
    out += g(poulpe, id="poulpe", transform="translate(-70 0)")
    out += caption("tuto", 6, 2, id="caption")
    lib = g(circle(0, 0, 20, fill=GREEN_L, stroke=NAVY, sw=3.5) + icon2("check", 12, sw=2.5), data_state="1")
    lib += g(circle(0, 0, 20, fill="#ff8a80", stroke=NAVY, sw=3.5) + icon2("close", 11, sw=2.5), data_state="2")
    out += g(lib, id="lib", transform="translate(72 0)")
    return out


def connect_indicator(d):
    def arcs(col, sw):
        out = ""
        for r in (9, 16):
            out += path("M%s %s A%s %s 0 0 1 %s %s" % (f(-r * 0.7), f(4 - r * 0.7), f(r), f(r), f(r * 0.7),
                                                       f(4 - r * 0.7)), stroke=col, sw=sw)
        out += circle(0, 5, 3.5, fill=col)
        return out
    on = shaded_ball(0, 0, 22, "#5cc93b", d, "g_ci_on", sw=3.5) + arcs(WHITE, 3.5)
    off = shaded_ball(0, 0, 22, "#aeb7c3", d, "g_ci_off", sw=3.5) + arcs("#e4e8ee", 3.5)
    off += path("M-13 -13 L13 13", stroke=NAVY, sw=4)
    return g(on, data_state="1") + g(off, data_state="2")


def logout_button(d):
    on = round_state(30, "coral", "door", d, 1, icon_scale=0.55)
    off = round_state(30, "cyan", "key", d, 1, icon_scale=0.62)
    return g(on, data_state="1") + g(off, data_state="2")


def halo(d):
    out = ""
    fan = d.linear("g_halo_ray", "#fffbe0", "#fffbe0", o1=0.5, o2=0)
    for k, (a, w) in enumerate([(-128, 9), (-112, 6), (-98, 10), (-84, 7), (-68, 9)]):
        a1, a2 = math.radians(a - w / 2), math.radians(a + w / 2)
        L = 560
        out += path(poly([(0, -60), (L * math.cos(a1), -60 - L * math.sin(a1)),
                          (L * math.cos(a2), -60 - L * math.sin(a2))]), fill=fan)
    out += ellipse(-80, 330, 230, 210, fill=d.radial("g_halo", "#fffbe0", "#fffbe0", o1=0.45, o2=0))
    for (x, y, s) in [(-230, 170, 12), (60, 150, 10), (90, 470, 14), (-250, 480, 9), (-60, 90, 8)]:
        out += path(sparkle_path(x, y, s), fill=WHITE, opacity=0.85)
    return out


@artwork
def intro():
    d = Defs()
    body = menu_background(d, "#5fd6ec", "#1591c4", gid="g_sea_intro")
    body += bubbles_field([(420, 180, 10), (446, 150, 6), (930, 340, 9), (400, 520, 8), (950, 470, 6)])
    body += g(halo(d), id="halo", transform="translate(780 0)")
    # the rock and the mascot sitting on it
    rk = rock(d, 400, 150)
    rk += g(mascot(d), transform="translate(4 -232) scale(0.7)")
    body += g(rk, id="rocher", transform="translate(180 640)")
    ttl = title(0.56)
    ttl += '<g id="stars2" data-class="stars2"/>\n'
    body += g(ttl, id="titre", transform="translate(244 150)")
    # the menu: a big bubble and its three entries
    bx, by = 700, 356
    bub = circle(0, 0, 208, fill=d.radial("g_bub1", WHITE, "#bdf1ff", cx=0.35, cy=0.3, r=0.8, o1=0.35, o2=0.12))
    bub += path(crescent(0, 0, 208), fill="#1591c4", opacity=0.18)
    bub += ellipse(-96, -118, 62, 30, fill=WHITE, opacity=0.45, transform="rotate(-38 -96 -118)")
    bub += circle(-150, -40, 10, fill=WHITE, opacity=0.6)
    bub += circle(0, 0, 208, stroke=WHITE, sw=5, stroke_opacity=0.8)
    body += g(bub, id="bubble1", transform="translate(%d %d)" % (bx, by))
    body += round_button("mainMenu1", bx, by - 40, 96, "green", "play", d, icon_scale=0.5)
    body += round_button("mainMenu2", bx - 118, by + 104, 64, "violet", "dumbbell", d, icon_scale=0.55)
    body += round_button("mainMenu3", bx + 118, by + 104, 64, "orange", "trophy", d, icon_scale=0.55)
    # level, record, player
    body += '<g id="progress" data-class="progress" transform="translate(668 52)"/>\n'
    body += '<g id="pseudo_pict" transform="translate(640 108)"/>\n'
    body += text(672, 122, "Guest  :  0", 24, fill=WHITE, stroke=NAVY, sw=7, anchor="start", id="topscore", width=280)
    body += round_button("bt_stores", 60, 60, 36, "orange", "bag", d, icon_scale=0.5)
    # the bottom bar and its controls
    body += g(glass_panel(-285, -40, 570, 80, r=40), id="barre", transform="translate(655 598)")
    body += g(tuto_toggle(d), id="bt_tuto", transform="translate(470 598)")
    body += g(connect_indicator(d), id="connectIndic", transform="translate(636 598)")
    body += g(logout_button(d), id="bt_logout", transform="translate(704 598)")
    body += round_button("bt_credits", 892, 598, 30, "violet", "info", d, icon_scale=0.5)
    scene_doc("intro.svg", body, d)


@artwork
def caption_tuto():
    caption_doc("tuto", 26, NAVY, None, None, 96)


@artwork
def stars2():
    d = Defs()
    body = ""
    spots = [(-210, -110, 20), (200, -150, 16), (230, 40, 22), (-190, 110, 14), (30, -190, 12), (90, 150, 16)]
    for i, (x, y, s) in enumerate(spots):
        body += g(path(sparkle_path(0, 0, s), fill=WHITE, stroke=NAVY, sw=2.5) + circle(0, 0, s * 0.25, fill=YELLOW),
                  id="s%d" % (i + 1), transform="translate(%d %d)" % (x, y))
    lib_doc("stars2", (-260, -220, 520, 400), body, d, frames=45)


# ---------------------------------------------------------------- credits
@artwork
def credits():
    d = Defs()
    body = menu_background(d, "#5fd6ec", "#1591c4", gid="g_sea_cred")
    body += bubbles_field([(900, 130, 12), (926, 100, 7), (40, 300, 9)])
    body += caption("credits", 480, 70, id="titre")
    px, py, W, H = 90, 112, 700, 486
    body += plaque(px, py, W, H, r=40)
    cx = px + W / 2
    y = py + 54
    body += g(title(0.26), transform="translate(%s %s)" % (f(cx), f(y + 4)))
    y += 78
    body += text(cx, y, "A game by the Ozzel Fiesta team", 26, fill=NAVY, width=W - 60)
    y += 30
    body += text(cx, y, "art, music and sounds made by the team too", 18, fill="#4d6a86", width=W - 60)
    sections = [
        ("Fonts", ["Comfortaa by Johan Aakerlund, Noto Sans CJK by Google,",
                   "both under the SIL Open Font License 1.1"]),
        ("Built with", ["SDL2, SDL2_mixer, Cairo, Pango, GLib, fontconfig, pugixml, libcurl,",
                        "OpenSSL, nlohmann-json, libsecret, stb"]),
        ("Score server", ["cpp-httplib, SQLite, libsodium"]),
    ]
    y += 10
    for head, lines in sections:
        y += 40
        body += rect(cx - 90, y - 25, 180, 34, rx=17, fill="#e7f6fb")
        body += text(cx, y, head, 21, fill=CORAL, stroke=NAVY, sw=5)
        for ln in lines:
            y += 26
            body += text(cx, y, ln, 17, fill=NAVY, width=W - 40)
    body += text(cx, py + H - 22, "Thank you for playing!", 24, fill=VIOLET, stroke=NAVY, sw=5)
    m = mascot(d)
    body += g(m, transform="translate(862 476) scale(0.55)")
    body += confetti([(830, 250, CORAL, 20, 0), (880, 300, YELLOW, -30, 0), (910, 220, GREEN_L, 40, 2),
                      (800, 330, PINK, 10, 1), (860, 370, VIOLET_L, -20, 0)])
    body += round_button("bt_menu", 52, 52, 36, "cyan", "menu", d, icon_scale=0.6)
    scene_doc("credits.svg", body, d)


@artwork
def caption_credits():
    caption_doc("credits", 56, YELLOW, NAVY, 12, 520)
