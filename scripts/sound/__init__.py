"""The sound generator behind scripts/gen-sounds: synth.py (the synthesis kit),
sfx/ (the effects, one family a file), effects.py (finding and writing them),
music/ (the two tracks) and check.py (--check)."""

import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SOUNDS_DIR = os.path.join(ROOT, 'assets', 'sounds')
MUSIC_DIR = os.path.join(ROOT, 'assets', 'music')
