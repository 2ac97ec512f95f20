#!/usr/bin/env python3
"""Times our content-stream parser against peers that tokenize the same page
content: `mutool clean -c` (rewrites content streams through its content
parser) and `qpdf --normalize-content=y` (rewrites them through its
tokenizer). The content (50 MB by default: paths, text objects, a 10 MB
inline image) is written by pdf_content_cli and wrapped in a one-page PDF
for the peers. Each tool runs as one process per round; the best of several
rounds is kept. Prints times, the ratio peer/ours (above 1: we are faster),
and the same ratio net of each peer's run over the PDF without the content
step (plain `mutool clean`, plain `qpdf`), which leaves the content work.

    run_content_bench.py PATH/TO/pdf_content_cli [--mb N] [--rounds N]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def make_pdf(content_path, pdf_path):
    content = open(content_path, "rb").read()
    objs = [
        b"<< /Type /Catalog /Pages 2 0 R >>",
        b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        b"/Resources << /Font << /F0 5 0 R /F1 5 0 R /F2 5 0 R /F3 5 0 R /F4 5 0 R /F5 5 0 R /F6 5 0 R "
        b"/F7 5 0 R /F8 5 0 R >> >> >>",
        b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream",
        b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    ]
    out = bytearray(b"%PDF-1.7\n")
    offsets = []
    for i, body in enumerate(objs, 1):
        offsets.append(len(out))
        out += b"%d 0 obj\n" % i + body + b"\nendobj\n"
    xref = len(out)
    out += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objs) + 1)
    for off in offsets:
        out += b"%010d 00000 n \n" % off
    out += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objs) + 1, xref)
    open(pdf_path, "wb").write(out)


def best_time(cmd, rounds):
    best = None
    for _ in range(rounds):
        start = time.perf_counter()
        subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        spent = time.perf_counter() - start
        best = spent if best is None or spent < best else best
    return best


def main():
    args = sys.argv[1:]
    if not args:
        print(__doc__)
        return 2
    cli = os.path.abspath(args[0])
    mb = int(args[args.index("--mb") + 1]) if "--mb" in args else 50
    rounds = int(args[args.index("--rounds") + 1]) if "--rounds" in args else 5
    work = tempfile.mkdtemp(prefix="content-bench-")
    try:
        content = os.path.join(work, "content.bin")
        pdf = os.path.join(work, "page.pdf")
        out = os.path.join(work, "out.pdf")
        subprocess.run([cli, "--write", content, str(mb)], check=True)
        make_pdf(content, pdf)
        size = os.path.getsize(content) / 1e6
        ours = best_time([cli, content], rounds)
        print("content: %.1f MB, best of %d rounds" % (size, rounds))
        print("%-34s %8.3f s  %7.1f MB/s" % ("ours (pdf_content_cli)", ours, size / ours))
        peers = [
            ("mutool clean -c", ["mutool", "clean", "-c", pdf, out], ["mutool", "clean", pdf, out]),
            ("qpdf --normalize-content=y", ["qpdf", "--normalize-content=y", pdf, out], ["qpdf", pdf, out]),
        ]
        for name, cmd, base in peers:
            if shutil.which(cmd[0]) is None:
                print("%-34s not installed" % name)
                continue
            t = best_time(cmd, rounds)
            b = best_time(base, rounds)
            print("%-34s %8.3f s  ratio %5.2f   net of %.3f s without content work: ratio %5.2f"
                  % (name, t, t / ours, b, (t - b) / ours))
    finally:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
