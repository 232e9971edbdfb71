# The sign-in forms: the login and account-creation popups, each a panel over a veil with
# two typing boxes (name, password), an error line under each, a confirm and a close button.
from common import *
from shapes import *
from host.ui import *

FORM_W, FORM_H = 600, 440


def field_box(y, label, icon_kind, field_id, error_id):
    """A labelled typing box whose top is at y; the field and its error line by id."""
    out = text(-250, y - 14, label, 21, fill="#3a6a88", anchor="start")
    out += rect(-250, y + 4, 500, 54, rx=16, fill=NAVY, opacity=0.12)
    out += rect(-252, y, 500, 54, rx=16, fill="#eef7fb", stroke=NAVY, sw=3)
    out += g(icon2(icon_kind, 13, fill=YELLOW, sw=2.5), transform="translate(-222 %s)" % f(y + 27))
    out += text(-196, y + 37, "", 26, fill=NAVY, anchor="start", id=field_id, width=430, height=36)
    out += text(-250, y + 80, "", 18, fill=CORAL, anchor="start", id=error_id, width=500)
    return out


def form_doc(name, title_text, look, yes_color):
    d = Defs()
    w, h = FORM_W, FORM_H
    body = veil()
    body += plaque(-w / 2, -h / 2, w, h, r=44, sw=5)
    body += rect(-w / 2 + 16, h / 2 - 36, w - 32, 20, rx=10, fill="#dfeef6", opacity=0.8)
    body += g(mascot(d, look), transform="translate(%s %s) scale(0.38) rotate(-12)" % (f(-w / 2 + 14), f(-h / 2 - 8)))
    body += text(20, -h / 2 + 62, title_text, 34, fill=NAVY)
    body += field_box(-116, "Name", "newuser", "pseudo_txt", "error")
    body += field_box(26, "Password", "key", "password_txt", "error2")
    body += round_button("bt_close", w / 2 - 36, -h / 2 + 36, 28, "coral", "close", d, icon_scale=0.55)
    body += round_button("bt_yes", 0, h / 2 - 70, 40, yes_color, "check", d, icon_scale=0.55)
    lib_doc(name, (-480, -320, 960, 640), body, d)


@artwork
def popup_login():
    form_doc("popup_login", "Log in", "happy", "cyan")


@artwork
def popup_creat():
    form_doc("popup_creat", "New player", "happy", "green")
