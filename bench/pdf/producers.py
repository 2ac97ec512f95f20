#!/usr/bin/python3
"""The PDF oracle's corpus: PDFs from many producers, made from sources written here.

  /usr/bin/python3 bench/pdf/producers.py DIR [--only WORD]

Every source (TeX, ODF, troff, SVG, HTML, text, images) is generated with a
fixed seed, converted by one producer, and the PDF is written to DIR as
<producer>_<content>.pdf, with the text it shows beside it as
<producer>_<content>.source.txt: its words in reading order, paragraphs
apart, no page breaks (footnote texts left out, as their place hangs on the
page break; the qpdf and gs rewrites copy their original's). A producer whose programs (or, for reportlab and
the scans, Python modules) are missing is skipped with a line saying so; a
conversion that fails is reported and the others go on. --only WORD[,WORD]
makes only the producers whose name holds a WORD (gs and qpdf rewrite files
already in DIR).

  pdftex       pdflatex: Computer Modern (OT1), Latin Modern (T1), Times/Helvetica;
               maths, footnotes, tables, two columns, ligatures, accents
  pdftex2      pdflatex: T1 without Type 1 files (Metafont bitmaps as Type 3 fonts named
               /a0.../a255), and ToUnicode maps from glyphtounicode.tex; small capitals
  dvi          latex, then dvipdfmx and dvips + ps2pdf (Times)
  luatex       lualatex: OpenType Latin Modern; Chinese, Japanese, Korean; Arabic
               and Hebrew shaped by HarfBuzz, right to left
  libreoffice  Writer (long text, CJK, right to left, vertical), Calc, Impress;
               Writer and Impress again with no CJK font installed (fontconfig
               limited to DejaVu), so the CJK glyphs are substituted
  groff        groff -ms with tbl and eqn to PostScript, then ghostscript's ps2pdf;
               the same through groff's own PDF writer (gropdf)
  enscript     enscript listings (one and two columns) through ps2pdf
  gs           ghostscript pdfwrite redistilling a pdfTeX and a Writer PDF
  cairo        rsvg-convert from SVG (rotated, RTL, CJK text); pango-view, also
               with vertical (east gravity) CJK
  reportlab    base-14 fonts, an embedded TrueType subset, CID fonts (Chinese,
               Japanese, Korean, vertical Japanese)
  chromium     headless print of HTML: Latin, a table, CJK, RTL, vertical-rl
  scan         img2pdf (PNG, JPEG) and tiff2pdf (CCITT G4) images of text: no text
  qpdf         rewrites: object streams, --qdf, linearised, AES-128 and AES-256
               with an empty user password
  columns_tex  multi-column pages: article twocolumn at 10, 11 and 12 pt with and
               without a full-width abstract and a figure over both columns; a page
               whose second column is short; multicol with 3 and 4 columns
  columns_lo   Writer sections in 2 and 3 columns 0.2 to 0.5 cm apart, justified;
               a newsletter page with headlines over 3- and 2-column stories
  order_tex    reading-order pages (bench/pdf/order_pages.py): twocolumn articles with lists,
               footnotes, floats and a bibliography, ragged right, 8 pt with a 6 pt gutter; a
               twocolumn page of references; multicol; rows: tables without rules, dot leaders,
               forms, code with comments, labelled formulas
  order_lo     reading-order pages from Writer: sections in 2 and 3 columns with a short last page,
               of unequal widths, with a header and a footer, a reference list; a voucher in two
               columns 13 pt apart (a section, a one-row table); rows: tables without borders, a
               tab-stop price list, dot leaders, a form, code with comments at a tab stop
  order_drawn  reportlab canvas: one two-column page drawn in column order, straight across both
               columns row by row, and glyph by glyph in shuffled order
  order_groff  reading-order pages from groff -ms (gropdf, and grops through ps2pdf): two columns of
               sections, paragraphs and .IP lists with a short last page, a right column opening with
               a heading and a list; rows: tbl tables without rules
               (prose cells in T{ T} blocks, keys and values)
  order_impress  reading-order slides from Impress: two bulleted text boxes side by side, a
               three-column table
  order_frames_* reading-order pages drawn in an order that is not their reading order, and small-font
               or table neighbours of text (bench/pdf/order_pages_frames.py): reportlab columns and
               paragraphs drawn in any block order, form XObjects per column, pages drawn across with
               unequal leading or a list column, an invoice; pdfTeX margin notes and a listing with
               line numbers; Writer frames in z-order, linked frames, an invoice table; Calc wrapped
               cells; Impress boxes in z-order and a box in two columns; some redrawn by cairo and gs
  order_tables_* reading-order pages of tables (bench/pdf/order_pages_tables.py): pdfTeX tables ruled only across,
               with booktabs on a results page, a longtable over two pages, tabularx with lists in cells ruled
               round every cell, a header row at the rows' pitch without rules, a header over two columns
               (multicolumn); an HTML table with a header row printed by chromium and by wkhtmltopdf
  order_articles_tex  reading-order pages from journal and slide classes (bench/pdf/order_pages_articles.py):
               revtex4-2 with ruledtabular, IEEEtran with a table* over both columns, two author blocks side by
               side over two columns, a figure wrapped into a paragraph (wrapfig), a beamer slide of two columns
               with a footline
  order_margins_tex  reading-order pages with numbers and notes in the margins (bench/pdf/order_pages_margins.py):
               a reledmac critical edition numbered every fifth line, German margin notes beside hyphenated lines,
               lineno numbers left of every line of two columns, a framed listing with line numbers
  order_blocks_*  reading-order pages of columns, floats and blocks side by side (bench/pdf/order_pages_blocks.py):
               lineno numbers beside two columns 20 pt apart; reportlab: a critical edition of two texts drawn
               straight across, a two-up listing, a pull quote and a sidebar drawn last, a slide's column over its
               footer, a ragged list beside prose drawn across, three author blocks drawn row by row; chromium: a
               story floated beside an "in brief" column over a footer, a CSS-grid timetable
  order_table_rows_*  reading-order pages of tables found only by their rows, and prose standing like cells
               (bench/pdf/order_pages_table_rows.py): pdfTeX tables with a wrapped remarks column (no rules,
               booktabs, ruled round every cell), a header over the last two columns, section rows; reportlab: an
               invoice drawn column by column, a poem beside prose beside a poem, colon-ended lines beside prose,
               two numbered lists drawn across; chromium: an invoice laid out by a CSS grid

The peers (pdftotext, mutool) read these as they are; bench/pdf/oracle.py compares.
Debian packages: texlive-latex-base texlive-luatex texlive-fonts-recommended
texlive-latex-extra texlive-publishers texlive-humanities texlive-lang-german
libreoffice ghostscript groff enscript librsvg2-bin pango1.0-tools python3-reportlab
python3-pil chromium wkhtmltopdf img2pdf libtiff-tools qpdf fonts-noto-cjk fonts-dejavu.
A pdfTeX page whose class or package is missing is skipped with a line saying so.
"""

import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corpus  # noqa: E402
import order_pages  # noqa: E402
import order_pages_articles  # noqa: E402
import order_pages_blocks  # noqa: E402
import order_pages_frames  # noqa: E402
import order_pages_margins  # noqa: E402
import order_pages_table_rows  # noqa: E402
import order_pages_tables  # noqa: E402
from page_sources import (ODT_NS, chromium_binary, copy_source, has_module, paragraph, run, sentence,  # noqa: E402
                          soffice, tex_escape, write, write_source, writer_columns_doc, writer_paragraph_style,
                          writer_section_style, TexColumns, TEX_COLUMNS_PREAMBLE, pdflatex_columns)

SEED = 48
CJK_LINES = ("中文文本提取测试，页面布局与阅读顺序。", "日本語のテキスト抽出、ひらがなとカタカナ。",
             "한국어 텍스트 추출 시험입니다.", "繁體中文的文字擷取與版面分析。")
ARABIC = ("النص العربي لاختبار استخراج النصوص من ملفات المستندات",
          "هذه فقرة ثانية تحتوي على كلمات عربية وأرقام 2024 ومزيد من النص")
HEBREW = ("טקסט בעברית לבדיקת חילוץ טקסט מקבצים",
          "זוהי פסקה נוספת עם מילים בעברית ומספרים 365 ועוד טקסט")
VERTICAL = ("縦書きの日本語の文章です。", "吾輩は猫である。名前はまだ無い。", "春はあけぼの、やうやう白くなりゆく山ぎは。")


# ---- TeX ---------------------------------------------------------------------------------------

class TexText:
    """The words a LaTeX document shows, in reading order, with its section and footnote numbers."""

    def __init__(self):
        self.pieces, self.sections, self.notes = [], 0, 0


def tex_body(rng, sections=6, shown=None):
    shown = shown if shown is not None else TexText()
    out = []
    for s in range(sections):
        title = sentence(rng, 3)[:-1]
        shown.sections += 1
        shown.pieces.append("%d %s" % (shown.sections, title))
        out.append("\\section{%s}\n" % tex_escape(title))
        for p in range(4):
            plain = paragraph(rng)
            text = tex_escape(plain)
            if p == 1:
                note = sentence(rng)
                shown.notes += 1
                plain += "%d" % shown.notes
                text += "\\footnote{%s}" % tex_escape(note)
            if p == 2:
                plain += " The sum holds for n ≥ %d." % (s + 2)
                text += " The sum $\\sum_{i=1}^{n} x_i^2 = \\alpha + \\beta$ holds for $n \\geq %d$." % (s + 2)
            out.append(text + "\n\n")
            shown.pieces.append(plain)  # the note's text is left out: its place hangs on the page break
        out.append("\\begin{equation} f(x) = \\int_0^\\infty e^{-x t} \\, dt = \\frac{1}{x} \\end{equation}\n")
        out.append("\\begin{center}\\begin{tabular}{|l|r|r|}\\hline\n")
        for r in range(5):
            row = (rng.choice(corpus.WORDS), rng.randint(1, 999), rng.randint(0, 99), rng.randint(0, 99))
            out.append("%s & %d & %d.%02d \\\\ \\hline\n" % row)
            shown.pieces.append("%s %d %d.%02d" % row)
        items = (sentence(rng), sentence(rng))
        out.append("\\end{tabular}\\end{center}\n")
        out.append("\\begin{itemize}\\item %s \\item %s\\end{itemize}\n" % tuple(tex_escape(i) for i in items))
        shown.pieces += items
    return "".join(out)


def tex_small_caps(rng, shown):
    text = paragraph(rng)
    shown.pieces.append(text)
    return "\\textsc{%s}\n\n" % tex_escape(text)


def pdflatex(tmp, out, name, preamble, body, shown):
    src = write(os.path.join(tmp, name + ".tex"),
                "\\documentclass{article}\n%s\n\\begin{document}\n%s\\end{document}\n" % (preamble, body))
    run(["pdflatex", "-interaction=batchmode", "-halt-on-error", src], cwd=tmp)
    shutil.copy(os.path.join(tmp, name + ".pdf"), os.path.join(out, name + ".pdf"))
    write_source(out, name, shown.pieces)


def make_pdftex(tmp, out, rng):
    shown = TexText()
    pdflatex(tmp, out, "pdftex_cm", "", tex_body(rng, shown=shown), shown)
    shown = TexText()
    pdflatex(tmp, out, "pdftex_lmodern_twocol", "\\usepackage[utf8]{inputenc}\\usepackage[T1]{fontenc}"
             "\\usepackage{lmodern}\\usepackage{multicol}",
             "\\begin{multicols}{2}\n%s\\end{multicols}\n" % tex_body(rng, 4, shown), shown)
    shown = TexText()
    pdflatex(tmp, out, "pdftex_times", "\\usepackage[utf8]{inputenc}\\usepackage[T1]{fontenc}"
             "\\usepackage{mathptmx}\\usepackage[scaled]{helvet}",
             tex_body(rng, 3, shown) + "\\sffamily " + tex_body(rng, 2, shown), shown)


def make_pdftex_more(tmp, out, rng):
    # T1 without lmodern: the EC fonts have no Type 1 files here, so pdfTeX embeds
    # Metafont bitmaps as Type 3 fonts with glyph names /a0.../a255.
    shown = TexText()
    pdflatex(tmp, out, "pdftex_type3_ec", "\\usepackage[utf8]{inputenc}\\usepackage[T1]{fontenc}",
             tex_body(rng, 3, shown) + tex_small_caps(rng, shown), shown)
    # ToUnicode maps generated from glyphtounicode.tex, small capitals from cmcsc10.
    shown = TexText()
    pdflatex(tmp, out, "pdftex_tounicode", "\\input glyphtounicode\\pdfgentounicode=1",
             tex_body(rng, 3, shown) + tex_small_caps(rng, shown), shown)


def make_dvi(tmp, out, rng):
    shown = TexText()
    body = tex_body(rng, 4, shown) + tex_small_caps(rng, shown)
    src = write(os.path.join(tmp, "dvi.tex"), "\\documentclass{article}\n\\usepackage{times}\n\\begin{document}\n"
                "%s\\end{document}\n" % body)
    run(["latex", "-interaction=batchmode", "-halt-on-error", src], cwd=tmp)
    run(["dvipdfmx", "-q", "-o", os.path.join(out, "dvipdfmx_times.pdf"), "dvi.dvi"], cwd=tmp)
    run(["dvips", "-q", "-o", "dvi.ps", "dvi.dvi"], cwd=tmp)
    run(["ps2pdf", "dvi.ps", os.path.join(out, "dvips_times.pdf")], cwd=tmp)
    for name in ("dvipdfmx_times", "dvips_times"):
        write_source(out, name, shown.pieces)


def make_luatex(tmp, out, rng):
    shown = TexText()
    body = [tex_body(rng, 3, shown)]
    body.append("\\font\\cjk={name:Noto Serif CJK SC:mode=node} at 11pt\n"
                "\\font\\arab={name:DejaVu Sans:mode=harf;script=arab} at 11pt\n"
                "\\font\\hebr={name:DejaVu Sans:mode=harf;script=hebr} at 11pt\n")
    body.append("\\section{CJK}\n")
    shown.pieces.append("4 CJK")
    for _ in range(30):
        shown.pieces.append(rng.choice(CJK_LINES))
        body.append("{\\cjk %s}\\par\n" % shown.pieces[-1])
    body.append("\\section{RTL}\n")
    shown.pieces.append("5 RTL")
    for _ in range(8):
        shown.pieces += [rng.choice(ARABIC), rng.choice(HEBREW)]
        body.append("{\\pardir TRT\\textdir TRT\\arab %s\\par}\n" % shown.pieces[-2])
        body.append("{\\pardir TRT\\textdir TRT\\hebr %s\\par}\n" % shown.pieces[-1])
    src = write(os.path.join(tmp, "luatex_mixed.tex"),
                "\\documentclass{article}\n\\begin{document}\n%s\\end{document}\n" % "".join(body))
    run(["lualatex", "-interaction=batchmode", "-halt-on-error", src], cwd=tmp)
    shutil.copy(os.path.join(tmp, "luatex_mixed.pdf"), os.path.join(out, "luatex_mixed.pdf"))
    write_source(out, "luatex_mixed", shown.pieces)


# ---- LibreOffice --------------------------------------------------------------------------------

def writer_rtl(rng, shown):
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.2" '
           'office:mimetype="application/vnd.oasis.opendocument.text">\n<office:automatic-styles>\n'
           '<style:style style:name="Rtl" style:family="paragraph"><style:paragraph-properties '
           'style:writing-mode="rl-tb" fo:text-align="end"/><style:text-properties '
           'style:font-name-complex="DejaVu Sans" style:font-name="DejaVu Sans"/></style:style>\n'
           '</office:automatic-styles>\n<office:body><office:text>\n' % ODT_NS]
    for i in range(40):
        shown += [paragraph(rng, 2), rng.choice(ARABIC), rng.choice(HEBREW)]
        out.append("<text:p>%s</text:p>\n" % escape(shown[-3]))
        out.append('<text:p text:style-name="Rtl">%s</text:p>\n' % escape(shown[-2]))
        out.append('<text:p text:style-name="Rtl">%s</text:p>\n' % escape(shown[-1]))
    out.append("</office:text></office:body></office:document>\n")
    return "".join(out)


def writer_vertical(rng, shown):
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.2" '
           'office:mimetype="application/vnd.oasis.opendocument.text">\n<office:automatic-styles>\n'
           '<style:page-layout style:name="V"><style:page-layout-properties fo:page-width="21cm" '
           'fo:page-height="29.7cm" style:writing-mode="tb-rl" fo:margin="2cm"/></style:page-layout>\n'
           '<style:style style:name="Ja" style:family="paragraph"><style:text-properties '
           'style:font-name-asian="Noto Serif CJK JP" style:font-name="Noto Serif CJK JP"/></style:style>\n'
           '</office:automatic-styles>\n<office:master-styles><style:master-page style:name="Standard" '
           'style:page-layout-name="V"/></office:master-styles>\n<office:body><office:text>\n' % ODT_NS]
    for i in range(60):
        shown.append(rng.choice(VERTICAL) * rng.randint(1, 3))
        out.append('<text:p text:style-name="Ja">%s</text:p>\n' % escape(shown[-1]))
    out.append("</office:text></office:body></office:document>\n")
    return "".join(out)


def writer_cjk_plain(rng, shown):
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.2" '
           'office:mimetype="application/vnd.oasis.opendocument.text">\n<office:body><office:text>\n' % ODT_NS]
    for i in range(50):
        shown.append("%s %s" % (sentence(rng), rng.choice(CJK_LINES) * 2))
        out.append("<text:p>%s</text:p>\n" % escape(shown[-1]))
    out.append("</office:text></office:body></office:document>\n")
    return "".join(out)


def impress(rng, shown):
    out = ['<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.2" '
           'office:mimetype="application/vnd.oasis.opendocument.presentation">\n'
           '<office:body><office:presentation>\n' % ODT_NS]
    for n in range(12):
        out.append('<draw:page draw:name="s%d">\n' % n)
        shown.append("Slide %d: %s" % (n + 1, sentence(rng, 4)))
        out.append('<draw:frame svg:x="1.5cm" svg:y="1cm" svg:width="25cm" svg:height="3cm"><draw:text-box>'
                   '<text:p>%s</text:p></draw:text-box></draw:frame>\n' % escape(shown[-1]))
        lines = [sentence(rng, 8) for _ in range(3)]
        if n % 2:
            lines.append(rng.choice(CJK_LINES))
        shown += lines
        items = "".join("<text:p>%s</text:p>" % escape(line) for line in lines)
        out.append('<draw:frame svg:x="1.5cm" svg:y="5cm" svg:width="25cm" svg:height="12cm"><draw:text-box>'
                   '%s</draw:text-box></draw:frame>\n</draw:page>\n' % items)
    out.append("</office:presentation></office:body></office:document>\n")
    return "".join(out)


def make_libreoffice(tmp, out, rng):
    lo = os.path.join(tmp, "lo")
    os.makedirs(lo)
    shown = corpus.make(lo)  # writer_300, calc_50, cjk: the earlier corpus, same seed as before
    for n in ("writer_300", "calc_50", "cjk"):
        shutil.move(os.path.join(lo, n + ".pdf"), os.path.join(out, "lo_" + n + ".pdf"))
        write_source(out, "lo_" + n, shown[n])
    shown = {n: [] for n in ("lo_writer_rtl", "lo_writer_vertical", "lo_impress_cjk",
                             "lo_writer_nocjk", "lo_impress_nocjk")}
    sources = [write(os.path.join(tmp, "lo_writer_rtl.fodt"), writer_rtl(rng, shown["lo_writer_rtl"])),
               write(os.path.join(tmp, "lo_writer_vertical.fodt"), writer_vertical(rng, shown["lo_writer_vertical"])),
               write(os.path.join(tmp, "lo_impress_cjk.fodp"), impress(rng, shown["lo_impress_cjk"]))]
    soffice(tmp, out, sources, "profile")
    # The same kind of Writer and Impress files with no CJK font: fontconfig sees DejaVu only.
    conf = write(os.path.join(tmp, "fonts.conf"),
                 '<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                 "<dir>/usr/share/fonts/truetype/dejavu</dir>\n<cachedir>%s</cachedir>\n</fontconfig>\n"
                 % os.path.join(tmp, "fccache"))
    env = dict(os.environ, FONTCONFIG_FILE=conf)
    nocjk = os.path.join(tmp, "nocjk")
    os.makedirs(nocjk)
    sources = [write(os.path.join(nocjk, "lo_writer_nocjk.fodt"), writer_cjk_plain(rng, shown["lo_writer_nocjk"])),
               write(os.path.join(nocjk, "lo_impress_nocjk.fodp"), impress(rng, shown["lo_impress_nocjk"]))]
    soffice(tmp, out, sources, "profile-nocjk", env)
    for name, pieces in shown.items():
        write_source(out, name, pieces)


# ---- PostScript through ghostscript ----------------------------------------------------------------

def groff_ms(rng, shown):
    shown += ["A groff document for the text oracle", "The Bench", "ABSTRACT", sentence(rng)]
    out = [".TL\n%s\n.AU\n%s\n.AB\n%s\n.AE\n" % (shown[0], shown[1], shown[3])]
    for s in range(6):
        title = sentence(rng, 3)[:-1]
        shown.append("%d. %s" % (s + 1, title))
        out.append(".NH\n%s\n" % title)
        for _ in range(4):
            shown.append(paragraph(rng))
            out.append(".PP\n%s\n" % shown[-1])
        out.append(".EQ\nx sup 2 + y sub i = sqrt {a over b}\n.EN\n")
        out.append('.TS\ncenter box;\nl | n | n.\n')
        for r in range(5):
            row = (rng.choice(corpus.WORDS), rng.randint(1, 999), rng.randint(1, 99999))
            shown.append("%s %d %d" % row)
            out.append("%s\t%d\t%d\n" % row)
        out.append(".TE\n")
        items = (sentence(rng), sentence(rng))
        shown += items
        out.append(".IP \\(bu 3\n%s\n.IP \\(bu 3\n%s\n" % items)
    return "".join(out)


def make_groff(tmp, out, rng):
    shown = []
    src = write(os.path.join(tmp, "groff.ms"), groff_ms(rng, shown))
    ps = os.path.join(tmp, "groff.ps")
    with open(ps, "wb") as f:
        p = subprocess.run(["groff", "-k", "-e", "-t", "-ms", "-Tps", src], stdout=f, stderr=subprocess.PIPE)
    if p.returncode != 0:
        raise RuntimeError("groff exited %d" % p.returncode)
    run(["ps2pdf", ps, os.path.join(out, "groff_ms.pdf")])
    with open(os.path.join(out, "gropdf_ms.pdf"), "wb") as f:  # groff's own PDF writer
        p = subprocess.run(["groff", "-k", "-e", "-t", "-ms", "-Tpdf", src], stdout=f, stderr=subprocess.PIPE)
    if p.returncode != 0:
        raise RuntimeError("groff -Tpdf exited %d" % p.returncode)
    for name in ("groff_ms", "gropdf_ms"):
        write_source(out, name, shown)


def make_enscript(tmp, out, rng):
    lines = []
    for i in range(400):
        lines.append("%4d  %s" % (i + 1, sentence(rng)[:70]))
    src = write(os.path.join(tmp, "listing.txt"), "\n".join(lines) + "\n", encoding="latin-1")
    shown = [line.encode("latin-1", "ignore").decode("latin-1") for line in lines]
    for name, extra in (("enscript_plain", ["--header=corpus listing||page $%"]), ("enscript_2col", ["-2r", "-B"])):
        ps = os.path.join(tmp, name + ".ps")
        run(["enscript", "-q", "-X", "latin1", "-o", ps] + extra + [src])
        run(["ps2pdf", ps, os.path.join(out, name + ".pdf")])
        write_source(out, name, shown)


def make_gs(tmp, out, rng):
    done = 0
    for name in ("pdftex_cm", "lo_writer_rtl"):
        src = os.path.join(out, name + ".pdf")
        if os.path.exists(src):
            run(["gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=pdfwrite",
                 "-sOutputFile=" + os.path.join(out, "gs_" + name + ".pdf"), src])
            copy_source(out, name, "gs_" + name)
            done += 1
    if not done:
        raise RuntimeError("no pdftex_cm or lo_writer_rtl to redistill")


# ---- cairo ------------------------------------------------------------------------------------------

def svg_page(rng, n, shown):
    shown.append("Page %d: %s" % (n, sentence(rng, 4)))
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="595" height="842" viewBox="0 0 595 842">\n'
           '<rect width="595" height="842" fill="white"/>\n'
           '<text x="50" y="60" font-family="DejaVu Serif" font-size="20">%s</text>\n' % escape(shown[-1])]
    y = 100
    for _ in range(14):
        shown.append(sentence(rng, 10))
        out.append('<text x="50" y="%d" font-family="DejaVu Sans" font-size="11">%s</text>\n'
                   % (y, escape(shown[-1])))
        y += 18
    # The rotated note is read after the upright text.
    shown += [ARABIC[n % 2], HEBREW[n % 2], CJK_LINES[n % 4], "Styled bold words and italic words in one line.",
              "Rotated margin note %d" % n]
    out.append('<text x="545" y="%d" font-family="DejaVu Sans" font-size="13" direction="rtl" '
               'text-anchor="start">%s</text>\n' % (y + 20, escape(ARABIC[n % 2])))
    out.append('<text x="545" y="%d" font-family="DejaVu Sans" font-size="13" direction="rtl" '
               'text-anchor="start">%s</text>\n' % (y + 45, escape(HEBREW[n % 2])))
    out.append('<text x="50" y="%d" font-family="Noto Sans CJK SC" font-size="13">%s</text>\n'
               % (y + 75, escape(CJK_LINES[n % 4])))
    out.append('<text x="50" y="%d" font-family="DejaVu Sans" font-size="11">Styled <tspan font-weight="bold">'
               'bold words</tspan> and <tspan font-style="italic">italic words</tspan> in one line.</text>\n'
               % (y + 105))
    out.append('<text transform="translate(520,800) rotate(-90)" font-family="DejaVu Sans" font-size="12">'
               'Rotated margin note %d</text>\n</svg>\n' % n)
    return "".join(out)


def make_cairo(tmp, out, rng):
    shown = []
    pages = [write(os.path.join(tmp, "page%d.svg" % n), svg_page(rng, n, shown)) for n in (1, 2)]
    run(["rsvg-convert", "-f", "pdf", "-o", os.path.join(out, "cairo_rsvg.pdf")] + pages)
    write_source(out, "cairo_rsvg", shown)
    text = "\n\n".join([paragraph(rng), "\n".join(CJK_LINES), ARABIC[0], HEBREW[0], paragraph(rng)])
    write_source(out, "cairo_pango", [text])
    src = write(os.path.join(tmp, "pango.txt"), text + "\n")
    run(["pango-view", "-q", "--font=DejaVu Serif 11", "--width=450", "--wrap=word", "--margin=36",
         "-o", os.path.join(out, "cairo_pango.pdf"), src])
    src = write(os.path.join(tmp, "pango_v.txt"), "\n".join(VERTICAL) + "\n")
    run(["pango-view", "-q", "--font=Noto Serif CJK JP 14", "--gravity=east", "--margin=36",
         "-o", os.path.join(out, "cairo_pango_vertical.pdf"), src])
    write_source(out, "cairo_pango_vertical", list(VERTICAL))


# ---- reportlab (run by Debian's python, which has the module) -----------------------------------

REPORTLAB = r'''
import random, sys
from reportlab.lib.pagesizes import A4
from reportlab.lib.styles import getSampleStyleSheet
from reportlab.lib import colors
from reportlab.platypus import SimpleDocTemplate, Paragraph, Table, TableStyle, Spacer
from reportlab.pdfbase import pdfmetrics
from reportlab.pdfbase.ttfonts import TTFont
from reportlab.pdfbase.cidfonts import UnicodeCIDFont
from reportlab.pdfgen import canvas
out, paras, rows, cjk, vertical = sys.argv[1], %r, %r, %r, %r
styles = getSampleStyleSheet()
story = []
for i, p in enumerate(paras):
    story.append(Paragraph(p, styles["Heading2" if i %% 7 == 0 else "BodyText"]))
t = Table(rows)
t.setStyle(TableStyle([("GRID", (0, 0), (-1, -1), 0.5, colors.grey)]))
story.append(t)
SimpleDocTemplate(out + "/reportlab_base14.pdf", pagesize=A4, invariant=1).build(story)
pdfmetrics.registerFont(TTFont("DejaVu", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
ttf = [Paragraph('<font name="DejaVu">%%s</font>' %% p, styles["BodyText"]) for p in paras[:40]]
ttf.append(Paragraph('<font name="DejaVu">Ελληνικά κείμενα, русский текст, symbols ≤ ≥ ∞ → ✓ €</font>',
                     styles["BodyText"]))
SimpleDocTemplate(out + "/reportlab_ttf.pdf", pagesize=A4, invariant=1).build(ttf)
c = canvas.Canvas(out + "/reportlab_cid.pdf", pagesize=A4, invariant=1)
faces = ("STSong-Light", "HeiseiMin-W3", "HYSMyeongJo-Medium")  # Chinese, Japanese, Korean lines
for face in faces:
    pdfmetrics.registerFont(UnicodeCIDFont(face))
y = 800
for i, line in enumerate(cjk):
    face = faces[i %% 3]
    c.setFont(face, 12)
    c.drawString(50, y, line)
    y -= 20
    if y < 60:
        c.showPage(); y = 800
c.showPage()
pdfmetrics.registerFont(UnicodeCIDFont("HeiseiKakuGo-W5", isVertical=True))  # a face not used horizontally
c.setFont("HeiseiKakuGo-W5", 14)
x = 540
for line in vertical:
    c.drawString(x, 780, line)
    x -= 24
c.showPage()
c.save()
'''


def make_reportlab(tmp, out, rng):
    plain = [paragraph(rng) for _ in range(120)]
    paras = [escape(p) for p in plain]
    rows = [[rng.choice(corpus.WORDS), str(rng.randint(1, 9999)), "%.2f" % (rng.random() * 100)] for _ in range(40)]
    cjk = [CJK_LINES[i % 3] * rng.randint(1, 2) for i in range(60)]
    script = write(os.path.join(tmp, "rl.py"), REPORTLAB % (paras, rows, cjk, list(VERTICAL)))
    run(["/usr/bin/python3", script, out])
    write_source(out, "reportlab_base14", plain + [" ".join(row) for row in rows])
    write_source(out, "reportlab_ttf", plain[:40] + ["Ελληνικά κείμενα, русский текст, symbols ≤ ≥ ∞ → ✓ €"])
    write_source(out, "reportlab_cid", cjk + list(VERTICAL))


# ---- chromium ---------------------------------------------------------------------------------------

def html(rng, shown):
    shown.append(sentence(rng, 5))
    out = ['<!DOCTYPE html><html><head><meta charset="utf-8"><style>body{font-family:"DejaVu Serif";'
           'font-size:11pt} .rtl{direction:rtl;font-family:"DejaVu Sans"} .cjk{font-family:"Noto Sans CJK SC"}'
           ' .v{writing-mode:vertical-rl;font-family:"Noto Serif CJK JP";height:20cm;page-break-before:always}'
           ' td{border:1px solid #888;padding:2px 6px}</style></head><body>\n<h1>%s</h1>\n'
           % escape(shown[-1])]
    for i in range(30):
        shown.append(paragraph(rng))
        out.append("<p>%s</p>\n" % escape(shown[-1]))
        if i == 10:
            rows = [(rng.choice(corpus.WORDS), rng.randint(1, 999), rng.randint(1, 99999)) for _ in range(12)]
            shown += ["%s %d %d" % row for row in rows]
            out.append("<table>%s</table>\n" % "".join(
                "<tr><td>%s</td><td>%d</td><td>%d</td></tr>" % row for row in rows))
    for _ in range(10):
        shown.append(rng.choice(CJK_LINES) * 2)
        out.append('<p class="cjk">%s</p>\n' % escape(shown[-1]))
    for _ in range(6):
        shown += [rng.choice(ARABIC), rng.choice(HEBREW)]
        out.append('<p class="rtl">%s</p>\n<p class="rtl">%s</p>\n' % (escape(shown[-2]), escape(shown[-1])))
    shown += VERTICAL
    out.append('<div class="v">%s</div>\n' % "".join("<p>%s</p>" % escape(v) for v in VERTICAL))
    out.append("</body></html>\n")
    return "".join(out)


def make_chromium(tmp, out, rng):
    shown = []
    src = write(os.path.join(tmp, "page.html"), html(rng, shown))
    run([chromium_binary(), "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
         "--user-data-dir=" + os.path.join(tmp, "chromium"),
         "--print-to-pdf=" + os.path.join(out, "chromium_print.pdf"), "file://" + src])
    write_source(out, "chromium_print", shown)


# ---- scans ------------------------------------------------------------------------------------------

SCAN = r'''
import sys
from PIL import Image, ImageDraw, ImageFont
tmp, lines = sys.argv[1], %r
font = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 28)
pages = []
for n in range(3):
    im = Image.new("L", (1700, 2200), 255)
    d = ImageDraw.Draw(im)
    for i, line in enumerate(lines[n * 40:(n + 1) * 40]):
        d.text((120, 120 + i * 48), line, fill=0, font=font)
    pages.append(im)
pages[0].save(tmp + "/scan.png")
pages[1].convert("RGB").save(tmp + "/scan.jpg", quality=80)
bw = [p.convert("1") for p in pages]
bw[0].save(tmp + "/scan.tif", compression="group4", save_all=True, append_images=bw[1:], dpi=(200, 200))
'''


def make_scan(tmp, out, rng):
    lines = [sentence(rng, 8) for _ in range(120)]
    script = write(os.path.join(tmp, "scan.py"), SCAN % lines)
    run(["/usr/bin/python3", script, tmp])
    run(["img2pdf", "-o", os.path.join(out, "scan_img2pdf.pdf"), os.path.join(tmp, "scan.png"),
         os.path.join(tmp, "scan.jpg")])
    run(["tiff2pdf", "-o", os.path.join(out, "scan_tiff2pdf.pdf"), os.path.join(tmp, "scan.tif")])
    write_source(out, "scan_img2pdf", lines[:80])
    write_source(out, "scan_tiff2pdf", lines)


# ---- multi-column pages -----------------------------------------------------------------------

TWOCOLUMN = (  # name, class options, fonts, full-width abstract, float over both columns
    ("pdftex_twocol_10pt", "10pt", "\\usepackage{lmodern}", False, False),
    ("pdftex_twocol_10pt_abstract_float", "10pt", "\\usepackage{lmodern}", True, True),
    ("pdftex_twocol_11pt_abstract", "11pt", "\\usepackage{mathptmx}", True, False),
    ("pdftex_twocol_12pt_float", "12pt", "\\usepackage{lmodern}", False, True),
)
def make_tex_columns(tmp, out, rng):
    for name, size, fonts, abstract, with_float in TWOCOLUMN:
        doc = TexColumns(rng)
        head = "\\twocolumn[%s]\n" % doc.title_block(abstract)
        if with_float:
            # The float waits for the top of the next page; the two forced column ends put the
            # page break at a known place in the text, right where the float shows.
            doc.section(1)
            doc.tex.append("\\newpage\n")
            doc.para()
            float_text = doc.table_float()
            doc.tex.append("\\newpage\n")
            doc.text += float_text
        for _ in range(5):
            doc.section(3)
        pdflatex_columns(tmp, out, name, size, TEX_COLUMNS_PREAMBLE % fonts, head + "".join(doc.tex), doc.text)
    # One page whose second column holds a few lines only.
    doc = TexColumns(rng)
    head = "\\twocolumn[%s]\n" % doc.title_block(False)
    doc.section(4)
    doc.section(1)
    pdflatex_columns(tmp, out, "pdftex_twocol_short_second", "11pt", TEX_COLUMNS_PREAMBLE % "\\usepackage{lmodern}",
                     head + "".join(doc.tex), doc.text)
    for cols in (3, 4):
        doc = TexColumns(rng)
        head = doc.title_block(cols == 3)
        for _ in range(6):
            doc.section(3)
        name = "pdftex_multicol%d" % cols
        pdflatex_columns(tmp, out, name, "10pt", TEX_COLUMNS_PREAMBLE % "\\usepackage{lmodern}\\usepackage{multicol}"
                         "\\usepackage[margin=2cm]{geometry}",
                         head + "\\begin{multicols}{%d}\n%s\\end{multicols}\n" % (cols, "".join(doc.tex)), doc.text)


def writer_columns(rng, count, gap, size, paras):
    text = [sentence(rng, 6)[:-1]]
    body = ['<text:p text:style-name="Top">%s</text:p>\n' % escape(text[0]),
            '<text:section text:style-name="Cols" text:name="Columns">\n']
    for _ in range(paras):
        p = paragraph(rng)
        text.append(p)
        body.append('<text:p text:style-name="Body">%s</text:p>\n' % escape(p))
    body.append("</text:section>\n")
    styles = (writer_section_style("Cols", count, gap) + writer_paragraph_style("Body", size)
              + writer_paragraph_style("Top", "16pt", "center", True))
    return writer_columns_doc(styles, "".join(body)), text


def writer_newsletter(rng):
    # A masthead over the page, then stories whose headlines run over all their columns.
    text = ["The Column Gazette", sentence(rng, 8)[:-1]]
    body = ['<text:p text:style-name="Mast">%s</text:p>\n' % escape(text[0]),
            '<text:p text:style-name="Sub">%s</text:p>\n' % escape(text[1])]
    for n, (count, paras) in enumerate(((3, 4), (2, 3), (3, 3))):
        head = sentence(rng, 6)[:-1]
        text.append(head)
        body.append('<text:p text:style-name="Head">%s</text:p>\n' % escape(head))
        body.append('<text:section text:style-name="Story%d" text:name="Story%d">\n' % (count, n))
        for _ in range(paras):
            p = paragraph(rng, 3)
            text.append(p)
            body.append('<text:p text:style-name="Body">%s</text:p>\n' % escape(p))
        body.append("</text:section>\n")
    styles = (writer_section_style("Story3", 3, "0.3cm") + writer_section_style("Story2", 2, "0.4cm")
              + writer_paragraph_style("Body", "9pt") + writer_paragraph_style("Mast", "26pt", "center", True)
              + writer_paragraph_style("Sub", "11pt", "center") + writer_paragraph_style("Head", "15pt", "start", True))
    return writer_columns_doc(styles, "".join(body)), text


WRITER_COLUMNS = (  # name, columns, gap, font size, paragraphs
    ("lo_columns2_gap05", 2, "0.5cm", "10pt", 24),
    ("lo_columns3_gap02", 3, "0.2cm", "9pt", 30),
    ("lo_columns2_gap03", 2, "0.3cm", "9pt", 16),
)


def make_writer_columns(tmp, out, rng):
    made = [(name,) + writer_columns(rng, count, gap, size, paras) for name, count, gap, size, paras in WRITER_COLUMNS]
    made.append(("lo_newsletter",) + writer_newsletter(rng))
    sources = [write(os.path.join(tmp, name + ".fodt"), fodt) for name, fodt, _ in made]
    soffice(tmp, out, sources, "profile")
    for name, _, text in made:
        write_source(out, name, text)


# ---- qpdf rewrites ---------------------------------------------------------------------------------

QPDF = (("qpdf_objstm_", "pdftex_times", ["--object-streams=generate"]),
        ("qpdf_qdf_", "lo_writer_rtl", ["--qdf", "--object-streams=disable"]),
        ("qpdf_linear_", "reportlab_ttf", ["--linearize"]),
        ("qpdf_aes128_", "chromium_print", ["--encrypt", "", "owner", "128", "--use-aes=y", "--"]),
        ("qpdf_aes256_", "luatex_mixed", ["--encrypt", "", "owner", "256", "--"]))


def make_qpdf(tmp, out, rng):
    done = 0
    for prefix, name, opts in QPDF:
        src = os.path.join(out, name + ".pdf")
        if not os.path.exists(src):
            continue
        p = subprocess.run(["qpdf"] + opts + [src, os.path.join(out, prefix + name + ".pdf")],
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if p.returncode not in (0, 3):  # 3: written with warnings
            raise RuntimeError("qpdf exited %d on %s" % (p.returncode, name))
        copy_source(out, name, prefix + name)
        done += 1
    if not done:
        raise RuntimeError("none of the PDFs to rewrite was made")


# Order matters: gs and qpdf rewrite files the earlier producers made.
PRODUCERS = (
    ("pdftex", ["pdflatex"], [], make_pdftex),
    ("pdftex2", ["pdflatex"], [], make_pdftex_more),
    ("dvi", ["latex", "dvipdfmx", "dvips", "ps2pdf"], [], make_dvi),
    ("luatex", ["lualatex"], [], make_luatex),
    ("lo", ["soffice"], [], make_libreoffice),
    ("columns_tex", ["pdflatex"], [], make_tex_columns),
    ("columns_lo", ["soffice"], [], make_writer_columns),
    ("order_tex", ["pdflatex"], [], order_pages.make_tex),
    ("order_lo", ["soffice"], [], order_pages.make_lo),
    ("order_impress", ["soffice"], [], order_pages.make_impress),
    ("groff", ["groff", "ps2pdf"], [], make_groff),
    ("enscript", ["enscript", "ps2pdf"], [], make_enscript),
    ("gs", ["gs"], [], make_gs),
    ("cairo", ["rsvg-convert", "pango-view"], [], make_cairo),
    ("reportlab", [], ["reportlab"], make_reportlab),
    ("order_drawn", [], ["reportlab"], order_pages.make_drawn),
    ("order_groff", ["groff", "ps2pdf"], [], order_pages.make_groff),
    ("order_frames_drawn", [], ["reportlab"], order_pages_frames.make_drawn),
    ("order_frames_tex", ["pdflatex"], [], order_pages_frames.make_tex),
    ("order_frames_lo", ["soffice"], [], order_pages_frames.make_lo),
    ("order_frames_calc", ["soffice"], [], order_pages_frames.make_calc),
    ("order_frames_chromium", [], [], order_pages_frames.make_chromium),
    ("order_frames_impress", ["soffice"], [], order_pages_frames.make_impress),
    ("order_frames_redrawn", ["pdftocairo", "gs"], [], order_pages_frames.make_redrawn),
    ("order_tables_tex", ["pdflatex", "kpsewhich"], [], order_pages_tables.make_tex),
    ("order_tables_chromium", [], [], order_pages_tables.make_chromium),
    ("order_tables_wkhtmltopdf", ["wkhtmltopdf"], [], order_pages_tables.make_wkhtmltopdf),
    ("order_articles_tex", ["pdflatex", "kpsewhich"], [], order_pages_articles.make_tex),
    ("order_margins_tex", ["pdflatex", "kpsewhich"], [], order_pages_margins.make_tex),
    ("order_blocks_tex", ["pdflatex", "kpsewhich"], [], order_pages_blocks.make_tex),
    ("order_blocks_drawn", [], ["reportlab"], order_pages_blocks.make_drawn),
    ("order_blocks_chromium", [], [], order_pages_blocks.make_chromium),
    ("order_table_rows_tex", ["pdflatex", "kpsewhich"], [], order_pages_table_rows.make_tex),
    ("order_table_rows_drawn", [], ["reportlab"], order_pages_table_rows.make_drawn),
    ("order_table_rows_chromium", [], [], order_pages_table_rows.make_chromium),
    ("chromium", [], [], make_chromium),
    ("scan", ["img2pdf", "tiff2pdf"], ["PIL"], make_scan),
    ("qpdf", ["qpdf"], [], make_qpdf),
)


def make(directory, only=None):
    directory = os.path.abspath(directory)
    os.makedirs(directory, exist_ok=True)
    failed = []
    for name, programs, modules, maker in PRODUCERS:
        if only and not any(w in name for w in only.split(",")):
            continue
        missing = [p for p in programs if not shutil.which(p)] + [m for m in modules if not has_module(m)]
        if "chromium" in name and not chromium_binary():
            missing.append("chromium")
        if missing:
            print("skip %-10s missing %s" % (name, " ".join(missing)))
            continue
        rng = random.Random("%d-%s" % (SEED, name))
        with tempfile.TemporaryDirectory() as tmp:
            try:
                maker(tmp, directory, rng)
                print("made %s" % name)
            except (RuntimeError, OSError, subprocess.TimeoutExpired) as e:
                print("FAIL %-10s %s" % (name, e))
                failed.append(name)
    for n in sorted(os.listdir(directory)):
        if n.endswith(".pdf"):
            print(os.path.join(directory, n))
    return failed


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("directory")
    ap.add_argument("--only", help="make only the producers whose name holds one of these comma-separated words")
    args = ap.parse_args()
    return 1 if make(args.directory, args.only) else 0


if __name__ == "__main__":
    sys.exit(main())
