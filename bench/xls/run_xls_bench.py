#!/usr/bin/env python3
"""Times our Excel binary reader against xls2csv (catdoc) on the same
workbook: 50,000 rows of text, integers, decimals and dates made by
LibreOffice at run time (nothing large is committed). Each tool runs as one
process per conversion; the best of several rounds is kept. Prints times,
the ratio peer/ours (above 1: we are faster), the same ratio net of each
program's start-up (a run on a one-cell workbook), and our time per
conversion measured in-process.

    run_xls_bench.py PATH/TO/xls_text_cli [--rounds N]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

WORDS = ("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho "
         "sigma tau upsilon phi chi psi omega caf\u00e9 na\u00efve \u4e2d\u6587").split()


def write_csv(path, rows):
    with open(path, "w", encoding="utf-8") as f:
        f.write("id,name,qty,price,when,note\n")
        for k in range(rows):
            f.write("%d,%s,%d,%.2f,2020-%02d-%02d,%s %s\n" % (
                k, WORDS[k % len(WORDS)], (k * 37) % 1000, (k * 7919 % 100000) / 100.0,
                k % 12 + 1, k % 28 + 1, WORDS[(k * 3) % len(WORDS)], WORDS[(k * 5) % len(WORDS)]))


def convert(src, outdir):
    subprocess.run(["soffice", "-env:UserInstallation=file:///tmp/lo-xls-bench-profile", "--headless",
                    "--infilter=CSV:44,34,76,1", "--convert-to", "xls:MS Excel 97", "--outdir", outdir, src],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.join(outdir, os.path.splitext(os.path.basename(src))[0] + ".xls")


def best_time(cmd, rounds, inner=5):
    best = None
    for _ in range(rounds):
        start = time.perf_counter()
        for _ in range(inner):
            subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        per = (time.perf_counter() - start) / inner
        best = per if best is None else min(best, per)
    return best


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    ours = os.path.abspath(argv[1])
    rounds = int(argv[argv.index("--rounds") + 1]) if "--rounds" in argv else 5
    if shutil.which("xls2csv") is None:
        print("xls2csv (catdoc) is missing")
        return 1
    work = tempfile.mkdtemp(prefix="xls-bench-")
    try:
        write_csv(os.path.join(work, "big.csv"), 50000)
        write_csv(os.path.join(work, "tiny.csv"), 1)
        big = convert(os.path.join(work, "big.csv"), work)
        tiny = convert(os.path.join(work, "tiny.csv"), work)
        peer = ["xls2csv", "-d", "utf-8"]
        base_ours = best_time([ours, tiny], rounds)
        base_peer = best_time(peer + [tiny], rounds)
        t_ours = best_time([ours, big], rounds)
        t_peer = best_time(peer + [big], rounds)
        net = (t_peer - base_peer) / max(t_ours - base_ours, 1e-6)
        inproc = subprocess.run([ours, big, "10"], capture_output=True, text=True).stdout.strip()
        print("%-26s %9s %9s %9s %7s %9s %12s" % ("file", "size", "ours ms", "peer ms", "ratio", "net ratio",
                                                  "in-process"))
        print("%-26s %9d %9.2f %9.2f %7.2f %9.2f %9s us   (xls2csv)" % (
            "50,000-row .xls", os.path.getsize(big), t_ours * 1e3, t_peer * 1e3, t_peer / t_ours, net, inproc))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
