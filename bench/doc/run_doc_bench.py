#!/usr/bin/env python3
"""Times our Word and PowerPoint readers against antiword and catppt on the
same files: a 300-page .doc and a 100-slide .ppt made by LibreOffice at run
time (nothing large is committed), plus a generated 100-slide .ppt that
catppt can read (it extracts nothing from LibreOffice's presentations).
Each tool runs as one process per conversion; the best of several rounds is
kept. Prints times, the ratio peer/ours (above 1: we are faster), the same
ratio net of each program's start-up (a run on no document), and our time
per conversion measured in-process.

    run_doc_bench.py PATH/TO/doc_text_cli [--rounds N]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "fixtures", "doc"))
sys.path.insert(0, os.path.join(ROOT, "tests", "tools"))

WORDS = ("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho "
         "sigma tau upsilon phi chi psi omega caf\u00e9 na\u00efve").split()


def para(k, n=14):
    return " ".join(WORDS[(k * 7 + j * 3) % len(WORDS)] for j in range(n)) + "."


def write_fodt(path, pages=300):
    body = []
    for p in range(pages):
        body.append('<text:h text:outline-level="1">Page %d</text:h>' % (p + 1))
        for k in range(22):
            body.append("<text:p>%s</text:p>" % para(p * 31 + k))
        body.append('<text:p text:style-name="PB"/>')
    doc = ('<?xml version="1.0" encoding="UTF-8"?>'
           '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
           'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
           'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
           'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2" '
           'office:mimetype="application/vnd.oasis.opendocument.text">'
           '<office:automatic-styles><style:style style:name="PB" style:family="paragraph">'
           '<style:paragraph-properties fo:break-after="page"/></style:style></office:automatic-styles>'
           '<office:body><office:text>%s</office:text></office:body></office:document>') % "".join(body)
    open(path, "w", encoding="utf-8").write(doc)


def write_fodp(path, slides=100):
    pages = []
    for s in range(slides):
        pages.append(
            '<draw:page draw:name="p%d">'
            '<draw:frame presentation:class="title" svg:x="2cm" svg:y="1cm" svg:width="20cm" svg:height="3cm">'
            '<draw:text-box><text:p>Slide %d title</text:p></draw:text-box></draw:frame>'
            '<draw:frame presentation:class="outline" svg:x="2cm" svg:y="5cm" svg:width="20cm" svg:height="10cm">'
            '<draw:text-box>%s</draw:text-box></draw:frame>'
            '<presentation:notes><draw:frame presentation:class="notes" svg:x="2cm" svg:y="15cm" svg:width="17cm" '
            'svg:height="8cm"><draw:text-box><text:p>Notes %s</text:p></draw:text-box></draw:frame>'
            '</presentation:notes></draw:page>' % (s, s + 1, "".join("<text:p>%s</text:p>" % para(s * 5 + k, 8)
                                                               for k in range(5)), para(s)))
    doc = ('<?xml version="1.0" encoding="UTF-8"?>'
           '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
           'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
           'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
           'xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" '
           'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2" '
           'office:mimetype="application/vnd.oasis.opendocument.presentation">'
           '<office:body><office:presentation>%s</office:presentation></office:body></office:document>') % "".join(pages)
    open(path, "w", encoding="utf-8").write(doc)


def convert(src, fmt, outdir):
    subprocess.run(["soffice", "-env:UserInstallation=file:///tmp/lo-doc-bench-profile", "--headless",
                    "--convert-to", fmt, "--outdir", outdir, src], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.join(outdir, os.path.splitext(os.path.basename(src))[0] + "." + fmt)


def best_time(cmd, rounds, inner=20):
    """Best per-run wall time over `rounds` rounds of `inner` runs."""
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
    work = tempfile.mkdtemp(prefix="doc-bench-")
    try:
        write_fodt(os.path.join(work, "big.fodt"))
        write_fodp(os.path.join(work, "deck.fodp"))
        doc = convert(os.path.join(work, "big.fodt"), "doc", work)
        ppt = convert(os.path.join(work, "deck.fodp"), "ppt", work)
        import make_fixtures as mf
        gen = os.path.join(work, "generated.ppt")
        slides = [mf.text_block("Slide %d title" % (k + 1)) + mf.text_block(para(k, 40)) for k in range(100)]
        open(gen, "wb").write(mf.ppt_file([mf.slide_list(100)], slides))

        cases = [("300-page .doc (LibreOffice)", doc, ["antiword", "-w", "0"]),
                 ("100-slide .ppt (LibreOffice)", ppt, ["catppt", "-d", "utf-8"]),
                 ("100-slide .ppt (generated)", gen, ["catppt", "-d", "utf-8"])]
        empty = os.path.join(work, "empty.doc")
        open(empty, "wb").close()
        base_ours = best_time([ours, empty], rounds)
        print("%-30s %9s %9s %9s %7s %9s %12s" % ("file", "size", "ours ms", "peer ms", "ratio", "net ratio",
                                                  "in-process"))
        for label, path, peer in cases:
            if shutil.which(peer[0]) is None:
                print("%-30s peer %s missing" % (label, peer[0]))
                continue
            t_ours = best_time([ours, path], rounds)
            t_peer = best_time(peer + [path], rounds)
            base_peer = best_time(peer + [empty], rounds)
            net = (t_peer - base_peer) / max(t_ours - base_ours, 1e-6)
            inproc = subprocess.run([ours, path, "200"], capture_output=True, text=True).stdout.strip()
            print("%-30s %9d %9.2f %9.2f %7.2f %9.2f %9s us   (%s)" % (
                label, os.path.getsize(path), t_ours * 1e3, t_peer * 1e3, t_peer / t_ours, net, inproc, peer[0]))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
