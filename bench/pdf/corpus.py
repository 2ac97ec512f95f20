"""LibreOffice PDFs for the PDF oracle and benchmark (needs soffice); producers.py makes them as lo_*.pdf.

make(DIR) writes, from flat ODF sources generated here with a fixed seed:
  writer_300.pdf   about 300 Writer pages (160 chapters): headings, body text, two-column
                   sections, footnotes and tables
  calc_50.pdf      a Calc workbook of about 50 printed pages
  cjk.pdf          Chinese, Japanese and Korean text (fonts-noto-cjk)
"""

import os
import random
import subprocess
import tempfile
from xml.sax.saxutils import escape

WORDS = ("data model text page layout table column reading order font glyph stream object "
         "document parser filter section heading footnote value result figure example method "
         "analysis process system library function number string record structure").split()

ODT_HEAD = """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles>
 <style:style style:name="Two" style:family="section">
  <style:section-properties><style:columns fo:column-count="2" fo:column-gap="0.5cm"/></style:section-properties>
 </style:style>
 <style:style style:name="Cjk" style:family="paragraph">
  <style:text-properties style:font-name-asian="Noto Serif CJK SC" style:font-name="Noto Serif CJK SC"/>
 </style:style>
</office:automatic-styles>
<office:body><office:text>
"""
ODT_TAIL = "</office:text></office:body></office:document>\n"


def sentence(rng, n=None):
    n = n or rng.randint(6, 18)
    s = " ".join(rng.choice(WORDS) for _ in range(n))
    return s[0].upper() + s[1:] + "."


def writer(rng, shown):
    out = [ODT_HEAD]
    notes = 0
    for chapter in range(1, 161):
        shown.append("Chapter %d %s" % (chapter, sentence(rng, 3)))
        out.append('<text:h text:outline-level="1">%s</text:h>\n' % escape(shown[-1]))
        for para in range(8):
            body = " ".join(sentence(rng) for _ in range(rng.randint(3, 7)))
            shown.append(body)
            if para == 2:
                notes += 1
                note = sentence(rng)
                shown[-1] += "%d" % notes  # the note's text is left out: its place hangs on the page break
                body += '<text:note text:note-class="footnote"><text:note-body><text:p>%s</text:p>' \
                        '</text:note-body></text:note>' % escape(note)
            out.append("<text:p>%s</text:p>\n" % body)
        out.append('<text:section text:style-name="Two" text:name="S%d">\n' % chapter)
        for _ in range(4):
            shown.append(" ".join(sentence(rng) for _ in range(5)))
            out.append("<text:p>%s</text:p>\n" % shown[-1])
        out.append("</text:section>\n")
        out.append("<table:table table:name=\"T%d\"><table:table-column table:number-columns-repeated=\"4\"/>\n"
                   % chapter)
        for r in range(6):
            out.append("<table:table-row>")
            cells = ["%s%d" % (rng.choice(WORDS), r * 4 + c) for c in range(4)]
            shown.append(" ".join(cells))
            for cell in cells:
                out.append("<table:table-cell><text:p>%s</text:p></table:table-cell>" % cell)
            out.append("</table:table-row>\n")
        out.append("</table:table>\n")
    out.append(ODT_TAIL)
    return "".join(out)


def cjk(rng, shown):
    lines = ["中文文本提取测试，页面布局与阅读顺序。", "日本語のテキスト抽出、ひらがなとカタカナ。",
             "한국어 텍스트 추출 시험입니다."]
    out = [ODT_HEAD]
    for i in range(120):
        shown.append(rng.choice(lines) * rng.randint(1, 4))
        out.append('<text:p text:style-name="Cjk">%s</text:p>\n' % escape(shown[-1]))
    out.append(ODT_TAIL)
    return "".join(out)


def calc(rng, shown):
    out = ["""<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="Sheet1">
<table:table-column table:number-columns-repeated="6"/>
"""]
    for r in range(2500):
        out.append("<table:table-row>")
        row = [rng.choice(WORDS)]
        out.append("<table:table-cell office:value-type=\"string\"><text:p>%s</text:p></table:table-cell>" % row[0])
        for c in range(5):
            v = rng.randint(0, 99999)
            row.append(str(v))
            out.append('<table:table-cell office:value-type="float" office:value="%d"><text:p>%d</text:p>'
                       "</table:table-cell>" % (v, v))
        shown.append(" ".join(row))
        out.append("</table:table-row>\n")
    out.append("</table:table></office:spreadsheet></office:body></office:document>\n")
    return "".join(out)


def make(directory):
    """Writes the PDFs; returns {name: the texts each shows, in reading order}."""
    os.makedirs(directory, exist_ok=True)
    rng = random.Random(37)
    shown = {"writer_300": [], "calc_50": [], "cjk": []}
    with tempfile.TemporaryDirectory() as tmp:
        sources = []
        for name, ext, text in (("writer_300", "fodt", writer(rng, shown["writer_300"])),
                                ("calc_50", "fods", calc(rng, shown["calc_50"])),
                                ("cjk", "fodt", cjk(rng, shown["cjk"]))):
            src = os.path.join(tmp, name + "." + ext)
            with open(src, "w", encoding="utf-8") as f:
                f.write(text)
            sources.append(src)
        subprocess.run(["soffice", "--headless", "-env:UserInstallation=file://" + tmp + "/profile",
                        "--convert-to", "pdf", "--outdir", directory] + sources, check=True,
                       stdout=subprocess.DEVNULL)
    for n in ("writer_300", "calc_50", "cjk"):
        print(os.path.join(directory, n + ".pdf"))
    return shown
