"""Both tracks, rendered and encoded to MP3 with lame."""

import os
import subprocess
import tempfile
import time

from sound import MUSIC_DIR
from sound.music import game_theme, menu_theme
from sound.music.mixing import azeros
from sound.synth import SR, write_wav

# 128 kbit/s joint stereo; lame's gapless header lets the decoder drop its padding
LAME_OPTIONS = ['--quiet', '--noreplaygain', '-b', '128', '-q', '2', '-m', 'j']


# in the order the sound effects' README lists them
SONGS = [menu_theme.SONG, game_theme.SONG]


def interleave(L, R):
    out = azeros(2 * len(L))
    out[0::2] = L
    out[1::2] = R
    return out


def make_music():
    os.makedirs(MUSIC_DIR, exist_ok=True)
    for track in SONGS:
        t0 = time.time()
        song, (L, R) = track['compose']()
        assert song.bpm == track['bpm'] and song.bars == track['bars']
        path = os.path.join(MUSIC_DIR, track['file'])
        with tempfile.TemporaryDirectory() as tmp:
            wav = os.path.join(tmp, 'track.wav')
            write_wav(wav, interleave(L, R), channels=2)
            subprocess.run(['lame'] + LAME_OPTIONS + [wav, path], check=True)
        seam = max(abs(L[-1] - L[0]), abs(R[-1] - R[0]))
        step = sorted(abs(a - b) for a, b in zip(L[1:200001], L[:200000]))[199000]
        print('%s: %.2f s, %d bars at %d BPM, loop seam step %.4f (99.5th pct step %.4f), '
              '%d distinct notes rendered, %.1f s'
              % (track['file'], song.n / SR, song.bars, song.bpm, seam, step,
                 len(song.cache), time.time() - t0))
        del song, L, R
