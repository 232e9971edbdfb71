"""Cartoon voices: cheers, laughs, cries and the burp, from a small formant voice."""

import math

from sound.effects import sound
from sound.synth import *


# Formant frequencies F1..F4 (Hz) of the vowels the voices use.
VOWELS = {
    'i': (280, 2250, 2900, 3700),
    'e': (460, 1950, 2600, 3700),
    'a': (760, 1250, 2550, 3700),
    'A': (700, 1450, 2600, 3700),   # a brighter, grinning "a" for the laugh
    'o': (480, 860, 2500, 3500),
    'u': (330, 800, 2300, 3400),
    'O': (620, 920, 2450, 3400),    # open o, for the burp
}


BANDWIDTHS = (80, 110, 170, 260)


def rosenberg(p, opening=0.42, closing=0.18):
    """Air flow through the vocal folds over one period (0..1): a smooth opening, a
    quicker closing, then shut; its spectrum falls like a voice's, unlike a buzzy saw."""
    if p < opening:
        return 0.5 - 0.5 * math.cos(math.pi * p / opening)
    if p < opening + closing:
        return math.cos(0.5 * math.pi * (p - opening) / closing)
    return 0.0


def voice(keys, rng, scale=1.12, vib_rate=5.5, vib_depth=0.0, jitter=0.006,
          shimmer=0.0, tilt=900.0, glottal=False):
    """Glottal pulses and breath noise through four cascaded formant
    resonators (a band-limited saw, or with `glottal` the flow of rosenberg()). keys: (time, pitch, vowel, voicing level, breath level),
    interpolated linearly; the vowel's formants are scaled by `scale` (a
    little above an adult's, for a cartoon voice)."""
    n = ns(keys[-1][0])
    f0 = fit(curve([(k[0], k[1]) for k in keys]), n)
    va = fit(curve([(k[0], k[3]) for k in keys]), n)
    ba = fit(curve([(k[0], k[4]) for k in keys]), n)
    F = [fit(curve([(k[0], VOWELS[k[2]][j] * scale) for k in keys]), n) for j in range(4)]
    breath = hp1(white(n, rng), 500.0)
    a_t = 1.0 - math.exp(-TAU * tilt / SR)
    out = [0.0] * n
    ph = 0.0
    jit = 0.0
    amp_p = 1.0
    g = 0.0
    prev = 0.0
    s1 = [0.0] * 4
    s2 = [0.0] * 4
    ca = [0.0] * 4
    cb = [0.0] * 4
    cc = [0.0] * 4
    vw = TAU * vib_rate / SR
    for i in range(n):
        if not (i & 31):
            for j in range(4):
                r = math.exp(-math.pi * BANDWIDTHS[j] / SR)
                cb[j] = 2.0 * r * math.cos(TAU * F[j][i] / SR)
                cc[j] = -r * r
                ca[j] = 1.0 - cb[j] - cc[j]
        f = f0[i] * (1.0 + vib_depth * math.sin(vw * i) + jit)
        dt = f / SR
        ph += dt
        if ph >= 1.0:
            ph -= 1.0
            jit = jitter * (2.0 * rng.random() - 1.0)
            amp_p = 1.0 - shimmer * rng.random()
        if glottal:
            g = rosenberg(ph) * amp_p
        else:
            v = ph + ph - 1.0
            if ph < dt:
                t = ph / dt
                v -= t + t - t * t - 1.0
            elif ph > 1.0 - dt:
                t = (ph - 1.0) / dt
                v -= t * t + t + t + 1.0
            g += a_t * (-v * amp_p - g)
        s = va[i] * g + ba[i] * breath[i]
        for j in range(4):
            y = ca[j] * s + cb[j] * s1[j] + cc[j] * s2[j]
            s2[j] = s1[j]
            s1[j] = y
            s = y
        out[i] = s - prev
        prev = s
    return out


@sound('yeeha', seed=1004, peak_db=-1.0,
       what='a cheerful cartoon voice shouting "yee-haa!" with its pitch going up',
       where='bonus-life heart (lifeup)')
def yeeha(rng):
    # Close vowels come out of the formant cascade much weaker than "a", so
    # their voicing is raised to keep the "yee" as loud as the "haa".
    return voice([(0.00, 230, 'i', 0.0, 0.0),
                  (0.04, 240, 'i', 7.0, 0.03),
                  (0.20, 270, 'i', 7.0, 0.03),
                  (0.32, 300, 'e', 3.5, 0.04),
                  (0.37, 320, 'e', 0.5, 0.35),
                  (0.44, 340, 'a', 0.3, 0.35),
                  (0.50, 380, 'a', 1.0, 0.05),
                  (0.76, 450, 'a', 1.0, 0.04),
                  (0.90, 430, 'a', 0.7, 0.03),
                  (1.00, 390, 'a', 0.0, 0.0)],
                 rng, scale=1.18, vib_depth=0.015, vib_rate=6.0)


@sound('rire', seed=1006, peak_db=-1.0,
       what='a cheeky "ha-ha-ha-ha-haaa" laugh, falling in pitch',
       where='2 peek-and-hit and 39 hit him when he pops up (he escapes or a wrong tub is hit)')
def rire(rng):
    keys = [(0.0, 340, 'A', 0.0, 0.0)]
    t = 0.0
    for p, voiced in ((340, 0.10), (320, 0.10), (300, 0.10), (285, 0.11), (260, 0.24)):
        keys += [(t + 0.002, p, 'A', 0.0, 0.45),
                 (t + 0.030, p * 1.02, 'A', 0.2, 0.3),
                 (t + 0.045, p * 1.03, 'A', 1.0, 0.06),
                 (t + 0.030 + voiced, p * (0.8 if voiced > 0.2 else 0.92), 'A', 0.9, 0.05),
                 (t + 0.060 + voiced, p * 0.85, 'A', 0.0, 0.0)]
        t += 0.075 + voiced + 0.02
    return voice(keys, rng, scale=1.2, vib_depth=0.0, jitter=0.01)


@sound('ohyeah', seed=1019, peak_db=-1.0,
       what='a pleased cartoon voice cheering "oh, yeah!": a warm "oh", then "yeah" gliding up and down',
       where='9 shell lands on the creature; 21 and 27 picture uncovered')
def ohyeah(rng):
    keys = [(0.00, 205, 'o', 0.0, 0.05),    # breathy onset
            (0.05, 210, 'o', 1.0, 0.02),
            (0.20, 195, 'O', 0.9, 0.02),
            (0.27, 185, 'u', 0.5, 0.02),
            (0.31, 200, 'i', 0.25, 0.01),   # the short break between the words
            (0.36, 250, 'i', 0.9, 0.02),    # "y"
            (0.43, 320, 'e', 1.0, 0.02),
            (0.55, 330, 'A', 1.0, 0.03),    # "ea-"
            (0.72, 290, 'a', 0.85, 0.03),
            (0.86, 235, 'a', 0.5, 0.04),    # "-ah" falls away
            (0.95, 220, 'a', 0.0, 0.0)]
    x = voice(keys, rng, scale=1.12, vib_depth=0.015, jitter=0.01, shimmer=0.08, glottal=True)
    # a second, slightly higher voice a few ms later makes a cheer rather than one speaker
    y = voice([(t, p * 1.06, v, a * 0.6, b) for t, p, v, a, b in keys], rng, scale=1.16,
              vib_depth=0.02, jitter=0.012, shimmer=0.1, glottal=True)
    return place(x, y, 0.012, 0.5)


@sound('ouch', seed=1014, peak_db=-1.0,
       what='a cartoon voice crying "ow!"',
       where='5 hit by a spike, 37 wrong shrimp, 47 wrong anemone')
def ouch(rng):
    return voice([(0.00, 430, 'a', 0.0, 0.1),
                  (0.015, 440, 'a', 1.0, 0.05),
                  (0.12, 410, 'a', 1.0, 0.03),
                  (0.28, 300, 'u', 0.9, 0.02),
                  (0.38, 250, 'u', 0.0, 0.0)],
                 rng, scale=1.15)


@sound('ouch2', seed=1015, peak_db=-1.0,
       what='a higher cartoon cry "aïe!"',
       where='10 a ball gets past the fighter')
def ouch2(rng):
    return voice([(0.00, 470, 'a', 0.0, 0.1),
                  (0.015, 480, 'a', 1.0, 0.05),
                  (0.10, 460, 'a', 1.0, 0.03),
                  (0.22, 390, 'i', 1.0, 0.02),
                  (0.36, 320, 'i', 0.0, 0.0)],
                 rng, scale=1.2)


@sound('burp', seed=1017, peak_db=-1.0,
       what='a low, croaky, comic burp',
       where='7 swim against the current (the big fish swallows the swimmer)')
def burp(rng):
    x = voice([(0.00, 88, 'O', 0.0, 0.05),
               (0.03, 92, 'O', 1.0, 0.06),
               (0.25, 82, 'O', 1.0, 0.05),
               (0.45, 74, 'a', 0.9, 0.04),
               (0.58, 66, 'a', 0.0, 0.0)],
              rng, scale=0.95, jitter=0.09, shimmer=0.6, tilt=600.0)
    n = len(x)
    am = [0.75 + 0.25 * math.sin(TAU * 27.0 * i / SR) for i in range(n)]
    return times(x, am)
