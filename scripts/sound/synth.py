"""The synthesis kit shared by the effects and the music's drums: oscillators,
envelopes, filters, noise, mixing and WAV writing, on plain lists of floats (one
float a sample, mono, at SR)."""

import array
import cmath
import io
import math
import sys
import wave
from itertools import accumulate, repeat
from operator import add, attrgetter, mul, sub

SR = 44100
TAU = 2.0 * math.pi


def ns(t):
    """Seconds to a sample count (at least one sample)."""
    return max(1, int(round(t * SR)))


def hz(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def silence(t):
    return [0.0] * ns(t)


def place(dst, src, t=0.0, gain=1.0):
    """Adds src into dst from time t, growing dst if needed."""
    o = int(round(t * SR))
    end = o + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    dst[o:end] = [d + gain * s for d, s in zip(dst[o:end], src)]
    return dst


def curve(points, log=False):
    """Per-sample values through (time, value) breakpoints; log=True glides
    exponentially (for pitches and cutoffs)."""
    out = []
    for (t0, v0), (t1, v1) in zip(points, points[1:]):
        b0, b1 = int(round(t0 * SR)), int(round(t1 * SR))
        n = b1 - b0
        if n <= 0:
            continue
        if log:
            r = math.log(v1 / v0) / n
            out.extend(v0 * math.exp(r * i) for i in range(n))
        else:
            d = (v1 - v0) / n
            out.extend(v0 + d * i for i in range(n))
    return out


def fit(x, n, pad=None):
    """x cut or padded (with its last value, or pad) to n samples."""
    if len(x) >= n:
        return x[:n]
    fill = x[-1] if (pad is None and x) else (pad or 0.0)
    return x + [fill] * (n - len(x))


def sine(freq, n=None, phase=0.0):
    """Sine at a fixed frequency (n samples) or following a per-sample track."""
    if isinstance(freq, (int, float)):
        w = TAU * freq / SR
        return [math.sin(phase + w * i) for i in range(n)]
    k = TAU / SR
    out = []
    ap = out.append
    ph = phase
    for f in freq:
        ph += k * f
        ap(math.sin(ph))
    return out


def expdecay(n, tau):
    k = math.exp(-1.0 / (tau * SR))
    return list(accumulate(repeat(k, n - 1), mul, initial=1.0))


def attack(n, t):
    a = ns(t)
    return [i / a if i < a else 1.0 for i in range(n)]


def times(*xs):
    r = xs[0]
    for x in xs[1:]:
        r = list(map(mul, r, x))
    return r


def scaled(x, g):
    return [g * v for v in x]


def white(n, rng):
    r = rng.random
    return [2.0 * r() - 1.0 for _ in range(n)]


def lp1(x, fc):
    a = 1.0 - math.exp(-TAU * fc / SR)
    y = 0.0
    out = []
    ap = out.append
    for v in x:
        y += a * (v - y)
        ap(y)
    return out


def hp1(x, fc):
    return list(map(sub, x, lp1(x, fc)))


def svf(x, fc, q=0.707, mode='lp'):
    """Zero-delay state-variable filter; fc may be a per-sample track.
    'bp' is normalised to unity gain at the centre."""
    n = len(x)
    k = 1.0 / q
    varying = not isinstance(fc, (int, float))
    if varying:
        fc = fit(list(fc), n)

    def coefs(f):
        g = math.tan(math.pi * min(max(f, 10.0), 0.45 * SR) / SR)
        a1 = 1.0 / (1.0 + g * (g + k))
        return a1, g * a1, g * g * a1

    a1, a2, a3 = coefs(fc[0] if varying else fc)
    ic1 = ic2 = 0.0
    out = [0.0] * n
    m = {'lp': 0, 'bp': 1, 'hp': 2}[mode]
    for i in range(n):
        if varying and not (i & 7):
            a1, a2, a3 = coefs(fc[i])
        v0 = x[i]
        v3 = v0 - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = v1 + v1 - ic1
        ic2 = v2 + v2 - ic2
        out[i] = v2 if m == 0 else (k * v1 if m == 1 else v0 - k * v1 - v2)
    return out


def saw_wave(freq, phase=0.0):
    """Band-limited (polyBLEP) sawtooth following a per-sample frequency track."""
    out = []
    ap = out.append
    ph = phase
    for f in freq:
        dt = f / SR
        ph += dt
        if ph >= 1.0:
            ph -= 1.0
        v = ph + ph - 1.0
        if ph < dt:
            t = ph / dt
            v -= t + t - t * t - 1.0
        elif ph > 1.0 - dt:
            t = (ph - 1.0) / dt
            v -= t * t + t + t + 1.0
        ap(v)
    return out


def blip(f0, f1, sweep, tau, length, phase=0.0):
    """A bubble: a sine whose pitch rises quickly, then rings and dies."""
    n = ns(length)
    fr = fit(curve([(0, f0), (sweep, f1)], log=True), n)
    return times(sine(fr, phase=phase), expdecay(n, tau), attack(n, 0.0008))


def partials(f, table, length):
    """Sum of decaying sine partials: table rows are (ratio, amplitude, tau)."""
    n = ns(length)
    out = [0.0] * n
    for ratio, amp, tau in table:
        fr = f * ratio
        if fr >= 0.45 * SR:
            continue
        rot = cmath.rect(math.exp(-1.0 / (tau * SR)), TAU * fr / SR)
        z = accumulate(repeat(rot, n - 1), mul, initial=complex(amp, 0.0))
        out = list(map(add, out, map(attrgetter('imag'), z)))
    return times(out, attack(n, 0.0015))


def bell(f, length, tau, bright=1.0):
    return partials(f, [(1.0, 1.0, tau), (2.76, 0.35 * bright, tau * 0.4),
                        (5.40, 0.15 * bright, tau * 0.2)], length)


def noise_burst(rng, length, tau, fc=None, mode='lp', q=0.707):
    n = ns(length)
    x = white(n, rng)
    if fc is not None:
        x = svf(x, fc, q, mode)
    return times(x, expdecay(n, tau))


def resonance(rng, length, f0, f1, sweep, q, tau, click=0.0):
    """Water ringing: noise struck through a narrow band-pass whose centre glides from
    f0 to f1 (a bubble's resonance rising as it shrinks), with an optional click."""
    n = ns(length)
    centre = fit(curve([(0, f0), (sweep, f1)], log=True), n)
    excite = times(white(n, rng), expdecay(n, tau * 0.35))
    ring = svf(excite, centre, q, 'bp')
    body = times(sine(centre), expdecay(n, tau), attack(n, 0.0015))
    x = [0.55 * r * q ** 0.5 + 0.45 * v for r, v in zip(ring, body)]
    if click:
        place(x, hp1(noise_burst(rng, 0.006, 0.0012), 2500), 0.0, click)
    return x


def finish(x, peak_db=-1.0, fade_in=0.002, fade_out=0.02):
    """Takes DC off, trims the silent end, fades both ends and normalises."""
    x = hp1(x, 20.0)
    peak = max(abs(v) for v in x) or 1.0
    last = len(x) - 1
    while last > 0 and abs(x[last]) < 0.0005 * peak:
        last -= 1
    x = x[:min(len(x), last + ns(0.005))]
    n = len(x)
    fi = min(n // 4, ns(fade_in))
    fo = min(n // 2, ns(fade_out))
    for i in range(fi):
        x[i] *= 0.5 - 0.5 * math.cos(math.pi * i / fi)
    for i in range(fo):
        x[n - 1 - i] *= 0.5 - 0.5 * math.cos(math.pi * i / fo)
    # What DC is left goes out as a Hann-shaped bump, so the ends stay at zero.
    mean = math.fsum(x) / n
    x = [v - 2.0 * mean * (0.5 - 0.5 * math.cos(TAU * i / n)) for i, v in enumerate(x)]
    peak = max(abs(v) for v in x) or 1.0
    g = 10.0 ** (peak_db / 20.0) / peak
    return [v * g for v in x]


def pcm16(x):
    """16-bit samples; callers keep peaks below full scale."""
    a = array.array('h', map(round, map((32767.0).__mul__, x)))
    if sys.byteorder == 'big':
        a.byteswap()
    return a.tobytes()


def write_wav(path, x, channels=1, rate=SR):
    buf = io.BytesIO()
    with wave.open(buf, 'wb') as w:
        w.setnchannels(channels)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm16(x))
    data = buf.getvalue()
    with open(path, 'wb') as f:
        f.write(data)
