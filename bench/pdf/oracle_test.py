#!/usr/bin/env python3
"""Checks of the PDF quality oracle's scores: word order, normalisation, the saved summary."""

import contextlib
import io
import os
import random
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import oracle  # noqa: E402
import word_order  # noqa: E402


def plain_lcs(a, b):
    prev = [0] * (len(b) + 1)
    for x in a:
        cur = [0]
        for j, y in enumerate(b):
            cur.append(prev[j] + 1 if x == y else max(prev[j + 1], cur[j]))
        prev = cur
    return prev[-1]


def columns_read_across(columns, per_line):
    """The words of side-by-side columns read line by line across the page."""
    out = []
    for i in range(0, max(len(c) for c in columns), per_line):
        for c in columns:
            out += c[i:i + per_line]
    return out


def order(ours, ref):
    ordered, shared = word_order.in_order(ours, ref)
    return ordered / shared


class WordOrder(unittest.TestCase):
    def test_bit_parallel_lcs_matches_the_plain_table(self):
        rng = random.Random(5)
        for _ in range(300):
            # Small alphabets give many repeats; lengths cross the 64-bit word edges.
            a = [rng.choice("abcd") for _ in range(rng.randint(0, 140))]
            b = [rng.choice("abcde") for _ in range(rng.randint(0, 140))]
            self.assertEqual(word_order.lcs_length(a, b), plain_lcs(a, b), (a, b))

    def test_order_of_typical_readings(self):
        rng = random.Random(7)
        vocab = ["w%d" % i for i in range(400)]
        source = [rng.choice(vocab) for _ in range(1200)]
        halves = [source[:600], source[600:]]
        thirds = [source[:400], source[400:800], source[800:]]
        cases = (  # name, ours, low, high
            ("same order", list(source), 1.0, 1.0),
            ("words missing and added", source[::2] + ["extra"] * 50, 1.0, 1.0),
            ("two columns read across", columns_read_across(halves, 8), 0.45, 0.65),
            ("three columns read across", columns_read_across(thirds, 6), 0.3, 0.45),
            ("columns swapped", halves[1] + halves[0], 0.45, 0.55),
            ("reversed", source[::-1], 0.0, 0.1),
        )
        for name, ours, low, high in cases:
            with self.subTest(name):
                got = order(ours, source)
                self.assertGreaterEqual(got, low)
                self.assertLessEqual(got, high)

    def test_long_texts_are_cut_into_slices(self):
        rng = random.Random(9)
        source = [str(rng.randint(0, 999)) for _ in range(5000)]
        saved = word_order.BLOCK
        word_order.BLOCK = 700
        try:
            self.assertEqual(order(source, source), 1.0)
            # Two columns read across still score low when every slice holds a piece of both.
            across = columns_read_across([source[:2500], source[2500:]], 10)
            self.assertLess(order(across, source), 0.7)
        finally:
            word_order.BLOCK = saved

    def test_punctuation_does_not_count(self):
        s = oracle.Score()
        s.add(oracle.tokens("alpha , beta . gamma"), oracle.tokens("alpha beta gamma . ,"))
        self.assertEqual(s.order(), 1.0)


class SameNormalisationOnEverySide(unittest.TestCase):
    # Each pair is the same text as two readers may write it; whichever side writes
    # which, the scores must be perfect.
    PAIRS = (
        ("ligature letter", "\u0153uvre Ærø", "oeuvre Ærø"),
        ("presentation form", "\ufb01le a\ufb03ne", "file affine"),
        ("direction marks", "\u200f\u05e9\u05dc\u05d5\u05dd\u200e text", "\u05e9\u05dc\u05d5\u05dd text"),
        ("soft hyphen", "hy\u00adphen", "hyphen"),
        ("line-end hyphen", "exam-\nple words", "example words"),
        ("replacement character", "da\ufffdta model", "data model"),
        ("compatibility width", "\uff44\uff41\uff54\uff41", "data"),
        # A glyph mapped to a control character: one reader keeps it inside the word, another drops it.
        ("C0 and C1 controls", "wo\x01rd da\x1fta mo\x85del\x7f rule\x00", "word data model rule"),
        ("tab and line end stay white space", "alpha\tbeta\ngamma\r\ndelta", "alpha beta gamma delta"),
        # Leader dots run as far as the line is wide: their count is no part of the text.
        ("dot leaders", "Contents . . . . . . . . 12\nIndex\u2026\u2026 14", "Contents ..... 12\nIndex 14"),
    )

    def test_pairs_score_alike_both_ways(self):
        for name, a, b in self.PAIRS:
            for ours, theirs in ((a, b), (b, a)):
                with self.subTest(name, ours=ours):
                    s = oracle.Score()
                    s.add(oracle.tokens(ours), oracle.tokens(theirs))
                    self.assertEqual(s.prf()[2], 1.0)
                    self.assertEqual(s.order(), 1.0)

    def test_source_text_is_read_beside_the_pdf(self):
        with tempfile.TemporaryDirectory() as tmp:
            pdf = os.path.join(tmp, "page.pdf")
            self.assertIsNone(oracle.source_text(pdf))
            with open(os.path.join(tmp, "page.source.txt"), "w", encoding="utf-8") as f:
                f.write("\u0153uvre exam-\nple\n")
            self.assertEqual(oracle.tokens(oracle.source_text(pdf)), oracle.tokens("oeuvre example"))

    def test_a_pair_of_the_source_reads_either_way_round(self):
        # Two margin notes, each beside its own paragraph: the document fixes only that a note stands with its
        # paragraph. Reading a note on either side of its paragraph keeps every word in order; gathering the notes
        # after everything does not; the marks of the pairs are no words.
        source = ("Title here\n\n<<either\nnote one\n||\nfirst paragraph words\n>>\n\n"
                  "<<either\nsecond paragraph words\n||\nnote two\n>>\n\nclosing line\n")
        readings = (
            ("as written", "Title here note one first paragraph words second paragraph words note two closing line", 1.0),
            ("both turned", "Title here first paragraph words note one note two second paragraph words closing line", 1.0),
            ("one turned", "Title here first paragraph words note one second paragraph words note two closing line", 1.0),
            ("notes gathered at the end",
             "Title here first paragraph words second paragraph words closing line note one note two", 10 / 14),
        )
        for name, text, order in readings:
            with self.subTest(name):
                s = oracle.against_source([oracle.tokens(text)], source)
                self.assertAlmostEqual(s.order(), order)
                self.assertEqual(s.prf()[2], 1.0)
        self.assertEqual(len(oracle.words(oracle.source_tokens(oracle.source_parts(source)))), 14)
        # A pair left open reads as written, its marks as text.
        self.assertEqual(oracle.source_parts("a\n<<either\nb\n||\nc"), ["a", "<<either\nb\n||\nc"])


class SavedSummary(unittest.TestCase):
    OUTPUT = ("file peer P R F1 orderF1 order\n"
              "a.pdf pdftotext 1 1 1 1 1\n\n" + oracle.SUMMARY + "\n"
              "file F1 order against srcF1\n"
              "a.pdf 0.9900 0.5500 source 0.9800\n"
              "b.pdf 1.0000 - mutool -\n"
              "c.pdf 0.9000 0.9000 mutool -\n")

    def test_compare_lists_only_the_files_that_moved(self):
        after = (self.OUTPUT.replace("a.pdf 0.9900 0.5500", "a.pdf 0.9900 0.9950")
                 .replace("c.pdf 0.9000", "c.pdf 0.9015"))
        with tempfile.TemporaryDirectory() as tmp:
            paths = []
            for name, text in (("before", self.OUTPUT), ("after", after)):
                paths.append(os.path.join(tmp, name))
                with open(paths[-1], "w", encoding="utf-8") as f:
                    f.write(text)
            self.assertEqual(oracle.read_summary(paths[0]),
                             {"a.pdf": (0.99, 0.55, 0.98), "b.pdf": (1.0, None, None), "c.pdf": (0.9, 0.9, None)})
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                oracle.compare(paths[0], paths[1], 0.002)
        moved = [line.split()[0] for line in out.getvalue().splitlines()[1:-1]]
        self.assertEqual(moved, ["a.pdf"])


if __name__ == "__main__":
    unittest.main()
