"""The menu theme: relaxed and bubbly, marimba and vibraphone."""

from sound.music.instruments import *
from sound.music.notation import *
from sound.music.sequencer import Song, drums, mixdown


MENU_CHORDS = (
    ['Fmaj7', 'Am7', 'Dm7', 'Gm7 C7', 'Fmaj7', 'Am7', 'Bbmaj7', 'C7sus C7']      # A
    + ['Fmaj7', 'Am7', 'Dm7', 'Gm7 C7', 'Fmaj7', 'Am7', 'Gm7 C7', 'Fmaj7']       # A'
    + ['Bbmaj7', 'Am7', 'Gm7', 'Fmaj7', 'Bbmaj7', 'Am7 D7', 'Gm7', 'C7']         # B
    + ['Fmaj7', 'Am7', 'Dm7', 'Gm7 C7', 'Fmaj7', 'Am7', 'Gm7', 'C7'])            # A''

MENU_A = ('r/1 A5/.5 C6/.5 A5/1 G5/.5 F5/.5 | E5/1.5 G5/.5 E5/1 C5/1 |'
          'D5/.5 F5/.5 A5/1 C6/1 A5/1 | Bb5/1.5 A5/.5 G5/1 E5/1 |'
          'r/1 A5/.5 C6/.5 F6/1 E6/.5 C6/.5 | E6/1.5 D6/.5 C6/1 A5/1 |')
MENU_MELODY = (
    phrase(MENU_A + 'D6/1 C6/.5 Bb5/.5 A5/1 F5/1 | G5/3 r/1', 0)
    + phrase('r/.5 C5/.5 A5/.5 C6/.5 A5/1 G5/.5 F5/.5 | E5/1 G5/.5 A5/.5 G5/.5 E5/.5 C5/1 |'
             'D5/.5 F5/.5 A5/.5 C6/.5 D6/.5 C6/.5 A5/1 | Bb5/1 A5/.5 G5/.5 E5/.5 G5/.5 C6/1 |'
             'r/1 A5/.5 C6/.5 F6/1 E6/.5 C6/.5 | E6/1 D6/.5 C6/.5 A5/.5 G5/.5 E5/1 |'
             'F5/.5 G5/.5 Bb5/1 A5/.5 G5/.5 E5/1 | F5/3 r/1', 8)
    + phrase('F5/.5 A5/.5 D6/2 C6/1 | C6/.5 Bb5/.5 A5/1 E5/2 | D5/.5 F5/.5 Bb5/2 A5/1 |'
             'A5/.5 G5/.5 F5/1 C5/2 | F5/.5 A5/.5 D6/2 F6/1 | E6/1 C6/1 A5/.5 C6/.5 F#5/1 |'
             'G5/1.5 Bb5/.5 D6/1 F6/1 | E6/2 D6/.5 C6/.5 Bb5/.5 G5/.5', 16)
    + phrase(MENU_A + 'Bb5/1 A5/.5 G5/.5 D5/1 F5/1 | E5/1 G5/.5 Bb5/.5 C6/1 r/1', 24))


# bus: gain, pan, reverb send, echo send (buses sharing the last three are
# mixed together)
MENU_MIX = {
    'marimba': (0.55, 0.0, 0.35, 0.25), 'vibes': (0.4, 0.0, 0.35, 0.25),
    'ep': (0.31, -0.3, 0.3, 0.0), 'shaker': (0.27, -0.3, 0.3, 0.0),
    'pluck': (0.19, 0.45, 0.45, 0.2), 'bubbles': (0.2, 0.45, 0.45, 0.2),
    'bass': (0.19, 0.0, 0.0, 0.0), 'kick': (0.38, 0.0, 0.0, 0.0),
    'rim': (0.55, 0.2, 0.2, 0.0), 'hat': (0.5, 0.2, 0.2, 0.0),
}


F_MAJOR = (5, 7, 9, 10, 0, 2, 4)


def compose_menu():
    song = Song(bpm=96, bars=32, seed=96, mix=MENU_MIX)
    rng = song.rng
    chords = bar_chords(MENU_CHORDS)
    beat_s = song.secs(1)

    for beat, length, m in MENU_MELODY:
        bar = int(beat // 4)
        vel = 0.85 + 0.15 * rng.random()
        if bar < 16:
            song.put('marimba', beat, song.sound(('mar', m), lambda: i_marimba(m)), vel)
            roll = beat + 0.25
            while length >= 1.5 and roll < beat + length - 0.3:   # long notes are rolled softly
                song.put('marimba', roll, song.sound(('mar', m), lambda: i_marimba(m)),
                         vel * (0.42 + 0.1 * rng.random()))
                roll += 0.25
        else:
            d = song.secs(length)
            song.put('vibes', beat, song.sound(('vib', m, length), lambda: i_vibes(m, d)), vel)
            if bar >= 24:
                song.put('marimba', beat, song.sound(('mar', m - 12), lambda: i_marimba(m - 12)),
                         0.55 * vel)

    prev_bass = 41
    for bar, parts in enumerate(chords):
        nxt = chords[(bar + 1) % len(chords)][0][1]
        for j, (start, (root, pcs, bass_pc)) in enumerate(parts):
            voice_ = voicing(pcs, 57)
            hits = [(0.0, 3.8)] if 16 <= bar < 24 else (
                [(0.0, 1.4), (2.5, 1.3)] if len(parts) == 1 else [(0.0, 1.8)])
            for h, length in hits:
                d = length * beat_s
                song.put('ep', bar * 4 + start + h,
                         song.chord('ep', voice_, length, lambda m: i_ep(m, d)),
                         0.9 + 0.1 * rng.random())
            r = near(bass_pc, prev_bass, 34, 46)
            fifth = near((root + 7) % 12, r + 4, r + 1, r + 12)
            if len(parts) == 1:
                target = near(nxt[2], r, 34, 46)
                above = target + (1 if (target + 1) % 12 in F_MAJOR else 2)
                approach = target - 1 if rng.random() < 0.5 else above
                line = [(0.0, 1.5, r), (1.5, 0.5, r), (2.0, 1.0, fifth), (3.0, 1.0, approach)]
            else:
                line = [(0.0, 1.5, r), (1.5, 0.5, fifth)]
            for b, length, m in line:
                d = length * beat_s * 0.92
                song.put('bass', bar * 4 + start + b,
                         song.sound(('bass', m, length), lambda: i_soft_bass(m, d)))
            prev_bass = r

        if bar >= 8:   # bubbly plucks arpeggiating the chord an octave up
            for k, step in enumerate((0.5, 1.0, 1.5, 2.5, 3.0, 3.5)):
                _, (root, pcs, _) = [p for p in parts if p[0] <= step][-1]
                tones = voicing(pcs, 69)
                m = tones[(0, 1, 2, 3, 2, 1)[k] % len(tones)]
                song.put('pluck', bar * 4 + step, song.sound(('pl', m), lambda: i_pluck(m)),
                         0.6 + 0.3 * rng.random())

        for _ in range(1 + int(rng.random() * 2.5)):   # stray bubbles rising
            f = 500.0 + 1100.0 * rng.random()
            fq = int(f / 25) * 25
            song.put('bubbles', bar * 4 + int(rng.random() * 16) / 4.0,
                     song.sound(('bub', fq), lambda: i_bubble(fq)), 0.4 + 0.6 * rng.random())

    kit = {'kick': ('kick', lambda: i_kick(0.6), 1.0), 'rim': ('rim', i_rim, 1.0),
           'shaker': ('shaker', i_shaker, 1.0), 'hat': ('hat', lambda: i_hat(True), 0.5)}
    for bar in range(32):
        if bar < 4:
            pat = {'kick': 'x.........x.....', 'shaker': 'o.o.o.o.o.o.o.o.'}
        else:
            pat = {'kick': 'X......x..x.....', 'rim': '....x.......x...',
                   'shaker': 'oxoxoxoxoxoxoxox'}
            if bar % 4 == 3:
                pat['hat'] = '..............x.'
            if bar % 8 == 7:
                pat['rim'] = '....x.......x.xo'
        drums(song, bar, pat, kit)
    for k in range(8):   # a run of bubbles carries the last bar back to the first
        f = 500.0 * 2 ** (k / 5.0)
        fq = int(f / 25) * 25
        song.put('bubbles', 31 * 4 + 2 + k / 4.0, song.sound(('bub', fq), lambda: i_bubble(fq)),
                 0.5 + 0.06 * k)

    return song, mixdown(song, 0.86, 0.35, 1.0, (0.75, 1.5), 0.3)


SONG = {'file': 'Sophomore_Makeout.mp3', 'compose': compose_menu, 'bpm': 96, 'bars': 32,
        'what': 'menu theme, relaxed and bubbly: marimba and vibraphone melody, '
                'electric-piano chords, soft bass, rim and shaker, rising bubbles'}
