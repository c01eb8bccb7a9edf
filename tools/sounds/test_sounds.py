"""Tests for the parts whose faults cannot be heard in a listing: loop
wrap-around, looped echo, the asset crossing rule and table errors."""

import os
import tempfile
import unittest

import check
import synth
import tables


class LoopTest(unittest.TestCase):
    def test_tail_past_the_end_wraps_into_the_head(self):
        mix = synth.Mix(10, loop=True)
        mix.add(8, [1.0, 2.0, 3.0, 4.0])
        self.assertEqual(list(mix.buf), [3.0, 4.0, 0, 0, 0, 0, 0, 0, 1.0, 2.0])

    def test_one_shot_buffer_drops_the_overhang(self):
        mix = synth.Mix(4)
        mix.add(2, [1.0, 2.0, 3.0], gain=0.5)
        self.assertEqual(list(mix.buf), [0, 0, 0.5, 1.0])

    def test_looped_echo_is_periodic(self):
        # Echoing the loop must give the same result as echoing a long run of
        # repeats and cutting one late cycle out of it.
        n = synth.seconds(0.05)
        loop = [1.0 if i == n - 3 else 0.0 for i in range(n)]
        long_run = synth.echo(loop * 8, 0.01, 0.5)
        steady = long_run[6 * n:7 * n]
        looped = synth.echo(loop, 0.01, 0.5, loop=True)
        for a, b in zip(looped, steady):
            self.assertAlmostEqual(a, b, places=4)
        self.assertGreater(looped[synth.seconds(0.01) - 3], 0.4)


class CatalogueRuleTest(unittest.TestCase):
    def test_asset_names(self):
        cases = [
            ("fenkr1sfx", "fenk", "fenkr2"), ("fenkr2sfx", "fenk", "fenkr1"),
            ("zubor1sfx", "zubo", "zubor2"), ("tromr1sfx", "trom", "tromr1"),
            ("tromr2sfx", "trom", "tromr2"), ("pelkr3sfx", "pelk", "pelkr3"),
            ("guskr3sfx", "gusk", "guskr3"), ("pelkkawaiixsfx", "pelk", "pelkkawaiix"),
            ("menux", None, "menumusic"), ("star6sfx", None, "star66"),
        ]
        for sound_id, person, asset in cases:
            with self.subTest(sound_id):
                self.assertEqual(check.expected_asset(sound_id, person), asset)

    def test_committed_list_passes(self):
        check.failures.clear()
        check.check_catalogue(tables.sounds())
        self.assertEqual(check.failures, [])


class TableTest(unittest.TestCase):
    def read(self, text, columns):
        with tempfile.NamedTemporaryFile("w", suffix=".tsv", delete=False) as f:
            f.write(text)
        try:
            return tables.read_table(f.name, columns)
        finally:
            os.remove(f.name)

    def test_rows_skip_comments(self):
        rows = self.read("# note\nasset\ttext\nfenkyo\tYo!\n", ["asset", "text"])
        self.assertEqual([(r["asset"], r["text"]) for r in rows], [("fenkyo", "Yo!")])

    def test_errors_name_the_line(self):
        with self.assertRaisesRegex(tables.TableError, r":1: header must be asset<TAB>text"):
            self.read("asset\twords\n", ["asset", "text"])
        with self.assertRaisesRegex(tables.TableError, r":2: expected 2 columns, got 1"):
            self.read("asset\ttext\nfenkyo\n", ["asset", "text"])


if __name__ == "__main__":
    unittest.main()
