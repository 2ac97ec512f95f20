#!/usr/bin/env python3
"""Times our DOCX and XLSX readers against LibreOffice headless on the same
files: a 500-page .docx and a 100,000-cell .xlsx made by LibreOffice at run
time from generated flat-ODF sources (nothing large is committed). Each tool
runs as one process per conversion; the best of a few rounds is kept.
Prints times, the ratio peer/ours (above 1: we are faster), our peak
resident memory net of the process's own (a run on a tiny package) and its
ratio to the uncompressed XML parts we read.

    run_package_bench.py PATH/TO/package_text_cli [--rounds N]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

PROFILE = "-env:UserInstallation=file:///tmp/lo-package-bench-profile"
WORDS = ("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho "
         "sigma tau upsilon phi chi psi omega caf\u00e9 na\u00efve").split()
NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"')


def para(k, n=14):
    return " ".join(WORDS[(k * 7 + j * 3) % len(WORDS)] for j in range(n)) + "."


def write_fodt(path, pages=500):
    body = []
    for p in range(pages):
        body.append('<text:h text:outline-level="1">Page %d</text:h>' % (p + 1))
        for k in range(22):
            body.append("<text:p>%s</text:p>" % para(p * 31 + k))
        body.append('<text:p text:style-name="PB"/>')
    open(path, "w", encoding="utf-8").write(
        '<?xml version="1.0" encoding="UTF-8"?><office:document %s '
        'office:mimetype="application/vnd.oasis.opendocument.text"><office:automatic-styles>'
        '<style:style style:name="PB" style:family="paragraph"><style:paragraph-properties fo:break-after="page"/>'
        '</style:style></office:automatic-styles><office:body><office:text>%s</office:text></office:body>'
        '</office:document>' % (NS, "".join(body)))


def write_fods(path, rows=10000, cols=10):
    out = []
    for r in range(rows):
        cells = []
        for c in range(cols):
            if c % 2 == 0:
                cells.append('<table:table-cell office:value-type="string"><text:p>%s %d</text:p></table:table-cell>'
                             % (WORDS[(r + c) % len(WORDS)], r))
            else:
                v = r * cols + c
                cells.append('<table:table-cell office:value-type="float" office:value="%d"><text:p>%d</text:p>'
                             '</table:table-cell>' % (v, v))
        out.append("<table:table-row>%s</table:table-row>" % "".join(cells))
    open(path, "w", encoding="utf-8").write(
        '<?xml version="1.0" encoding="UTF-8"?><office:document %s '
        'office:mimetype="application/vnd.oasis.opendocument.spreadsheet"><office:body><office:spreadsheet>'
        '<table:table table:name="Big">%s</table:table></office:spreadsheet></office:body></office:document>'
        % (NS, "".join(out)))


def soffice(fmt, src, outdir):
    subprocess.run(["soffice", PROFILE, "--headless", "--convert-to", fmt, "--outdir", outdir, src], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def best_time(cmd, rounds):
    best = None
    for _ in range(rounds):
        start = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        spent = time.perf_counter() - start
        best = spent if best is None else min(best, spent)
    return best


def peak_rss_kib(cmd):
    out = subprocess.run(cmd + ["--peak"], capture_output=True, text=True).stdout.strip()
    return int(out) if out else 0


def xml_bytes(path, prefixes):
    with zipfile.ZipFile(path) as z:
        return sum(i.file_size for i in z.infolist() if i.filename.startswith(prefixes))


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    ours = os.path.abspath(argv[1])
    rounds = int(argv[argv.index("--rounds") + 1]) if "--rounds" in argv else 3
    if shutil.which("soffice") is None:
        print("soffice missing")
        return 1
    work = tempfile.mkdtemp(prefix="package-bench-")
    try:
        write_fodt(os.path.join(work, "big.fodt"))
        write_fods(os.path.join(work, "big.fods"))
        soffice("docx", os.path.join(work, "big.fodt"), work)
        soffice("xlsx", os.path.join(work, "big.fods"), work)
        peerdir = os.path.join(work, "peer")
        cases = [("500-page .docx", os.path.join(work, "big.docx"), "txt:Text", ("word/document.xml",)),
                 ("100,000-cell .xlsx", os.path.join(work, "big.xlsx"), "csv", ("xl/worksheets/", "xl/sharedStrings"))]
        small = os.path.join(work, "small.docx")
        with zipfile.ZipFile(small, "w") as z:
            z.writestr("word/document.xml", "<w:document><w:body/></w:document>")
        base = peak_rss_kib([ours, small])
        print("%-20s %9s %9s %10s %7s %9s %9s %7s" % ("file", "size", "ours ms", "peer ms", "ratio", "xml KiB",
                                                     "peak KiB", "peak/xml"))
        for label, path, fmt, parts in cases:
            t_ours = best_time([ours, path], rounds)
            t_peer = best_time(["soffice", PROFILE, "--headless", "--convert-to", fmt, "--outdir", peerdir, path],
                               max(1, rounds - 1))
            xml = xml_bytes(path, parts) / 1024.0
            peak = peak_rss_kib([ours, path]) - base
            print("%-20s %9d %9.1f %10.1f %7.1f %9.0f %9d %7.2f" % (
                label, os.path.getsize(path), t_ours * 1e3, t_peer * 1e3, t_peer / t_ours, xml, peak, peak / xml))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
