"""Moving air and friction: whooshes, swings, a cut, a card flip, the pump's breath, scratching."""

import math

from sound.effects import sound
from sound.synth import *


def whoosh(rng, length, f_points, q, env_points):
    n = ns(length)
    x = svf(white(n, rng), fit(curve(f_points, log=True), n), q, 'bp')
    return times(x, fit(curve(env_points), n))


@sound('woosh', seed=1011, peak_db=-3.0,
       what='an airy rising whoosh',
       where='5 falling spike dropped, 26 dot linked, 35 shell opening')
def woosh(rng):
    a = whoosh(rng, 0.32, [(0, 500), (0.32, 2800)], 1.5, [(0, 0), (0.19, 1.0), (0.32, 0)])
    b = whoosh(rng, 0.32, [(0, 1000), (0.32, 5600)], 2.0, [(0, 0), (0.2, 0.5), (0.32, 0)])
    return list(map(add, a, b))


@sound('woosh2', seed=1012, peak_db=-3.0,
       what='a falling, slightly tonal swoop',
       where='16 lane change, 22 chest swap, 50 wrong creature')
def woosh2(rng):
    return whoosh(rng, 0.3, [(0, 2600), (0.3, 600)], 3.0, [(0, 0), (0.1, 1.0), (0.3, 0)])


@sound('windHit', seed=1013, peak_db=-2.0,
       what='a short sharp swish of a swing through water',
       where='10 high and low strike (each swing)')
def windHit(rng):
    a = whoosh(rng, 0.22, [(0, 900), (0.1, 3500), (0.22, 1500)], 2.0,
               [(0, 0), (0.1, 1.0), (0.22, 0)])
    b = whoosh(rng, 0.22, [(0, 250), (0.1, 400), (0.22, 300)], 1.5,
               [(0, 0), (0.09, 0.7), (0.22, 0)])
    return list(map(add, a, b))


@sound('cut', seed=1025, peak_db=-1.0,
       what='a fast slicing swish ending in a snip',
       where='18 swipe-cut rising objects, 19 seaweed field')
def cut(rng):
    x = whoosh(rng, 0.09, [(0, 1800), (0.09, 6000)], 1.2, [(0, 0), (0.06, 1.0), (0.09, 0.2)])
    place(x, noise_burst(rng, 0.01, 0.002, 4000, 'hp'), 0.07, 0.9)
    place(x, partials(1.0, [(3150, 0.35, 0.025), (4720, 0.25, 0.02)], 0.14), 0.07)
    place(x, noise_burst(rng, 0.12, 0.04, 700, 'bp', 2.0), 0.075, 0.5)
    return x


@sound('flip', seed=1029, peak_db=-2.0,
       what='a papery "fwip" of a card turning, with a light slap',
       where='23 pairs memory, 30 matching card, 31 remember where it was')
def flip(rng):
    x = whoosh(rng, 0.08, [(0, 900), (0.08, 4500)], 1.3, [(0, 0), (0.045, 1.0), (0.08, 0.1)])
    place(x, noise_burst(rng, 0.05, 0.008, 2500), 0.072, 0.8)
    m = ns(0.05)
    place(x, times(sine(240.0, m), expdecay(m, 0.012), attack(m, 0.001)), 0.072, 0.35)
    return x


@sound('souffle', seed=1009, peak_db=-3.0,
       what='a breathy "pfff" of air from the pump',
       where='3 balloon pump (every fifth stroke)')
def souffle(rng):
    n = ns(0.42)
    x = svf(white(n, rng), fit(curve([(0, 900), (0.42, 1600)], log=True), n), 1.2, 'bp')
    x = hp1(x, 400)
    env = fit(curve([(0, 0.0), (0.06, 1.0), (0.22, 0.85), (0.42, 0.0)]), n)
    x = times(x, env)
    squeak = times(sine(fit(curve([(0, 520), (0.42, 660)], log=True), n)), env)
    return [a + 0.06 * b for a, b in zip(x, squeak)]


@sound('scratch', seed=1026, peak_db=-5.0,
       what='gritty scratching of a coin on foil',
       where='21 scratch card and 27 scrub him clean (every 400 ms while rubbing)')
def scratch(rng):
    n = ns(0.3)
    base = hp1(svf(white(n, rng), 3500, 0.9, 'bp'), 1500)
    grains = [0.0] * n
    t = 0.0
    while t < 0.28:
        g = ns(0.02)
        amp = 0.5 + 0.5 * rng.random()
        o = int(t * SR)
        for i in range(min(g, n - o)):
            grains[o + i] = max(grains[o + i], amp * min(1.0, i / 88.0) * math.exp(-i / (0.012 * SR)))
        t += 0.018 + 0.012 * rng.random()
    strokes = [0.55 + 0.45 * math.sin(math.pi * min(1.0, i / (0.3 * SR))) ** 2 *
               (0.6 + 0.4 * math.cos(TAU * i / (0.12 * SR))) for i in range(n)]
    return times(base, grains, strokes)
