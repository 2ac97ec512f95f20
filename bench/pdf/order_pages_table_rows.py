"""Reading-order pages of tables whose rows a reader finds only by rows, and of prose that stands like cells.

Like order_pages.py, each page is one page with its words in reading order in NAME.source.txt, from the same
vocabulary; bench/pdf/producers.py makes them (--only order_):

  order_table_rows_tex  pdfTeX at 10 pt, rows at the font's line space: a table whose last column holds remarks
               wrapped in a column 2.2 inches wide (one to three lines), with no rules, with booktabs rules and
               with rules round every cell; a table whose one header row holds a word centred over its last two
               columns; a booktabs table whose rows come in sections, each named by a row across the columns
  order_table_rows_drawn  reportlab: an invoice drawn column by column (each column's header and cells top
               down); a poem, a justified paragraph and a second poem standing level side by side, drawn block by
               block; a column of short lines ending in colons beside an unrelated ragged paragraph; two numbered
               lists side by side drawn row by row across, some items two lines
  order_table_rows_chromium  an invoice laid out by a CSS grid: item descriptions of one or two lines beside
               one-line numbers, printed by chromium

A table reads row by row, a wrapped cell whole within its row; the prose pages read block by block.
"""

import json
import os
from order_pages import VOCABULARY
from order_pages_tables import LATIN_MODERN, header_words, number_cells
from xml.sax.saxutils import escape

from page_sources import TexColumns, chromium_print_pages, pdflatex_pages, run, tex_escape, write, write_source


def remark_rows(doc, count):
    """count rows of a word, two numbers and a remark of four to eighteen words."""
    return [[doc.rng.choice(VOCABULARY)] + number_cells(doc.rng, 2) + [doc.sentence(doc.rng.randint(4, 18))]
            for _ in range(count)]


def tex_row(cells):
    return " & ".join(tex_escape(c) for c in cells) + " \\\\"


def remarks_table(rules):
    """A paragraph, a table of a header and seven rows whose remarks wrap, a paragraph; rules "open", "booktabs"
    or "hline"."""
    def page(rng):
        doc = TexColumns(rng, VOCABULARY)
        head = doc.title_block(False)
        doc.para(2)
        header = header_words(rng, 3) + ["Remarks"]
        rows = remark_rows(doc, 7)
        spec = "|l|r|r|p{2.2in}|" if rules == "hline" else "lrrp{2.2in}"
        top, mid, bottom, between = {"open": ("", "", "", ""),
                                     "booktabs": ("\\toprule", "\\midrule", "\\bottomrule", ""),
                                     "hline": ("\\hline", "\\hline", "", "\\hline")}[rules]
        body = "\n".join(tex_row(r) + between for r in rows)
        doc.tex.append("\\begin{center}\\begin{tabular}{%s}%s\n%s%s\n%s%s\n\\end{tabular}\\end{center}\n"
                       % (spec, top, tex_row(header), mid, body, bottom))
        doc.text += [" ".join(header)] + [" ".join(r) for r in rows]
        doc.para(2)
        return "10pt", LATIN_MODERN + "\\usepackage{booktabs}\n", head + "".join(doc.tex), doc.text
    return page


def span_last_two(rng):
    """A table of eight rows, a word and three numbers, under one header row whose last heading is centred over
    the last two columns (a short rule under it), booktabs rules."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    doc.para(2)
    first, second, span = header_words(rng, 3)
    rows = [[rng.choice(VOCABULARY)] + number_cells(rng, 3) for _ in range(8)]
    doc.tex.append("\\begin{center}\\begin{tabular}{lrrr}\\toprule\n%s & %s & \\multicolumn{2}{c}{%s} \\\\"
                   "\\cmidrule(lr){3-4}\n%s\n\\bottomrule\\end{tabular}\\end{center}\n"
                   % (first, second, span, "\n".join(tex_row(r) for r in rows)))
    doc.text += ["%s %s %s" % (first, second, span)] + [" ".join(r) for r in rows]
    doc.para(2)
    return "10pt", LATIN_MODERN + "\\usepackage{booktabs}\n", head + "".join(doc.tex), doc.text


def section_rows(rng):
    """A booktabs table of a header and three sections, each a row across the four columns naming it (italic, a
    rule under it) over three or four rows of a word and three numbers."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    doc.para(2)
    header = header_words(rng, 4)
    tex, text = [tex_row(header) + "\\midrule"], [" ".join(header)]
    for _ in range(3):
        name = doc.sentence(rng.randint(1, 3))[:-1]
        tex.append("\\multicolumn{4}{l}{\\textit{%s}} \\\\\\midrule" % tex_escape(name))
        text.append(name)
        for _ in range(rng.randint(3, 4)):
            row = [rng.choice(VOCABULARY)] + number_cells(rng, 3)
            tex.append(tex_row(row))
            text.append(" ".join(row))
    doc.tex.append("\\begin{center}\\begin{tabular}{lrrr}\\toprule\n%s\n\\bottomrule\\end{tabular}\\end{center}\n"
                   % "\n".join(tex))
    doc.text += text
    doc.para(2)
    return "10pt", LATIN_MODERN + "\\usepackage{booktabs}\n", head + "".join(doc.tex), doc.text


TEX_PAGES = (  # name, page (rng -> class options, preamble, body, source), TeX files it needs, class, runs
    ("pdftex_order_table_remarks_open", remarks_table("open"), [], "article", 1),
    ("pdftex_order_table_remarks_booktabs", remarks_table("booktabs"), ["booktabs.sty"], "article", 1),
    ("pdftex_order_table_remarks_hlines", remarks_table("hline"), [], "article", 1),
    ("pdftex_order_table_span_last_two", span_last_two, ["booktabs.sty"], "article", 1),
    ("pdftex_order_table_section_rows", section_rows, ["booktabs.sty"], "article", 1),
)


def make_tex(tmp, out, rng):
    pdflatex_pages(tmp, out, rng, TEX_PAGES)


# ---- reportlab canvas: a table drawn column by column, prose standing like cells ----------------------------

DRAWN = r'''
import json, sys
from reportlab.lib.pagesizes import A4
from reportlab.lib.utils import simpleSplit
from reportlab.pdfbase.pdfmetrics import stringWidth
from reportlab.pdfgen import canvas

out, pages = sys.argv[1], json.load(open(sys.argv[2]))
W, H = A4


def invoice(c, page):
    """The title, the customer, then the table one column at a time, each column's header and cells top down;
    the rules last."""
    size, pitch, top = 9, 14, H - 80
    c.setFont("Helvetica-Bold", 13)
    c.drawString(72, top, page["title"])
    c.setFont("Helvetica", size)
    c.drawString(72, top - 20, page["customer"])
    header_y = top - 56
    columns = [(72, 240), (270, 310), (340, 400), (430, 500)]
    for k, (left, right) in enumerate(columns):
        c.setFont("Helvetica-Bold", size)
        c.drawCentredString((left + right) / 2, header_y, page["header"][k])
        c.setFont("Helvetica", size)
        for r, row in enumerate(page["rows"]):
            y = header_y - (r + 1) * pitch
            if row[k]:
                (c.drawString if k == 0 else c.drawRightString)(left if k == 0 else right, y, row[k])
    c.setLineWidth(0.6)
    c.line(72, header_y - 5, 500, header_y - 5)


def blocks_side_by_side(c, page):
    """Blocks of lines side by side, each drawn whole before the next, their lines on the same baselines:
    a poem's lines as they are, a paragraph wrapped (justified by word spacing, its last line ragged)."""
    c.setFont("Times-Bold", 15)
    c.drawCentredString(W / 2, H - 72, page["title"])
    x = 60
    for block in page["blocks"]:
        width = block["width"]
        if block["kind"] == "poem":
            lines = block["lines"]
        else:
            lines = simpleSplit(block["text"], "Times-Roman", 10, width)
        y = H - 110
        for n, line in enumerate(lines):
            words = line.split()
            gap = 0
            if block["kind"] == "prose" and n < len(lines) - 1 and len(words) > 1:
                gap = (width - stringWidth(line, "Times-Roman", 10)) / (len(words) - 1)
            t = c.beginText(x, y)
            t.setFont("Times-Roman", 10)
            t.setWordSpace(gap)
            t.textLine(line)
            c.drawText(t)
            y -= 12
        x += width + block["gap"]


def lists_across(c, page):
    """Two numbered lists side by side, 9 pt on 11, drawn row by row across the page: on each row the left list's
    line, then the right one's; an item wraps under its text, not its number."""
    c.setFont("Times-Bold", 15)
    c.drawCentredString(W / 2, H - 72, page["title"])
    sides = []
    for k, items in enumerate(page["lists"]):
        x, lines = 60 + k * 250, []
        for n, item in enumerate(items):
            for m, line in enumerate(simpleSplit(item, "Helvetica", 9, 200)):
                lines.append((x, "%d." % (n + 1) if m == 0 else None, line))
        sides.append(lines)
    for row in range(max(len(s) for s in sides)):
        y = H - 110 - row * 11
        for lines in sides:
            if row < len(lines):
                x, number, line = lines[row]
                c.setFont("Helvetica", 9)
                if number:
                    c.drawRightString(x + 14, y, number)
                c.drawString(x + 20, y, line)


KINDS = {"invoice": invoice, "blocks": blocks_side_by_side, "lists": lists_across}

for page in pages:
    c = canvas.Canvas(out + "/" + page["name"] + ".pdf", pagesize=A4, invariant=1)
    KINDS[page["kind"]](c, page)
    c.showPage()
    c.save()
'''


def words(rng, n):
    return " ".join(rng.choice(VOCABULARY) for _ in range(n))


def invoice(rng):
    """Read: the title, the customer, the header, each row."""
    header = ["Item", "Qty", "Price", "Amount"]
    rows = []
    for _ in range(rng.randint(6, 12)):
        qty, cents = rng.randint(1, 40), rng.randint(100, 99999)
        rows.append([words(rng, rng.randint(1, 3)), str(qty), "%d.%02d" % divmod(cents, 100),
                     "%d.%02d" % divmod(qty * cents, 100)])
    title, customer = "Invoice %d" % rng.randint(1000, 9999), words(rng, 3).title()
    spec = {"kind": "invoice", "title": title, "customer": customer, "header": header, "rows": rows}
    return spec, [title, customer, " ".join(header)] + [" ".join(r) for r in rows]


def poem(rng, lines):
    return [words(rng, rng.randint(2, 4)).capitalize() + ("," if n % 2 == 0 else ".") for n in range(lines)]


def poem_prose_poem(rng):
    """Read: the title, the first poem, the paragraph, the second poem."""
    first, second = poem(rng, rng.randint(8, 12)), poem(rng, rng.randint(8, 12))
    text = " ".join(TexColumns(rng, VOCABULARY).sentence(rng.randint(8, 14)) for _ in range(6))
    title = words(rng, 4).title()
    spec = {"kind": "blocks", "title": title,
            "blocks": [{"kind": "poem", "lines": first, "width": 150, "gap": 18},
                       {"kind": "prose", "text": text, "width": 170, "gap": 18},
                       {"kind": "poem", "lines": second, "width": 150, "gap": 0}]}
    return spec, [title, "\n".join(first), text, "\n".join(second)]


def colon_lines(rng):
    """Read: the title, the colon-ended lines, then the paragraph beside them."""
    labels = [words(rng, rng.randint(3, 4)).capitalize() + ":" for _ in range(rng.randint(6, 9))]
    text = " ".join(TexColumns(rng, VOCABULARY).sentence(rng.randint(8, 14)) for _ in range(5))
    title = words(rng, 4).title()
    spec = {"kind": "blocks", "title": title,
            "blocks": [{"kind": "poem", "lines": labels, "width": 170, "gap": 26},
                       {"kind": "prose", "text": text, "width": 290, "gap": 0}]}
    return spec, [title, "\n".join(labels), text]


def lists_across(rng):
    """Read: the title, the left list, the right list."""
    title = words(rng, 4).title()
    lists = [[words(rng, rng.choice((2, 3, 4, 9, 12))).capitalize() for _ in range(rng.randint(7, 10))]
             for _ in range(2)]
    spec = {"kind": "lists", "title": title, "lists": lists}
    return spec, [title] + ["\n".join("%d. %s" % (n + 1, item) for n, item in enumerate(items)) for items in lists]


DRAWN_PAGES = (  # name, page (rng -> spec, source)
    ("reportlab_order_invoice_drawn_by_column", invoice),
    ("reportlab_order_poem_prose_poem", poem_prose_poem),
    ("reportlab_order_colon_lines_beside_prose", colon_lines),
    ("reportlab_order_numbered_lists_across", lists_across),
)


def make_drawn(tmp, out, rng):
    made = []
    for name, page in DRAWN_PAGES:
        spec, text = page(rng)
        spec["name"] = name
        made.append((name, spec, text))
    pages = write(os.path.join(tmp, "pages.json"), json.dumps([spec for _, spec, _ in made]))
    run(["/usr/bin/python3", write(os.path.join(tmp, "table_rows.py"), DRAWN), out, pages])
    for name, _, text in made:
        write_source(out, name, text)


# ---- chromium: an invoice laid out by a CSS grid ----------------------------------------------------------

GRID_STYLE = ('@page{size:A4;margin:20mm} body{font-family:"DejaVu Sans";font-size:10pt;margin:0}'
              ' .grid{display:grid;grid-template-columns:200pt 50pt 70pt 80pt;column-gap:12pt;row-gap:6pt}'
              ' .grid div{line-height:13pt} .n{text-align:right} .head{font-weight:bold}')


def grid_invoice(rng):
    """A title, the customer, then the grid: a header row, and rows of a description of two to eleven words
    (wrapping to two lines at 200 pt), a quantity, a price and an amount. Read row by row."""
    title, customer = "Invoice %d" % rng.randint(1000, 9999), words(rng, 3).title()
    header = ["Description", "Qty", "Price", "Amount"]
    rows = []
    for _ in range(rng.randint(6, 9)):
        qty, cents = rng.randint(1, 40), rng.randint(100, 99999)
        rows.append([words(rng, rng.choice((2, 3, 9, 11))).capitalize(), str(qty), "%d.%02d" % divmod(cents, 100),
                     "%d.%02d" % divmod(qty * cents, 100)])
    cells = "".join('<div class="head%s">%s</div>' % (" n" if k else "", h) for k, h in enumerate(header))
    for row in rows:
        cells += "".join('<div%s>%s</div>' % (' class="n"' if k else "", escape(c)) for k, c in enumerate(row))
    html = ('<!DOCTYPE html><html><head><meta charset="utf-8"><style>%s</style></head><body>\n<h1>%s</h1>\n'
            '<p>%s</p>\n<div class="grid">%s</div>\n</body></html>\n' % (GRID_STYLE, title, escape(customer), cells))
    return html, [title, customer, " ".join(header)] + [" ".join(r) for r in rows]


CHROMIUM_PAGES = (("chromium_order_grid_invoice", grid_invoice),)


def make_chromium(tmp, out, rng):
    chromium_print_pages(tmp, out, rng, CHROMIUM_PAGES)
