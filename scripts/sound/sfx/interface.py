"""The host's own sounds: button release and roll-over, the win and loss overlays."""

import math

from sound.effects import sound
from sound.synth import *


def brass(f, dur, bright=1.0, vib=0.0, detune=0.004):
    """Three slightly detuned saws through a low-pass that opens on the attack."""
    n = ns(dur + 0.15)
    vibr = [1.0 + vib * min(1.0, max(0.0, (i / SR - 0.15) / 0.2)) * math.sin(TAU * 5.8 * i / SR)
            for i in range(n)]
    x = [0.0] * n
    for k, d in enumerate((-detune, 0.0, detune)):
        x = list(map(add, x, saw_wave([f * (1.0 + d) * v for v in vibr], phase=0.31 * k)))
    base = 450.0 + f
    cut = fit(curve([(0, base), (0.035, base + 3600 * bright), (0.25, base + 2000 * bright),
                     (dur + 0.15, base + 900 * bright)], log=True), n)
    y = svf(x, cut, 0.9, 'lp')
    env = fit(curve([(0, 0.0), (0.012, 1.0), (0.06, 0.85), (dur, 0.8), (dur + 0.15, 0.0)]), n)
    return times(y, env)


@sound('bubble_bt', seed=1000, peak_db=-2.0,
       what='a wet bubble "bloop" rising through water, with a tiny second bubble',
       where='release on every button; picking a micro-game in the training menu')
def bubble_bt(rng):
    x = silence(0.24)
    place(x, resonance(rng, 0.2, 320, 1250, 0.05, 9.0, 0.05, click=0.35))
    place(x, resonance(rng, 0.1, 900, 2100, 0.03, 10.0, 0.025), 0.06, 0.35)
    # the water moving after it: a soft low swirl of noise
    n = ns(0.16)
    place(x, times(svf(white(n, rng), 600, 0.7, 'lp'), attack(n, 0.01), expdecay(n, 0.04)), 0.0, 0.12)
    return x


@sound('water_drip', seed=1001, peak_db=-4.0,
       what='a drop falling into water: a tick, a ringing "plink" that rises, a faint echo',
       where='roll-over on every button and on training items')
def water_drip(rng):
    x = silence(0.3)
    place(x, hp1(noise_burst(rng, 0.004, 0.0008), 4000), 0.0, 0.5)
    place(x, resonance(rng, 0.22, 900, 2300, 0.02, 14.0, 0.045), 0.003)
    place(x, resonance(rng, 0.12, 1500, 2900, 0.015, 14.0, 0.02), 0.11, 0.25)
    return x


@sound('sfx_win', seed=1002, peak_db=-1.0,
       what='a brassy rising C-major arpeggio into a held chord, with bell sparkles',
       where='win overlay after a micro-game')
def sfx_win(rng):
    x = silence(1.7)
    for i, m in enumerate((72, 76, 79, 84)):
        t = 0.085 * i
        place(x, brass(hz(m), 0.11, bright=0.8), t, 0.5)
        place(x, bell(hz(m + 12), 0.6, 0.3), t, 0.22)
    for m in (72, 76, 79, 84):
        place(x, brass(hz(m), 0.95, bright=1.0, vib=0.004), 0.36, 0.36)
    for j, m in enumerate((96, 100, 103, 108, 103, 100, 108)):
        place(x, bell(hz(m), 0.4, 0.18), 0.42 + 0.1 * j, 0.09)
    return x


@sound('sfx_lose', seed=1003, peak_db=-1.0,
       what='a sad "wah-wah-wah-waaah" trombone, four falling semitones',
       where='loss overlay after a micro-game')
def sfx_lose(rng):
    notes = ((55, 0.0, 0.30), (54, 0.36, 0.30), (53, 0.72, 0.30), (52, 1.08, 0.95))
    x = silence(2.2)
    for k, (m, t0, d) in enumerate(notes):
        f = hz(m)
        n = ns(d + 0.12)
        last = k == len(notes) - 1
        scoop = fit(curve([(0, 0.976), (0.045, 1.0)], log=True), n)
        if last:
            pitch = [s * (1.0 + 0.018 * min(1.0, max(0.0, (i / SR - 0.15) / 0.2))
                          * math.sin(TAU * 5.2 * i / SR))
                     * (1.0 - 0.055 * max(0.0, (i / SR - (d - 0.25)) / 0.37))
                     for i, s in enumerate(scoop)]
        else:
            pitch = scoop
        src = [0.0] * n
        for j, det in enumerate((-0.0045, 0.0, 0.0045)):
            src = list(map(add, src, saw_wave([f * p * (1.0 + det) for p in pitch], phase=0.27 * j)))
        if last:
            cut = [380.0 + 1000.0 * (0.5 - 0.5 * math.cos(TAU * 2.6 * i / SR))
                   * (1.0 - 0.5 * i / n) for i in range(n)]
        else:
            cut = fit(curve([(0, 300), (0.4 * d, 1500), (d + 0.12, 420)], log=True), n)
        y = svf(src, cut, 2.6, 'lp')
        env = fit(curve([(0, 0.0), (0.025, 1.0), (d, 0.9), (d + 0.12, 0.0)]), n)
        place(x, times(y, env), t0, 0.5)
    return x
