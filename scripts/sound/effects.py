"""Finds the sound effects in sfx/, and writes them and the README of assets/sounds/."""

import importlib
import os
import pkgutil
import random
from typing import Callable, NamedTuple

from sound import SOUNDS_DIR
from sound.synth import finish, write_wav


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


def make_sounds(songs):
    os.makedirs(SOUNDS_DIR, exist_ok=True)
    sounds = effects()
    for e in sounds:
        write_wav(os.path.join(SOUNDS_DIR, e.name + '.wav'),
                  finish(e.make(random.Random(e.seed)), e.peak_db))
    write_readme(sounds, songs)
    return len(sounds)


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
