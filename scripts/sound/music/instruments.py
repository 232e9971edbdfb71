"""The music's instruments: mono notes and drum hits, each rendered once per
distinct note and cached by the sequencer."""

import array
import math
import random

from sound.music.mixing import *
from sound.synth import *


def i_marimba(midi):
    f = hz(midi)
    tau = min(0.7, max(0.14, 0.36 * (330.0 / f) ** 0.5))
    n = ns(tau * 6.0)
    x = damped(f, 1.0, tau, n)
    amix(x, damped(4.0 * f, 0.28, tau / 4.0, n))
    if 9.9 * f < 0.45 * SR:
        amix(x, damped(9.9 * f, 0.08, tau / 10.0, n))
    amix(x, MALLET, 0, 0.15)
    return aenv_mul(x, amp_env(n, 0.0015, None, n / SR, 1.0))


def i_vibes(midi, dur):
    f = hz(midi)
    n = ns(dur + 0.7)
    x = damped(f, 1.0, 1.6, n)
    amix(x, damped(4.0 * f, 0.2, 0.35, n))
    if 10.0 * f < 0.45 * SR:
        amix(x, damped(10.0 * f, 0.05, 0.08, n))
    trem = damped(5.2, 1.0, None, n, phase=math.pi / 2)   # a cosine
    x = array.array('d', map(mul, x, map((0.13).__mul__, map((1.0 / 0.13 - 1.0).__add__, trem))))
    amix(x, MALLET, 0, 0.08)
    return aenv_mul(x, amp_env(n, 0.002, None, dur + 0.05, 0.12))


def i_ep(midi, dur):
    """Electric-piano note: two-operator FM with a bright attack. Once the
    modulation has died out the note goes on as a plain sine with the same
    phase, which is far cheaper to compute."""
    f = hz(midi)
    n = ns(dur + 0.5)
    w = TAU * f / SR
    c = -1.0 / (0.22 * SR)
    fm = min(n, ns(0.9))
    x = array.array('d', (math.sin(w * i + 1.5 * math.exp(c * i) * math.sin(w * i))
                          for i in range(fm)))
    if fm < n:
        x.extend(damped(f, 1.0, None, n - fm, phase=w * fm))
    amix(x, damped(2.0 * f, 0.1, None, n))
    if 14.0 * f < 0.45 * SR:
        amix(x, damped(14.0 * f, 0.06, 0.02, n))
    return aenv_mul(x, amp_env(n, 0.003, 1.4, dur, 0.12))


def i_pluck(midi):
    """A bubbly pluck: a sine that bends up into its pitch like a bubble."""
    f = hz(midi)
    n = ns(0.45)
    fr = fit(curve([(0, 0.78 * f), (0.025, f)], log=True), n)
    x = array.array('d', sine(fr))
    amix(x, array.array('d', sine([2.0 * v for v in fr])), 0, 0.25)
    return aenv_mul(x, amp_env(n, 0.002, 0.13, 0.45, 0.1))


def i_soft_bass(midi, dur):
    f = hz(midi)
    n = ns(dur + 0.1)
    x = damped(f, 1.0, 1.2, n)
    amix(x, damped(2.0 * f, 0.4, 0.35, n))
    amix(x, damped(3.0 * f, 0.15, 0.18, n))
    amix(x, damped(4.0 * f, 0.07, 0.1, n))
    return aenv_mul(x, amp_env(n, 0.006, None, dur, 0.05))


def i_upright(midi, dur):
    f = hz(midi)
    n = ns(dur + 0.1)
    x = damped(f, 1.0, 0.9, n)
    for h, a, t in ((2, 0.5, 0.35), (3, 0.3, 0.18), (4, 0.15, 0.1), (5, 0.08, 0.06)):
        amix(x, damped(h * f, a, t, n))
    amix(x, THUMP, 0, 0.2)
    return aenv_mul(x, amp_env(n, 0.003, None, dur, 0.04))


def i_organ(midi, dur):
    f = hz(midi)
    n = ns(dur + 0.1)
    out = azeros(n)
    for h, a in ((1, 1.0), (2, 0.7), (3, 0.45), (4, 0.3), (6, 0.15), (8, 0.08)):
        if h * f < 0.45 * SR:
            amix(out, damped(h * f, a, None, n, phase=0.5 * h))
    amix(out, damped(3.0 * f, 0.4, 0.08, n))
    return aenv_mul(out, amp_env(n, 0.004, None, dur, 0.03))


def i_lead(midi, dur):
    """Bright lead: a saw and a square, slightly detuned, through a resonant
    low-pass that opens on each note, with delayed vibrato."""
    f = hz(midi)
    n = ns(dur + 0.12)
    out = array.array('d', bytes(8 * n))
    ph1 = 0.0
    ph2 = 0.37
    k = 1.0 / 1.1
    ic1 = ic2 = 0.0
    a1 = a2 = a3 = 0.0
    vw = TAU * 5.6 / SR
    rel = math.exp(-1.0 / (0.05 * SR))
    off = int(dur * SR)
    amp = 0.0
    for i in range(n):
        t = i / SR
        if not (i & 15):
            fc = 900.0 + 1.5 * f + 3200.0 * math.exp(-t / 0.12)
            g = math.tan(math.pi * fc / SR)
            a1 = 1.0 / (1.0 + g * (g + k))
            a2 = g * a1
            a3 = g * a2
            vib = 0.006 * min(1.0, max(0.0, (t - 0.12) / 0.2))
        fr = f * (1.0 + vib * math.sin(vw * i))
        dt = fr / SR
        ph1 += dt
        if ph1 >= 1.0:
            ph1 -= 1.0
        s = ph1 + ph1 - 1.0
        if ph1 < dt:
            u = ph1 / dt
            s -= u + u - u * u - 1.0
        elif ph1 > 1.0 - dt:
            u = (ph1 - 1.0) / dt
            s -= u * u + u + u + 1.0
        dt2 = dt * 1.004
        ph2 += dt2
        if ph2 >= 1.0:
            ph2 -= 1.0
        q = 1.0 if ph2 < 0.5 else -1.0
        if ph2 < dt2:
            u = ph2 / dt2
            q += u + u - u * u - 1.0
        elif ph2 > 1.0 - dt2:
            u = (ph2 - 1.0) / dt2
            q += u * u + u + u + 1.0
        p2 = ph2 - 0.5
        if 0.0 <= p2 < dt2:
            u = p2 / dt2
            q -= u + u - u * u - 1.0
        elif -dt2 < p2 < 0.0:
            u = p2 / dt2
            q -= u * u + u + u + 1.0
        v0 = 0.55 * s + 0.45 * q
        v3 = v0 - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = v1 + v1 - ic1
        ic2 = v2 + v2 - ic2
        if i < off:
            target = 1.0 if t < 0.006 else 0.78 + 0.22 * math.exp(-(t - 0.006) / 0.1)
            amp = min(target, t / 0.006)
        else:
            amp *= rel
        out[i] = v2 * amp
    return out


def i_kick(punch=1.0):
    n = ns(0.45)
    fr = fit(curve([(0, 150 + 30 * punch), (0.09, 48)], log=True), n)
    x = times(sine(fr), expdecay(n, 0.2 - 0.05 * punch), attack(n, 0.0008))
    place(x, hp1(white(ns(0.003), random.Random(7)), 1500), 0.0, 0.25 * punch)
    return finish(x, -1.0, 0.0005, 0.05)


def i_snare():
    rng = random.Random(8)
    x = silence(0.3)
    n = ns(0.3)
    place(x, times(sine(185.0, n), expdecay(n, 0.05)), 0.0, 0.6)
    place(x, times(sine(330.0, n), expdecay(n, 0.03)), 0.0, 0.3)
    nz = hp1(svf(white(n, rng), 2500, 0.6, 'bp'), 800)
    place(x, times(nz, expdecay(n, 0.11)), 0.0, 1.2)
    return finish(x, -1.0, 0.0005, 0.05)


def i_hat(open_=False):
    rng = random.Random(9 + open_)
    n = ns(0.4 if open_ else 0.09)
    x = svf(white(n, rng), 8000, 0.8, 'hp')
    x = times(x, expdecay(n, 0.12 if open_ else 0.022))
    return finish(x, -1.0, 0.0005, 0.03)


def i_shaker():
    rng = random.Random(11)
    n = ns(0.12)
    x = svf(white(n, rng), 7000, 1.5, 'bp')
    x = times(x, attack(n, 0.006), expdecay(n, 0.035))
    return finish(x, -1.0, 0.001, 0.03)


def i_rim():
    rng = random.Random(12)
    x = silence(0.1)
    n = ns(0.1)
    place(x, times(sine(1750.0, n), expdecay(n, 0.012)), 0.0, 0.6)
    place(x, times(sine(820.0, n), expdecay(n, 0.02)), 0.0, 0.5)
    place(x, noise_burst(rng, 0.02, 0.004, 3000, 'hp'), 0.0, 0.5)
    return finish(x, -1.0, 0.0005, 0.02)


def i_clap():
    rng = random.Random(13)
    n = ns(0.3)
    env = [0.0] * n
    for o in (0.0, 0.009, 0.018):
        b = ns(o)
        for i in range(b, n):
            env[i] = max(env[i], math.exp(-(i - b) / (0.006 * SR)))
    b = ns(0.02)
    for i in range(b, n):
        env[i] = max(env[i], 0.6 * math.exp(-(i - b) / (0.08 * SR)))
    x = svf(white(n, rng), 1200, 0.8, 'bp')
    return finish(times(x, env), -1.0, 0.0005, 0.03)


def i_crash():
    rng = random.Random(14)
    n = ns(2.5)
    x = svf(white(n, rng), 4500, 0.7, 'hp')
    x = times(x, expdecay(n, 0.8), attack(n, 0.002))
    place(x, partials(1.0, [(3100, 0.06, 0.6), (4330, 0.05, 0.5), (5870, 0.05, 0.45),
                            (7710, 0.04, 0.4)], 2.5))
    return finish(x, -1.0, 0.0005, 0.3)


def i_tom(f):
    rng = random.Random(15)
    n = ns(0.35)
    fr = fit(curve([(0, f * 1.4), (0.12, f)], log=True), n)
    x = times(sine(fr), expdecay(n, 0.16), attack(n, 0.001))
    place(x, noise_burst(rng, 0.05, 0.015, 2000), 0.0, 0.3)
    return finish(x, -1.0, 0.0005, 0.05)


def i_bubble(f):
    return finish(blip(f, 2.2 * f, 0.035, 0.05, 0.2), -1.0, 0.0008, 0.02)


MALLET = array.array('d', times(lp1(white(ns(0.004), random.Random(5)), 3000),
                                expdecay(ns(0.004), 0.001)))
THUMP = array.array('d', times(lp1(white(ns(0.01), random.Random(6)), 600),
                               expdecay(ns(0.01), 0.003)))
