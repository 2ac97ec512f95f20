#!/usr/bin/env python3
"""Times the PDF parser against qpdf and mutool on the same file, one
process per run, best of several rounds, with each program's peak memory:
  walk: pdf_parser_walk FILE (every object looked up, every stream decoded)
        against qpdf --check FILE;
  open: pdf_parser_walk --open FILE against mutool show FILE trailer.
The file is the largest manual of the r-doc-pdf package when it is
installed, otherwise a generated 4000-page document with object streams
(made here in a temporary directory with qpdf; nothing large is committed).
Ratios are peer/ours: above 1 we are faster.

    run_parser_bench.py PATH/TO/pdf_parser_walk [--rounds N] [--file PDF]
"""
import glob
import os
import subprocess
import sys
import tempfile
import time
import zlib

MANUAL_DIRS = ["/usr/share/R/doc/manual", "/usr/share/doc/r-doc-pdf", "/usr/lib/R/doc/manual"]
WORDS = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma".split()


def largest_manual():
    files = [f for d in MANUAL_DIRS for f in glob.glob(os.path.join(d, "*.pdf"))]
    return max(files, key=os.path.getsize) if files else None


def generate(path, pages=4000):
    """A plain file with many pages, rewritten by qpdf with object streams."""
    objs = {1: b"<< /Type /Catalog /Pages 2 0 R >>",
            3: b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"}
    kids = []
    for p in range(pages):
        page, content = 4 + 2 * p, 5 + 2 * p
        kids.append(b"%d 0 R" % page)
        lines = b"".join(b"BT /F1 10 Tf 50 %d Td (%s) Tj ET\n" % (
            800 - 14 * k, " ".join(WORDS[(p * 7 + k * 3 + j) % len(WORDS)] for j in range(12)).encode())
            for k in range(50))
        data = zlib.compress(lines)
        objs[page] = (b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 842] "
                      b"/Resources << /Font << /F1 3 0 R >> >> /Contents %d 0 R >>" % content)
        objs[content] = b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(data) + data + b"\nendstream"
    objs[2] = b"<< /Type /Pages /Count %d /Kids [%s] >>" % (pages, b" ".join(kids))
    out = bytearray(b"%PDF-1.5\n")
    offsets = {}
    for n in sorted(objs):
        offsets[n] = len(out)
        out += b"%d 0 obj\n" % n + objs[n] + b"\nendobj\n"
    size = max(objs) + 1
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % size
    for n in range(1, size):
        out += b"%010d 00000 n \n" % offsets[n]
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (size, xref)
    plain = path + ".plain.pdf"
    with open(plain, "wb") as f:
        f.write(out)
    subprocess.run(["qpdf", "--object-streams=generate", plain, path], check=True)
    os.remove(plain)


def timed(cmd):
    """Wall time and peak resident memory (MB) of one run."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) not in (0, 3):  # qpdf exits 3 on warnings
        raise SystemExit("failed: %s" % " ".join(cmd))
    return elapsed, usage.ru_maxrss / 1024.0


def best(cmd, rounds):
    runs = [timed(cmd) for _ in range(rounds)]
    return min(r[0] for r in runs), max(r[1] for r in runs)


def main():
    args = sys.argv[1:]
    if not args:
        raise SystemExit(__doc__)
    walker = os.path.abspath(args[0])
    rounds = int(args[args.index("--rounds") + 1]) if "--rounds" in args else 5
    path = args[args.index("--file") + 1] if "--file" in args else largest_manual()
    tmp = tempfile.TemporaryDirectory()
    if path is None:
        path = os.path.join(tmp.name, "generated.pdf")
        generate(path)
    print("file: %s (%.1f MB)" % (path, os.path.getsize(path) / 1e6))
    pairs = [("walk", [walker, path], ["qpdf", "--check", path]),
             ("open", [walker, "--open", path], ["mutool", "show", path, "trailer"])]
    for name, ours, peer in pairs:
        t_ours, m_ours = best(ours, rounds)
        t_peer, m_peer = best(peer, rounds)
        print("%-5s ours %.3f s %.0f MB | %s %.3f s %.0f MB | ratio %.2f" % (
            name, t_ours, m_ours, peer[0], t_peer, m_peer, t_peer / t_ours))


if __name__ == "__main__":
    main()
