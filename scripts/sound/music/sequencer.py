"""The tiny sequencer: notes placed on a beat grid into mix groups, drum
patterns, and the mixdown to a seamlessly looping stereo track."""

import array
import math
import random
from operator import add

from sound.music.mixing import *
from sound.synth import SR


class Song:
    """Notes placed on a beat grid. Each instrument bus has a gain, a pan and
    reverb and echo sends; buses that share pan and sends share one buffer
    (a mix group), which keeps the whole-track mixing passes few."""

    def __init__(self, bpm, bars, seed, mix, swing=0.0, tail=4.0):
        self.bpm = bpm
        self.bars = bars
        self.spb = SR * 60.0 / bpm
        self.n = int(round(bars * 4 * self.spb))
        self.tail = int(tail * SR)
        self.swing = swing
        self.rng = random.Random(seed)
        self.mix = mix
        self.groups = {}
        self.cache = {}

    def secs(self, beats):
        return beats * 60.0 / self.bpm

    def at(self, beat):
        """Sample position of a beat. Swing warps each beat so that its second
        8th comes `swing` beats late, and 16ths fall evenly either side."""
        if self.swing:
            whole = math.floor(beat)
            frac = beat - whole
            mid = 0.5 + self.swing
            frac = frac * 2.0 * mid if frac < 0.5 else mid + (frac - 0.5) * 2.0 * (1.0 - mid)
            beat = whole + frac
        return int(round(beat * self.spb))

    def sound(self, key, make):
        s = self.cache.get(key)
        if s is None:
            s = make()
            if not isinstance(s, array.array):
                s = array.array('d', s)
            self.cache[key] = s = trim_tail(s)
        return s

    def chord(self, name, midis, length, make):
        """A chord, summed from its notes (each rendered once)."""
        def build():
            notes = [self.sound((name, m, length), lambda: make(m)) for m in midis]
            out = azeros(max(len(x) for x in notes))
            for x in notes:
                amix(out, x, 0, 1.0 / len(notes))
            return out
        return self.sound((name, tuple(midis), length), build)

    def put(self, bus, beat, snd, gain=1.0):
        bus_gain, pan, rev, dly = self.mix[bus]
        key = (pan, rev, dly)
        buf = self.groups.get(key)
        if buf is None:
            buf = self.groups[key] = azeros(self.n + self.tail)
        assert len(snd) <= self.tail
        amix(buf, snd, self.at(beat), gain * bus_gain)

    def loops(self):
        """Each mix group one loop long, with what rang past the end added onto
        the start, as it sounds when the track repeats."""
        out = {}
        for name, buf in self.groups.items():
            loop = buf[:self.n]
            loop[:self.tail] = array.array('d', map(add, loop[:self.tail], buf[self.n:]))
            out[name] = loop
        self.groups = {}
        return out


def drums(song, bar, patterns, kit):
    """patterns: instrument -> 16 steps ('X' loud, 'x' medium, 'o' soft)."""
    levels = {'X': 1.0, 'x': 0.72, 'o': 0.45}
    for name, pat in patterns.items():
        assert len(pat) == 16, pat
        bus, make, gain = kit[name]
        for step, c in enumerate(pat):
            if c in levels:
                human = 0.92 + 0.08 * song.rng.random()
                song.put(bus, bar * 4 + step / 4.0, song.sound(name, make),
                         gain * levels[c] * human)


def mixdown(song, rev_size, rev_damp, rev_gain, delay_beats, delay_fb):
    """Mix groups to stereo with pans, an echo send and a reverb send; the
    result loops seamlessly and is scaled to a -1 dBFS peak."""
    loops = song.loops()
    n = song.n
    L, R, rsend, dsend = azeros(n), azeros(n), azeros(n), azeros(n)
    for (pan, rev, dly), buf in sorted(loops.items()):
        th = (pan + 1.0) * math.pi / 4.0
        amix(L, buf, 0, math.cos(th) * math.sqrt(2.0))
        amix(R, buf, 0, math.sin(th) * math.sqrt(2.0))
        if rev:
            amix(rsend, buf, 0, rev)
        if dly:
            amix(dsend, buf, 0, dly)
    warm = min(n - 1, int(4.0 * SR))
    for d, out in ((delay_beats[0], L), (delay_beats[1], R)):
        wet = circular(lambda x: echo(x, int(round(d * song.spb)), delay_fb), dsend, warm)
        amix(out, wet)
        amix(rsend, wet, 0, 0.3)
    del loops, dsend
    rl, rr = circular(lambda x: reverb(x, rev_size, rev_damp), rsend, warm)
    amix(L, rl, 0, rev_gain)
    amix(R, rr, 0, rev_gain)
    mean = (math.fsum(L) + math.fsum(R)) / (2 * n)
    peak = max(max(L) - mean, mean - min(L), max(R) - mean, mean - min(R))
    g = 10.0 ** (-1.0 / 20.0) / peak
    return [array.array('d', map((-mean * g).__add__, map(g.__mul__, c))) for c in (L, R)]
