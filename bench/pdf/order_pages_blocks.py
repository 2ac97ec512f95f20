"""Reading-order pages of columns, floats and blocks side by side: line numbers beside columns, a two-up listing, a
pull quote and a sidebar drawn last, column tails over a footer, a ragged list beside prose, author blocks and a
timetable.

Like order_pages.py, each page is one page with its words in reading order in NAME.source.txt, from the same
vocabulary; bench/pdf/producers.py makes them (--only order_):

  order_blocks_tex  pdfTeX: a two-column article with every line numbered (lineno, 11 pt, a 20 pt gutter): the left
               column's numbers in the left margin, the right column's in the gutter, 5 pt left of its lines
  order_blocks_drawn  reportlab canvas: a critical edition of two texts side by side (an original and its
               translation, paragraph k of each starting level), drawn straight across both, every fifth line of the
               left text numbered in the left margin; a two-up listing (landscape, two listing pages in frames side
               by side, each under its header line, lines 52 to 99 on the left, 100 to 147 on the right, each number
               drawn just before its line, right-aligned, the right page's standing just right of the gutter); a
               pull quote in a bigger italic font between two rules, centred on the middle of three columns and
               reaching into its neighbours' width (their lines beside it shortened, the middle column's text
               broken above and below it), drawn after all the column text; a shaded sidebar box in the right
               column, the column's text broken above and below it, the box and its text drawn last; a slide (16:9,
               a title over a bulleted left column and a shorter right block) whose left column's last line stands
               one line's pitch above the footer line (author, short title, date and slide number); a ragged list of
               one-line items left of three paragraphs of prose, and right of them, drawn row by row across both;
               three author blocks side by side (name, department, institution, town, mail address; the middle one
               without a town) drawn row by row, over an abstract and two paragraphs
  order_blocks_chromium  chromium's print to PDF of HTML: a main story floated left beside an "in brief" column
               (floated right, shorter) over a footer cleared under both; a timetable laid out by a CSS grid (time
               labels left, three rooms, empty cells, an event over two rows, and an event whose lines stand 21 pt
               below its row neighbour's, half a line's pitch off theirs)

Columns read column by column; line numbers in the margin of prose are left out of the source (as in
order_pages_margins.py), a listing's numbers read with their line; a pull quote or sidebar reads with the paragraph
it breaks, before or after it (the source leaves the side open); a footer reads last; blocks side by side read
block by block; a timetable reads row by row, its time label first, an event in the row it starts in.
"""

import json
import os

from order_pages import VOCABULARY, code_lines
from page_sources import (TexColumns, TEX_COLUMNS_PREAMBLE, chromium_print_pages, either, paragraph, pdflatex_pages, run,
                          sentence, write, write_source)
from xml.sax.saxutils import escape

LATIN_MODERN = TEX_COLUMNS_PREAMBLE % "\\usepackage{lmodern}"


def words(rng, n):
    return sentence(rng, n, VOCABULARY)[:-1]


def para(rng, sentences=None):
    return paragraph(rng, sentences, VOCABULARY)


def person(rng):
    return " ".join(w.capitalize() for w in rng.sample(VOCABULARY, 2))


# ---- pdfTeX: line numbers beside two columns ----------------------------------------------------------

def lineno_wide_gutter(rng):
    """A two-column article at 11 pt under its title, 20 pt between the columns, every line numbered in 9 pt 5 pt
    left of its line: the right column's numbers stand in the gutter, nearer the right column than the left."""
    doc = TexColumns(rng, VOCABULARY)
    head = "\\twocolumn[%s]\n" % doc.title_block(False)
    for n in (3, 3, 3):
        doc.section(n)
    preamble = LATIN_MODERN + ("\\usepackage[a4paper,margin=2.2cm]{geometry}\\setlength{\\columnsep}{20pt}\n"
                               "\\usepackage{lineno}\\linenumbers\\setlength{\\linenumbersep}{5pt}\n"
                               "\\renewcommand\\linenumberfont{\\normalfont\\fontsize{9}{10}\\selectfont}\n")
    return "11pt,twocolumn", preamble, head + "".join(doc.tex), doc.text


TEX_PAGES = (  # name, page (rng -> class options, preamble, body, source), TeX files it needs, class, runs
    ("lineno_order_twocol_wide_gutter", lineno_wide_gutter, ["lineno.sty"], "article", 1),
)


def make_tex(tmp, out, rng):
    pdflatex_pages(tmp, out, rng, TEX_PAGES)


# ---- reportlab canvas ---------------------------------------------------------------------------------

# Lays out and draws each page the JSON list describes (its kind, title and blocks); where the page's own layout decides
# where a block breaks a column, it writes which paragraph that is to DIR/NAME.broken.json for the source.
DRAWN = r'''
import json, sys
from reportlab.lib.pagesizes import A4, landscape
from reportlab.lib.utils import simpleSplit
from reportlab.pdfbase.pdfmetrics import stringWidth
from reportlab.pdfgen import canvas

out, tmp, pages = sys.argv[1], sys.argv[2], json.load(open(sys.argv[3]))
W, H = A4
MARGIN = 56


def show(c, font, size, x, y, text, align="left"):
    c.setFont(font, size)
    if align == "right":
        c.drawRightString(x, y, text)
    elif align == "centre":
        c.drawCentredString(x, y, text)
    else:
        c.drawString(x, y, text)


def title(c, text, width=W, y=H - 72, size=16):
    show(c, "Times-Bold", size, width / 2, y, text, "centre")


def flow(paras, font, size, leading, columns, top, bottom, room):
    """Lays paras out down columns [(x, width)] from top to bottom, one after the other, as many whole paragraphs
    as fit; room(k, y) gives the (x, width) a line of column k at baseline y may take, or None where the line must
    skip. Returns the lines (column, paragraph index, x, y, text)."""
    lines, k, y = [], 0, top
    for p, text in enumerate(paras):
        words, laid = text.split(), []
        while words:
            while True:
                if y < bottom:
                    k, y = k + 1, top
                    if k == len(columns):
                        return lines
                got = room(k, y)
                if got:
                    break
                y -= leading
            x, width = got
            n = len(words)
            while n > 1 and stringWidth(" ".join(words[:n]), font, size) > width:
                n -= 1
            laid.append((k, p, x, y, " ".join(words[:n])))
            words = words[n:]
            y -= leading
        lines += laid
        y -= leading / 2
    return lines


def parallel_edition(c, page):
    """Two texts side by side, paragraph k of each starting on the same row, drawn row by row across both; every
    fifth line of the left text numbered in the left margin."""
    title(c, page["title"])
    width = (W - 2 * MARGIN - page["gap"]) / 2
    xs = (MARGIN, MARGIN + width + page["gap"])
    rows = []
    for left, right in zip(page["left"], page["right"]):
        a = simpleSplit(left, "Times-Roman", 10, width)
        b = simpleSplit(right, "Times-Roman", 10, width)
        rows += [(a[n] if n < len(a) else None, b[n] if n < len(b) else None) for n in range(max(len(a), len(b)))]
        rows.append((None, None))
    y, counted = H - 110, 0
    for left, right in rows:
        if left is not None:
            counted += 1
            if counted % 5 == 0:
                show(c, "Times-Roman", 8, MARGIN - 10, y, "%d" % counted, "right")
            show(c, "Times-Roman", 10, xs[0], y, left)
        if right is not None:
            show(c, "Times-Roman", 10, xs[1], y, right)
        y -= 12 if (left, right) != (None, None) else 6
    if y < 40:
        sys.exit("the edition overflows the page")


def two_up_listing(c, page):
    """Two listing pages side by side on a landscape sheet, each in a frame under a header line; each line's number
    right-aligned in three digits' room, then its code; page by page, line by line."""
    sw, sh = landscape(A4)
    margin, gutter = 24, 16
    width = (sw - 2 * margin - gutter) / 2
    size, leading = 7.2, 9
    for n, vpage in enumerate(page["pages"]):
        x = margin + n * (width + gutter)
        top = sh - 40
        show(c, "Helvetica", 8, x, top + 6, vpage["date"])
        show(c, "Helvetica-Bold", 11, x + width / 2, top + 6, vpage["file"], "centre")
        show(c, "Helvetica", 8, x + width, top + 6, vpage["page"], "right")
        c.rect(x, 30, width, top - 30)
        y = top - 12
        room = stringWidth("000", "Courier", size)
        for number, line in vpage["lines"]:
            show(c, "Courier", size, x + 3 + room, y, "%d" % number, "right")
            show(c, "Courier", size, x + 3 + room + stringWidth(" ", "Courier", size), y, line)
            y -= leading


def pull_quote(c, page):
    """Three columns of one article, then a pull quote between two rules drawn over them: centred on the middle
    column, reaching `reach` into its neighbours; their lines beside it end (left) or start (right) clear of it, and
    the middle column skips it."""
    title(c, page["title"], size=18)
    gap, reach = 14, page["reach"]
    width = (W - 2 * MARGIN - 2 * gap) / 3
    columns = [(MARGIN + k * (width + gap), width) for k in range(3)]
    top, bottom = H - 110, 60
    band = (top - page["band_from"], top - page["band_from"] - page["band_height"])
    left, right = columns[1][0] - reach, columns[1][0] + width + reach

    def room(k, y):
        x, w = columns[k]
        if not band[1] - 14 <= y <= band[0] + 6:
            return x, w
        if k == 0:
            return x, left - 10 - x
        if k == 2:
            return right + 10, x + w - right - 10
        return None
    lines = flow(page["paras"], "Times-Roman", 9.5, 11.5, columns, top, bottom, room)
    for k, p, x, y, text in lines:
        show(c, "Times-Roman", 9.5, x, y, text)
    # the paragraph the quote breaks: the middle column's last one above it (the next one where that ends above it)
    above = [(y, p, text) for k, p, x, y, text in lines if k == 1 and y > band[0]]
    below = [p for k, p, x, y, text in lines if k == 1 and y < band[1]]
    broken = above[-1][1] if above and below and above[-1][1] == below[0] else (below[0] if below else above[-1][1])
    quote = simpleSplit(page["quote"], "Times-Italic", 15, right - left - 16)
    c.setLineWidth(1.2)
    c.line(left, band[0], right, band[0])
    c.line(left, band[1], right, band[1])
    y = (band[0] + band[1]) / 2 + (len(quote) - 1) * 9 - 5
    for line in quote:
        show(c, "Times-Italic", 15, (left + right) / 2, y, line, "centre")
        y -= 18
    return {"broken": broken, "count": lines[-1][1] + 1}


def sidebar(c, page):
    """Two columns of one article; a shaded box in the right column, whose text breaks above and below it; the
    box and its heading and text drawn after all the column text."""
    title(c, page["title"], size=18)
    gap = 20
    width = (W - 2 * MARGIN - gap) / 2
    columns = [(MARGIN + k * (width + gap), width) for k in range(2)]
    top, bottom = H - 110, 60
    box_text = simpleSplit(page["box"], "Helvetica", 9, width - 16)
    box_top = top - page["box_from"]
    box_bottom = box_top - 30 - 11 * len(box_text)

    def room(k, y):
        if k == 1 and box_bottom - 14 <= y <= box_top + 8:
            return None
        return columns[k]
    lines = flow(page["paras"], "Times-Roman", 10, 12, columns, top, bottom, room)
    for k, p, x, y, text in lines:
        show(c, "Times-Roman", 10, x, y, text)
    above = [p for k, p, x, y, text in lines if k == 1 and y > box_top]
    below = [p for k, p, x, y, text in lines if k == 1 and y < box_bottom]
    broken = above[-1] if above and below and above[-1] == below[0] else (below[0] if below else above[-1])
    x = columns[1][0]
    c.setFillGray(0.88)
    c.rect(x, box_bottom, width, box_top - box_bottom, fill=1, stroke=1)
    c.setFillGray(0)
    show(c, "Helvetica-Bold", 11, x + 8, box_top - 16, page["box_head"])
    y = box_top - 30
    for line in box_text:
        show(c, "Helvetica", 9, x + 8, y, line)
        y -= 11
    return {"broken": broken, "count": lines[-1][1] + 1}


def slide(c, page):
    """A 16:9 slide: a title, a bulleted left column whose items are spread so that its last line stands 22 pt over
    the footer line (author, short title, date and slide number), and a shorter right block (heading and
    paragraph); drawn title, left, right, footer."""
    sw, sh = 720, 405
    c.setPageSize((sw, sh))
    show(c, "Helvetica-Bold", 26, 36, sh - 56, page["title"])
    top, footer, width = sh - 100, 16, 310
    items = [simpleSplit(item, "Helvetica", 15, width - 18) for item in page["items"]]
    lines = sum(len(i) for i in items)
    spread = (top - footer - 22 - 19 * (lines - 1)) / (len(items) - 1)
    if spread < 2:
        sys.exit("the slide's left column overflows")
    y = top
    for item in items:
        for n, line in enumerate(item):
            if n == 0:
                show(c, "Helvetica", 15, 36, y, "\u2022")
            show(c, "Helvetica", 15, 54, y, line)
            y -= 19
        y -= spread
    y = top
    show(c, "Helvetica-Bold", 17, 380, y, page["block_head"])
    for line in simpleSplit(page["block"], "Helvetica", 14, 300):
        y -= 19
        show(c, "Helvetica", 14, 380, y, line)
    show(c, "Helvetica", 9, 36, footer, page["footer"][0])
    show(c, "Helvetica", 9, sw / 2, footer, page["footer"][1], "centre")
    show(c, "Helvetica", 9, sw - 36, footer, page["footer"][2], "right")


def list_beside_prose(c, page):
    """One-line list items and paragraphs of prose side by side, 12 pt leading both, drawn row by row across (a
    paragraph break is an empty row); the list on page["side"] of the prose."""
    title(c, page["title"])
    list_width, gap = 120, 24
    prose_width = W - 2 * MARGIN - list_width - gap
    if page["side"] == "left":
        list_x, prose_x = MARGIN, MARGIN + list_width + gap
    else:
        prose_x, list_x = MARGIN, MARGIN + prose_width + gap
    prose = []
    for text in page["paras"]:
        prose += simpleSplit(text, "Times-Roman", 10, prose_width) + [None]
    items = page["items"]
    y = H - 110
    for n in range(max(len(prose), len(items))):
        if page["side"] == "left" and n < len(items):
            show(c, "Helvetica", 9, list_x, y, items[n])
        if n < len(prose) and prose[n] is not None:
            show(c, "Times-Roman", 10, prose_x, y, prose[n])
        if page["side"] != "left" and n < len(items):
            show(c, "Helvetica", 9, list_x, y, items[n])
        y -= 12


def author_blocks(c, page):
    """Three centred author blocks side by side, drawn row by row (the names, then each block's next line), over
    a centred abstract and two paragraphs."""
    title(c, page["title"], size=18)
    width = (W - 2 * MARGIN) / 3
    fonts = [("Times-Bold", 11)] + [("Times-Roman", 10)] * 3
    blocks = page["blocks"]
    y = H - 110
    for row in range(max(len(b) for b in blocks)):
        for k, block in enumerate(blocks):
            if row < len(block):
                font, size = ("Courier", 9) if "@" in block[row] else fonts[min(row, 3)]
                show(c, font, size, MARGIN + width * (k + 0.5), y, block[row], "centre")
        y -= 13
    y -= 20
    show(c, "Times-Bold", 10, W / 2, y, "Abstract", "centre")
    y -= 14
    for line in simpleSplit(page["abstract"], "Times-Roman", 9, W - 2 * MARGIN - 60):
        show(c, "Times-Roman", 9, MARGIN + 30, y, line)
        y -= 11
    for text in page["paras"]:
        y -= 8
        for line in simpleSplit(text, "Times-Roman", 10, W - 2 * MARGIN):
            show(c, "Times-Roman", 10, MARGIN, y, line)
            y -= 12


KINDS = {"parallel": parallel_edition, "two_up": two_up_listing, "pull_quote": pull_quote, "sidebar": sidebar,
         "slide": slide, "list": list_beside_prose, "authors": author_blocks}

for page in pages:
    size = landscape(A4) if page["kind"] == "two_up" else A4
    c = canvas.Canvas(out + "/" + page["name"] + ".pdf", pagesize=size, invariant=1)
    found = KINDS[page["kind"]](c, page)
    c.showPage()
    c.save()
    if found:
        json.dump(found, open(tmp + "/" + page["name"] + ".broken.json", "w"))
'''


def parallel_edition(rng):
    """An original and its translation, five paragraphs each, side by side 24 pt apart. Read: the title, the
    original, the translation."""
    left = [para(rng, rng.randint(3, 5)) for _ in range(5)]
    right = [para(rng, rng.randint(3, 5)) for _ in range(5)]
    head = words(rng, 5)
    return {"kind": "parallel", "title": head, "left": left, "right": right, "gap": 24}, [head] + left + right


LISTING_WIDTH = 82  # characters of 7.2 pt Courier a listing page's frame holds beside its numbers


def two_up_listing(rng):
    """Two listing pages of one file, 48 lines each: lines 52 to 99, then 100 to 147; code with comments at one
    column, some lines long enough to reach near the frame. Each page reads its header, then its lines with their
    numbers."""
    name = "%s_%s.py" % tuple(rng.sample([w for w in VOCABULARY if w.isalpha()], 2))
    date = "Mar %02d, 2024 %02d:%02d" % (rng.randint(1, 28), rng.randint(8, 18), rng.randint(0, 59))
    pages, text = [], []
    for k, first in enumerate((52, 100)):
        lines = []
        for n, (code, comment) in enumerate(code_lines(rng, 48)):
            if rng.random() < 0.3:
                comment += " " + words(rng, rng.randint(3, 6)).lower()
            line = "%-30s # %s" % (code, comment)
            while len(line) > LISTING_WIDTH:  # as far as the frame holds
                line = line.rsplit(" ", 1)[0]
            lines.append((first + n, line))
        header = [date, name, "Page %d/4" % (k + 2)]
        pages.append({"date": header[0], "file": header[1], "page": header[2], "lines": lines})
        text.append(" ".join(header))
        text += ["%d %s" % (n, line.strip()) for n, line in lines]
    return {"kind": "two_up", "pages": pages}, text


def pull_quote(rng):
    """An article run through three columns (as many paragraphs as fill them), a pull quote of one quoted sentence
    over them."""
    head = words(rng, 6)
    paras = [para(rng, rng.randint(3, 5)) for _ in range(30)]
    quote = "\u201c%s\u201d" % sentence(rng, rng.randint(12, 16), VOCABULARY)
    layout = {"kind": "pull_quote", "title": head, "paras": paras, "quote": quote, "reach": 40, "band_from": 260,
            "band_height": 84}
    return layout, [head], paras, quote


def sidebar(rng):
    """An article run through two columns (as many paragraphs as fill them); a sidebar (a heading and a paragraph) in
    the right column."""
    head = words(rng, 6)
    paras = [para(rng, rng.randint(3, 5)) for _ in range(30)]
    box_head, box = words(rng, 3), para(rng, 3)
    layout = {"kind": "sidebar", "title": head, "paras": paras, "box_head": box_head, "box": box, "box_from": 150}
    return layout, [head], paras, box_head + "\n\n" + box


def slide(rng):
    """Read: the title, the bullets, the right block, the footer."""
    head = words(rng, 4)
    items = [sentence(rng, rng.randint(6, 11), VOCABULARY) for _ in range(6)]
    block_head, block = words(rng, 2), " ".join(sentence(rng, rng.randint(6, 9), VOCABULARY) for _ in range(2))
    footer = ["%s (%s)" % (person(rng), words(rng, 1)), words(rng, 3), "%d May 2022 %d / 12" % (rng.randint(1, 28),
                                                                                                rng.randint(2, 11))]
    layout = {"kind": "slide", "title": head, "items": items, "block_head": block_head, "block": block,
            "footer": footer}
    return layout, [head] + ["\u2022 " + i for i in items] + [block_head, block, " ".join(footer)]


def list_beside_prose(side):
    """A ragged list of 16 one-line items (one to four words) beside three paragraphs of prose. Read: the title,
    then the left block, then the right one."""
    def page(rng):
        head = words(rng, 5)
        items = [words(rng, rng.choice((1, 1, 2, 3, 4))) for _ in range(16)]
        paras = [para(rng, rng.randint(4, 6)) for _ in range(3)]
        layout = {"kind": "list", "title": head, "items": items, "paras": paras, "side": side}
        return layout, [head] + (items + paras if side == "left" else paras + items)
    return page


def author_blocks(rng):
    """Three author blocks: name, department, institution, town, mail address; the middle one has no town. Read
    block by block under the title, then the abstract and the paragraphs."""
    head = words(rng, 6)
    blocks = []
    for k in range(3):
        name = person(rng)
        a, b, town = (w.capitalize() for w in rng.sample(VOCABULARY, 3))
        mail = "%s@%s.edu" % (name.split()[1].lower(), b.lower())
        blocks.append([name, "Department of %s" % a, "%s University" % b] + ([] if k == 1 else [town]) + [mail])
    abstract, paras = para(rng, 4), [para(rng, 4) for _ in range(2)]
    layout = {"kind": "authors", "title": head, "blocks": blocks, "abstract": abstract, "paras": paras}
    return layout, [head] + [line for b in blocks for line in b] + ["Abstract", abstract] + paras


def broken_source(head, paras, block, broken, count):
    """The source of a page whose block (a pull quote, a sidebar) breaks paragraph `broken` (of the first `count`,
    those the page holds): it reads before or after it."""
    return head + paras[:broken] + [either(paras[broken], block)] + paras[broken + 1:count]


# name, page (rng -> layout, source) or, for a block that breaks a paragraph, (layout, head, paras, block)
DRAWN_PAGES = (
    ("reportlab_order_parallel_edition_across", parallel_edition),
    ("reportlab_order_two_up_listing", two_up_listing),
    ("reportlab_order_pull_quote_drawn_last", pull_quote),
    ("reportlab_order_sidebar_drawn_last", sidebar),
    ("reportlab_order_slide_column_over_footer", slide),
    ("reportlab_order_ragged_list_left_across", list_beside_prose("left")),
    ("reportlab_order_ragged_list_right_across", list_beside_prose("right")),
    ("reportlab_order_author_blocks_rows", author_blocks),
)


def make_drawn(tmp, out, rng):
    made = []
    for name, page in DRAWN_PAGES:
        layout, *text = page(rng)
        layout["name"] = name
        made.append((name, layout, text))
    pages = write(os.path.join(tmp, "pages.json"), json.dumps([layout for _, layout, _ in made]))
    run(["/usr/bin/python3", write(os.path.join(tmp, "drawn.py"), DRAWN), out, tmp, pages])
    for name, _, text in made:
        if len(text) == 3:
            with open(os.path.join(tmp, name + ".broken.json")) as f:
                found = json.load(f)
            text = [broken_source(*text, found["broken"], found["count"])]
        write_source(out, name, text[0])


# ---- chromium: floats over a footer, a grid timetable -------------------------------------------------

HTML_STYLE = ('@page{size:A4;margin:18mm} body{font-family:"DejaVu Serif";font-size:10.5pt;margin:0}'
              ' h1{font-size:18pt;margin:0 0 10pt 0} h2{font-size:13pt;margin:0 0 6pt 0}'
              ' p{margin:0 0 6pt 0;text-align:justify}'
              ' main{float:left;width:64%} aside{float:right;width:31%;font-family:"DejaVu Sans";font-size:9pt}'
              ' aside p{text-align:left} footer{clear:both;padding-top:4pt;font-size:9pt}'
              ' .grid{display:grid;grid-template-columns:48pt repeat(3,1fr);grid-template-rows:auto;'
              'grid-auto-rows:minmax(46pt,auto);gap:4pt;font-family:"DejaVu Sans";font-size:9.5pt;line-height:14pt}'
              ' .grid div{padding:2pt 4pt} .head{font-weight:bold} .event{border:0.5pt solid #888}'
              ' .event b{display:block} .grid .late{padding-top:23pt}')  # 21 pt below its neighbour's 2 pt


def html_document(body):
    return ('<!DOCTYPE html><html><head><meta charset="utf-8"><style>%s</style></head><body>\n%s</body></html>\n'
            % (HTML_STYLE, body))


def html_in_brief(rng):
    """A title; a main story (heading and paragraphs, floated left, long enough that its tail ends near the footer)
    beside an "In brief" column (floated right, shorter: bold lead words and a sentence an item); a footer line
    cleared under both. Read: title, story, in brief, footer."""
    head, story_head = words(rng, 5), words(rng, 6)
    story = [para(rng, rng.randint(4, 5)) for _ in range(5)]
    briefs = [(words(rng, 2), sentence(rng, rng.randint(10, 18), VOCABULARY)) for _ in range(5)]
    foot = "%s \u00b7 %s \u00b7 Page 1" % (words(rng, 3), words(rng, 4))
    body = ("<h1>%s</h1>\n<main><h2>%s</h2>%s</main>\n<aside><h2>In brief</h2>%s</aside>\n<footer>%s</footer>\n"
            % (escape(head), escape(story_head), "".join("<p>%s</p>" % escape(p) for p in story),
               "".join("<p><b>%s.</b> %s</p>" % (escape(lead), escape(s)) for lead, s in briefs), escape(foot)))
    return html_document(body), [head, story_head] + story + ["In brief"] + ["%s. %s" % b for b in briefs] + [foot]


def html_timetable(rng):
    """A CSS grid: a header row of three rooms, a time label a row (every half hour from 09:00), events of a bold
    title and a speaker line, some cells empty, one event over two rows, one event padded 21 pt lower than its
    row neighbour. Read row by row."""
    head = words(rng, 4)
    rooms = ["Room %s" % w.capitalize() for w in rng.sample(VOCABULARY, 3)]
    times = ["%02d:%02d" % (9 + n // 2, 30 * (n % 2)) for n in range(7)]
    empty = {(1, 2), (3, 0), (4, 1), (5, 2), (6, 0)}  # (row, room)
    spans = {(2, 1)}  # an event over this row and the next
    late = (0, 2)  # its row neighbour at (0, 1) starts at the row's top
    cells, text = ['<div class="head"></div>'] + ['<div class="head">%s</div>' % escape(r) for r in rooms], \
        [head, " ".join(rooms)]
    covered = {(r + 1, k) for r, k in spans}
    for row, time in enumerate(times):
        cells.append('<div style="grid-row:%d;grid-column:1">%s</div>' % (row + 2, time))
        text.append(time)
        for k in range(3):
            if (row, k) in empty or (row, k) in covered:
                continue
            title, speaker = words(rng, rng.randint(2, 6)), person(rng)
            classes = "event late" if (row, k) == late else "event"
            span = 2 if (row, k) in spans else 1
            cells.append('<div class="%s" style="grid-row:%d / span %d;grid-column:%d"><b>%s</b>%s</div>'
                         % (classes, row + 2, span, k + 2, escape(title), escape(speaker)))
            text.append("%s %s" % (title, speaker))
    body = '<h1>%s</h1>\n<div class="grid">\n%s\n</div>\n' % (escape(head), "\n".join(cells))
    return html_document(body), text


CHROMIUM_PAGES = (
    ("chromium_order_in_brief_float_footer", html_in_brief),
    ("chromium_order_grid_timetable", html_timetable),
)


def make_chromium(tmp, out, rng):
    chromium_print_pages(tmp, out, rng, CHROMIUM_PAGES)
