"""RTF through vostrel-host against unrtf --text: a 20 MB RTF that
LibreOffice writes at run time from a generated document (paragraphs with
bold runs, Cyrillic and Latin-1 words, a small table every hundred
paragraphs)."""
import os
import random
import subprocess
from xml.sax.saxutils import escape

HEAD = ('<?xml version="1.0" encoding="UTF-8"?>\n'
        '<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
        'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
        'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
        'office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">\n'
        '<office:automatic-styles><style:style style:name="B" style:family="text">'
        '<style:text-properties fo:font-weight="bold"/></style:style></office:automatic-styles>\n'
        '<office:body><office:text>\n')
CELL = '<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>'


def write_fodt(path, paragraphs):
    rng = random.Random(1)
    words = ("lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod tempor incididunt ut "
             "labore et dolore magna aliqua город река улица café naïve").split()

    def sentence(lo, hi):
        return escape(" ".join(rng.choice(words) for _ in range(rng.randint(lo, hi))))
    with open(path, "w", encoding="utf-8") as out:
        out.write(HEAD)
        for k in range(paragraphs):
            if k % 100 == 99:
                out.write('<table:table table:name="T%d"><table:table-column table:number-columns-repeated="3"/>' % k)
                for _ in range(4):
                    out.write("<table:table-row>" + "".join(CELL % sentence(1, 3) for _ in range(3)) +
                              "</table:table-row>")
                out.write("</table:table>\n")
            else:
                out.write('<text:p>%s <text:span text:style-name="B">%s</text:span> %s</text:p>\n' %
                          (sentence(5, 30), sentence(1, 3), sentence(5, 30)))
        out.write("</office:text></office:body></office:document>\n")


def cases(ctx):
    src = os.path.join(ctx.work, "big_rtf.fodt")
    rtf = os.path.join(ctx.work, "big_rtf.rtf")
    why = ""
    try:
        write_fodt(src, 30000)
        subprocess.run(["soffice", "-env:UserInstallation=file:///tmp/vostrel-bench-lo", "--headless",
                        "--convert-to", "rtf", "--outdir", ctx.work, src], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600)
        label = "%.0f MB .rtf (LibreOffice)" % (os.path.getsize(rtf) / 1e6)
    except (OSError, subprocess.SubprocessError) as e:
        why = "LibreOffice could not make the input (%s)" % e.__class__.__name__
        label = "20 MB .rtf (LibreOffice)"
    return [Case(label, [ctx.host, rtf], ["unrtf", "--text", rtf], "unrtf --text", skip=why)]
