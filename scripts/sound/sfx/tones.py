"""Pitched and electric sounds: the bleep, chimes, coins, the zap and the tentacle notes."""

from sound.effects import sound
from sound.synth import *


def clink(f, rng, tau=0.3):
    table = []
    for ratio, amp, t in ((1.0, 1.0, tau), (2.76, 0.55, tau * 0.5),
                          (5.40, 0.35, tau * 0.3), (8.93, 0.2, tau * 0.18)):
        table += [(ratio, amp, t), (ratio * 1.0018, amp * 0.7, t)]
    x = partials(f, table, tau * 4)
    place(x, noise_burst(rng, 0.006, 0.0015, 5000, 'hp'), 0.0, 0.6)
    return x


def tentacle_tone(midi):
    """A round, bubbly mallet note: fundamental, octave and double octave,
    with a little upward bend on the attack."""
    f = hz(midi)
    n = ns(0.55)
    bend = fit(curve([(0, f * 0.93), (0.02, f)], log=True), n)
    body = sine(bend)
    octave = sine([2.0 * b for b in bend])
    dbl = sine([4.0 * b for b in bend])
    x = [a * e1 + 0.25 * b * e2 + 0.12 * c * e3 for a, b, c, e1, e2, e3 in
         zip(body, octave, dbl, expdecay(n, 0.2), expdecay(n, 0.09), expdecay(n, 0.035))]
    return times(x, attack(n, 0.002))


@sound('bleep', seed=1016, peak_db=-7.0,
       what='a short friendly electronic "bip"',
       where='6 tile pressed; 13, 38 answers; 42, 49 pick-up; 43, 50 right one tapped; 47 right anemone')
def bleep(rng):
    n = ns(0.1)
    fr = fit(curve([(0, 980), (0.008, 1046.5)], log=True), n)
    x = [a + 0.3 * b + 0.12 * c for a, b, c in
         zip(sine(fr), sine([2 * f for f in fr]), sine([3 * f for f in fr]))]
    env = fit(curve([(0, 0.0), (0.003, 1.0), (0.06, 0.9), (0.1, 0.0)]), n)
    return times(x, env)


@sound('flipwin', seed=1030, peak_db=-2.0,
       what='a bright two-note "ding-ding" chime',
       where='23, 30, 31 a right card or pair')
def flipwin(rng):
    x = silence(0.8)
    place(x, bell(hz(84), 0.7, 0.3, bright=0.6))
    place(x, bell(hz(91), 0.7, 0.32, bright=0.6), 0.09)
    n = ns(0.25)
    sp = times(sine(fit(curve([(0, 3000), (0.25, 5200)], log=True), n)),
               fit(curve([(0, 0), (0.05, 1), (0.25, 0)]), n))
    place(x, sp, 0.12, 0.1)
    return x


@sound('money', seed=1028, peak_db=-1.0,
       what='two bright metallic coin clinks',
       where='22 chest shuffle (the treasure chest is revealed)')
def money(rng):
    x = silence(1.2)
    place(x, clink(2100, rng, 0.3))
    place(x, clink(2650, rng, 0.32), 0.11, 0.9)
    return x


@sound('elect', seed=1010, peak_db=-2.0,
       what='a crackling electric "bzzt" zap',
       where='4 jellyfish tapping, 12 numbered jellyfish, 33 hidden jellyfish, 43 wrong eel')
def elect(rng):
    n = ns(0.4)
    wobble = [1.0 + 0.08 * (2.0 * rng.random() - 1.0) for _ in range(n // 441 + 1)]
    fr = [f * wobble[i // 441] for i, f in enumerate(fit(curve([(0, 130), (0.4, 100)], log=True), n))]
    buzz = saw_wave(fr)
    ring = sine(1750.0, n)
    x = [0.6 * b * r + 0.4 * b for b, r in zip(buzz, ring)]
    r = rng.random
    crackle = [(2.0 * r() - 1.0) if r() < 0.03 else 0.0 for _ in range(n)]
    crackle = lp1(hp1(crackle, 2500), 7000)
    x = hp1(svf(x, 1800, 0.5, 'bp'), 200)
    x = [a + 0.25 * c for a, c in zip(x, crackle)]
    jitter = [0.6 + 0.4 * r() for _ in range(n // 220 + 2)]
    amp = [jitter[i // 220] + (jitter[i // 220 + 1] - jitter[i // 220]) * (i % 220) / 220.0
           for i in range(n)]
    env = fit(curve([(0, 0.0), (0.003, 1.0), (0.28, 0.9), (0.4, 0.0)]), n)
    return times(x, amp, env)


@sound('g34_1', seed=1031, peak_db=-2.0,
       what='tentacle note 1: a round bubbly mallet G4',
       where='34 repeat the sequence (tentacle 1)')
def g34_1(rng):
    return tentacle_tone(67)


@sound('g34_2', seed=1032, peak_db=-2.0,
       what='tentacle note 2: a round bubbly mallet C5',
       where='34 repeat the sequence (tentacle 2)')
def g34_2(rng):
    return tentacle_tone(72)


@sound('g34_3', seed=1033, peak_db=-2.0,
       what='tentacle note 3: a round bubbly mallet E5',
       where='34 repeat the sequence (tentacle 3)')
def g34_3(rng):
    return tentacle_tone(76)


@sound('g34_4', seed=1034, peak_db=-2.0,
       what='tentacle note 4: a round bubbly mallet G5',
       where='34 repeat the sequence (tentacle 4); 45 colour choice; 48 a tap that misses')
def g34_4(rng):
    return tentacle_tone(79)
