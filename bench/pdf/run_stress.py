#!/usr/bin/python3
"""The scaling report of the stress pages: wall time and peak RSS of
vostrel-host on each kind at its four sizes, against the goals (largest
size under 2 s, the 50 MB path stream and the million-glyph page under 5 s,
every one under 1 GB).

    bench/pdf/run_stress.py [--build DIR] [--kind K ...] [--runs N]

Builds the release tree (build-release) unless --build names one.
"""

import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, HERE)
import child_usage  # noqa: E402
import stress_pages  # noqa: E402

SLOW_KINDS = {"path_stream", "glyphs"}


def build_release(build):
    subprocess.run(["cmake", "-S", ROOT, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                    "-DVOSTREL_TESTS=OFF"], check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", build, "--target", "vostrel-host", "vostrel"], check=True,
                   stdout=subprocess.DEVNULL)


def measure(host, lib, path, out):
    """(seconds, peak RSS in MiB, exit status) of one conversion."""
    wall, peak_kib, status = child_usage.measure([host, "--lib", lib, "-o", out, path])
    return wall, peak_kib / 1024.0, status


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build-release"))
    ap.add_argument("--kind", action="append", choices=sorted(stress_pages.KINDS))
    ap.add_argument("--runs", type=int, default=3)
    args = ap.parse_args()
    build_release(args.build)
    host = os.path.join(args.build, "tools", "vostrel-host")
    lib = os.path.join(args.build, "src", "libWinLinux", "libvostrel.so")
    missed = 0
    with tempfile.TemporaryDirectory() as tmp:
        print("%-14s %9s %10s %10s %5s  %s" % ("kind", "size", "seconds", "peak MiB", "exit", "goal"))
        for kind in args.kind or sorted(stress_pages.KINDS):
            build, sizes = stress_pages.KINDS[kind]
            for size in sizes:
                path = os.path.join(tmp, "%s-%d.pdf" % (kind, size))
                build(size).save(path)
                best = min(measure(host, lib, path, os.path.join(tmp, "out.txt")) for _ in range(args.runs))
                seconds, peak, status = best
                verdict = ""
                if size == sizes[-1]:
                    limit = 5.0 if kind in SLOW_KINDS else 2.0
                    ok = seconds < limit and peak < 1024 and status == 0
                    verdict = "met" if ok else "MISSED (< %.0f s, < 1 GB, exit 0)" % limit
                    missed += not ok
                print("%-14s %9d %10.3f %10.1f %5d  %s" % (kind, size, seconds, peak, status, verdict), flush=True)
                os.remove(path)
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
