#!/usr/bin/python3
"""Writes damaged copies of a PDF for the robustness sweep.

    tests/tools/pdf_mutate.py FILE OUTDIR [--count N] [--seed S]

A quarter of the mutants are the file cut at random offsets. The rest start
from the file rewritten by `qpdf --qdf --object-streams=disable` (content
streams in clear, one object per span) and flip bytes, delete tokens or
duplicate tokens inside content streams and font dictionaries; half of those
get their stream lengths mended by `fix-qdf`, so the damage reaches the
interpreter instead of stopping at the parser. Without qpdf every mutant is
a truncation or a byte flip anywhere.
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys

OBJECT = re.compile(rb"\n(\d+) 0 obj\n(.*?)\nendobj\n", re.S)
TOKEN = re.compile(rb"[^\s]+")


def qdf(path):
    if not shutil.which("qpdf"):
        return None
    run = subprocess.run(["qpdf", "--qdf", "--object-streams=disable", path, "-"], capture_output=True)
    # qpdf exits 3 on warnings and still writes the file.
    return run.stdout if run.returncode in (0, 3) and run.stdout else None


def spans(data):
    """(start, end) of content-stream data and font dictionaries."""
    out = []
    for m in OBJECT.finditer(data):
        body, start = m.group(2), m.start(2)
        if b"/Type /Font" in body or b"/Type/Font" in body:
            end = body.find(b"stream\n")
            out.append((start, start + (end if end >= 0 else len(body))))
        s = body.find(b"stream\n")
        e = body.rfind(b"endstream")
        if s >= 0 and e > s and b"/Subtype /Image" not in body[:s]:
            out.append((start + s + 7, start + e))
    return [sp for sp in out if sp[1] > sp[0]]


def truncate(data, rnd):
    return data[:rnd.randrange(len(data))] if data else data


def flip(data, rnd, where):
    out = bytearray(data)
    for _ in range(rnd.randint(1, 8)):
        a, b = rnd.choice(where)
        i = rnd.randrange(a, b)
        out[i] ^= 1 << rnd.randrange(8)
    return bytes(out)


def edit_tokens(data, rnd, where, duplicate):
    a, b = rnd.choice(where)
    tokens = list(TOKEN.finditer(data, a, b))
    if not tokens:
        return data
    out = bytearray(data)
    for m in sorted(rnd.sample(tokens, min(len(tokens), rnd.randint(1, 4))), key=lambda t: -t.start()):
        if duplicate:
            out[m.end():m.end()] = b" " + m.group(0)
        else:
            del out[m.start():m.end()]
    return bytes(out)


def fix_lengths(data):
    if not shutil.which("fix-qdf"):
        return data
    run = subprocess.run(["fix-qdf"], input=data, capture_output=True)
    return run.stdout if run.returncode == 0 and run.stdout else data


def mutants(path, count, seed):
    rnd = random.Random(seed)
    with open(path, "rb") as f:
        original = f.read()
    clear = qdf(path)
    where = spans(clear) if clear else []
    for i in range(count):
        if i % 4 == 0 or (not where and i % 2 == 0):
            yield "trunc", truncate(original, rnd)
            continue
        if not where:
            yield "flip", flip(original, rnd, [(0, len(original))]) if original else original
            continue
        op = rnd.choice(["flip", "delete", "duplicate"])
        if op == "flip":
            out = flip(clear, rnd, where)
        else:
            out = edit_tokens(clear, rnd, where, op == "duplicate")
        if rnd.random() < 0.5:
            out, op = fix_lengths(out), op + "-fixed"
        yield op, out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("file")
    ap.add_argument("outdir")
    ap.add_argument("--count", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    os.makedirs(args.outdir, exist_ok=True)
    stem = os.path.splitext(os.path.basename(args.file))[0]
    for i, (op, data) in enumerate(mutants(args.file, args.count, args.seed)):
        name = os.path.join(args.outdir, "%s-%03d-%s.pdf" % (stem, i, op))
        with open(name, "wb") as f:
            f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
