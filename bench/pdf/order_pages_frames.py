"""Reading-order pages whose drawing order is not their reading order, and small-font or table neighbours of text.

Like order_pages.py, each page is one or two pages with its words in reading order in NAME.source.txt, from the
same vocabulary; bench/pdf/producers.py makes them (--only order_):

  order_frames_drawn  reportlab canvas, blocks drawn in an order the geometry contradicts: two columns drawn right
               column first; three drawn left, right, middle; one form XObject per column, the right one drawn
               first; the paragraphs of two and of three columns drawn in scrambled order; a short right column
               beside a long left one drawn R1, L3, L1, L2; two columns of one paragraph each. Drawn straight across
               (a left line, then a right line): columns of 12 and 13 pt leading, and a numbered list beside prose.
               An invoice: bold left-aligned headers over right-aligned number columns, drawn row by row; again
               with rules under the headers and over the totals.
  order_frames_tex  pdfTeX: margin notes (\\marginpar, 9 pt beside 10 pt justified text hyphenated at line ends), on
               the right and on the left; a listing with line numbers (listings: 5 pt numbers, 9 pt code)
  order_frames_lo  Writer: page-anchored frames and a text box written in z-order (the bottom box first, the title
               last but one); three linked frames whose right one is shortest, again over a footer frame; an invoice table (bold left-aligned
               headers over right-aligned numbers)
  order_frames_chromium  chromium's print to PDF of HTML: a float column beside a longer one over a full-width footer;
               three floated areas (a narrow list, the main text, an aside) over a one-line footer
  order_frames_calc  Calc: a sheet with wrapped cells printed to PDF (it draws the one-line cells first)
  order_frames_impress  Impress: a title over three text boxes written in z-order (right, left, title, middle);
               a title over a text box set in two columns
  order_frames_redrawn  pages above redrawn: by cairo (pdftocairo -pdf) and ghostscript (pdfwrite)

Columns read column by column, top to bottom; a margin note reads with its paragraph, before or after it (the
source leaves the side open); a listing line reads with its number; a table reads row by row.
"""

import json
import os
import shutil

from order_pages import IMPRESS_PAGE_AND_BOX, VOCABULARY, code_lines
from page_sources import (ODT_NS, TexColumns, TEX_COLUMNS_PREAMBLE, chromium_print_pages, either, paragraph,
                          pdflatex_columns, run, sentence, soffice, tex_escape, write, write_source, writer_columns_doc,
                          writer_paragraph_style)
from xml.sax.saxutils import escape

LATIN_MODERN = TEX_COLUMNS_PREAMBLE % "\\usepackage{lmodern}"


def words(rng, n):
    return sentence(rng, n, VOCABULARY)[:-1]


def para(rng, sentences=None):
    return paragraph(rng, sentences, VOCABULARY)


# ---- reportlab canvas: columns and blocks drawn in chosen orders ------------------------------------

DRAWN = r'''
import json, sys
from reportlab.lib.pagesizes import A4
from reportlab.lib.utils import simpleSplit
from reportlab.pdfbase.pdfmetrics import stringWidth
from reportlab.pdfgen import canvas

out, pages = sys.argv[1], json.load(open(sys.argv[2]))
W, H = A4
TOP = H - 56 - 44


def column_blocks(col):
    """The column's paragraphs laid out from the top, ragged right: a list of blocks, each a list of lines
    (font, size, x, y, text). A list item hangs its lines under its label."""
    blocks, y = [], TOP
    for text in col["paras"]:
        lines, indent = [], 0
        if col.get("list"):
            label, text = text.split(" ", 1)
            indent = 16
            lines.append((col["font"], col["size"], col["x"], y, label))
        for n, line in enumerate(simpleSplit(text, col["font"], col["size"], col["width"] - indent)):
            lines.append((col["font"], col["size"], col["x"] + indent, y, line))
            y -= col["leading"]
        if y < 56:
            sys.exit("%s overflows the page" % col)
        blocks.append(lines)
        y -= col.get("after", 6)
    return blocks


def draw(c, lines):
    for font, size, x, y, text in lines:
        c.setFont(font, size)
        c.drawString(x, y, text)


def columns_page(c, page):
    title = page["title"]
    draw(c, [("Times-Bold", 16, (W - stringWidth(title, "Times-Bold", 16)) / 2, H - 72, title)])
    cols = [column_blocks(col) for col in page["columns"]]
    order = page["order"]
    if order == "across":  # line n of each column in turn, whatever their heights
        flat = [[l for b in blocks for l in b] for blocks in cols]
        for n in range(max(len(f) for f in flat)):
            for f in flat:
                if n < len(f):
                    draw(c, [f[n]])
    elif order == "forms":  # one form per column, defined left to right, drawn in page["sequence"]
        for k, blocks in enumerate(cols):
            c.beginForm("col%d" % k)
            draw(c, [l for b in blocks for l in b])
            c.endForm()
        for k in page["sequence"]:
            c.doForm("col%d" % k)
    elif order == "columns":
        for k in page["sequence"]:
            draw(c, [l for b in cols[k] for l in b])
    elif order == "blocks":
        for k, p in page["sequence"]:
            draw(c, cols[k][p])


def invoice_page(c, page):
    """Address lines, then the line items' table drawn row by row: bold headers at each column's left edge, the
    description at its left edge, numbers right-aligned at their column's right edge; then the totals."""
    y = H - 72
    c.setFont("Helvetica-Bold", 16)
    c.drawString(56, y, page["title"])
    c.setFont("Helvetica", 10)
    for line in page["head"]:
        y -= 14
        c.drawString(56, y, line)
    y -= 36
    lefts, rights = page["lefts"], page["rights"]
    c.setFont("Helvetica-Bold", 10)
    for x, text in zip(lefts, page["header"]):
        c.drawString(x, y, text)
    if page.get("ruled"):  # a rule under the headers and over the totals, the rows further apart
        c.line(lefts[0], y - 5, rights[-1], y - 5)
        y -= 6
    c.setFont("Helvetica", 10)
    for row in page["rows"]:
        y -= 16
        c.drawString(lefts[0], y, row[0])
        for x, text in zip(rights[1:], row[1:]):
            c.drawRightString(x, y, text)
    y -= 8
    if page.get("ruled"):
        c.line(lefts[-2], y, rights[-1], y)
    for label, value in page["totals"]:
        y -= 16
        c.setFont("Helvetica-Bold", 10)
        c.drawString(lefts[-2], y, label)
        c.setFont("Helvetica", 10)
        c.drawRightString(rights[-1], y, value)


for page in pages:
    c = canvas.Canvas(out + "/" + page["name"] + ".pdf", pagesize=A4, invariant=1)
    (invoice_page if page.get("invoice") else columns_page)(c, page)
    c.showPage()
    c.save()
'''

A4_WIDTH, MARGIN = 595.2756, 56


def column_geometry(count, gap=18, width=None):
    """The left edges and width of count columns across A4 between 56 pt margins."""
    width = width or (A4_WIDTH - 2 * MARGIN - (count - 1) * gap) / count
    return [MARGIN + k * (width + gap) for k in range(count)], width


def drawn_columns(rng, count, paras_per_column, sentences=(3, 5), leadings=None, sizes=None):
    """count columns of paragraphs (Times 10 on 12 unless given) and their source, column by column."""
    xs, width = column_geometry(count)
    columns, text = [], [words(rng, 5)]
    for k in range(count):
        paras = [para(rng, rng.randint(*sentences)) for _ in range(paras_per_column[k])]
        text += paras
        columns.append({"x": xs[k], "width": width, "font": "Times-Roman", "size": (sizes or [10] * count)[k],
                        "leading": (leadings or [12] * count)[k], "paras": paras})
    return {"title": text[0], "columns": columns}, text


def scrambled(rng, page):
    """Every paragraph of every column as one block, drawn in a shuffled order that is not the column order."""
    blocks = [(k, p) for k, col in enumerate(page["columns"]) for p in range(len(col["paras"]))]
    order = list(blocks)
    while order == blocks:
        rng.shuffle(order)
    return order


def drawn_pages(rng):
    """(name, page spec, source pieces) of the reportlab pages."""
    pages = []

    def add(name, page, text, **draw):
        page.update(draw)
        page["name"] = name
        pages.append((name, page, text))

    page, text = drawn_columns(rng, 2, (4, 4))
    add("reportlab_order_columns_right_first", page, text, order="columns", sequence=[1, 0])
    page, text = drawn_columns(rng, 3, (3, 3, 3), sentences=(2, 4))
    add("reportlab_order_columns3_left_right_middle", page, text, order="columns", sequence=[0, 2, 1])
    page, text = drawn_columns(rng, 2, (4, 4))
    add("reportlab_order_columns_forms_right_first", page, text, order="forms", sequence=[1, 0])
    page, text = drawn_columns(rng, 2, (4, 4))
    add("reportlab_order_paragraphs2_scrambled", page, text, order="blocks", sequence=scrambled(rng, page))
    page, text = drawn_columns(rng, 3, (3, 3, 3), sentences=(2, 4))
    add("reportlab_order_paragraphs3_scrambled", page, text, order="blocks", sequence=scrambled(rng, page))
    # A long left column of three paragraphs beside a right column of one, drawn R1, L3, L1, L2.
    page, text = drawn_columns(rng, 2, (3, 1), sentences=(3, 4))
    add("reportlab_order_short_right_r1_l3_l1_l2", page, text, order="blocks",
        sequence=[(1, 0), (0, 2), (0, 0), (0, 1)])
    # Two columns of one paragraph each, the right one shorter; drawn in column order.
    page, text = drawn_columns(rng, 2, (1, 1), sentences=(9, 9))
    page["columns"][1]["paras"][0] = text[2] = para(rng, 5)
    add("reportlab_order_one_paragraph_columns", page, text, order="columns", sequence=[0, 1])
    # Drawn across: line n of the left column, then line n of the right, with 12 and 13 pt leading.
    page, text = drawn_columns(rng, 2, (4, 4), leadings=[12, 13], sizes=[10, 10.5])
    add("reportlab_order_across_leading12_13", page, text, order="across")
    # Drawn across: a numbered list on the left (labels hanging), prose on the right.
    page, text = drawn_columns(rng, 2, (7, 4), sentences=(1, 2))
    items = ["%d. %s" % (n + 1, " ".join(sentence(rng, rng.randint(5, 12), VOCABULARY)
                                       for _ in range(rng.randint(1, 2)))) for n in range(7)]
    page["columns"][0].update(paras=items, list=True, after=4)
    text[1:8] = items
    add("reportlab_order_across_list_beside_prose", page, text, order="across")
    # An invoice drawn row by row.
    name, spec, text = invoice(rng)
    spec.update(invoice=True, name="reportlab_order_invoice")
    spec["lefts"], spec["rights"] = [56, 290, 370, 460], [280, 360, 450, 540]
    pages.append(("reportlab_order_invoice", spec, text))
    # Again with rules under the headers and over the totals, the headers standing further left of the numbers.
    name, spec, text = invoice(rng)
    spec.update(invoice=True, ruled=True, name="reportlab_order_invoice_ruled")
    spec["lefts"], spec["rights"] = [56, 250, 350, 450], [240, 340, 440, 540]
    pages.append(("reportlab_order_invoice_ruled", spec, text))
    return pages


def invoice(rng):
    """An invoice's parts: a title, address lines, the line items (description, quantity, unit price, amount) and
    the totals; and its source, row by row."""
    title = "Invoice %d" % rng.randint(1000, 9999)
    head = [words(rng, 2), "%d %s" % (rng.randint(1, 99), words(rng, 2)), words(rng, 1),
            "Date: %02d.%02d.%d" % (rng.randint(1, 28), rng.randint(1, 12), rng.randint(2019, 2024))]
    header = ["Description", "Quantity", "Unit price", "Amount"]
    rows, total = [], 0
    for _ in range(14):
        quantity, price = rng.randint(1, 40), rng.randint(100, 99999)
        total += quantity * price
        rows.append([words(rng, rng.randint(1, 3)), "%d" % quantity, "%d.%02d" % divmod(price, 100),
                     "%d.%02d" % divmod(quantity * price, 100)])
    tax = total // 5
    totals = [("Net", "%d.%02d" % divmod(total, 100)), ("Tax", "%d.%02d" % divmod(tax, 100)),
              ("Total", "%d.%02d" % divmod(total + tax, 100))]
    text = [title] + head + [" ".join(header)] + [" ".join(r) for r in rows] + ["%s %s" % t for t in totals]
    return title, {"title": title, "head": head, "header": header, "rows": rows, "totals": totals}, text


def make_drawn(tmp, out, rng):
    pages = drawn_pages(rng)
    spec = write(os.path.join(tmp, "pages.json"), json.dumps([p for _, p, _ in pages]))
    script = write(os.path.join(tmp, "drawn.py"), DRAWN)
    run(["/usr/bin/python3", script, out, spec])
    for name, _, text in pages:
        write_source(out, name, text)


# ---- pdfTeX: margin notes and numbered listings ---------------------------------------------------

def tex_margin_notes(reverse):
    """Justified 10 pt paragraphs in a narrow text block (many words hyphenated at line ends), most of them with a
    9 pt margin note set a few words into their first line; a note reads with its paragraph, before or after it
    (the document sets it inside the paragraph without fixing which reads first)."""
    def page(rng):
        doc = TexColumns(rng, VOCABULARY)
        head = doc.title_block(False)
        for n in range(7):
            p = doc.paragraph(rng.randint(3, 5))
            first, rest = p.split(" ", 2)[:2], p.split(" ", 2)[2]
            if n % 3 == 2:
                doc.text.append(p)
                doc.tex.append(tex_escape(p) + "\n\n")
                continue
            note = doc.sentence(rng.randint(4, 9))
            doc.text.append(either(p, note))
            doc.tex.append("%s\\marginpar{\\fontsize{9}{10.5}\\selectfont\\raggedright %s} %s\n\n"
                           % (tex_escape(" ".join(first)), tex_escape(note), tex_escape(rest)))
        preamble = LATIN_MODERN + ("\\usepackage[a4paper,top=2.5cm,textwidth=10.5cm,left=%s,marginparwidth=3.6cm,"
                                   "marginparsep=0.6cm]{geometry}\n" % ("5.5cm" if reverse else "3cm"))
        body = ("\\reversemarginpar\n" if reverse else "") + head + "".join(doc.tex)
        return "10pt", preamble, body, doc.text
    return page


def tex_listing(rng):
    """A listing of 44 lines with a 5 pt line number left of each 9 pt line; each line reads with its number."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    doc.para(2)
    lines = ["%s # %s" % pair for pair in code_lines(rng, 44)]
    doc.text += ["%d %s" % (n + 1, line.strip()) for n, line in enumerate(lines)]
    doc.para(2)
    preamble = LATIN_MODERN + ("\\usepackage[a4paper,margin=2.2cm]{geometry}\\usepackage{listings}\n"
                               "\\lstset{numbers=left,numberstyle=\\fontsize{5}{6}\\selectfont,"
                               "basicstyle=\\fontsize{9}{10.5}\\selectfont\\ttfamily,numbersep=6pt,columns=fixed}\n")
    body = head + "".join(doc.tex[:-1]) + "\\begin{lstlisting}\n%s\n\\end{lstlisting}\n" % "\n".join(lines) \
        + doc.tex[-1]
    return "10pt", preamble, body, doc.text


TEX_PAGES = (
    ("pdftex_order_margin_notes", tex_margin_notes(False)),
    ("pdftex_order_margin_notes_left", tex_margin_notes(True)),
    ("pdftex_order_listing_numbers", tex_listing),
)


def make_tex(tmp, out, rng):
    for name, page in TEX_PAGES:
        options, preamble, body, text = page(rng)
        pdflatex_columns(tmp, out, name, options, preamble, body, text)


# ---- Writer: frames in z-order, linked frames, an invoice table -----------------------------------

WRITER_STYLES = (writer_paragraph_style("Title", "18pt", "center", True)
                 + writer_paragraph_style("Head", "12pt", "start", True) + writer_paragraph_style("Body", "10pt")
                 + writer_paragraph_style("Left", "10pt", "start")
                 + writer_paragraph_style("LeftBold", "10pt", "start", True)
                 + writer_paragraph_style("Right", "10pt", "end")
                 # a frame's style derives from Writer's "Frame" style; without it Writer takes the frame for a
                 # drawing shape, which does not chain
                 + '<style:style style:name="Fr" style:family="graphic" style:parent-style-name="Frame">'
                 '<style:graphic-properties '
                 'style:wrap="none" style:vertical-pos="from-top" style:vertical-rel="page" '
                 'style:horizontal-pos="from-left" style:horizontal-rel="page" fo:border="none" fo:padding="0cm" '
                 'fo:background-color="transparent" draw:fill="none"/></style:style>\n'
                 '<style:style style:name="FrBoxed" style:family="graphic" style:parent-style-name="Frame">'
                 '<style:graphic-properties style:wrap="none" style:vertical-pos="from-top" style:vertical-rel="page" '
                 'style:horizontal-pos="from-left" style:horizontal-rel="page" fo:border="0.5pt solid #000000" '
                 'fo:padding="0.2cm" fo:background-color="transparent" draw:fill="none"/></style:style>\n'
                 '<style:style style:name="Shape" style:family="graphic"><style:graphic-properties style:wrap="none" '
                 'style:vertical-pos="from-top" style:vertical-rel="page" style:horizontal-pos="from-left" '
                 'style:horizontal-rel="page" draw:fill="none" svg:stroke-color="#000000" '
                 'draw:textarea-vertical-align="top" draw:auto-grow-height="false" fo:wrap-option="wrap" '
                 'fo:padding-left="0.2cm" fo:padding-right="0.2cm" fo:padding-top="0.2cm"/></style:style>\n')


class WriterFrames:
    """A flat ODF text document whose content stands in page-anchored frames, and the text it shows."""

    def __init__(self, rng):
        self.rng, self.frames, self.styles = rng, [], [WRITER_STYLES]

    @staticmethod
    def paragraphs(paras):
        return "".join('<text:p text:style-name="%s">%s</text:p>' % (style, escape(text)) for style, text in paras)

    def frame(self, name, x, y, width, height, paras, z, style="Fr", chain=None):
        """A frame at (x, y) on page 1 holding paras ((style, text) pairs), at z-index z."""
        chain = ' draw:chain-next-name="%s"' % chain if chain else ""
        self.frames.append('<draw:frame draw:style-name="%s" draw:name="%s" text:anchor-type="page" '
                           'text:anchor-page-number="1" svg:x="%s" svg:y="%s" svg:width="%s" svg:height="%s" '
                           'draw:z-index="%d"><draw:text-box%s>%s</draw:text-box></draw:frame>\n'
                           % (style, name, x, y, width, height, z, chain, self.paragraphs(paras)))

    def shape(self, name, x, y, width, height, paras, z):
        """A rectangle drawing shape with text in it (a text box), at z-index z."""
        self.frames.append('<draw:custom-shape draw:style-name="Shape" draw:name="%s" text:anchor-type="page" '
                           'text:anchor-page-number="1" svg:x="%s" svg:y="%s" svg:width="%s" svg:height="%s" '
                           'draw:z-index="%d">%s<draw:enhanced-geometry svg:viewBox="0 0 21600 21600" '
                           'draw:type="rectangle"/></draw:custom-shape>\n'
                           % (name, x, y, width, height, z, self.paragraphs(paras)))

    def document(self, body=""):
        return writer_columns_doc("".join(self.styles), "".join(self.frames) + body + '<text:p/>')


def lo_frames_zorder(rng):
    """A title frame, two column frames side by side, a boxed frame under the left column and a text box (a
    drawing shape) across the foot. Written (and drawn) in z-order: the foot box, the right column, the boxed
    frame, the title, the left column. They read title, left column, boxed frame, right column, foot box."""
    doc = WriterFrames(rng)
    title = [("Title", words(rng, 5))]
    left = [("Head", words(rng, 3))] + [("Body", para(rng, rng.randint(2, 4))) for _ in range(3)]
    boxed = [("Head", words(rng, 2)), ("Left", para(rng, 2))]
    right = [("Head", words(rng, 3))] + [("Body", para(rng, rng.randint(3, 5))) for _ in range(4)]
    foot = [("Left", para(rng, 2))]
    doc.shape("Foot", "2cm", "25cm", "17cm", "2.5cm", foot, 0)
    doc.frame("Right", "11cm", "4.5cm", "8cm", "19.5cm", right, 1)
    doc.frame("Boxed", "2cm", "17.5cm", "8cm", "5.5cm", boxed, 2, "FrBoxed")
    doc.frame("TitleFrame", "2cm", "2cm", "17cm", "2cm", title, 3)
    doc.frame("Left", "2cm", "4.5cm", "8cm", "12.5cm", left, 4)
    return doc.document(), [t for _, t in title + left + boxed + right + foot]


def lo_linked_frames(rng):
    """Three frames side by side, linked so the text runs from the left one on to the middle and the right; the
    right frame is the shortest, so the middle one's last lines stand below its end."""
    doc = WriterFrames(rng)
    title = [("Title", words(rng, 5))]
    paras = []
    for n in range(11):
        if n % 4 == 0:
            paras.append(("Head", words(rng, 3)))
        paras.append(("Body", para(rng, rng.randint(3, 5))))
    doc.frame("TitleFrame", "2cm", "2cm", "17cm", "2cm", title, 0)
    doc.frame("A", "2cm", "4.5cm", "5.4cm", "22cm", paras, 1, chain="B")
    doc.frame("B", "7.8cm", "4.5cm", "5.4cm", "22cm", [], 2, chain="C")
    doc.frame("C", "13.6cm", "4.5cm", "5.4cm", "12cm", [], 3)
    return doc.document(), [t for _, t in title + paras]


def writer_invoice(rng):
    """The invoice as a Writer table without borders: bold left-aligned headers, the description left-aligned and
    the numbers right-aligned under them; address lines above, the totals in the table's last rows."""
    title, spec, text = invoice(rng)
    doc = WriterFrames(rng)
    widths = ("7cm", "3cm", "3.5cm", "3.5cm")
    doc.styles.append('<style:style style:name="Items" style:family="table"><style:table-properties style:width="17cm" '
                      'table:align="left" fo:margin-top="0.8cm"/></style:style>\n<style:style style:name="Items.Cell" '
                      'style:family="table-cell"><style:table-cell-properties fo:padding="0.08cm" fo:border="none"/>'
                      '</style:style>\n' + "".join(
                          '<style:style style:name="Items.%d" style:family="table-column"><style:table-column-properties'
                          ' style:column-width="%s"/></style:style>\n' % (n, w) for n, w in enumerate(widths)))

    def row(cells, styles):
        return "<table:table-row>%s</table:table-row>\n" % "".join(
            '<table:table-cell table:style-name="Items.Cell" office:value-type="string"><text:p text:style-name="%s">'
            '%s</text:p></table:table-cell>' % (s, escape(c)) for c, s in zip(cells, styles))
    body = ['<text:p text:style-name="Head">%s</text:p>\n' % escape(title)]
    body += ['<text:p text:style-name="Left">%s</text:p>\n' % escape(line) for line in spec["head"]]
    body.append('<table:table table:name="Items" table:style-name="Items">\n')
    body += ['<table:table-column table:style-name="Items.%d"/>\n' % n for n in range(len(widths))]
    body.append(row(spec["header"], ["LeftBold"] * 4))
    body += [row(r, ["Left", "Right", "Right", "Right"]) for r in spec["rows"]]
    body += [row(["", "", label, value], ["Left", "Right", "LeftBold", "Right"]) for label, value in spec["totals"]]
    body.append("</table:table>\n")
    return writer_columns_doc("".join(doc.styles), "".join(body)), text


def lo_linked_frames_footer(rng):
    """The three linked frames, the right one shortest, under a title and over a footer frame across the page's
    foot: the middle frame's last lines stand below the right one's end, above the footer."""
    doc = WriterFrames(rng)
    title = [("Title", words(rng, 5))]
    paras = []
    for n in range(10):
        if n % 4 == 0:
            paras.append(("Head", words(rng, 3)))
        paras.append(("Body", para(rng, rng.randint(3, 5))))
    foot = [("Left", words(rng, 12))]
    doc.frame("TitleFrame", "2cm", "2cm", "17cm", "2cm", title, 0)
    doc.frame("A", "2cm", "4.5cm", "5.4cm", "20cm", paras, 1, chain="B")
    doc.frame("B", "7.8cm", "4.5cm", "5.4cm", "20cm", [], 2, chain="C")
    doc.frame("C", "13.6cm", "4.5cm", "5.4cm", "11cm", [], 3)
    doc.frame("Footer", "2cm", "25.5cm", "17cm", "1.2cm", foot, 4)
    return doc.document(), [t for _, t in title + paras + foot]


LO_PAGES = (
    ("lo_order_frames_zorder", lo_frames_zorder),
    ("lo_order_linked_frames_right_short", lo_linked_frames),
    ("lo_order_invoice_table", writer_invoice),
    ("lo_order_linked_frames_footer", lo_linked_frames_footer),
)


def make_lo(tmp, out, rng):
    made = [(name,) + page(rng) for name, page in LO_PAGES]
    soffice(tmp, out, [write(os.path.join(tmp, name + ".fodt"), fodt) for name, fodt, _ in made], "profile")
    for name, _, text in made:
        write_source(out, name, text)


# ---- chromium: floated columns over a footer ----------------------------------------------------------

HTML_FLOATS = ('body{font-family:"DejaVu Serif";font-size:11pt;margin:0} h1{font-size:18pt}'
               ' p{margin:0 0 0.6em 0;text-align:justify} footer{clear:both;padding-top:1.5em;font-size:10pt}'
               ' .left{float:left;width:47%} .right{float:right;width:47%}'
               ' nav{float:left;width:18%} main{float:left;width:52%;margin-left:3%} aside{float:right;width:24%}'
               ' nav p{text-align:left}')


def html_page(title, body, foot):
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"><style>%s</style></head><body>\n<h1>%s</h1>\n%s'
            '<footer>%s</footer>\n</body></html>\n' % (HTML_FLOATS, escape(title), body, escape(foot)))


def block(tag, cls, paras):
    return '<%s%s>%s</%s>\n' % (tag, ' class="%s"' % cls if cls else "", "".join(
        "<p>%s</p>" % escape(p) for p in paras), tag)


def html_float_column(rng):
    """A heading, two floated columns (the right one shorter, so the left one runs on below its end) and a
    full-width footer line cleared under both."""
    title = words(rng, 5)
    left = [para(rng, rng.randint(3, 5)) for _ in range(5)]
    right = [para(rng, rng.randint(2, 4)) for _ in range(2)]
    foot = words(rng, 12)
    return html_page(title, block("div", "left", left) + block("div", "right", right), foot), \
        [title] + left + right + [foot]


def html_three_areas(rng):
    """A heading over three floated areas (a narrow list of short lines, the main text, an aside) and a one-line
    footer cleared under them."""
    title = words(rng, 5)
    nav = [words(rng, rng.randint(1, 3)) for _ in range(8)]
    main = [para(rng, rng.randint(3, 5)) for _ in range(4)]
    aside = [para(rng, 2) for _ in range(2)]
    foot = words(rng, 12)
    body = block("nav", "", nav) + block("main", "", main) + block("aside", "", aside)
    return html_page(title, body, foot), [title] + nav + main + aside + [foot]


CHROMIUM_PAGES = (
    ("chromium_order_float_column_footer", html_float_column),
    ("chromium_order_three_areas_footer", html_three_areas),
)


def make_chromium(tmp, out, rng):
    chromium_print_pages(tmp, out, rng, CHROMIUM_PAGES)


# ---- Calc: wrapped cells ----------------------------------------------------------------------------

CALC_DOC = '''<?xml version="1.0" encoding="UTF-8"?>
<office:document %s office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="2.6cm"/></style:style>
<style:style style:name="co2" style:family="table-column"><style:table-column-properties style:column-width="6.5cm"/></style:style>
<style:style style:name="co3" style:family="table-column"><style:table-column-properties style:column-width="2cm"/></style:style>
<style:style style:name="co4" style:family="table-column"><style:table-column-properties style:column-width="4cm"/></style:style>
<style:style style:name="ro1" style:family="table-row"><style:table-row-properties style:use-optimal-row-height="true"/></style:style>
<style:style style:name="Wrap" style:family="table-cell"><style:table-cell-properties fo:wrap-option="wrap" style:vertical-align="top"/></style:style>
<style:style style:name="Top" style:family="table-cell"><style:table-cell-properties style:vertical-align="top"/></style:style>
<style:style style:name="Bold" style:family="table-cell"><style:table-cell-properties style:vertical-align="top"/><style:text-properties fo:font-weight="bold"/></style:style>
<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" fo:page-height="29.7cm" fo:margin="1.5cm"/></style:page-layout>
</office:automatic-styles>
<office:master-styles><style:master-page style:name="Default" style:page-layout-name="pm1"/></office:master-styles>
<office:body><office:spreadsheet><table:table table:name="Items">
<table:table-column table:style-name="co1"/><table:table-column table:style-name="co2"/>
<table:table-column table:style-name="co3"/><table:table-column table:style-name="co4"/>
%s</table:table></office:spreadsheet></office:body></office:document>
'''


def calc_wrapped(rng):
    """A sheet of items: a short name, a description that wraps in its cell, a count, remarks that wrap at times;
    the header row bold. It reads row by row."""
    def cell(text, style, number=False):
        kind = 'office:value-type="float" office:value="%s"' % text if number else 'office:value-type="string"'
        return '<table:table-cell table:style-name="%s" %s><text:p>%s</text:p></table:table-cell>' % (
            style, kind, escape(text))
    header = ["Name", "Description", "Count", "Remarks"]
    rows, text = [], [" ".join(header)]
    xml = ['<table:table-row table:style-name="ro1">%s</table:table-row>\n' % "".join(cell(h, "Bold") for h in header)]
    for _ in range(22):
        remark = words(rng, rng.randint(1, 2)) if rng.random() < 0.6 else sentence(rng, rng.randint(6, 10), VOCABULARY)
        r = [words(rng, 1), sentence(rng, rng.randint(4, 16), VOCABULARY), "%d" % rng.randint(1, 999), remark]
        rows.append(r)
        text.append(" ".join(r))
        xml.append('<table:table-row table:style-name="ro1">%s</table:table-row>\n' % "".join(
            (cell(r[0], "Top"), cell(r[1], "Wrap"), cell(r[2], "Top", True), cell(r[3], "Wrap"))))
    return CALC_DOC % (ODT_NS, "".join(xml)), text


def make_calc(tmp, out, rng):
    if not os.path.exists("/usr/lib/libreoffice/program/libsclo.so"):
        raise RuntimeError("LibreOffice Calc is not installed")
    doc, text = calc_wrapped(rng)
    soffice(tmp, out, [write(os.path.join(tmp, "lo_calc_order_wrapped_cells.fods"), doc)], "profile")
    write_source(out, "lo_calc_order_wrapped_cells", text)


# ---- Impress: text boxes in z-order, a text box in two columns -----------------------------------

IMPRESS_STYLES = IMPRESS_PAGE_AND_BOX + (
    '<style:style style:name="Box2" style:family="graphic"><style:graphic-properties draw:stroke="none" '
    'draw:fill="none" draw:textarea-vertical-align="top" draw:auto-grow-height="false" fo:padding="0.1cm">'
    '<style:columns fo:column-count="2" fo:column-gap="1cm"/></style:graphic-properties></style:style>\n'
    '<style:style style:name="STitle" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/>'
    '<style:text-properties fo:font-size="28pt" fo:font-weight="bold"/></style:style>\n'
    '<style:style style:name="SHead" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.2cm"/>'
    '<style:text-properties fo:font-size="18pt" fo:font-weight="bold"/></style:style>\n'
    '<style:style style:name="SBody" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.2cm"/>'
    '<style:text-properties fo:font-size="14pt"/></style:style>\n')


def impress_box(x, y, width, height, paras, style="Box"):
    return ('<draw:frame draw:style-name="%s" svg:x="%s" svg:y="%s" svg:width="%s" svg:height="%s"><draw:text-box>'
            '%s</draw:text-box></draw:frame>\n' % (style, x, y, width, height, "".join(
                '<text:p text:style-name="%s">%s</text:p>' % (s, escape(t)) for s, t in paras)))


def impress_zorder(rng):
    """A title over three text boxes side by side (a heading and two paragraphs each), written right box, left box,
    title, middle box; they read title, left, middle, right."""
    title = [("STitle", words(rng, 4))]
    boxes = [[("SHead", words(rng, 2))] + [("SBody", " ".join(sentence(rng, rng.randint(5, 9), VOCABULARY)
                                                              for _ in range(2))) for _ in range(2)]
             for _ in range(3)]
    shapes = [impress_box("%.1fcm" % (1 + 8.8 * k), "3.3cm", "8.2cm", "11.5cm", boxes[k]) for k in range(3)]
    xml = shapes[2] + shapes[0] + impress_box("1cm", "0.8cm", "26cm", "2cm", title) + shapes[1]
    return xml, [t for _, t in title + boxes[0] + boxes[1] + boxes[2]]


def impress_two_columns(rng):
    """A title over one text box set in two columns: headings and paragraphs running from the left column on."""
    title = [("STitle", words(rng, 4))]
    paras = []
    for n in range(6):
        if n % 3 == 0:
            paras.append(("SHead", words(rng, 3)))
        paras.append(("SBody", " ".join(sentence(rng, rng.randint(5, 9), VOCABULARY) for _ in range(2))))
    xml = (impress_box("1cm", "0.8cm", "26cm", "2cm", title)
           + impress_box("1cm", "3.3cm", "26cm", "11.8cm", paras, "Box2"))
    return xml, [t for _, t in title + paras]


IMPRESS_PAGES = (
    ("lo_impress_order_boxes_zorder", impress_zorder),
    ("lo_impress_order_box_two_columns", impress_two_columns),
)


def make_impress(tmp, out, rng):
    if not os.path.exists("/usr/lib/libreoffice/program/libsdlo.so"):
        raise RuntimeError("LibreOffice Impress is not installed")
    made = [(name,) + page(rng) for name, page in IMPRESS_PAGES]
    sources = []
    for name, xml, _ in made:
        sources.append(write(os.path.join(tmp, name + ".fodp"), (
            '<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.2" '
            'office:mimetype="application/vnd.oasis.opendocument.presentation">\n<office:automatic-styles>\n%s'
            '</office:automatic-styles>\n<office:master-styles><style:master-page style:name="Default" '
            'style:page-layout-name="PM"/></office:master-styles>\n<office:body><office:presentation>\n'
            '<draw:page draw:name="s1" draw:master-page-name="Default">\n%s</draw:page>\n'
            '</office:presentation></office:body></office:document>\n' % (ODT_NS, IMPRESS_STYLES, xml))))
    soffice(tmp, out, sources, "profile")
    for name, _, text in made:
        write_source(out, name, text)


# ---- redrawn by cairo and ghostscript -------------------------------------------------------------

REDRAWN = (  # prefix, command (input, output), pages
    ("cairo_", lambda src, dst: ["pdftocairo", "-pdf", src, dst],
     ("reportlab_order_columns_right_first", "lo_order_frames_zorder", "pdftex_order_margin_notes")),
    ("gs_", lambda src, dst: ["gs", "-q", "-dBATCH", "-dNOPAUSE", "-dSAFER", "-sDEVICE=pdfwrite",
                              "-o", dst, src],
     ("reportlab_order_columns_forms_right_first", "reportlab_order_invoice", "pdftex_order_listing_numbers")),
)


def make_redrawn(tmp, out, rng):
    done = 0
    for prefix, command, names in REDRAWN:
        for name in names:
            src = os.path.join(out, name + ".pdf")
            if not os.path.exists(src) or not shutil.which(command("", "")[0]):
                continue
            run(command(src, os.path.join(out, prefix + name + ".pdf")))
            shutil.copy(os.path.join(out, name + ".source.txt"), os.path.join(out, prefix + name + ".source.txt"))
            done += 1
    if not done:
        raise RuntimeError("none of the PDFs to redraw was made")
