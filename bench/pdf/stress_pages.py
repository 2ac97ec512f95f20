#!/usr/bin/python3
"""Writes the stress PDFs: pathological pages at four sizes each.

    bench/pdf/stress_pages.py OUTDIR [--kind K ...] [--smallest]

Each file is OUTDIR/<kind>-<size>.pdf. The largest size of each kind is the
one the scaling goal is set for; --smallest writes only the first size (the
ctest cases use those). Standard library only, through tests/tools/pdf_writer.
"""

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "tools"))
from pdf_writer import Name, PdfWriter, Ref, Stream  # noqa: E402

HELVETICA = {"Type": Name("Font"), "Subtype": Name("Type1"), "BaseFont": Name("Helvetica")}
STANDARD_FONTS = ["Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Times-Roman", "Times-Bold",
                  "Times-Italic", "Times-BoldItalic", "Courier", "Courier-Bold", "Courier-Oblique",
                  "Helvetica-BoldOblique"]


class Doc:
    """A document of pages sharing one page tree."""

    def __init__(self):
        self.w = PdfWriter()
        self.catalog = self.w.add(None)
        self.pages = self.w.add(None)
        self.kids = []

    def page(self, content, resources, box=(0, 0, 612, 792)):
        stream = self.w.add(Stream({}, content, flate=True))
        page = self.w.add({"Type": Name("Page"), "Parent": self.pages, "MediaBox": list(box),
                           "Resources": resources, "Contents": stream})
        self.kids.append(page)

    def save(self, path):
        self.w.objects[self.catalog.num] = {"Type": Name("Catalog"), "Pages": self.pages}
        self.w.objects[self.pages.num] = {"Type": Name("Pages"), "Kids": self.kids, "Count": len(self.kids)}
        with open(path, "wb") as f:
            f.write(self.w.to_bytes({"Root": self.catalog}))


def text_page(doc, ops, font=None, box=(0, 0, 612, 792)):
    font = font or doc.w.add(HELVETICA)
    doc.page("\n".join(ops).encode("latin-1"), {"Font": {"F1": font}}, box)


def scattered(n):
    """n one-word paragraphs at random places (no two on one line)."""
    rnd = random.Random(n)
    doc = Doc()
    ops = []
    for i in range(n):
        x, y = rnd.uniform(10, 550), rnd.uniform(10, 780)
        ops.append("BT /F1 6 Tf %.2f %.2f Td (w%d) Tj ET" % (x, y, i))
    text_page(doc, ops)
    return doc


def column(n):
    """One column of n short paragraphs on a page tall enough to hold them."""
    doc = Doc()
    height = 40 + n * 24
    ops = ["BT /F1 10 Tf 12 TL 72 %d Td" % (height - 30)]
    for i in range(n):
        ops.append("(Paragraph %d says a few words.) Tj 0 -24 Td" % i)
    ops.append("ET")
    text_page(doc, ops, box=(0, 0, 612, height))
    return doc


def rulings(r):
    """r horizontal rules across the page, one word between each pair."""
    doc = Doc()
    step = 760.0 / r
    ops = ["0.5 w"]
    for i in range(r):
        y = 20 + i * step
        ops.append("50 %.3f m 560 %.3f l S" % (y, y))
    ops.append("BT /F1 4 Tf 60 30 Td (ruled) Tj ET")
    text_page(doc, ops)
    return doc


def dashes(n):
    """n short stroked dashes (a dotted-line pattern drawn as segments)."""
    doc = Doc()
    ops = ["0.3 w"]
    per_row = 200
    for i in range(n):
        x = 20 + (i % per_row) * 2.8
        y = 20 + (i // per_row) * (760.0 / max(1, n // per_row))
        ops.append("%.2f %.2f m %.2f %.2f l S" % (x, y, x + 1.4, y))
    ops.append("BT /F1 8 Tf 60 400 Td (dashes) Tj ET")
    text_page(doc, ops)
    return doc


def grid(n):
    """An n x n ruled grid with a number in each cell."""
    doc = Doc()
    cell = 10.0
    size = 40 + n * cell
    ops = ["0.2 w"]
    for i in range(n + 1):
        p = 20 + i * cell
        ops.append("20 %.1f m %.1f %.1f l S" % (p, 20 + n * cell, p))
        ops.append("%.1f 20 m %.1f %.1f l S" % (p, p, 20 + n * cell))
    ops.append("BT /F1 3 Tf")
    for row in range(n):
        for col in range(n):
            ops.append("1 0 0 1 %.1f %.1f Tm (%d) Tj" % (22 + col * cell, 23 + row * cell, row * n + col))
    ops.append("ET")
    text_page(doc, ops, box=(0, 0, size, size))
    return doc


def bars(n):
    """n words, each over a thin filled bar of its own."""
    doc = Doc()
    side = int(n ** 0.5) + 1
    cell = 10.0
    size = 40 + side * cell
    ops = []
    for i in range(n):
        x, y = 20 + (i % side) * cell, 20 + (i // side) * cell
        ops.append("%.1f %.1f 8 0.3 re f" % (x, y - 1))
    ops.append("BT /F1 2 Tf")
    for i in range(n):
        x, y = 20 + (i % side) * cell, 20 + (i // side) * cell
        ops.append("1 0 0 1 %.1f %.1f Tm (b%d) Tj" % (x, y, i))
    ops.append("ET")
    text_page(doc, ops, box=(0, 0, size, size))
    return doc


def nested_form_chain(doc, depth):
    """Forms nested `depth` deep, each drawing its child twice at distinct
    matrices with ten painting operations of its own; returns the outermost."""
    child = None
    for level in range(depth):
        ops = ["0 0 1 1 re f"] * 10
        resources = {}
        if child is not None:
            ops += ["q 0.5 0 0 0.5 0 0 cm /C Do Q", "q 0.5 0 0 0.5 0.5 0.5 cm /C Do Q"]
            resources = {"XObject": {"C": child}}
        child = doc.w.add(Stream({"Type": Name("XObject"), "Subtype": Name("Form"), "BBox": [0, 0, 1, 1],
                                  "Resources": resources}, "\n".join(ops).encode()))
    return child


def nested_forms(depth):
    """The nested form chain drawn on a page; text only on the page."""
    doc = Doc()
    child = nested_form_chain(doc, depth)
    font = doc.w.add(HELVETICA)
    content = b"q 500 0 0 500 50 50 cm /C Do Q BT /F1 12 Tf 72 720 Td (nested) Tj ET"
    doc.page(content, {"Font": {"F1": font}, "XObject": {"C": child}})
    return doc


def form_repeated(n):
    """One small text form drawn n times across the page."""
    doc = Doc()
    font = doc.w.add(HELVETICA)
    form = doc.w.add(Stream({"Type": Name("XObject"), "Subtype": Name("Form"), "BBox": [0, 0, 20, 10],
                             "Resources": {"Font": {"F1": font}}}, b"BT /F1 2 Tf 0 0 Td (f) Tj ET"))
    side = int(n ** 0.5) + 1
    ops = []
    for i in range(n):
        ops.append("q 1 0 0 1 %.2f %.2f cm /X Do Q" % (10 + (i % side) * (590.0 / side),
                                                       10 + (i // side) * (770.0 / side)))
    doc.page("\n".join(ops).encode(), {"XObject": {"X": form}})
    return doc


def fonts_cycled(pages):
    """Eleven standard fonts, each page using all of them."""
    doc = Doc()
    fonts = {"F%d" % i: doc.w.add({"Type": Name("Font"), "Subtype": Name("Type1"), "BaseFont": Name(name)})
             for i, name in enumerate(STANDARD_FONTS)}
    resources = doc.w.add({"Font": fonts})
    for p in range(pages):
        ops = ["BT"]
        for i in range(len(STANDARD_FONTS)):
            ops.append("/F%d 11 Tf 1 0 0 1 72 %d Tm (Page %d in font %d.) Tj" % (i, 720 - i * 20, p + 1, i))
        ops.append("ET")
        doc.page("\n".join(ops).encode(), resources)
    return doc


def cjk_pages(pages):
    """One unembedded CJK font (UniGB-UCS2-H over STSong-Light) over many pages."""
    doc = Doc()
    descendant = doc.w.add({"Type": Name("Font"), "Subtype": Name("CIDFontType0"), "BaseFont": Name("STSong-Light"),
                            "CIDSystemInfo": {"Registry": b"Adobe", "Ordering": b"GB1", "Supplement": 2},
                            "DW": 1000})
    font = doc.w.add({"Type": Name("Font"), "Subtype": Name("Type0"), "BaseFont": Name("STSong-Light"),
                      "Encoding": Name("UniGB-UCS2-H"), "DescendantFonts": [descendant]})
    resources = doc.w.add({"Font": {"F1": font}})
    line = "中文文本提取测试第页".encode("utf-16-be").hex().upper()
    for p in range(pages):
        ops = ["BT /F1 14 Tf 16 TL 72 720 Td"]
        ops += ["<%s> Tj T*" % line] * 20
        ops.append("ET")
        doc.page("\n".join(ops).encode(), resources)
    return doc


def path_stream(kilobytes):
    """A content stream of that many kilobytes of path operators only."""
    doc = Doc()
    rnd = random.Random(kilobytes)
    chunks, size = [], 0
    while size < kilobytes * 1000:
        s = "%.2f %.2f m %.2f %.2f l %.2f %.2f %.2f %.2f %.2f %.2f c h S\n" % tuple(
            rnd.uniform(0, 600) for _ in range(10))
        chunks.append(s)
        size += len(s)
    chunks.append("BT /F1 12 Tf 72 720 Td (paths) Tj ET\n")
    text_page(doc, chunks)
    return doc


def inline_image(kilobytes):
    """One inline image of that many kilobytes of raw grey samples."""
    doc = Doc()
    side = int((kilobytes * 1000) ** 0.5)
    rnd = random.Random(side)
    data = bytes(rnd.getrandbits(8) for _ in range(side * side)) if side <= 1000 else os.urandom(side * side)
    content = (b"q 500 0 0 500 50 200 cm BI /W %d /H %d /BPC 8 /CS /G ID\n" % (side, side) + data +
               b"\nEI Q BT /F1 12 Tf 72 100 Td (image) Tj ET")
    font = doc.w.add(HELVETICA)
    doc.page(content, {"Font": {"F1": font}})
    return doc


def glyphs(n):
    """A page of n glyphs in lines of 100."""
    doc = Doc()
    lines = (n + 99) // 100
    height = 40 + lines * 3
    ops = ["BT /F1 2 Tf 3 TL 10 %d Td" % (height - 20)]
    word = "abcd efgh "
    for i in range(lines):
        ops.append("(%s) '" % (word * 10))
    ops.append("ET")
    text_page(doc, ops, box=(0, 0, 612, height))
    return doc


PROSE = ("the of and to in is that it was for on are with as his they be at one have this from or had by word but "
         "what some we can out other were all there when up use your how said an each she which do their time if "
         "will way about many then them write would like so these her long make thing see him two has look more "
         "day could go come did number sound no most people my over know water than call first who may down side "
         "been now find").split()


def prose(rnd, chars, lines):
    """A paragraph of running text in `lines` lines of at most `chars`
    characters, its last line short."""
    out = []
    for k in range(lines):
        limit = chars if k + 1 < lines else chars // 2
        line = rnd.choice(PROSE)
        while True:
            word = rnd.choice(PROSE)
            if len(line) + 1 + len(word) > limit:
                break
            line += " " + word
        out.append(line)
    out[-1] += "."
    return out


def columns(n):
    """n columns of running text side by side, drawn column by column."""
    rnd = random.Random(n)
    doc = Doc()
    width, gap, lines, leading = 100, 16, 60, 10
    ops = []
    for c in range(n):
        ops.append("BT /F1 8 Tf %d TL 1 0 0 1 %d %d Tm" % (leading, 36 + c * (width + gap), 36 + lines * leading))
        for k in range(lines // 6):
            ops += ["(%s) '" % line for line in prose(rnd, 24, 6)]
        ops.append("ET")
    text_page(doc, ops, box=(0, 0, 72 + n * width + (n - 1) * gap, 72 + lines * leading))
    return doc


def gutter_blocks(n):
    """n paragraphs in two columns of one height, a gutter between them, each
    column drawn whole: three lines a paragraph on the left, five on the
    right, set 5 pt lower, so that no rows stand level across the gutter."""
    rnd = random.Random(n)
    doc = Doc()
    left = (3 * n + 2) // 5
    height = 72 + left * 48
    ops = []
    for c, (count, lines) in enumerate(((left, 3), (n - left, 5))):
        ops.append("BT /F1 10 Tf 12 TL 1 0 0 1 %d %d Tm" % (56 + c * 254, height - 36 - c * 5))
        for k in range(count):
            ops += ["(%s) '" % line for line in prose(rnd, 46, lines)]
            ops.append("T*")
        ops.append("ET")
    text_page(doc, ops, box=(0, 0, 612, height))
    return doc


# kind: (builder, four sizes, smallest first; the last is the goal's size)
KINDS = {
    "scattered": (scattered, [250, 1000, 2000, 4000]),
    "column": (column, [250, 1000, 2000, 4000]),
    "rulings": (rulings, [100, 500, 501, 5000]),
    "dashes": (dashes, [1000, 10000, 50000, 100000]),
    "grid": (grid, [25, 50, 100, 200]),
    "bars": (bars, [625, 2500, 5000, 10000]),
    "nested_forms": (nested_forms, [5, 10, 15, 20]),
    "form_repeated": (form_repeated, [1000, 10000, 50000, 100000]),
    "fonts_cycled": (fonts_cycled, [10, 100, 500, 1000]),
    "cjk_pages": (cjk_pages, [5, 50, 250, 500]),
    "path_stream": (path_stream, [20, 5000, 20000, 50000]),  # kilobytes
    "inline_image": (inline_image, [10, 1000, 5000, 10000]),  # kilobytes
    "glyphs": (glyphs, [10000, 100000, 500000, 1000000]),
    "columns": (columns, [5, 10, 25, 50]),
    "gutter_blocks": (gutter_blocks, [250, 1000, 2000, 4000]),
}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("outdir")
    ap.add_argument("--kind", action="append", choices=sorted(KINDS))
    ap.add_argument("--smallest", action="store_true")
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    for kind in args.kind or sorted(KINDS):
        build, sizes = KINDS[kind]
        for size in sizes[:1] if args.smallest else sizes:
            path = os.path.join(args.outdir, "%s-%d.pdf" % (kind, size))
            build(size).save(path)
            print(path)


if __name__ == "__main__":
    main()
