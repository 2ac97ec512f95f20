#!/usr/bin/env python3
"""Wall time and peak RSS of our PDF conversion against mutool and pdftotext.

  bench/pdf/run_pdf_bench.py [--lib LIB] [--host HOST] [--runs 5] FILE|DIR...

Runs `vostrel-host -o OUT FILE`, `mutool draw -F txt -o OUT FILE` and
`pdftotext FILE OUT`, each the best of --runs, measuring the child's wall
time and peak RSS (child_usage.py), and prints ratios
ours/peer. Goal per file: wall time <= 1.0 x mutool's and peak RSS <=
mutool's; pdftotext's ratios are reported. Default corpus: the R manuals
(fullrefman.pdf at least) when installed; the many-producer corpus comes
from `bench/pdf/oracle.py --make-corpus DIR`.
"""

import argparse
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from child_usage import measure  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEFAULT = ["/usr/share/R/doc/manual/fullrefman.pdf", "/usr/share/R/doc/manual/refman.pdf",
           "/usr/share/R/doc/manual/R-exts.pdf"]


def best(cmd, runs):
    results = [measure(cmd) for _ in range(runs)]
    return min(r[0] for r in results), min(r[1] for r in results), results[-1][2]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("paths", nargs="*")
    ap.add_argument("--lib", default=os.path.join(ROOT, "build-release/src/libWinLinux/libvostrel.so"))
    ap.add_argument("--host", default=os.path.join(ROOT, "build-release/tools/vostrel-host"))
    ap.add_argument("--runs", type=int, default=5)
    args = ap.parse_args()
    paths = []
    for p in args.paths or [d for d in DEFAULT if os.path.exists(d)]:
        if os.path.isdir(p):
            paths += sorted(os.path.join(p, n) for n in os.listdir(p) if n.lower().endswith(".pdf"))
        else:
            paths.append(p)
    missed = []
    print("%-28s %9s %9s %9s %7s %7s %7s %7s" % ("file", "ours s", "mutool s", "pdftotxt", "t/mu", "t/pt",
                                                 "rss/mu", "rss/pt"))
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out.txt")
        for path in paths:
            t, rss, rc = best([args.host, "--lib", args.lib, "-o", out, path], args.runs)
            if rc != 0:
                print("%-28s ours failed (%d)" % (os.path.basename(path)[:28], rc))
                missed.append(path)
                continue
            tm, rssm, _ = best(["mutool", "draw", "-q", "-F", "txt", "-o", out, path], args.runs)
            tp, rssp, _ = best(["pdftotext", path, out], args.runs)
            print("%-28s %9.3f %9.3f %9.3f %7.2f %7.2f %7.2f %7.2f" % (
                os.path.basename(path)[:28], t, tm, tp, t / tm, t / tp, rss / rssm, rss / rssp))
            if t > tm or rss > rssm:
                missed.append(path)
    if missed:
        print("\nbelow the goal: " + ", ".join(os.path.basename(p) for p in missed))
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
