"""Renders the click and the three star sounds. The star sounds grow with
the rarity: a rising chime, a bigger two-octave chime, and the biggest with
a whoosh, a full chord and a shower of sparkles."""

import os
import sys

import synth as s

# Rising arpeggio notes of C major across the octaves.
ARPEGGIO = [60, 64, 67, 72, 76, 79, 84, 88, 91, 96, 100, 103, 108]


def click():
    n = s.seconds(0.035)
    tone = s.mul(s.sine(1700.0, n), s.decay(n, 0.006))
    body = s.mul(s.sine(420.0, n), s.decay(n, 0.012))
    out = [0.6 * a + 0.4 * b for a, b in zip(tone, body)]
    return s.mul(out, s.envelope(n, 0.0015, 0.01))


def chime(notes, step, length, ring):
    mix = s.Mix(s.seconds(length))
    for k, note in enumerate(notes):
        mix.add(s.seconds(k * step), s.bell(s.midi_hz(note), length - k * step, ring), 0.5)
    return list(mix.buf)


def star_small():
    out = chime(ARPEGGIO[3:7], 0.07, 1.3, 0.5)
    return s.echo(out, 0.11, 0.25)


def star_big():
    out = chime(ARPEGGIO[0:9], 0.055, 2.0, 0.7)
    mix = s.Mix(len(out))
    mix.add(0, out)
    # A soft pad under the chime gives it more weight.
    for note in (48, 55, 64):
        n = s.seconds(1.8)
        pad = s.mul(s.lowpass(s.saw(s.midi_hz(note), n), 1500.0), s.envelope(n, 0.25, 1.2))
        mix.add(s.seconds(0.1), pad, 0.12)
    return s.echo(list(mix.buf), 0.13, 0.3)


def star_biggest():
    rng = s.seeded("star66")
    length = 3.2
    mix = s.Mix(s.seconds(length))
    # Whoosh: noise swept open by a rising filter.
    n = s.seconds(0.6)
    cut = [300.0 + 9000.0 * (i / n) ** 2 for i in range(n)]
    whoosh = s.mul(s.svf_lowpass(s.noise(n, rng), cut, 0.5), s.envelope(n, 0.5, 0.1))
    mix.add(0, whoosh, 0.35)
    mix.add(0, chime(ARPEGGIO, 0.04, 2.0, 0.6), 1.0)
    hit = s.seconds(0.55)
    for note in (48, 60, 64, 67, 72, 76, 79, 86):
        mix.add(hit, s.bell(s.midi_hz(note), length - 0.6, 1.0), 0.28)
    for note in (36, 43, 52):
        m = s.seconds(2.4)
        pad = s.mul(s.lowpass(s.saw(s.midi_hz(note), m), 1800.0), s.envelope(m, 0.05, 1.8))
        mix.add(hit, pad, 0.12)
    # Sparkles: short high pings, thinning out as the chord rings.
    t = 0.6
    while t < length - 0.4:
        note = rng.choice(ARPEGGIO[7:]) + 12 * rng.randint(0, 1)
        mix.add(s.seconds(t), s.bell(s.midi_hz(note), 0.4, 0.12), rng.uniform(0.1, 0.25))
        t += rng.uniform(0.02, 0.06) + (t - 0.6) * 0.05
    out = s.echo(list(mix.buf), 0.09, 0.3)
    return s.mul(out, s.envelope(len(out), 0.001, 0.3))


EFFECTS = (
    ("clickxx", click, -12.0),
    ("starsz", star_small, -4.0),
    ("starqq", star_big, -3.0),
    ("star66", star_biggest, -3.0),
)


def main(out_dir, work_dir):
    for name, render, peak in EFFECTS:
        wav = os.path.join(work_dir, name + ".wav")
        s.write_wav(wav, s.normalise(render(), peak))
        s.encode_ogg(wav, os.path.join(out_dir, name + ".ogg"), 4, name, peak)
        print("effect:", name)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
