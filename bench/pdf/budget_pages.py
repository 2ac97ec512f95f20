#!/usr/bin/python3
"""Writes documents whose every page spends a per-page budget of the page
interpretation, to time what a whole document of them costs.

    bench/pdf/budget_pages.py OUTDIR PAGES [--kind K ...]

Each file is OUTDIR/budget-<kind>-<PAGES>.pdf. All pages of a file share
one content stream (and its fonts and forms), so the file stays small
whatever the page count:
  operations  cheap operators past the operation budget
  marks       glyphs past the mark budget
  forms       forms nested 20 deep, fan-out 2, at distinct matrices
  parse       bare numbers that the content parser keeps until its memory cap
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from stress_pages import HELVETICA, Doc, nested_form_chain  # noqa: E402
from pdf_writer import Name, Stream  # noqa: E402

OPERATIONS = 20_000_000  # common::limits::kMaxPageOperations
MARKS = 1_000_000        # common::limits::kMaxPageMarks


def shared_pages(doc, pages, contents, resources, box=(0, 0, 612, 792)):
    for _ in range(pages):
        page = doc.w.add({"Type": Name("Page"), "Parent": doc.pages, "MediaBox": list(box),
                          "Resources": resources, "Contents": contents})
        doc.kids.append(page)


def operations(pages):
    doc = Doc()
    font = doc.w.add(HELVETICA)
    data = b"BT /F1 12 Tf 72 720 Td (operations) Tj ET\n" + b"n\n" * (OPERATIONS + 1000)
    shared_pages(doc, pages, doc.w.add(Stream({}, data, flate=True)), {"Font": {"F1": font}})
    return doc


def marks(pages):
    doc = Doc()
    font = doc.w.add(HELVETICA)
    lines = MARKS // 100 + 10
    height = 40 + lines * 3
    data = b"BT /F1 2 Tf 3 TL 10 %d Td\n" % (height - 20) + b"(abcd efgh abcd efgh abcd efgh abcd efgh abcd efgh " \
        b"abcd efgh abcd efgh abcd efgh abcd efgh abcd efgh ) '\n" * lines + b"ET\n"
    shared_pages(doc, pages, doc.w.add(Stream({}, data, flate=True)), {"Font": {"F1": font}}, (0, 0, 612, height))
    return doc


def forms(pages):
    doc = Doc()
    child = nested_form_chain(doc, 20)
    font = doc.w.add(HELVETICA)
    data = b"q 500 0 0 500 50 50 cm /C Do Q BT /F1 12 Tf 72 720 Td (nested) Tj ET"
    shared_pages(doc, pages, doc.w.add(Stream({}, data)), {"Font": {"F1": font}, "XObject": {"C": child}})
    return doc


def parse(pages):
    doc = Doc()
    font = doc.w.add(HELVETICA)
    chunk = doc.w.add(Stream({}, b"0 " * (8 << 20), flate=True))
    text = doc.w.add(Stream({}, b"BT /F1 12 Tf 72 720 Td (parse) Tj ET\n"))
    # Sixty-four copies of 16 MB of numbers: past the parser's 1 GiB.
    shared_pages(doc, pages, [text] + [chunk] * 64, {"Font": {"F1": font}})
    return doc


KINDS = {"operations": operations, "marks": marks, "forms": forms, "parse": parse}


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("outdir")
    ap.add_argument("pages", type=int)
    ap.add_argument("--kind", action="append", choices=sorted(KINDS))
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    for kind in args.kind or sorted(KINDS):
        path = os.path.join(args.outdir, "budget-%s-%d.pdf" % (kind, args.pages))
        KINDS[kind](args.pages).save(path)
        print(path)


if __name__ == "__main__":
    main()
