"""Readers for the tab-separated tables: the sound list, the voice persons
and the voice lines. Lines starting with '#' are comments."""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SOUNDS_TSV = os.path.join(ROOT, "assets", "sounds.tsv")
PERSONS_TSV = os.path.join(HERE, "persons.tsv")
LINES_TSV = os.path.join(HERE, "voice_lines.tsv")


class TableError(Exception):
    pass


def read_table(path, columns):
    """Rows of a table as dicts; the first non-comment line must be the header."""
    rows, header = [], None
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            if header is None:
                if cells != columns:
                    raise TableError(f"{path}:{number}: header must be {'<TAB>'.join(columns)}")
                header = cells
                continue
            if len(cells) != len(columns):
                raise TableError(
                    f"{path}:{number}: expected {len(columns)} columns, got {len(cells)}")
            rows.append(dict(zip(columns, cells), line=number))
    if header is None:
        raise TableError(f"{path}: empty table")
    return rows


def sounds():
    rows = read_table(SOUNDS_TSV, ["id", "asset", "kind", "person"])
    for r in rows:
        if r["kind"] not in ("music", "effect", "voice"):
            raise TableError(f"{SOUNDS_TSV}:{r['line']}: unknown kind '{r['kind']}'")
        if not r["person"].isdigit():
            raise TableError(f"{SOUNDS_TSV}:{r['line']}: person '{r['person']}' is not a number")
    return rows


def persons():
    rows = read_table(PERSONS_TSV, ["person", "name", "voice", "pitch", "speed", "effects"])
    return {int(r["person"]): r for r in rows}


def voice_lines():
    rows = read_table(LINES_TSV, ["asset", "text"])
    lines = {}
    for r in rows:
        if r["asset"] in lines:
            raise TableError(f"{LINES_TSV}:{r['line']}: asset '{r['asset']}' listed twice")
        if not r["text"].strip():
            raise TableError(f"{LINES_TSV}:{r['line']}: asset '{r['asset']}' has no text")
        lines[r["asset"]] = r["text"]
    return lines
