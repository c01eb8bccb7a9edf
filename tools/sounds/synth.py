"""A small additive/subtractive synthesiser: oscillators, drums, filters, a
looping mix buffer, and WAV/Ogg output. Standard library only."""

import math
import os
import random
import subprocess
import wave
import zlib
from array import array

RATE = 44100
TWO_PI = 2.0 * math.pi


def midi_hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


def seconds(n):
    return int(round(n * RATE))


class Mix:
    """A mono float buffer. In loop mode anything written past the end wraps
    to the start, so ringing tails continue into the head of the loop."""

    def __init__(self, length, loop=False):
        self.buf = array("d", bytes(8 * length))
        self.loop = loop

    def __len__(self):
        return len(self.buf)

    def add(self, start, samples, gain=1.0):
        buf, n = self.buf, len(self.buf)
        for i, s in enumerate(samples):
            j = start + i
            if j >= n:
                if not self.loop:
                    return
                j %= n
            buf[j] += s * gain


def envelope(length, attack, release):
    """Linear attack, flat hold, linear release over `length` samples."""
    a, r = max(1, seconds(attack)), max(1, seconds(release))
    hold_end = length - r
    out = []
    for i in range(length):
        if i < a:
            v = i / a
        elif i < hold_end:
            v = 1.0
        else:
            v = max(0.0, 1.0 - (i - hold_end) / r)
        out.append(v)
    return out


def decay(length, tau):
    k = math.exp(-1.0 / (tau * RATE))
    out, v = [], 1.0
    for _ in range(length):
        out.append(v)
        v *= k
    return out


def sine(freq, length):
    w = TWO_PI * freq / RATE
    return [math.sin(w * i) for i in range(length)]


def saw(freq, length):
    step = freq / RATE
    return [2.0 * ((step * i) % 1.0) - 1.0 for i in range(length)]


def triangle(freq, length):
    step = freq / RATE
    return [4.0 * abs((step * i) % 1.0 - 0.5) - 1.0 for i in range(length)]


def lowpass(samples, cutoff):
    """One-pole low-pass; softens naive oscillators."""
    a = 1.0 - math.exp(-TWO_PI * cutoff / RATE)
    y, out = 0.0, []
    for x in samples:
        y += a * (x - y)
        out.append(y)
    return out


def highpass(samples, cutoff):
    low = lowpass(samples, cutoff)
    return [x - l for x, l in zip(samples, low)]


def svf_lowpass(samples, cutoffs, resonance):
    """State-variable low-pass with a per-sample cutoff (Hz) list."""
    q = 1.0 - resonance
    low = band = 0.0
    out = []
    for x, fc in zip(samples, cutoffs):
        f = 2.0 * math.sin(math.pi * min(fc, RATE / 6.0) / RATE)
        low += f * band
        high = x - low - q * band
        band += f * high
        out.append(low)
    return out


def mul(a, b):
    return [x * y for x, y in zip(a, b)]


def noise(length, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(length)]


def kick(punch=1.0):
    n = seconds(0.45)
    out, phase = [], 0.0
    for i in range(n):
        t = i / RATE
        freq = 45.0 + 110.0 * punch * math.exp(-t / 0.03)
        phase += TWO_PI * freq / RATE
        out.append(math.sin(phase) * math.exp(-t / 0.16))
    return out


def snare(rng, length=0.22, tone=190.0):
    n = seconds(length)
    body = mul(sine(tone, n), decay(n, 0.05))
    rattle = mul(highpass(noise(n, rng), 1200.0), decay(n, 0.07))
    return [0.5 * b + 0.9 * r for b, r in zip(body, rattle)]


def hat(rng, length=0.05):
    n = seconds(length)
    return mul(highpass(noise(n, rng), 7000.0), decay(n, length / 4.0))


def pluck(freq, length, rng, brightness=0.5):
    """Karplus-Strong string: a noise burst circulating in a damped delay."""
    period = max(2, int(RATE / freq))
    line = lowpass(noise(period, rng), 2000.0 + 8000.0 * brightness)
    out = []
    damp = 0.996
    for i in range(seconds(length)):
        j = i % period
        cur = line[j]
        nxt = line[(j + 1) % period]
        line[j] = damp * 0.5 * (cur + nxt)
        out.append(cur)
    fade = seconds(0.01)
    for k in range(min(fade, len(out))):
        out[-1 - k] *= k / fade
    return out


def bell(freq, length, tau=0.6):
    """Inharmonic partials with faster-decaying upper ones: a glassy chime."""
    n = seconds(length)
    partials = ((1.0, 1.0, 1.0), (2.76, 0.45, 0.5), (5.4, 0.25, 0.3), (8.93, 0.12, 0.2))
    out = [0.0] * n
    for ratio, amp, rel in partials:
        f = freq * ratio
        if f >= RATE / 2.2:
            continue
        w = TWO_PI * f / RATE
        k = math.exp(-1.0 / (tau * rel * RATE))
        v = amp
        for i in range(n):
            out[i] += v * math.sin(w * i)
            v *= k
    attack = seconds(0.003)
    for i in range(min(attack, n)):
        out[i] *= i / attack
    return out


def echo(samples, delay, feedback, loop=False):
    """Feedback delay. In loop mode the recursion runs over as many cycles as
    it takes the echoes to die away (under -120 dB) and the last is kept, so
    the echoes of the tail sound over the head."""
    d = seconds(delay)
    n = len(samples)
    cycles = 1
    if loop:
        echoes = math.ceil(math.log(1e-6) / math.log(feedback))
        cycles = 1 + math.ceil(echoes * d / n)
    src = list(samples) * cycles
    for i in range(d, len(src)):
        src[i] += feedback * src[i - d]
    return src[(cycles - 1) * n:]


def soft_clip(samples, drive):
    norm = math.tanh(drive)
    return [math.tanh(drive * s) / norm for s in samples]


def normalise(samples, peak_db):
    peak = max(abs(s) for s in samples) or 1.0
    g = 10.0 ** (peak_db / 20.0) / peak
    return [s * g for s in samples]


def write_wav(path, samples, rate=RATE):
    pcm = array("h", (max(-32767, min(32767, int(round(s * 32767.0)))) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def decoded_peak(path):
    """Peak of a file as decoded by sox; Vorbis can overshoot the source."""
    stat = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True, check=True)
    for line in stat.stderr.splitlines():
        if line.startswith("Maximum amplitude"):
            return max(abs(float(line.split(":")[1])), 1e-9)
    raise RuntimeError(f"sox stat gave no peak for {path}")


def encode_ogg(wav_path, ogg_path, quality, name, peak_db):
    """Encodes to Ogg Vorbis and rescales once so that the decoded peak lands
    on peak_db (the encoder can move peaks by a decibel or two).
    A fixed stream serial per asset makes rebuilds give identical files."""
    serial = str(zlib.crc32(name.encode()) & 0x7FFFFFFF)
    command = ["oggenc", "-Q", "-q", str(quality), "-s", serial, "-o", ogg_path]
    subprocess.run(command + [wav_path], check=True)
    scale = 10.0 ** (peak_db / 20.0) / decoded_peak(ogg_path)
    if abs(scale - 1.0) > 0.03:
        scaled = wav_path + ".scaled.wav"
        subprocess.run(["sox", "-R", "-v", f"{scale:.6f}", wav_path, scaled], check=True)
        subprocess.run(command + [scaled], check=True)
        os.remove(scaled)


def seeded(name):
    return random.Random(zlib.crc32(name.encode()))
