"""Building blocks of the music on array('d') buffers, so that mixing runs in C
loops: sums, damped sines, envelopes, and the echo and reverb of the mix."""

import array
import cmath
import math
from itertools import accumulate, chain, repeat
from operator import add, attrgetter, mul, sub

from sound.synth import SR, TAU


def azeros(n):
    return array.array('d', bytes(8 * n))


def amix(dst, src, at=0, gain=1.0):
    """dst[at:] += gain * src, clipped to dst's length."""
    n = min(len(src), len(dst) - at)
    if n <= 0:
        return
    s = src if n == len(src) else src[:n]
    if gain != 1.0:
        s = map(float(gain).__mul__, s)
    dst[at:at + n] = array.array('d', map(add, dst[at:at + n], s))


def ascale(x, g):
    return array.array('d', map(float(g).__mul__, x))


def damped(f, amp, tau, n, phase=0.0):
    """amp * exp(-t/tau) * sin(2 pi f t + phase), via a rotating phasor."""
    k = math.exp(-1.0 / (tau * SR)) if tau else 1.0
    rot = cmath.rect(k, TAU * f / SR)
    z = accumulate(repeat(rot, n - 1), mul, initial=cmath.rect(amp, phase))
    return array.array('d', map(attrgetter('imag'), z))


def amp_env(n, atk, tau, off, rel):
    """Attack ramp, exponential decay (tau, or none), then a faster release
    from `off` seconds on."""
    k1 = math.exp(-1.0 / (tau * SR)) if tau else 1.0
    kr = math.exp(-1.0 / (rel * SR))
    o = min(n - 1, max(1, int(off * SR)))
    env = array.array('d', accumulate(chain(repeat(k1, o), repeat(kr, n - 1 - o)), mul,
                                      initial=1.0))
    a = min(n, max(1, int(atk * SR)))
    ramp = (0.5 - 0.5 * math.cos(math.pi * i / a) for i in range(a))
    env[:a] = array.array('d', map(mul, env[:a], ramp))
    return env


def aenv_mul(x, env):
    return array.array('d', map(mul, x, env))


def trim_tail(x, floor=1e-3):
    """Drops a rendered note's inaudible end (below -60 dB), with a short fade."""
    last = len(x) - 1
    while last > 0 and abs(x[last]) < floor:
        last -= 1
    x = x[:last + 1]
    m = min(64, len(x))
    if m > 1:
        x[-m:] = array.array('d', map(mul, x[-m:], (1.0 - i / (m - 1) for i in range(m))))
    return x


def comb(x, d, fb, damp):
    """y[n] = x[n] + fb * ((1-damp) y[n-d] + damp y[n-d-1]), a block of d at a time."""
    n = len(x)
    p = d + 1
    y = azeros(p)
    y.extend(x)
    a = fb * (1.0 - damp)
    b = fb * damp
    for k in range(p, p + n, d):
        e = min(k + d, p + n)
        if b:
            fbk = map(add, map(a.__mul__, y[k - d:e - d]), map(b.__mul__, y[k - d - 1:e - d - 1]))
        else:
            fbk = map(a.__mul__, y[k - d:e - d])
        y[k:e] = array.array('d', map(add, y[k:e], fbk))
    return y[p:]


def allpass(x, d, g):
    v = comb(x, d, g, 0.0)
    return array.array('d', map(sub, azeros(d) + v[:len(x) - d], x))


def echo(x, d, fb):
    """Wet signal of a feedback delay with slightly darkening repeats."""
    v = comb(x, d, fb, 0.25)
    return azeros(d) + v[:len(x) - d]


def reverb(x, size, damp):
    """Stereo Schroeder-Freeverb reverb of a mono send, run at half rate (its
    tail is dark anyway): six damped combs shared by both sides, then a
    different chain of allpasses for each side to spread them apart.
    Returns the left and right wet signals."""
    n = len(x)
    h = array.array('d', map(add, x[0:n - 1:2], x[1::2]))
    tune = 0.5
    combs = azeros(len(h))
    for d in (1116, 1188, 1277, 1356, 1422, 1491):
        combs = array.array('d', map(add, combs, comb(h, int(d * tune), size, damp)))
    outs = []
    for spread in (0, 23):
        acc = combs
        for d in (556, 441, 341, 225):
            acc = allpass(acc, int((d + spread) * tune), 0.5)
        up = azeros(2 * len(acc))
        up[0::2] = acc
        up[1::2] = array.array('d', map(add, acc, acc[1:] + acc[-1:]))
        up[1::2] = ascale(up[1::2], 0.5)
        up = up[:n] if len(up) >= n else up + azeros(n - len(up))
        outs.append(ascale(up, 0.02))
    return outs


def circular(fx, x, warm):
    """Runs an effect on a looping signal: the loop's end feeds its start."""
    ext = x[len(x) - warm:] + x
    out = fx(ext)
    if isinstance(out, list):
        return [o[warm:] for o in out]
    return out[warm:]
