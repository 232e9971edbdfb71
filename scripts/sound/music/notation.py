"""Notes, phrases and chords written as text: 'C4', 'E5/.5 G5/1 | ...', 'Gm7 C7'."""


NOTE_PCS = {'C': 0, 'D': 2, 'E': 4, 'F': 5, 'G': 7, 'A': 9, 'B': 11}
CHORD_TYPES = {
    '': (0, 4, 7), 'm': (0, 3, 7), '7': (0, 4, 7, 10), 'maj7': (0, 4, 7, 11),
    'm7': (0, 3, 7, 10), '6': (0, 4, 7, 9), 'dim7': (0, 3, 6, 9), '7sus': (0, 5, 7, 10),
}


def pitch_class(name):
    pc = NOTE_PCS[name[0]]
    for c in name[1:]:
        pc += 1 if c == '#' else -1
    return pc % 12


def note(name):
    """'C4' is 60, 'Bb5' is 82, 'F#3' is 54."""
    i = 1
    while name[i] in '#b':
        i += 1
    return 12 * (int(name[i:]) + 1) + pitch_class(name[:i])


def phrase(text, first_bar):
    """'E5/.5 G5/1 r/.5 | ...': notes with lengths in beats, bars split by '|'.
    Returns (beat, length, midi) from first_bar on; each bar must fill 4 beats."""
    out = []
    for b, bar in enumerate(text.split('|')):
        beat = 0.0
        for tok in bar.split():
            name, length = tok.split('/')
            length = float(length)
            if name != 'r':
                out.append(((first_bar + b) * 4 + beat, length, note(name)))
            beat += length
        assert abs(beat - 4.0) < 1e-9, 'bar %d of %r has %g beats' % (b, text[:30], beat)
    return out


def chord(symbol):
    """(root pitch class, pitch classes, bass pitch class) of 'Gm7', 'C/G', ..."""
    sym, _, bass = symbol.partition('/')
    i = 1
    while i < len(sym) and sym[i] in '#b':
        i += 1
    root = pitch_class(sym[:i])
    pcs = [(root + iv) % 12 for iv in CHORD_TYPES[sym[i:]]]
    return root, pcs, pitch_class(bass) if bass else root


def bar_chords(symbols):
    """Each bar's chords as (start beat in the bar, chord): one per bar or two."""
    out = []
    for s in symbols:
        parts = s.split()
        out.append([(j * 4.0 / len(parts), chord(p)) for j, p in enumerate(parts)])
    return out


def voicing(pcs, low):
    """The chord's pitch classes in one octave from `low`: close, smooth voicings."""
    return tuple(sorted(low + (pc - low) % 12 for pc in pcs))


def near(pc, ref, lo, hi):
    """The note of pitch class pc nearest to ref, kept within lo..hi."""
    m = ref + ((pc - ref + 6) % 12) - 6
    while m < lo:
        m += 12
    while m > hi:
        m -= 12
    return m
