"""Wet sounds: gulps, spits and splashes with their droplets."""

from sound.effects import sound
from sound.synth import *


def droplets(x, rng, count, t0, t1, gain):
    for _ in range(count):
        t = t0 + (t1 - t0) * rng.random()
        f = 900.0 + 1300.0 * rng.random()
        place(x, blip(f, f * (1.6 + 0.5 * rng.random()), 0.02, 0.03, 0.1),
              t, gain * (0.5 + 0.5 * rng.random()))


@sound('glups', seed=1005, peak_db=-1.0,
       what='a wet throaty "gl-up" gulp: a falling gurgle, then a rising bubble',
       where='1 falling-ball catch (shell closes on the ball); 42 and 49 wrong placement')
def glups(rng):
    x = silence(0.36)
    # "gl": a falling resonance over a throaty, low-passed rush of water
    place(x, resonance(rng, 0.13, 420, 190, 0.08, 6.0, 0.05, click=0.2))
    n = ns(0.14)
    place(x, times(svf(white(n, rng), fit(curve([(0, 900), (0.14, 350)], log=True), n), 1.5, 'lp'),
                   attack(n, 0.004), expdecay(n, 0.04)), 0.0, 0.5)
    # "up": the swallowed bubble rises and pops out
    place(x, resonance(rng, 0.2, 200, 620, 0.07, 8.0, 0.055), 0.09, 0.95)
    place(x, hp1(noise_burst(rng, 0.005, 0.001), 2000), 0.16, 0.2)
    return x


@sound('spit', seed=1022, peak_db=-1.0,
       what='a wet "ptew" spit of an ink shot',
       where='14 turret shooting and 32 incoming targets (each shot)')
def spit(rng):
    x = silence(0.18)
    place(x, noise_burst(rng, 0.01, 0.004, 3000), 0.0, 0.8)
    n = ns(0.18)
    fr = fit(curve([(0, 1400), (0.09, 350)], log=True), n)
    place(x, times(sine(fr), expdecay(n, 0.06), attack(n, 0.001)), 0.002, 0.7)
    place(x, noise_burst(rng, 0.15, 0.04, 1500, 'bp', 3.0), 0.004, 0.6)
    return x


@sound('splash', seed=1023, peak_db=-1.0,
       what='a short splash with a few droplets',
       where='14 and 32 target hit; 46 shooting duel hit')
def splash(rng):
    x = silence(0.45)
    n = ns(0.45)
    nz = svf(white(n, rng), fit(curve([(0, 6000), (0.45, 1500)], log=True), n), 0.8, 'lp')
    nz = hp1(nz, 300)
    place(x, times(nz, attack(n, 0.003), expdecay(n, 0.09)))
    fr = fit(curve([(0, 140), (0.05, 80)], log=True), n)
    place(x, times(sine(fr), expdecay(n, 0.04), attack(n, 0.002)), 0.0, 0.4)
    droplets(x, rng, 5, 0.02, 0.2, 0.3)
    return x


@sound('watersplash', seed=1024, peak_db=-1.0,
       what='a big "sploosh" of a body in water, with droplets',
       where='15 frog jumps, 44 fish leaps out and falls back, 48 fish caught')
def watersplash(rng):
    x = silence(0.8)
    n = ns(0.8)
    fr = fit(curve([(0, 90), (0.1, 50)], log=True), n)
    place(x, times(sine(fr), expdecay(n, 0.12), attack(n, 0.004)), 0.0, 0.6)
    nz = svf(white(n, rng), fit(curve([(0, 5000), (0.8, 800)], log=True), n), 0.8, 'lp')
    place(x, times(hp1(nz, 150), attack(n, 0.008), expdecay(n, 0.16)))
    m = ns(0.6)
    nz2 = svf(white(m, rng), fit(curve([(0, 3500), (0.6, 900)], log=True), m), 0.8, 'lp')
    place(x, times(nz2, attack(m, 0.03), expdecay(m, 0.12)), 0.12, 0.5)
    droplets(x, rng, 9, 0.08, 0.55, 0.28)
    return x
