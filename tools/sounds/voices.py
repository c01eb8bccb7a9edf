"""Speaks every voice asset of the sound list with espeak-ng in its person's
voice, shapes it with the person's sox effects, trims the silence and
encodes it with a peak low enough to survive the voice channel's gain of 2."""

import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import synth
import tables

VOICE_RATE = 22050
PEAK_DB = -8.5
QUALITY = 2
# Before the person's effects: drop the leading silence and shorten espeak-ng's
# long pauses between sentences to 0.15 s so reactions stay snappy.
TIGHTEN = ["silence", "-l", "1", "0.02", "-50d", "-1", "0.15", "-50d"]
# After them: trim the trailing silence, then leave a short breath of air.
TRIM_END = ["reverse", "silence", "1", "0.02", "-50d", "reverse", "pad", "0.03", "0.08"]


def installed_variants():
    listing = subprocess.run(["espeak-ng", "--voices=variant"], capture_output=True, text=True,
                             check=True).stdout
    return {line.split()[-1].split("/")[-1] for line in listing.splitlines()[1:] if line.strip()}


def check_persons(persons):
    """espeak-ng quietly falls back to its default voice for an unknown
    variant, which would make two persons sound alike; refuse instead."""
    variants = installed_variants()
    for p in persons.values():
        variant = p["voice"].partition("+")[2]
        if variant and variant not in variants:
            sys.exit(f"voices: person {p['name']}: espeak-ng has no voice variant '{variant}'")


def make_clip(asset, text, person, out_dir, work_dir):
    raw = os.path.join(work_dir, asset + ".spoken.wav")
    wav = os.path.join(work_dir, asset + ".wav")
    # The text goes in on stdin so a line can never be taken for an option.
    subprocess.run(["espeak-ng", "-v", person["voice"], "-p", person["pitch"],
                    "-s", person["speed"], "-w", raw, "--stdin"], input=text.encode(), check=True)
    effects = TIGHTEN + person["effects"].split() + TRIM_END + ["gain", "-n", str(PEAK_DB)]
    subprocess.run(["sox", "-R", raw, "-r", str(VOICE_RATE), "-c", "1", wav] + effects, check=True)
    synth.encode_ogg(wav, os.path.join(out_dir, asset + ".ogg"), QUALITY, asset, PEAK_DB)
    os.remove(raw)
    return asset


def main(out_dir, work_dir):
    persons = tables.persons()
    lines = tables.voice_lines()
    check_persons(persons)
    jobs = {}
    for row in tables.sounds():
        if row["kind"] != "voice":
            continue
        person = persons.get(int(row["person"]))
        if person is None:
            sys.exit(f"voices: {row['id']}: no voice person {row['person']} "
                     f"in {tables.PERSONS_TSV}")
        if row["asset"] not in lines:
            sys.exit(f"voices: asset '{row['asset']}' has no line in {tables.LINES_TSV}")
        jobs[row["asset"]] = (lines[row["asset"]], person)
    unused = sorted(set(lines) - set(jobs))
    if unused:
        sys.exit(f"voices: lines for assets not in the sound list: {', '.join(unused)}")
    with ThreadPoolExecutor(max_workers=3) as pool:
        futures = [pool.submit(make_clip, a, t, p, out_dir, work_dir) for a, (t, p) in jobs.items()]
        for f in futures:
            f.result()
    print(f"voices: {len(jobs)} clips")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
