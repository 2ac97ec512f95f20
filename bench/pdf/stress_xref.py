#!/usr/bin/python3
"""Writes the stress PDFs of the object layer's repairs, and with --measure
compares vostrel-host with pdftotext on them (wall time, peak RSS, pages
with text).

    bench/pdf/stress_xref.py OUTDIR [--kind K ...] [--measure] [--build DIR]

Kinds:
  headers       one page, then millions of bare object headers "N 0 obj"
                (--objects, 6,000,000 by default: about 83 MB) and no
                startxref: opening rebuilds the table from the headers.
  unterminated  --pages pages (2,000 by default) whose content streams have
                neither Length nor "endstream"; each object ends with
                "endobj" and the table is right.

Standard library only. --measure needs a release build (build-release,
made with -DCMAKE_BUILD_TYPE=Release) and pdftotext.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import child_usage  # noqa: E402

FONT = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"


def table(offsets, size):
    out = [b"xref\n0 %d\n0000000000 65535 f \n" % size]
    out += [b"%010d 00000 n \n" % offsets[n] for n in range(1, size)]
    return b"".join(out)


def headers(path, objects):
    """A one-page document followed by `objects` bare headers, no tail."""
    with open(path, "wb") as f:
        f.write(b"%PDF-1.4\n"
                b"1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                b"2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
                b"3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                b"/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>\nendobj\n")
        content = b"BT /F1 12 Tf 72 720 Td (Among many headers) Tj ET\n"
        f.write(b"4 0 obj\n<< /Length %d >>\nstream\n%sendstream\nendobj\n" % (len(content), content))
        f.write(b"5 0 obj\n" + FONT + b"\nendobj\n")
        n = 6
        while n < objects + 6:
            batch = range(n, min(n + 100_000, objects + 6))
            f.write(b"".join(b"%d 0 obj\n" % i for i in batch))
            n = batch.stop
        f.write(b"trailer\n<< /Root 1 0 R >>\n")


def unterminated(path, pages):
    """`pages` pages whose contents have neither Length nor "endstream"."""
    out = bytearray(b"%PDF-1.4\n")
    offsets = {}

    def obj(n, body):
        offsets[n] = len(out)
        out.extend(b"%d 0 obj\n%s\nendobj\n" % (n, body))

    page_numbers = [4 + 2 * i for i in range(pages)]
    obj(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    obj(2, b"<< /Type /Pages /Kids [%s] /Count %d >>" % (b" ".join(b"%d 0 R" % n for n in page_numbers), pages))
    obj(3, FONT)
    for i, n in enumerate(page_numbers):
        obj(n, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
               b"/Contents %d 0 R >>" % (n + 1))
        obj(n + 1, b"<< >>\nstream\nBT /F1 12 Tf 72 720 Td (Page %d of %d) Tj ET\n" % (i + 1, pages))
    size = 4 + 2 * pages
    xref = len(out)
    out += table(offsets, size)
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
    with open(path, "wb") as f:
        f.write(out)


def pages_with_text(text):
    """Pages holding text: pdftotext ends each page with a form feed,
    vostrel-host heads each with a "----------PageN----------" line."""
    pages = re.split(r"\f|-{10}Page\d+-{10}", text)
    return sum(1 for page in pages if page.strip())


def measure(cmd, out):
    """(seconds, peak MiB, exit status, pages with text) of one conversion."""
    wall, peak_kib, status = child_usage.measure(cmd)
    text = ""
    if os.path.exists(out):
        with open(out, encoding="utf-8-sig", errors="replace") as f:
            text = f.read()
        os.remove(out)
    return wall, peak_kib / 1024.0, status, pages_with_text(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("outdir")
    ap.add_argument("--kind", action="append", choices=["headers", "unterminated"])
    ap.add_argument("--objects", type=int, default=6_000_000)
    ap.add_argument("--pages", type=int, default=2_000)
    ap.add_argument("--measure", action="store_true")
    ap.add_argument("--build", default=os.path.join(ROOT, "build-release"))
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    files = []
    for kind in args.kind or ["headers", "unterminated"]:
        path = os.path.join(args.outdir, kind + ".pdf")
        if kind == "headers":
            headers(path, args.objects)
        else:
            unterminated(path, args.pages)
        files.append(path)
    if not args.measure:
        return 0
    host = os.path.join(args.build, "tools", "vostrel-host")
    lib = os.path.join(args.build, "src", "libWinLinux", "libvostrel.so")
    pdftotext = shutil.which("pdftotext")
    print("%-18s %-10s %9s %10s %5s %6s" % ("file", "tool", "seconds", "peak MiB", "exit", "pages"))
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.txt")
        for path in files:
            name = os.path.basename(path)
            runs = [("vostrel", [host, "--lib", lib, "-o", out, path])]
            if pdftotext:
                runs.append(("pdftotext", [pdftotext, "-q", path, out]))
            for tool, cmd in runs:
                seconds, peak, status, pages = measure(cmd, out)
                print("%-18s %-10s %9.2f %10.1f %5d %6d" % (name, tool, seconds, peak, status, pages), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
