"""Reading-order pages of tables: ruled and unruled pdfTeX tables, and HTML tables printed by browsers.

Like order_pages.py, each page is one or two pages with its words in reading order in NAME.source.txt, from the
same vocabulary; bench/pdf/producers.py makes them (--only order_):

  order_tables_tex  pdfTeX: a 15 by 5 table of numbers ruled only across (over the header, under it, at the foot);
               the same with booktabs rules on a results page with prose above and below; a longtable running
               over two pages (its header repeated on the second, a line at the foot of the first); a tabularx
               table whose cells hold bulleted lists, ruled round every cell; a table without rules whose header
               row stands at the pitch of its rows; a table with a header spanning two columns (multicolumn)
  order_tables_chromium  chromium's print to PDF of an HTML table with a header row, prose above and below
  order_tables_wkhtmltopdf  the same kind of page printed by wkhtmltopdf (Qt WebKit)

A table reads row by row, cell by cell, a caption where the document's source puts it (over the table here).
"""

import os
from xml.sax.saxutils import escape

from order_pages import VOCABULARY
from page_sources import (TexColumns, TEX_COLUMNS_PREAMBLE, chromium_print, pdflatex_pages, run, tex_escape, write,
                          write_source)

LATIN_MODERN = TEX_COLUMNS_PREAMBLE % "\\usepackage{lmodern}"


def header_words(rng, count):
    """count column headings: capitalised vocabulary words, all different."""
    return [w.capitalize() for w in rng.sample(VOCABULARY, count)]


def number_cells(rng, count):
    """count numbers as a table shows them: integers, decimals with two places, some negative."""
    cells = []
    for k in range(count):
        if k % 2:
            cells.append("%d.%02d" % (rng.randint(0, 999), rng.randint(0, 99)))
        else:
            cells.append("%d" % rng.randint(-99, 9999))
    return cells


def numeric_rows(rng, count, columns):
    """count rows of a word label and columns - 1 numbers."""
    return [[rng.choice(VOCABULARY)] + number_cells(rng, columns - 1) for _ in range(count)]


def tex_cells(row):
    """A tabular row of cells; a leading minus is set in maths."""
    return " & ".join(tex_escape(c).replace("-", "$-$") if c[:1] == "-" else tex_escape(c) for c in row) + " \\\\\n"


def tex_rows_text(rows):
    """The source of table rows; a minus sign is U+2212 as TeX sets it in maths."""
    return [" ".join(c.replace("-", "\u2212") for c in row) for row in rows]


def caption(doc):
    """A caption and its source text, "Table 1: ..." as article shows it (each page has one table)."""
    text = doc.sentence(doc.rng.randint(6, 12))
    return "\\caption{%s}\n" % tex_escape(text), "Table 1: " + text


def tex_table_hlines(rng):
    """A 15 by 5 table of numbers under a caption, ruled only across: over the header, under it and at the foot."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    doc.para(2)
    header, rows = header_words(rng, 5), numeric_rows(rng, 15, 5)
    cap, cap_text = caption(doc)
    tex = ("\\begin{table}[H]\\centering\n%s\\begin{tabular}{lrrrr}\\hline\n%s\\hline\n%s\\hline\n\\end{tabular}"
           "\\end{table}\n" % (cap, tex_cells(header), "".join(tex_cells(r) for r in rows)))
    text = doc.text + [cap_text, " ".join(header)] + tex_rows_text(rows)
    return "11pt", LATIN_MODERN + "\\usepackage{float}\n", head + "".join(doc.tex) + tex, text


def tex_table_booktabs(rng):
    """A results section: prose, the 15 by 5 table with booktabs rules (top, mid, bottom) and its caption, prose."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    doc.section(2)
    header, rows = header_words(rng, 5), numeric_rows(rng, 15, 5)
    cap, cap_text = caption(doc)
    doc.tex.append("\\begin{table}[H]\\centering\n%s\\begin{tabular}{lrrrr}\\toprule\n%s\\midrule\n%s\\bottomrule\n"
                   "\\end{tabular}\\end{table}\n" % (cap, tex_cells(header), "".join(tex_cells(r) for r in rows)))
    doc.text += [cap_text, " ".join(header)] + tex_rows_text(rows)
    doc.para(3)
    doc.para(2)
    preamble = LATIN_MODERN + "\\usepackage{booktabs}\\usepackage{float}\n"
    return "10pt", preamble, head + "".join(doc.tex), doc.text


# Rows on the longtable's first page, fewer than fit: the table is broken there by hand (\newpage), so the source knows
# where the second page's header and the first page's foot line stand.
LONGTABLE_FIRST_PAGE = 24


def tex_longtable(rng):
    """A longtable of 50 rows over two pages under a caption and a paragraph: its header row on both pages, "Continued on the next page" at the foot
    of the first, "End of the table" under the last row."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    doc.para(2)
    header, rows = header_words(rng, 4), numeric_rows(rng, 50, 4)
    cap, cap_text = caption(doc)
    cells = [tex_cells(r) for r in rows]
    cells.insert(LONGTABLE_FIRST_PAGE, "\\newpage\n")
    tex = ("\\begin{longtable}{lrrr}\n%s\\hline\n%s\\hline\\endfirsthead\n\\hline\n%s\\hline\\endhead\n"
           "\\hline\\multicolumn{4}{r}{Continued on the next page}\\\\\\endfoot\n\\hline\\multicolumn{4}{r}{End of the "
           "table}\\\\\\endlastfoot\n%s\\end{longtable}\n" % (cap.replace("\n", "\\\\\n"), tex_cells(header),
                                                            tex_cells(header), "".join(cells)))
    body = tex_rows_text(rows)
    text = (doc.text + [cap_text, " ".join(header)] + body[:LONGTABLE_FIRST_PAGE] + ["Continued on the next page",
            " ".join(header)] + body[LONGTABLE_FIRST_PAGE:] + ["End of the table"])
    return "11pt", LATIN_MODERN + "\\usepackage{longtable}\n", head + "".join(doc.tex) + tex, text


def tex_tabularx_lists(rng):
    """A tabularx table ruled round every cell: a term, a bulleted list of two to four short items, a remark."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    header = ("Term", "Properties", "Remarks")
    tex = ["\\begin{tabularx}{\\textwidth}{|l|X|X|}\\hline\n%s \\\\\\hline\n"
           % " & ".join("\\textbf{%s}" % h for h in header)]
    text = [" ".join(header)]
    for _ in range(7):
        term = doc.sentence(rng.randint(1, 2))[:-1]
        items = [doc.sentence(rng.randint(3, 8)) for _ in range(rng.randint(2, 4))]
        remark = doc.sentence(rng.randint(4, 14))
        tex.append("%s & \\begin{itemize}%s\\end{itemize} & %s \\\\\\hline\n"
                   % (tex_escape(term), "".join("\\item %s" % tex_escape(i) for i in items), tex_escape(remark)))
        text.append(" ".join([term] + ["\u2022 " + i for i in items] + [remark]))
    tex.append("\\end{tabularx}\n")
    # Lists in a cell start at its top and end at its foot, with no space around them.
    preamble = LATIN_MODERN + ("\\usepackage{tabularx}\\usepackage{enumitem}\\usepackage[a4paper,margin=2.5cm]"
                               "{geometry}\n\\setlist[itemize]{nosep,leftmargin=*,before=\\vspace{-0.6\\baselineskip},"
                               "after=\\vspace{-\\baselineskip}}\n")
    return "10pt", preamble, head + "".join(tex), doc.text + text


def tex_table_header_pitch(rng):
    """A table without rules whose header row is upright, not bold, and no further from the first row than the rows
    are from each other (1.38 font sizes); headings of two words over right-aligned numbers."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    header = ["Name"] + ["%s %s" % (a.capitalize(), b) for a, b in zip(rng.sample(VOCABULARY, 4),
                                                                        rng.sample(VOCABULARY, 4))]
    rows = numeric_rows(rng, 22, 5)
    tex = ("{\\renewcommand{\\arraystretch}{1.15}\\begin{center}\\begin{tabular}{lrrrr}\n%s%s\\end{tabular}"
           "\\end{center}}\n" % (tex_cells(header), "".join(tex_cells(r) for r in rows)))
    text = doc.text + [" ".join(header)] + tex_rows_text(rows)
    doc.para(1)
    return "10pt", LATIN_MODERN, head + tex + "".join(doc.tex), text + doc.text[-1:]


def tex_table_multicolumn(rng):
    """A booktabs table whose header has two rows: one heading spans two columns (multicolumn, a short rule under
    it) and names them on the second row; the other headings stand on the first row only."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    doc.para(2)
    first, span, other = header_words(rng, 3)
    sub = header_words(rng, 2)
    rows = [r + [doc.sentence(rng.randint(1, 3))[:-1]] for r in numeric_rows(rng, 14, 4)]
    cap, cap_text = caption(doc)
    doc.tex.append("\\begin{table}[H]\\centering\n%s\\begin{tabular}{lrrrl}\\toprule\n%s & \\multicolumn{2}{c}{%s} & %s"
                   " & Remarks \\\\\\cmidrule(lr){2-3}\n & %s & %s & & \\\\\\midrule\n%s\\bottomrule\n\\end{tabular}"
                   "\\end{table}\n" % (cap, first, span, other, sub[0], sub[1], "".join(tex_cells(r) for r in rows)))
    doc.text += [cap_text, "%s %s %s Remarks" % (first, span, other), " ".join(sub)] + tex_rows_text(rows)
    doc.para(2)
    return "10pt", LATIN_MODERN + "\\usepackage{booktabs}\\usepackage{float}\n", head + "".join(doc.tex), doc.text


TEX_PAGES = (  # name, page (rng -> class options, preamble, body, source), TeX files it needs, class, runs
    ("pdftex_order_table_hlines", tex_table_hlines, ["float.sty"], "article", 1),
    ("pdftex_order_table_booktabs_results", tex_table_booktabs, ["booktabs.sty", "float.sty"], "article", 1),
    ("pdftex_order_longtable_two_pages", tex_longtable, ["longtable.sty"], "article", 1),
    ("pdftex_order_tabularx_lists_ruled", tex_tabularx_lists, ["tabularx.sty", "enumitem.sty"], "article", 1),
    ("pdftex_order_table_header_pitch", tex_table_header_pitch, [], "article", 1),
    ("pdftex_order_table_multicolumn_header", tex_table_multicolumn, ["booktabs.sty", "float.sty"], "article", 1),
)


def make_tex(tmp, out, rng):
    pdflatex_pages(tmp, out, rng, TEX_PAGES)


# ---- HTML tables printed by browsers -------------------------------------------------------------

HTML_STYLE = ('body{font-family:"DejaVu Serif";font-size:11pt;margin:0} table{border-collapse:collapse;margin:1em 0}'
              ' th{text-align:left;border-bottom:1.5px solid #000;padding:3px 10px}'
              ' td{padding:2px 10px} td.n{text-align:right} tr:nth-child(even) td{background:#eee}')


def html_table_page(rng):
    """A heading, two paragraphs, a table of 18 rows under a header row (a word, three numbers, a remark; a rule
    under the header, every other row shaded), two paragraphs; and its source."""
    doc = TexColumns(rng, VOCABULARY)
    title = doc.sentence(5)[:-1]
    before = [doc.paragraph(rng.randint(3, 4)) for _ in range(2)]
    header = header_words(rng, 4) + ["Remarks"]
    rows = [numeric_rows(rng, 1, 4)[0] + [doc.sentence(rng.randint(1, 5))[:-1]] for _ in range(18)]
    after = [doc.paragraph(rng.randint(3, 4)) for _ in range(2)]
    cells = "".join("<tr>%s</tr>\n" % "".join('<td class="n">%s</td>' % escape(c) if 0 < k < 4 else
                                               "<td>%s</td>" % escape(c) for k, c in enumerate(r)) for r in rows)
    page = ('<!DOCTYPE html><html><head><meta charset="utf-8"><style>%s</style></head><body>\n<h1>%s</h1>\n%s'
            '<table><thead><tr>%s</tr></thead>\n<tbody>\n%s</tbody></table>\n%s</body></html>\n'
            % (HTML_STYLE, escape(title), "".join("<p>%s</p>\n" % escape(p) for p in before),
               "".join("<th>%s</th>" % h for h in header), cells, "".join("<p>%s</p>\n" % escape(p) for p in after)))
    return page, [title] + before + [" ".join(header)] + [" ".join(r) for r in rows] + after


def make_chromium(tmp, out, rng):
    page, text = html_table_page(rng)
    pdf = os.path.join(out, "chromium_order_table_header.pdf")
    chromium_print(tmp, write(os.path.join(tmp, "table.html"), page), pdf)
    write_source(out, "chromium_order_table_header", text)


def make_wkhtmltopdf(tmp, out, rng):
    page, text = html_table_page(rng)
    src = write(os.path.join(tmp, "table.html"), page)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    run(["wkhtmltopdf", "--quiet", "--enable-local-file-access", "-s", "A4", src,
         os.path.join(out, "wkhtmltopdf_order_table_header.pdf")], env=env)
    write_source(out, "wkhtmltopdf_order_table_header", text)
