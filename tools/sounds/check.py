"""Checks the sound list and the generated assets: the catalogue's shape,
one decodable file per asset and no strays, peaks, total size, the crossed
r1/r2 assets, music loops of whole bars and nine distinct voice persons.
Needs only python3 and sox (with Ogg support)."""

import hashlib
import os
import subprocess
import sys

import music
import tables

PERSON_NAMES = ["fenk", "pelk", "tesk", "trom", "dovi", "gusk", "zubo", "lisq", "valo"]
PERSON_CLIPS = [24, 33, 23, 32, 36, 28, 28, 39, 9]
CROSSED = {"fenk", "pelk", "tesk", "dovi", "zubo"}
FIXED_ASSETS = {"menux": "menumusic", "dubstepx": "dubstepmusic", "clicksfx": "clickxx",
                "starsfx": "starsz", "star5sfx": "starqq", "star6sfx": "star66"}
MAX_TOTAL_BYTES = 8 * 1024 * 1024
PEAK_LIMIT_DB = {"voice": -7.0, "effect": -2.5, "music": -2.5}
LOOP_SECONDS = (20.0, 40.0)

failures = []


def fail(message):
    failures.append(message)


def expected_asset(sound_id, person_name):
    if sound_id in FIXED_ASSETS:
        return FIXED_ASSETS[sound_id]
    asset = sound_id[:-len("sfx")]
    if person_name in CROSSED:
        swap = {person_name + "r1": person_name + "r2", person_name + "r2": person_name + "r1"}
        asset = swap.get(asset, asset)
    return asset


def check_catalogue(rows):
    ids = [r["id"] for r in rows]
    if len(set(ids)) != len(ids):
        fail("sounds.tsv: duplicate ids")
    kinds = [r["kind"] for r in rows]
    if kinds != ["music"] * 2 + ["effect"] * 4 + ["voice"] * sum(PERSON_CLIPS):
        fail("sounds.tsv: expected 2 music rows, then 4 effects, then 252 voices")
    voices = [r for r in rows if r["kind"] == "voice"]
    persons = [int(r["person"]) for r in voices]
    if persons != sorted(persons):
        fail("sounds.tsv: voices are not ordered person by person")
    for number, (name, count) in enumerate(zip(PERSON_NAMES, PERSON_CLIPS), 1):
        mine = [r for r in voices if int(r["person"]) == number]
        if len(mine) != count:
            fail(f"sounds.tsv: person {number} ({name}) has {len(mine)} clips, expected {count}")
        for r in mine:
            if not (r["id"].startswith(name) and r["id"].endswith("sfx")):
                fail(f"sounds.tsv:{r['line']}: id '{r['id']}' is not {name}<word>sfx")
    for r in rows:
        name = PERSON_NAMES[int(r["person"]) - 1] if r["kind"] == "voice" else None
        if r["kind"] != "voice" and r["person"] != "0":
            fail(f"sounds.tsv:{r['line']}: {r['kind']} '{r['id']}' must have person 0")
        if r["asset"] != expected_asset(r["id"], name):
            fail(f"sounds.tsv:{r['line']}: '{r['id']}' should use asset "
                 f"'{expected_asset(r['id'], name)}', not '{r['asset']}'")


def sox_stat(path):
    result = subprocess.run(["sox", path, "-n", "stat"], capture_output=True, text=True)
    if result.returncode != 0:
        return None
    stat = {}
    for line in result.stderr.splitlines():
        key, _, value = line.partition(":")
        try:
            stat[key.strip()] = float(value)
        except ValueError:
            pass
    return stat


def check_files(rows, out_dir):
    assets = {r["asset"]: r for r in rows}
    present = {f[:-4] for f in os.listdir(out_dir) if f.endswith(".ogg")}
    others = [f for f in os.listdir(out_dir) if not f.endswith(".ogg")]
    for missing in sorted(set(assets) - present):
        fail(f"{missing}.ogg is missing")
    for stray in sorted(present - set(assets)):
        fail(f"{stray}.ogg is not in sounds.tsv")
    for other in others:
        fail(f"{other}: unexpected file among the sounds")
    total = 0
    stats = {}
    for asset, row in sorted(assets.items()):
        path = os.path.join(out_dir, asset + ".ogg")
        if asset not in present:
            continue
        total += os.path.getsize(path)
        stat = sox_stat(path)
        if not stat or stat.get("Length (seconds)", 0.0) <= 0.0:
            fail(f"{asset}.ogg does not decode")
            continue
        stats[asset] = stat
        peak_limit = 10.0 ** (PEAK_LIMIT_DB[row["kind"]] / 20.0)
        if stat["Maximum amplitude"] > peak_limit * 1.02:
            fail(f"{asset}.ogg peaks at {stat['Maximum amplitude']:.3f}, limit {peak_limit:.3f}")
    if total > MAX_TOTAL_BYTES:
        fail(f"sounds total {total} bytes, more than {MAX_TOTAL_BYTES}")
    return total, stats


def check_music(stats):
    for name, bpm, chords in (("menumusic", music.MENU_BPM, music.MENU_CHORDS),
                              ("dubstepmusic", music.DUB_BPM, music.DUB_CHORDS)):
        if name not in stats:
            continue
        length = stats[name]["Length (seconds)"]
        bars = length / (4 * 60.0 / bpm)
        if not LOOP_SECONDS[0] <= length <= LOOP_SECONDS[1]:
            fail(f"{name}: {length:.2f} s long, wanted 20 to 40 s")
        if abs(bars - len(chords)) > 1e-3:
            fail(f"{name}: {bars:.4f} bars long, not a whole {len(chords)}")


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha1(f.read()).hexdigest()


def check_voices(rows, out_dir, stats):
    lines = tables.voice_lines()
    for name in sorted(CROSSED):
        a, b = os.path.join(out_dir, name + "r1.ogg"), os.path.join(out_dir, name + "r2.ogg")
        if lines.get(name + "r1") == lines.get(name + "r2"):
            fail(f"{name}: r1 and r2 say the same words")
        if os.path.exists(a) and os.path.exists(b) and digest(a) == digest(b):
            fail(f"{name}: r1 and r2 assets are identical")
    settings = tables.persons()
    seen = {}
    for number, p in sorted(settings.items()):
        key = (p["voice"], p["pitch"], p["speed"], p["effects"])
        if key in seen:
            fail(f"persons {seen[key]} and {p['name']} have the same voice settings")
        seen[key] = p["name"]
    if [settings[n]["name"] for n in sorted(settings)] != PERSON_NAMES:
        fail("persons.tsv: persons must be " + ", ".join(PERSON_NAMES) + " numbered 1..9")
    print("person  voice        pitch speed  median rough Hz  mean length s")
    for number, p in sorted(settings.items()):
        mine = [stats[r["asset"]] for r in rows
                if r["kind"] == "voice" and int(r["person"]) == number and r["asset"] in stats]
        if not mine:
            continue
        freqs = sorted(s["Rough   frequency"] for s in mine)
        mean_len = sum(s["Length (seconds)"] for s in mine) / len(mine)
        print(f"{p['name']:7} {p['voice']:12} {p['pitch']:>5} {p['speed']:>5}"
              f"  {freqs[len(freqs) // 2]:15.0f}  {mean_len:13.2f}")


def main(out_dir):
    try:
        rows = tables.sounds()
    except tables.TableError as e:
        sys.exit(f"check: {e}")
    check_catalogue(rows)
    total, stats = check_files(rows, out_dir)
    check_music(stats)
    check_voices(rows, out_dir, stats)
    if failures:
        for f in failures:
            print("check:", f, file=sys.stderr)
        sys.exit(f"check: {len(failures)} problem(s)")
    print(f"check: {len(rows)} sounds, {total / 1024 / 1024:.2f} MB, all good")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(tables.ROOT, "assets", "sounds"))
