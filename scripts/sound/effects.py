"""Finds the sound effects in sfx/, and writes them and the README of assets/sounds/."""

import importlib
import math
import os
import pkgutil
import random
from typing import Callable, NamedTuple

from sound import SOUNDS_DIR
from sound.loudness import measure
from sound.synth import SR, finish, ns, write_wav

# Loudness by kind (LUFS, EBU R128 as ffmpeg's ebur128 measures it): the result of a
# moment of play stands out, feedback on a touch sits under it, textures heard while
# rubbing or pumping stay in the background. Each effect lands within 3 LU of its target
# (most within 0.5: only a limited transient such as `pop` stays a little under).
TARGETS = {'result': -16.0, 'feedback': -19.0, 'ambience': -24.0}
TRUE_PEAK = -1.0   # dBTP, never above
KIND = {
    'result': ('sfx_win', 'sfx_lose', 'yeeha', 'ohyeah', 'pop', 'ouch', 'ouch2', 'rire', 'money',
               'flipwin', 'burp', 'splash', 'hit1', 'elect', 'glups'),
    'ambience': ('scratch', 'souffle'),
}


def kind_of(name):
    for kind, names in KIND.items():
        if name in names:
            return kind
    return 'feedback'


class Effect(NamedTuple):
    name: str
    make: Callable
    seed: int
    peak_db: float
    what: str    # what it sounds like
    where: str   # where it is heard


_registered = []


def sound(name, seed, peak_db, what, where):
    """Marks the function that makes effect `name` (see sfx/__init__.py)."""
    def register(make):
        _registered.append(Effect(name, make, seed, peak_db, what, where))
        return make
    return register


def effects():
    """Every effect of sfx/, in seed order; a name or seed used twice is an error."""
    from sound import sfx
    for m in pkgutil.iter_modules(sfx.__path__):
        importlib.import_module('sound.sfx.' + m.name)
    out = sorted(_registered, key=lambda e: e.seed)
    seen = {}
    for e in out:
        for key in (('name', e.name), ('seed', e.seed)):
            if key in seen:
                raise SystemExit('sounds: %s %r is used by both %s and %s (next free seed: %d)'
                                 % (key[0], key[1], seen[key].make.__module__ + '.' + seen[key].name,
                                    e.make.__module__ + '.' + e.name, out[-1].seed + 1))
            seen[key] = e
    return out


def limit(x, ceiling, lookahead=0.0015, release=0.06):
    """Peaks above `ceiling` (linear) are turned down smoothly: the gain ramps down over
    `lookahead` before each over and recovers over `release`."""
    la = ns(lookahead)
    gain = [1.0] * len(x)
    for i, v in enumerate(x):
        if abs(v) > ceiling:
            need = ceiling / abs(v)
            for j in range(max(0, i - la), i + 1):
                g = 1.0 - (1.0 - need) * (j - (i - la)) / la
                if g < gain[j]:
                    gain[j] = g
    k = 1.0 - math.exp(-1.0 / (release * SR))
    y = 1.0
    out = []
    for v, g in zip(x, gain):
        y = g if g < y else y + (1.0 - y) * k
        out.append(v * y)
    return out


def level(x, target, path):
    """x brought to `target` LUFS with no true peak above TRUE_PEAK, measured on the
    written file; returns (samples, loudness, true peak)."""
    for _ in range(6):
        write_wav(path, x)
        lufs, peak = measure(path)
        if abs(lufs - target) <= 0.5 and peak <= TRUE_PEAK:
            break
        g = 10.0 ** ((target - lufs) / 20.0)
        if peak + 20.0 * math.log10(g) > TRUE_PEAK - 0.3:
            # Sample peaks well under the true-peak ceiling leave room for inter-sample peaks.
            x = limit([v * g for v in x], 10.0 ** ((TRUE_PEAK - 0.8) / 20.0))
        else:
            x = [v * g for v in x]
    if peak > TRUE_PEAK:
        g = 10.0 ** ((TRUE_PEAK - 0.1 - peak) / 20.0)
        x = [v * g for v in x]
        write_wav(path, x)
        lufs, peak = measure(path)
    return x, lufs, peak


def make_sounds(songs):
    os.makedirs(SOUNDS_DIR, exist_ok=True)
    sounds = effects()
    for e in sounds:
        path = os.path.join(SOUNDS_DIR, e.name + '.wav')
        x = finish(e.make(random.Random(e.seed)), e.peak_db)
        level(x, TARGETS[kind_of(e.name)], path)
    write_readme(sounds, songs)
    return len(sounds)


def loudness_table():
    """Markdown rows: name, kind, target, measured loudness and true peak."""
    rows = ['| Sound | Kind | Target LUFS | Measured LUFS | Off by LU | True peak dBTP |',
            '|---|---|---|---|---|---|']
    worst = 0.0
    for e in sorted(effects(), key=lambda e: e.name.lower()):
        kind = kind_of(e.name)
        lufs, peak = measure(os.path.join(SOUNDS_DIR, e.name + '.wav'))
        off = lufs - TARGETS[kind]
        worst = max(worst, abs(off))
        rows.append('| `%s` | %s | %.0f | %.1f | %+.1f | %.1f |' % (e.name, kind, TARGETS[kind], lufs,
                                                                  off, peak))
    return rows, worst


def write_readme(sounds, songs):
    lines = [
        '# Sound effects',
        '',
        'Every effect the game plays by name, one `NAME.wav` each (16-bit PCM mono,',
        '44.1 kHz). They are synthesised by `scripts/gen-sounds`, which also writes',
        'this file and the music in `assets/music/`. Each effect is a function in its',
        'family\'s file in `scripts/sound/sfx/` and the music is in',
        '`scripts/sound/music/`: edit those and run the script again rather than',
        'editing these files. Numbers below are micro-game numbers.',
        '',
        '| Name | Sounds like | Heard in |',
        '|---|---|---|',
    ]
    for e in sounds:
        lines.append('| `%s` | %s | %s |' % (e.name, e.what, e.where))
    rows, _ = loudness_table()
    lines += ['', '## Loudness', '',
              'Measured with ffmpeg\'s ebur128 filter (each effect followed by 0.5 s of silence, so',
              'a short one fills a 400 ms block); targets by kind, true peak at most -1 dBTP.', '']
    lines += rows
    lines += [
        '',
        '## Music (`assets/music/`)',
        '',
    ]
    for song in songs:
        lines.append('- `%s`: %s (%d BPM, %d bars, %.1f s, loops seamlessly).'
                     % (song['file'], song['what'], song['bpm'], song['bars'],
                        song['bars'] * 4 * 60.0 / song['bpm']))
    lines.append('')
    with open(os.path.join(SOUNDS_DIR, 'README.md'), 'w', encoding='utf-8') as f:
        f.write('\n'.join(lines))
