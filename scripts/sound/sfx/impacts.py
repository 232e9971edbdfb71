"""Things struck, landing, bursting or breaking, and the chest's creaking lid."""

from sound.effects import sound
from sound.synth import *


@sound('hammer', seed=1007, peak_db=-1.0,
       what='a hollow wooden cartoon "bonk"',
       where='2 and 39 creature hit; 35 mallet strike on a shell')
def hammer(rng):
    x = silence(0.36)
    n = ns(0.36)
    fr = fit(curve([(0, 300), (0.08, 140)], log=True), n)
    place(x, times(sine(fr), expdecay(n, 0.09), attack(n, 0.001)))
    place(x, partials(1.0, [(520, 0.6, 0.05), (1240, 0.4, 0.03), (2630, 0.25, 0.015)], 0.3))
    place(x, noise_burst(rng, 0.02, 0.003, 2000, 'hp'), 0.0, 0.5)
    return x


@sound('hit1', seed=1018, peak_db=-1.0,
       what='a solid soft "thock" of something landing',
       where='9 shell lands, 10 ball struck, 15 and 16 obstacle touches the frog, 42 and 49 right placement')
def hit1(rng):
    x = silence(0.26)
    n = ns(0.26)
    fr = fit(curve([(0, 260), (0.06, 115)], log=True), n)
    place(x, times(sine(fr), expdecay(n, 0.06), attack(n, 0.001)))
    place(x, partials(1.0, [(700, 0.3, 0.015), (1150, 0.15, 0.01)], 0.1))
    place(x, noise_burst(rng, 0.12, 0.025, 1500), 0.0, 0.7)
    place(x, noise_burst(rng, 0.01, 0.002, 2500, 'hp'), 0.0, 0.3)
    return x


@sound('dumb', seed=1021, peak_db=-1.0,
       what='a heavy dull "doom" thud with a low rumble',
       where='11 ice-breaking power (the striker lands)')
def dumb(rng):
    # Heavy, but with enough above 150 Hz to be heard on a phone's speaker.
    x = silence(0.75)
    n = ns(0.75)
    fr = fit(curve([(0, 170), (0.18, 62)], log=True), n)
    body = sine(fr)
    place(x, times(body, expdecay(n, 0.16), attack(n, 0.002)))
    place(x, times(sine([2.0 * f for f in fr]), expdecay(n, 0.08), attack(n, 0.002)), 0.0, 0.45)
    place(x, noise_burst(rng, 0.4, 0.07, 450, 'bp', 1.2), 0.0, 1.6)
    place(x, noise_burst(rng, 0.7, 0.25, 220), 0.0, 0.5)
    return x


@sound('pop', seed=1008, peak_db=-1.0,
       what='a balloon burst: a sharp bang of broadband noise, a rubbery thump, a short tail',
       where='3 balloon pump, 17 rising balloons, 20 pump balloons, 29 balloons on the spike')
def pop(rng):
    x = silence(0.25)
    n = ns(0.25)
    # the bang: a few milliseconds of bright noise, its edge as sharp as a sample
    bang = times(white(ns(0.03), rng), expdecay(ns(0.03), 0.0045))
    place(x, hp1(bang, 400))
    # the rubber snapping back: a low thump falling in pitch, no tone left after it
    fr = fit(curve([(0, 160), (0.04, 70)], log=True), n)
    place(x, times(sine(fr), expdecay(n, 0.022), attack(n, 0.0008)), 0.0, 0.55)
    # the air rushing out: a short, darkening noise tail
    tail = svf(white(n, rng), fit(curve([(0, 5000), (0.2, 900)], log=True), n), 0.8, 'lp')
    place(x, times(tail, attack(n, 0.002), expdecay(n, 0.035)), 0.002, 0.35)
    return x


@sound('break', seed=1020, peak_db=-1.0,
       what='ice cracking: sharp glassy crackles',
       where='11 ice-breaking power (the strike)')
def break_(rng):
    x = silence(0.5)
    place(x, noise_burst(rng, 0.15, 0.04, 900), 0.0, 0.5)
    t = 0.0
    for j in range(7):
        g = 1.0 if j == 0 else 0.35 + 0.5 * rng.random()
        place(x, noise_burst(rng, 0.04, 0.004 + 0.004 * rng.random(),
                             2500 + 3000 * rng.random(), 'hp'), t, g)
        f = 2500.0 + 3500.0 * rng.random()
        place(x, partials(f, [(1.0, 0.4, 0.02 + 0.02 * rng.random()), (1.53, 0.25, 0.015)], 0.12),
              t, g)
        t += 0.02 + 0.06 * rng.random()
    return x


@sound('chest_open', seed=1027, peak_db=-1.0,
       what='a creaking wooden lid, then a clunk',
       where='22 chest shuffle, 28 treasure hunt')
def chest_open(rng):
    n = ns(0.46)
    rate = fit(curve([(0, 45), (0.2, 110), (0.46, 70)], log=True), n)
    pulses = [0.0] * n
    ph = 0.0
    for i in range(n):
        ph += rate[i] / SR
        if ph >= 1.0:
            ph -= 1.0
            pulses[i] = 0.6 + 0.4 * rng.random()
    creak = [0.0] * n
    for f, q, g in ((620, 12.0, 1.0), (1350, 10.0, 0.7), (2400, 8.0, 0.4)):
        creak = list(map(add, creak, scaled(svf(pulses, f, q, 'bp'), g)))
    env = fit(curve([(0, 0.0), (0.03, 1.0), (0.4, 0.8), (0.46, 0.0)]), n)
    x = times(creak, env)
    x = scaled(x, 1.0 / max(abs(v) for v in x))
    m = ns(0.25)
    fr = fit(curve([(0, 160), (0.06, 110)], log=True), m)
    place(x, times(sine(fr), expdecay(m, 0.06), attack(m, 0.001)), 0.45, 0.45)
    place(x, noise_burst(rng, 0.1, 0.03, 400, 'bp', 1.5), 0.45, 1.3)
    return x
