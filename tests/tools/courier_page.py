"""One-page PDFs of words shown one by one in Courier at exact places, for the
layout fixtures (tests/fixtures/pdf_columns, tests/fixtures/pdf_rows).

Every page is US Letter (612 x 792). Every glyph is 0.6 font sizes wide, so
the gaps between words are known. Body text is 10 points on baselines 12
apart, words of a line at least 3 (0.3 font sizes) apart.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pdf_writer import Name, PdfWriter, Ref, Stream  # noqa: E402

FONT = {"Type": Name("Font"), "Subtype": Name("Type1"), "BaseFont": Name("Courier"),
        "Encoding": Name("WinAnsiEncoding")}
WORDS = ("the river flows under old stone bridges while quiet people walk along narrow paths between "
         "gardens and houses near market squares where children play games every afternoon in summer").split()
SIZE = 10
LEADING = 12
GAP = 3


def width(word, size=SIZE):
    return 0.6 * size * len(word)


def phrase(x, y, text):
    """The words of text from x on baseline y, GAP apart, as (x, y, word)."""
    out = []
    for word in text.split():
        out.append((x, y, word))
        x += width(word) + GAP
    return out


def show(x, y, word, size=SIZE, font=b"F1"):
    escaped = word.encode("latin-1").replace(b"\\", b"\\\\").replace(b"(", b"\\(").replace(b")", b"\\)")
    return b"BT /%s %g Tf %.3f %.3f Td (%s) Tj ET\n" % (font, size, x, y, escaped)


def write_pdf(path, content, bold=False):
    """A one-page PDF of the content stream, Courier as F1 (and Courier-Bold as F2)."""
    w = PdfWriter()
    w.add({"Type": Name("Catalog"), "Pages": Ref(2)}, 1)
    w.add(FONT, 3)
    fonts = {"F1": Ref(3)}
    if bold:
        fonts["F2"] = Ref(w.add(dict(FONT, BaseFont=Name("Courier-Bold"))).num)
    stream = w.add(Stream({}, content))
    page = w.add({"Type": Name("Page"), "Parent": Ref(2), "MediaBox": [0, 0, 612, 792],
                  "Resources": {"Font": fonts}, "Contents": stream})
    w.add({"Type": Name("Pages"), "Kids": [page], "Count": 1}, 2)
    with open(path, "wb") as f:
        f.write(w.to_bytes({"Root": Ref(1)}))


def fill(rng, col_width, nlines):
    """Lines (lists of words) that fit the width with the smallest gap."""
    lines = []
    for _ in range(nlines):
        line = [rng.choice(WORDS)]
        while True:
            nxt = rng.choice(WORDS)
            if sum(map(width, line)) + width(nxt) + GAP * len(line) > col_width:
                break
            line.append(nxt)
        lines.append(line)
    return lines


def placed(lines, x, top, col_width, justify=True):
    """The words (x, y, word) of the lines from baseline `top` down, each
    spread to the width but the last (and, without justify, none)."""
    out = []
    for k, line in enumerate(lines):
        gap = GAP
        if justify and k < len(lines) - 1 and len(line) > 1:
            gap = (col_width - sum(map(width, line))) / (len(line) - 1)
        cx = x
        for word in line:
            out.append((cx, top - LEADING * k, word))
            cx += width(word) + gap
    return out


def page_text(paragraphs):
    """The text a reader expects of paragraphs read in the order listed:
    each a string of lines, or a list of paragraphs whose first lines stand
    level (columns or cells side by side). Paragraphs are parted by a blank
    line, except where a paragraph's last line stands level with the next
    one's first (a one-line paragraph beside the next: a label and its
    value), which continue the line after a space. The text ends with a
    blank line."""
    out = []
    for paragraph in paragraphs:
        if isinstance(paragraph, str):
            out.append(paragraph)
            continue
        text = ""
        for k, part in enumerate(paragraph):
            if k > 0:
                text += " " if "\n" not in paragraph[k - 1] else "\n\n"
            text += part
        out.append(text)
    return "\n\n".join(out) + "\n\n"
