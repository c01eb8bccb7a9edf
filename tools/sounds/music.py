"""Renders the two music loops: the cheerful menu track and the heavy
rare-draw track. Each loop is a whole number of bars and every note tail
wraps into the head, so the end joins the start without a click."""

import math
import os
import sys

import synth as s

R = s.RATE

# Menu track: C major, 120 bpm, 16 bars of 4 beats.
MENU_BPM = 120
MENU_CHORDS = ["C", "G", "Am", "F", "C", "G", "Am", "F",
               "F", "G", "Em", "Am", "F", "G", "C", "C"]
CHORD_NOTES = {
    "C": (48, 60, 64, 67), "G": (43, 59, 62, 67), "Am": (45, 60, 64, 69),
    "F": (41, 60, 65, 69), "Em": (40, 59, 64, 67),
    "Fm": (41, 60, 65, 68), "Db": (37, 61, 65, 68), "Ab": (44, 60, 63, 68),
    "Eb": (39, 58, 63, 67), "C7": (36, 60, 64, 70),
}
# (midi note or None for a rest, length in beats), four beats per bar.
MENU_MELODY = [
    [(76, 1), (79, .5), (76, .5), (74, 1), (72, 1)],
    [(74, 1), (71, .5), (74, .5), (79, 2)],
    [(72, 1), (76, .5), (81, .5), (79, 1), (76, 1)],
    [(77, 1.5), (76, .5), (74, 1), (72, 1)],
    [(76, .5), (76, .5), (79, 1), (84, 1), (83, .5), (81, .5)],
    [(79, 1), (74, 1), (71, 1), (74, 1)],
    [(76, 1), (81, 1), (79, .5), (76, .5), (72, 1)],
    [(74, 1), (77, 1), (76, 1), (None, 1)],
    [(81, 1.5), (79, .5), (77, 1), (81, 1)],
    [(79, 1.5), (77, .5), (74, 1), (71, 1)],
    [(76, 1), (79, 1), (83, 1), (79, 1)],
    [(81, 2), (76, 1), (72, 1)],
    [(77, .5), (81, .5), (84, 1), (81, 1), (77, 1)],
    [(79, .5), (83, .5), (86, 1), (83, 1), (79, 1)],
    [(76, 1), (79, 1), (84, 2)],
    [(None, 2), (67, .5), (69, .5), (71, .5), (74, .5)],
]

# Rare-draw track: F minor, 140 bpm, half-time drums, wobble bass.
DUB_BPM = 140
DUB_CHORDS = ["Fm", "Fm", "Db", "Db", "Ab", "Ab", "Eb", "C7",
              "Fm", "Fm", "Db", "Db", "Ab", "Eb", "C7", "C7"]
# Wobble rate per bar, in wobbles per beat.
DUB_WOBBLE = [1, 2, 1, 3, 2, 2, 4, 4, 1, 2, 1, 3, 2, 3, 4, 6]


def lead_note(freq, length):
    """Square-ish lead with vibrato and a soft envelope."""
    n = s.seconds(length)
    out, phase = [], 0.0
    for i in range(n):
        vib = 1.0 + 0.004 * math.sin(s.TWO_PI * 5.5 * i / R) * min(1.0, i / (0.15 * R))
        phase += freq * vib / R
        p = phase % 1.0
        out.append(0.6 * (1.0 if p < 0.5 else -1.0) + 0.4 * math.sin(s.TWO_PI * p))
    out = s.lowpass(out, 3500.0)
    return s.mul(out, s.envelope(n, 0.01, 0.08))


def render_menu():
    beat = 60.0 / MENU_BPM
    bar = 4 * beat
    mix = s.Mix(s.seconds(bar * len(MENU_CHORDS)), loop=True)
    rng = s.seeded("menumusic")
    kick, snare = s.kick(0.8), s.snare(rng, 0.18, 210.0)
    hats = [s.hat(rng, 0.04) for _ in range(4)]
    for b, chord in enumerate(MENU_CHORDS):
        t0 = b * bar
        notes = CHORD_NOTES[chord]
        for k in range(4):
            mix.add(s.seconds(t0 + k * beat), kick if k % 2 == 0 else snare,
                    0.55 if k % 2 == 0 else 0.3)
        for k in range(8):
            mix.add(s.seconds(t0 + k * beat / 2), hats[k % 4], 0.12 if k % 2 else 0.07)
        # Bouncy octave bass on eighths.
        for k in range(8):
            f = s.midi_hz(notes[0] + (12 if k % 2 else 0))
            n = s.seconds(beat / 2 * 0.9)
            tone = s.mul(s.lowpass(s.triangle(f, n), 900.0), s.envelope(n, 0.005, 0.05))
            mix.add(s.seconds(t0 + k * beat / 2), tone, 0.35)
        # Plucked arpeggio on sixteenths.
        pattern = [1, 2, 3, 2, 1, 2, 3, 2] * 2
        for k, idx in enumerate(pattern):
            note = notes[idx] + (12 if k >= 8 and idx == 3 else 0)
            string = s.pluck(s.midi_hz(note), beat * 0.9, rng, 0.4)
            mix.add(s.seconds(t0 + k * beat / 4), string, 0.16)
        t = t0
        for note, length in MENU_MELODY[b]:
            if note is not None:
                mix.add(s.seconds(t), lead_note(s.midi_hz(note), length * beat * 0.92), 0.14)
            t += length * beat
    out = s.echo(list(mix.buf), beat * 0.75, 0.22, loop=True)
    return s.normalise(s.soft_clip(out, 1.2), -3.0)


def wobble_bass(root, length, rate_hz):
    n = s.seconds(length)
    f = s.midi_hz(root)
    raw = [0.55 * a + 0.45 * b for a, b in zip(s.saw(f, n), s.saw(f * 1.007, n))]
    cutoffs = [120.0 + 2400.0 * (0.5 - 0.5 * math.cos(s.TWO_PI * (rate_hz * i / R)))
               for i in range(n)]
    growl = s.svf_lowpass(raw, cutoffs, 0.85)
    sub = s.sine(f / 2.0, n)  # an octave under the growl
    body = [0.9 * g + 0.55 * u for g, u in zip(growl, sub)]
    return s.mul(s.soft_clip(body, 2.0), s.envelope(n, 0.004, 0.02))


def stab(notes, length):
    n = s.seconds(length)
    out = [0.0] * n
    for note in notes:
        for detune in (0.995, 1.0, 1.005):
            for i, v in enumerate(s.saw(s.midi_hz(note) * detune, n)):
                out[i] += v
    out = s.lowpass(out, 2200.0)
    return s.mul(out, s.mul(s.decay(n, 0.18), s.envelope(n, 0.003, 0.03)))


def render_dubstep():
    beat = 60.0 / DUB_BPM
    bar = 4 * beat
    mix = s.Mix(s.seconds(bar * len(DUB_CHORDS)), loop=True)
    rng = s.seeded("dubstepmusic")
    kick, snare = s.kick(1.3), s.snare(rng, 0.3, 170.0)
    hats = [s.hat(rng, 0.035) for _ in range(4)]
    for b, chord in enumerate(DUB_CHORDS):
        t0 = b * bar
        notes = CHORD_NOTES[chord]
        # Half-time: kick on 1 and the "and" of 2, snare on 3.
        for pos in (0.0, 1.5):
            mix.add(s.seconds(t0 + pos * beat), kick, 0.9)
        mix.add(s.seconds(t0 + 2 * beat), snare, 0.7)
        for k in range(16):
            mix.add(s.seconds(t0 + k * beat / 4), hats[k % 4], 0.1 if k % 2 else 0.05)
        if b % 8 == 7:
            # Snare roll into the next phrase.
            for k in range(8):
                mix.add(s.seconds(t0 + 3 * beat + k * beat / 8), snare, 0.2 + 0.05 * k)
        wob = DUB_WOBBLE[b] / beat
        bass = wobble_bass(notes[0], bar, wob)
        mix.add(s.seconds(t0), bass, 0.5)
        for pos in (0.5, 2.5, 3.25):
            mix.add(s.seconds(t0 + pos * beat), stab(notes[1:], beat * 0.6), 0.07)
    out = s.echo(list(mix.buf), beat * 0.5, 0.18, loop=True)
    return s.normalise(s.soft_clip(s.lowpass(out, 12000.0), 1.2), -3.0)


def main(out_dir, work_dir):
    for name, render in (("menumusic", render_menu), ("dubstepmusic", render_dubstep)):
        wav = os.path.join(work_dir, name + ".wav")
        s.write_wav(wav, render())
        s.encode_ogg(wav, os.path.join(out_dir, name + ".ogg"), 3, name, -3.0)
        print("music:", name)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
