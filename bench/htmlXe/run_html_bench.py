#!/usr/bin/env python3
"""Times our HTML reader against html2text and w3m -dump on the same
generated 5 MB page: headings, paragraphs with links and emphasis, lists
and data tables of a few hundred rows. Each tool runs as one process per
conversion; the best of several rounds is kept. Prints the times and the
ratio peer/ours (above 1: we are faster).

    run_html_bench.py PATH/TO/html_text_cli [--rounds N]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

WORDS = ("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho "
         "sigma tau upsilon phi chi psi omega caf\u00e9 na\u00efve").split()


def words(k, n):
    return " ".join(WORDS[(k * 7 + j * 3) % len(WORDS)] for j in range(n))


def make_page(path, size=5 << 20):
    parts = ['<!DOCTYPE html><html lang="en"><head><meta charset="utf-8"><title>Bench</title>'
             "<style>td { padding: 2px }</style></head><body>"]
    total = 0
    k = 0
    while total < size:
        block = ["<h2>Section %d</h2>" % k]
        for p in range(4):
            block.append('<p>%s <a href="https://example.org/%d">%s</a> <b>%s</b> %s.</p>'
                         % (words(k + p, 20), k, words(k, 3), words(k + 1, 2), words(k + p + 2, 15)))
        block.append("<ul>%s</ul>" % "".join("<li>%s</li>" % words(k + i, 6) for i in range(5)))
        rows = "".join("<tr><td>%d</td><td>%s</td><td>%d.%02d</td><td>%s</td></tr>"
                       % (r, words(k + r, 2), r * 3, r % 100, words(k + r, 5)) for r in range(40))
        block.append("<table><tr><th>No</th><th>Name</th><th>Value</th><th>Note</th></tr>%s</table>" % rows)
        text = "".join(block)
        parts.append(text)
        total += len(text.encode("utf-8"))
        k += 1
    parts.append("</body></html>")
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(parts))


def best(cmd, rounds):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    cli = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[sys.argv.index("--rounds") + 1]) if "--rounds" in sys.argv else 3
    work = tempfile.mkdtemp(prefix="html-bench-")
    try:
        page = os.path.join(work, "page.html")
        make_page(page)
        print("page: %.1f MB" % (os.path.getsize(page) / 1048576))
        ours = best([cli, page], rounds)
        print("ours       %8.3f s" % ours)
        peers = [("html2text", ["html2text", "-utf8", page]), ("w3m -dump", ["w3m", "-dump", "-T", "text/html", page])]
        for name, cmd in peers:
            if shutil.which(cmd[0]) is None:
                print("%-10s absent" % name)
                continue
            theirs = best(cmd, rounds)
            print("%-10s %8.3f s  ratio %.2f" % (name, theirs, theirs / ours))
    finally:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
