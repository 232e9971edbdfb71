"""--check: level, length and rough frequency content of the files written, to
"listen" from a terminal."""

import array
import cmath
import ctypes
import ctypes.util
import math
import os
import sys
import wave
from itertools import accumulate, repeat
from operator import mul

from sound import MUSIC_DIR, SOUNDS_DIR
from sound.effects import effects
from sound.music.tracks import SONGS
from sound.synth import SR, TAU


OCTAVES = (63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000)


def fft(x):
    """Iterative radix-2 FFT of a list whose length is a power of two."""
    n = len(x)
    a = [complex(v) for v in x]
    j = 0
    for i in range(1, n):
        bit = n >> 1
        while j & bit:
            j ^= bit
            bit >>= 1
        j |= bit
        if i < j:
            a[i], a[j] = a[j], a[i]
    size = 2
    while size <= n:
        w = cmath.exp(-2j * math.pi / size)
        half = size // 2
        tw = list(accumulate(repeat(w, half - 1), mul, initial=1.0 + 0j))
        for start in range(0, n, size):
            for k in range(half):
                u = a[start + k]
                v = a[start + k + half] * tw[k]
                a[start + k] = u + v
                a[start + k + half] = u - v
        size *= 2
    return a


def power_bins(x, sr, start, size=4096):
    """Power per FFT bin of one Hann-windowed frame, and the bin width."""
    frame = list(x[start:start + size])
    frame += [0.0] * (size - len(frame))
    win = [v * (0.5 - 0.5 * math.cos(TAU * i / (size - 1))) for i, v in enumerate(frame)]
    return [abs(c) ** 2 for c in fft(win)[:size // 2]], sr / size


def peak_and_centroid(x, sr, start, size=2048):
    p, df = power_bins(x, sr, start, size)
    k = max(range(1, len(p)), key=p.__getitem__)
    total = sum(p[1:]) or 1e-30
    return k * df, sum(i * df * v for i, v in enumerate(p)) / total


def octave_levels(x, sr, start, size=8192):
    p, df = power_bins(x, sr, start, size)
    out = []
    for f in OCTAVES:
        lo, hi = int(f / math.sqrt(2) / df), int(f * math.sqrt(2) / df)
        out.append(10.0 * math.log10(sum(p[max(1, lo):hi + 1]) + 1e-30))
    return out


def db(v):
    return 20.0 * math.log10(v) if v > 0 else -999.0


def describe(x, sr, name):
    n = len(x)
    peak = max(abs(v) for v in x)
    rms = math.sqrt(sum(v * v for v in x) / n)
    dc = sum(x) / n
    seg = max(1, n // 16)
    env = []
    for k in range(16):
        part = x[k * seg:(k + 1) * seg] or [0.0]
        env.append(math.sqrt(sum(v * v for v in part) / len(part)))
    marks = ' .:-=+*#%@'
    top = max(env) or 1.0
    bar = ''.join(marks[min(9, int(9.99 * e / top))] for e in env)
    slices = []
    for k in range(4):
        start = min(n - 1, int(k * n / 4))
        pk, cen = peak_and_centroid(x, sr, start)
        slices.append('%d/%d' % (pk, cen))
    print('%-12s %5.3f s pk %5.1f rms %5.1f dc %+.5f ends %.4f/%.4f [%s] peak/centroid Hz %s'
          % (name, n / sr, db(peak), db(rms), dc, abs(x[0]), abs(x[-1]), bar, ' '.join(slices)))
    return peak


def read_wav(path):
    with wave.open(path, 'rb') as w:
        assert w.getsampwidth() == 2, path
        ch, sr = w.getnchannels(), w.getframerate()
        a = array.array('h', w.readframes(w.getnframes()))
    if sys.byteorder == 'big':
        a.byteswap()
    return [v / 32768.0 for v in a[0::ch]], sr, ch


def decode_mp3(path):
    """Float stereo samples of an MP3, decoded by libmpg123 with its gapless
    handling (as the game's audio library does), or None without the library."""
    name = ctypes.util.find_library('mpg123')
    if not name:
        return None
    lib = ctypes.CDLL(name)
    lib.mpg123_new.restype = ctypes.c_void_p
    lib.mpg123_new.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
    for f in ('mpg123_open', 'mpg123_format_none', 'mpg123_format', 'mpg123_read',
              'mpg123_close', 'mpg123_delete', 'mpg123_getformat'):
        getattr(lib, f).argtypes = None
    lib.mpg123_init()
    err = ctypes.c_int(0)
    mh = ctypes.c_void_p(lib.mpg123_new(None, ctypes.byref(err)))
    lib.mpg123_format_none(mh)
    lib.mpg123_format(mh, ctypes.c_long(44100), ctypes.c_int(2), ctypes.c_int(0x200))
    if lib.mpg123_open(mh, path.encode()) != 0:
        return None
    chunks = []
    buf = ctypes.create_string_buffer(1 << 16)
    done = ctypes.c_size_t(0)
    while True:
        rc = lib.mpg123_read(mh, buf, ctypes.c_size_t(len(buf)), ctypes.byref(done))
        chunks.append(buf.raw[:done.value])
        if rc != 0 and rc != -10:   # MPG123_NEW_FORMAT is -11, DONE is -12
            if rc == -11:
                continue
            break
    lib.mpg123_close(mh)
    lib.mpg123_delete(mh)
    a = array.array('f', b''.join(chunks))
    return a


def check():
    print('Sound effects (assets/sounds):')
    names = [e.name for e in effects()]
    for name in names:
        path = os.path.join(SOUNDS_DIR, name + '.wav')
        if not os.path.exists(path):
            print('%-14s MISSING' % name)
            continue
        x, sr, ch = read_wav(path)
        describe(x, sr, name)
    extra = sorted(f for f in os.listdir(SOUNDS_DIR)
                   if f.endswith('.wav') and f[:-4] not in names)
    if extra:
        print('not in the list:', ', '.join(extra))
    print()
    print('Music (assets/music), decoded with libmpg123:')
    for track in SONGS:
        path = os.path.join(MUSIC_DIR, track['file'])
        if not os.path.exists(path):
            print(track['file'], 'MISSING')
            continue
        a = decode_mp3(path)
        size = os.path.getsize(path)
        expected = int(round(track['bars'] * 4 * SR * 60.0 / track['bpm']))
        if a is None:
            print('%s: %d bytes (libmpg123 not found, not decoded)' % (track['file'], size))
            continue
        L, R = a[0::2], a[1::2]
        n = len(L)
        peak = max(max(L), -min(L), max(R), -min(R))
        rms = math.sqrt(sum(v * v for v in L[::7]) / len(L[::7]))
        steps = sorted(abs(L[i + 1] - L[i]) for i in range(0, n - 1, 97))
        typical = steps[int(0.995 * (len(steps) - 1))]
        seam = max(abs(L[-1] - L[0]), abs(R[-1] - R[0]))
        print('%s: %d bytes, %d samples (loop %d) = %.2f s, true peak %.1f dBFS, '
              'rms %.1f dBFS, seam step %.4f vs 99.5th pct step %.4f'
              % (track['file'], size, n, expected, n / SR, db(peak), db(rms), seam, typical))
        bar_len = n / track['bars']
        row = []
        for b in range(0, track['bars'], 2):
            part = L[int(b * bar_len):int((b + 2) * bar_len):5]
            row.append('%.0f' % db(math.sqrt(sum(v * v for v in part) / len(part))))
        print('   rms per two bars (dB):', ' '.join(row))
        for k in range(4):
            start = int((k + 0.5) * n / 4)
            lv = octave_levels(L, SR, start)
            print('   octave bands at %5.1f s (dB re loudest):' % (start / SR),
                  ' '.join('%d:%+.0f' % (f, v - max(lv)) for f, v in zip(OCTAVES, lv)))
