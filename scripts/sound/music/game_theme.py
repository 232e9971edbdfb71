"""The game theme: upbeat, a bright lead over a walking bass."""

from sound.music.instruments import *
from sound.music.notation import *
from sound.music.sequencer import Song, drums, mixdown


GAME_CHORDS = (
    ['C6', 'Am7', 'Dm7', 'G7', 'C6', 'Am7', 'Dm7 G7', 'C6']                      # A
    + ['C6', 'A7', 'Dm7', 'G7', 'C6', 'A7', 'Dm7 G7', 'C6']                      # A'
    + ['F6', 'F#dim7', 'C/G', 'A7', 'Dm7', 'G7', 'Em7 A7', 'Dm7 G7']             # B
    + ['C6', 'Am7', 'Dm7', 'G7', 'C6', 'Am7', 'Dm7 G7', 'C6']                    # A
    + ['F', 'G', 'Em7', 'Am7', 'Dm7', 'G7', 'C', 'G7'])                          # break

GAME_A = ('E5/.5 G5/.5 A5/.5 G5/.5 C6/1 A5/.5 G5/.5 | E5/1.5 C5/.5 E5/.5 G5/1 r/.5 |'
          'F5/.5 A5/.5 C6/.5 A5/.5 D6/1 C6/.5 A5/.5 | B5/1.5 A5/.5 G5/1 r/1 |'
          'E5/.5 G5/.5 A5/.5 G5/.5 C6/1 E6/.5 D6/.5 | C6/1 A5/.5 G5/.5 E5/1 r/.5 E5/.5 |'
          'F5/.5 E5/.5 D5/.5 F5/.5 B5/1 A5/.5 B5/.5 | C6/2 r/1 G5/.5 A5/.5')
GAME_LEAD = (
    phrase(GAME_A, 0)
    + phrase('E5/.5 G5/.5 A5/.5 G5/.5 C6/1 A5/.5 G5/.5 | C#6/1.5 A5/.5 E5/.5 G5/1 r/.5 |'
             'F5/.5 A5/.5 C6/.5 A5/.5 D6/1 C6/.5 A5/.5 | B5/.5 D6/.5 F6/.5 E6/.5 D6/1 r/1 |'
             'G5/.5 C6/.5 E6/.5 D6/.5 C6/1 A5/.5 G5/.5 | C#6/.5 E6/.5 G6/.5 E6/.5 C#6/1 A5/1 |'
             'F5/.5 A5/.5 D6/.5 C6/.5 B5/.5 D6/.5 G5/1 | C6/1 r/.5 G5/.5 C6/.5 E6/.5 C6/1', 8)
    + phrase('A5/1 C6/1 D6/1.5 C6/.5 | C6/.5 A5/.5 F#5/.5 A5/.5 C6/1 Eb6/1 |'
             'E6/1.5 D6/.5 C6/1 G5/1 | A5/.5 C#6/.5 E6/.5 C#6/.5 G6/1 E6/1 |'
             'F6/1.5 E6/.5 D6/1 A5/1 | B5/.5 D6/.5 F6/.5 D6/.5 B5/1 G5/1 |'
             'E5/.5 G5/.5 B5/1 C#6/.5 E6/.5 G6/1 | F6/1 E6/.5 D6/.5 B5/1 G5/1', 16)
    + phrase(GAME_A, 24))


GAME_BELL = phrase('A5/1 G5/.5 A5/.5 C6/2 | B5/1 A5/.5 B5/.5 D6/2 | E6/1.5 D6/.5 B5/1 G5/1 |'
                   'A5/2 C6/1 E6/1 | F6/1.5 E6/.5 D6/1 C6/1 | B5/1 D6/1 G6/2 |'
                   'E6/.5 D6/.5 C6/.5 G5/.5 E5/1 G5/1 | F5/.5 G5/.5 A5/.5 B5/.5 D6/1 r/1', 32)


C_MAJOR = (0, 2, 4, 5, 7, 9, 11)


def third_below(m):
    x, steps = m, 0
    if m % 12 not in C_MAJOR:
        return m - 3
    while steps < 2:
        x -= 1
        if x % 12 in C_MAJOR:
            steps += 1
    return x


def walking_line(chords, rng):
    """Quarter notes: the root on each change, chord tones between, and a
    chromatic or fifth-below approach into the next change."""
    beats = []
    for parts in chords:
        for b in range(4):
            beats.append([p for p in parts if p[0] <= b][-1][1])
    line = []
    prev = 40
    total = len(beats)
    for i, (root, pcs, bass_pc) in enumerate(beats):
        change = i % 4 == 0 or beats[i - 1] is not beats[i]
        nxt = beats[(i + 1) % total]
        next_change = (i + 1) % 4 == 0 or nxt is not beats[i]
        if change:
            m = near(bass_pc, prev, 33, 47)
        elif next_change:
            target = near(nxt[2], prev, 33, 47)
            r = rng.random()
            m = target - 1 if r < 0.45 else (target + 1 if r < 0.7 else target + 7 - 12 * (target + 7 > 50))
        else:
            choices = [pc for pc in pcs if pc != root]
            m = near(choices[int(rng.random() * len(choices))], prev, 33, 50)
        line.append(m)
        prev = m
    return line


GAME_MIX = {
    'lead': (0.32, 0.0, 0.2, 0.18), 'vibes': (0.25, 0.0, 0.2, 0.18),
    'harmony': (0.2, 0.35, 0.25, 0.1), 'bubbles': (0.2, 0.35, 0.25, 0.1),
    'organ': (0.2, -0.35, 0.2, 0.0), 'pluck': (0.16, -0.35, 0.2, 0.0),
    'bass': (0.21, 0.0, 0.0, 0.0), 'kick': (0.45, 0.0, 0.0, 0.0),
    'snare': (0.48, 0.1, 0.15, 0.0), 'hat': (0.3, 0.1, 0.15, 0.0),
    'crash': (0.23, 0.1, 0.15, 0.0), 'tom': (0.35, 0.1, 0.15, 0.0),
}


def compose_game():
    song = Song(bpm=132, bars=40, seed=132, mix=GAME_MIX, swing=0.08)
    rng = song.rng
    chords = bar_chords(GAME_CHORDS)
    beat_s = song.secs(1)

    for beat, length, m in GAME_LEAD:
        gate = song.secs(length * (0.92 if length >= 0.5 else 0.8))
        vel = 0.88 + 0.12 * rng.random() + (0.06 if beat % 1 == 0 else 0.0)
        song.put('lead', beat, song.sound(('lead', m, length), lambda: i_lead(m, gate)), vel)
        if beat >= 24 * 4:
            h = third_below(m)
            song.put('harmony', beat, song.sound(('lead', h, length), lambda: i_lead(h, gate)),
                     0.8 * vel)
    for beat, length, m in GAME_BELL:
        d = song.secs(length)
        song.put('vibes', beat, song.sound(('vib', m, length), lambda: i_vibes(m, d)),
                 0.9 + 0.1 * rng.random())

    line = walking_line(chords, rng)
    for i, m in enumerate(line):
        bar = i // 4
        if 32 <= bar < 36:
            if i % 2:
                continue
            length = 1.9
        else:
            length = 0.9
        d = length * beat_s
        song.put('bass', i, song.sound(('bass', m, length), lambda: i_upright(m, d)),
                 (1.0 if i % 2 == 0 else 0.85) * (0.92 + 0.08 * rng.random()))

    for bar, parts in enumerate(chords):
        for start, (root, pcs, _) in parts:
            v = voicing(pcs, 60)
            if 16 <= bar < 24:
                hits = [(0.0, 1.4), (2.5, 1.3)] if len(parts) == 1 else [(0.0, 1.4)]
            elif bar < 32:
                hits = [(h + 0.5, 0.28) for h in range(4 if len(parts) == 1 else 2)]
            else:
                hits = []
            for h, length in hits:
                d = song.secs(length)
                song.put('organ', bar * 4 + start + h,
                         song.chord('org', v, length, lambda m: i_organ(m, d)),
                         0.85 + 0.15 * rng.random())
        if bar >= 32:
            for step in range(8):
                _, (root, pcs, _) = [p for p in parts if p[0] <= step / 2.0][-1]
                tones = voicing(pcs, 67)
                m = tones[(0, 1, 2, 3, 2, 3, 1, 2)[step] % len(tones)]
                song.put('pluck', bar * 4 + step / 2.0, song.sound(('pl', m), lambda: i_pluck(m)),
                         0.55 + 0.35 * rng.random())
        if bar % 8 == 7:   # a splash of bubbles at the end of each section
            for k in range(5):
                fq = int(700.0 * 2 ** (k / 4.0) / 25) * 25
                song.put('bubbles', bar * 4 + 3 + k / 8.0,
                         song.sound(('bub', fq), lambda: i_bubble(fq)), 0.6)

    kit = {'kick': ('kick', lambda: i_kick(1.0), 1.0), 'snare': ('snare', i_snare, 1.0),
           'hat': ('hat', i_hat, 1.0), 'ohat': ('hat', lambda: i_hat(True), 0.8),
           'clap': ('snare', i_clap, 0.9), 'crash': ('crash', i_crash, 1.0),
           'tom_hi': ('tom', lambda: i_tom(200.0), 1.0), 'tom_lo': ('tom', lambda: i_tom(140.0), 1.0)}
    for bar in range(40):
        sec, pos = divmod(bar, 8)
        if sec == 4 and pos < 4:
            pat = {'kick': 'X.......x.......', 'clap': '....x.......x...',
                   'hat': '..x...x...x...x.'}
        elif sec == 4:
            pat = {'kick': 'X.......X.x.....', 'clap': '....x.......x...',
                   'hat': 'xoxoxoxoxoxoxoxo'}
            if pos == 6:
                pat['snare'] = '..........o.o.o.'
            if pos == 7:
                pat['snare'] = 'o.o.o.o.xoxoxXxX'
        else:
            pat = {'kick': 'X.......X.x.....' if sec != 2 else 'X...X...X...X...',
                   'snare': '....X.......X...', 'hat': 'x.o.x.o.x.o.x.o.'}
            if sec == 1 or pos % 2 == 1:
                pat['ohat'] = '..............x.'
                pat['hat'] = 'x.o.x.o.x.o.x...'
            if pos == 7:
                pat['snare'] = '....X.......X.xx'
                pat['tom_hi'] = '............x...'
                pat['tom_lo'] = '.............x..'
        if pos == 0 and sec != 1:
            pat['crash'] = 'x...............'
        drums(song, bar, pat, kit)

    return song, mixdown(song, 0.8, 0.4, 0.8, (0.75, 1.0), 0.25)


SONG = {'file': 'Walking_the_Dog.mp3', 'compose': compose_game, 'bpm': 132, 'bars': 40,
        'what': 'game theme, upbeat and lightly swung: bright lead, walking bass, '
                'organ stabs, drums, and a vibraphone break'}
