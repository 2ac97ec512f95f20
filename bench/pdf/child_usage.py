"""Wall time and peak RSS of one child process.

ru_maxrss from os.wait4 counts the Python parent's memory at the fork, since
a forked child keeps its high-water mark across exec; after the stress
generator has held a 50 MB page that floor hides every small conversion.
GNU time forks the command from its own small process and reports the
command's peak alone, so it is used when installed.
"""

import os
import shutil
import tempfile
import time

GNU_TIME = shutil.which("time", path="/usr/bin:/bin")


def measure(cmd):
    """(wall seconds, peak RSS in KiB, exit status) of running `cmd`."""
    if GNU_TIME is None:
        start = time.monotonic()
        pid = os.spawnvp(os.P_NOWAIT, cmd[0], cmd)
        _, status, usage = os.wait4(pid, 0)
        return time.monotonic() - start, usage.ru_maxrss, os.waitstatus_to_exitcode(status)
    with tempfile.NamedTemporaryFile("r") as report:
        start = time.monotonic()
        pid = os.spawnv(os.P_NOWAIT, GNU_TIME, [GNU_TIME, "-q", "-f", "%M", "-o", report.name] + list(cmd))
        _, status, _ = os.wait4(pid, 0)
        wall = time.monotonic() - start
        lines = report.read().split()
        return wall, int(lines[-1]) if lines else 0, os.waitstatus_to_exitcode(status)
