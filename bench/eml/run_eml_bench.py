#!/usr/bin/env python3
"""Times the EML reader on a generated 20 MB message (a text body and a
dozen base64 attachments of text formats: .txt, .html, .htm) against
`base64 -d` on the same encoded attachment bytes, one process each, best of
several rounds; and our base64 decoder alone on those bytes against
`base64 -d`, whole process each. Prints the times and ratios (peer / ours;
above 1: we are faster).

    run_eml_bench.py PATH/TO/eml_text_cli [--rounds N]
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time
from email import encoders, policy
from email.mime.base import MIMEBase
from email.mime.multipart import MIMEMultipart
from email.mime.text import MIMEText

WORDS = "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu".split()


def text_of(n, k):
    out, i = [], 0
    while sum(map(len, out)) < n:
        out.append(" ".join(WORDS[(k + i + j) % len(WORDS)] for j in range(12)) + "\n")
        i += 1
    return "".join(out)


def make(path, encoded_path, size=20 << 20, count=12):
    msg = MIMEMultipart("mixed")
    msg["Subject"] = "Bench"
    msg["Date"] = "Mon, 2 Jan 2006 15:04:05 +0000"
    msg["From"] = "a@example.org"
    msg["To"] = "b@example.org"
    msg.attach(MIMEText("Body.\n", "plain", "utf-8"))
    each = size * 3 // 4 // count
    encoded = []
    for k in range(count):
        ext = [".txt", ".html", ".htm"][k % 3]
        body = text_of(each, k)
        if ext != ".txt":
            body = "<html><body><p>" + body.replace("\n", "</p><p>") + "</p></body></html>"
        part = MIMEBase("application", "octet-stream")
        part.set_payload(body.encode())
        encoders.encode_base64(part)
        part.add_header("Content-Disposition", "attachment", filename="file%d%s" % (k, ext))
        msg.attach(part)
        encoded.append(part.get_payload())
    with open(path, "wb") as f:
        f.write(msg.as_bytes(policy=policy.SMTP))
    with open(encoded_path, "w") as f:
        f.write("".join(encoded))


def best(cmd, rounds, env=None):
    times = []
    for _ in range(rounds):
        start = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, env=env)
        times.append(time.perf_counter() - start)
    return min(times)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    cli = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[sys.argv.index("--rounds") + 1]) if "--rounds" in sys.argv else 3
    work = tempfile.mkdtemp(prefix="eml-bench-")
    try:
        msg, enc = os.path.join(work, "bench.eml"), os.path.join(work, "attachments.b64")
        make(msg, enc)
        print("message: %.1f MB" % (os.path.getsize(msg) / 1048576))
        env = dict(os.environ, TMPDIR=work)
        ours = best([cli, msg], rounds, env)
        theirs = best(["base64", "-d", enc], rounds)
        decoder = best([cli, "--base64", enc], rounds)
        print("conversion          %8.3f s" % ours)
        print("our base64 decoding %8.3f s" % decoder)
        print("base64 -d           %8.3f s  ratio to our decoding %.2f, to the conversion %.2f"
              % (theirs, theirs / decoder, theirs / ours))
    finally:
        shutil.rmtree(work)
    return 0


if __name__ == "__main__":
    sys.exit(main())
