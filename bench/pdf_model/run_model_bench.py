#!/usr/bin/env python3
"""Times the document model against qpdf on the same file, one process per
run, best of several rounds, with each program's peak memory:
  pages: pdf_model_pages FILE (open, every page's joined content)
         against qpdf --check FILE.
Files: the largest manual of the r-doc-pdf package when it is installed,
and a generated 10,000-page document (made here in a temporary directory;
nothing large is committed). Ratios are peer/ours: above 1 we are faster.

    run_model_bench.py PATH/TO/pdf_model_pages [--rounds N] [--file PDF]
"""
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "pdf_parser"))
from run_parser_bench import best, generate, largest_manual  # noqa: E402


def main():
    args = sys.argv[1:]
    if not args:
        raise SystemExit(__doc__)
    tool = os.path.abspath(args[0])
    rounds = int(args[args.index("--rounds") + 1]) if "--rounds" in args else 5
    tmp = tempfile.TemporaryDirectory()
    files = []
    if "--file" in args:
        files.append(args[args.index("--file") + 1])
    else:
        manual = largest_manual()
        if manual:
            files.append(manual)
        generated = os.path.join(tmp.name, "generated.pdf")
        generate(generated, pages=10000)
        files.append(generated)
    for path in files:
        t_ours, m_ours = best([tool, path], rounds)
        t_peer, m_peer = best(["qpdf", "--check", path], rounds)
        print("%s (%.1f MB): ours %.3f s %.0f MB | qpdf --check %.3f s %.0f MB | ratio %.2f" % (
            os.path.basename(path), os.path.getsize(path) / 1e6, t_ours, m_ours, t_peer, m_peer, t_peer / t_ours))


if __name__ == "__main__":
    main()
