"""Reading-order pages from journal and slide classes: revtex, IEEEtran, an article's author blocks, wrapfig, beamer.

Like order_pages.py, each page is one or two pages with its words in reading order in NAME.source.txt, from the
same vocabulary; bench/pdf/producers.py makes them (--only order_):

  order_articles_tex  revtex4-2 (aps, pra, two columns) with a ruledtabular table at the top of the right column;
               IEEEtran (conference, two columns) with author blocks side by side and a table* over both columns at
               the top of page 2; an article in two columns under two blocks of author names and affiliations side
               by side; a figure wrapped into a paragraph (wrapfig) with hyphenated lines beside it; a beamer slide
               of two columns under its frame title, with the infolines footline

Columns read column by column; a float reads where it stands (its caption over the table); a wrapped figure's
caption reads where the document's source puts it, before the paragraph it stands in (its place beside the lines
is the layout's choice); a footline reads last.
"""

from order_pages import VOCABULARY
from page_sources import TexColumns, TEX_COLUMNS_PREAMBLE, pdflatex_pages, tex_escape

LATIN_MODERN = TEX_COLUMNS_PREAMBLE % "\\usepackage{lmodern}"


def numbers(rng, count):
    """count numbers of three kinds in turn: up to three digits, two decimal places, up to five digits."""
    kinds = (lambda: "%d" % rng.randint(1, 999), lambda: "%d.%02d" % (rng.randint(0, 99), rng.randint(0, 99)),
             lambda: "%d" % rng.randint(1000, 99999))
    return [kinds[k % 3]() for k in range(count)]


def small_table(doc, rows, columns):
    """A header of capitalised words over rows of a word and numbers: (the tabular's lines, the source rows)."""
    header = [w.capitalize() for w in doc.rng.sample(VOCABULARY, columns)]
    body = [[doc.rng.choice(VOCABULARY)] + numbers(doc.rng, columns - 1) for _ in range(rows)]
    tex = " & ".join(header) + " \\\\\n\\hline\n" + "".join(" & ".join(r) + " \\\\\n" for r in body)
    return tex, [" ".join(header)] + [" ".join(r) for r in body]


def person(doc):
    """A name: a capitalised first name and surname."""
    return " ".join(w.capitalize() for w in doc.rng.sample(VOCABULARY, 2))


def affiliation(doc):
    """An affiliation's lines: a department, an institution, a town."""
    a, b, c = (w.capitalize() for w in doc.rng.sample(VOCABULARY, 3))
    return ["Department of %s" % a, "%s University" % b, c]


def revtex_ruledtabular(rng):
    """A revtex4-2 article (aps, pra, two columns): title, two authors and their affiliation, the date and the
    abstract over both columns; numbered uppercase section headings; a table in ruledtabular (double rules over and
    under it), its caption "TABLE I." over it, at the top of the right column: it is given at the end of the left
    column, which is ended by hand there, so its place in the text is known."""
    doc = TexColumns(rng, VOCABULARY)
    title = doc.sentence(6)[:-1]
    names, place = [person(doc), person(doc)], affiliation(doc)
    abstract = doc.paragraph(4)
    date = "%d March 2021" % rng.randint(1, 28)
    head = ("\\title{%s}\n\\author{%s}\n\\author{%s}\n\\affiliation{%s}\n\\date{%s}\n\\begin{abstract}\n%s\n"
            "\\end{abstract}\n\\maketitle\n"
            % (title, names[0], names[1], ", ".join(place), date, tex_escape(abstract)))
    doc.text += [title, "%s and %s" % tuple(names), ", ".join(place), "(Dated: %s)" % date, abstract]
    numerals = ("I", "II", "III", "IV")
    for n in range(2):
        heading = doc.sentence(3)[:-1]
        doc.tex.append("\\section{%s}\n" % heading)
        doc.text.append("%s. %s" % (numerals[n], heading.upper()))
        for _ in range(2):
            doc.para(rng.randint(3, 4))
    cap = doc.sentence(rng.randint(6, 10))
    tex, rows = small_table(doc, 8, 4)
    doc.tex.append("\\begin{table}[b]\n\\caption{%s}\n\\begin{ruledtabular}\n\\begin{tabular}{lrrr}\n%s"
                   "\\end{tabular}\n\\end{ruledtabular}\n\\end{table}\n\\newpage\n" % (tex_escape(cap), tex))
    doc.text += ["TABLE I. " + cap] + rows
    for n in range(2, 4):
        heading = doc.sentence(3)[:-1]
        doc.tex.append("\\section{%s}\n" % heading)
        doc.text.append("%s. %s" % (numerals[n], heading.upper()))
        doc.para(rng.randint(3, 4))
    return "aps,pra,twocolumn,groupedaddress", "\\pagestyle{empty}\n", head + "".join(doc.tex), doc.text


def ieeetran_table_star(rng):
    """An IEEEtran conference paper: title, two author blocks side by side (name, then department, institution and
    town), abstract and index terms; numbered section headings in small capitals (drawn as capitals); a table* over
    both columns, "TABLE I" and its caption in small capitals over it, at the top of page 2. Both columns of page 1
    are ended by hand, so the page break's place in the text is known."""
    doc = TexColumns(rng, VOCABULARY)
    title = doc.sentence(6)[:-1]
    authors = [(person(doc), affiliation(doc)) for _ in range(2)]
    abstract, terms = doc.paragraph(4), ", ".join(rng.sample(VOCABULARY, 5))
    blocks = "\n\\and\n".join("\\IEEEauthorblockN{%s}\n\\IEEEauthorblockA{%s}" % (name, "\\\\".join(place))
                              for name, place in authors)
    head = ("\\title{%s}\n\\author{%s}\n\\maketitle\n\\begin{abstract}\n%s\n\\end{abstract}\n"
            "\\begin{IEEEkeywords}\n%s\n\\end{IEEEkeywords}\n" % (title, blocks, tex_escape(abstract), terms))
    doc.text.append(title)
    for name, place in authors:
        doc.text += [name] + place
    doc.text += ["Abstract\u2014" + abstract, "Index Terms\u2014" + terms]
    numerals = iter(("I", "II", "III", "IV", "V"))

    def section(paras):
        heading = doc.sentence(3)[:-1]
        doc.tex.append("\\section{%s}\n" % heading)
        doc.text.append("%s. %s" % (next(numerals), heading.upper()))
        for _ in range(paras):
            doc.para(rng.randint(3, 5))
    section(2)
    doc.tex.append("\\newpage\n")
    section(2)
    cap = doc.sentence(rng.randint(6, 10))[:-1]
    tex, rows = small_table(doc, 6, 9)
    doc.tex.append("\\begin{table*}[t]\n\\caption{%s}\n\\centering\n\\begin{tabular}{lrrrrrrrr}\n\\hline\n%s\\hline\n"
                   "\\end{tabular}\n\\end{table*}\n" % (tex_escape(cap), tex))
    doc.tex.append("\\newpage\n")  # page 2 opens with the table
    doc.text += ["TABLE I", cap.upper()] + rows
    section(3)
    section(2)
    return "conference", "", head + "".join(doc.tex), doc.text


def twocol_author_blocks(rng):
    """An article in two columns under its title and two author blocks side by side (name, department,
    institution, town, mail address, centred); the blocks read one after the other."""
    doc = TexColumns(rng, VOCABULARY)
    title = doc.sentence(5)[:-1]
    blocks = []
    for _ in range(2):
        name, place = person(doc), affiliation(doc)
        mail = "%s@%s.org" % (name.split()[1].lower(), place[1].split()[0].lower())
        blocks.append([name] + place + [mail])
    head = ("\\title{%s}\n\\author{%s}\n\\date{}\n\\maketitle\\thispagestyle{empty}\n"
            % (title, "\n\\and\n".join("%s\\\\\n%s\\\\\n\\texttt{%s}" % (b[0], "\\\\\n".join(b[1:4]), b[4])
                                       for b in blocks)))
    doc.text.append(title)
    for b in blocks:
        doc.text += b
    for _ in range(3):
        doc.section(2)
    return "10pt,twocolumn", LATIN_MODERN, head + "".join(doc.tex), doc.text


def wrapped_figure(rng):
    """Justified paragraphs; a framed figure and its caption wrapped into the right of the second paragraph, whose
    lines beside it are short and often hyphenated. The caption reads before the paragraph, where the source has
    it."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    doc.section(1)
    cap = doc.sentence(rng.randint(8, 12))
    doc.tex.append("\\begin{wrapfigure}{r}{0.45\\textwidth}\\centering\\framebox[0.9\\linewidth]{\\rule{0pt}{4cm}}\n"
                   "\\caption{%s}\n\\end{wrapfigure}\n" % tex_escape(cap))
    doc.text.append("Figure 1: " + cap)
    doc.para(7)
    doc.para(4)
    doc.section(1)
    return "10pt", LATIN_MODERN + "\\usepackage{wrapfig}\n", head + "".join(doc.tex), doc.text


def beamer_columns(rng):
    """A beamer slide (infolines outer theme, no navigation symbols): the frame title, then two columns, a list
    (its marks are triangles, U+25B6) on the left and a block (its title and a paragraph) on the right; the footline
    shows the short author and institute, the short title, the date and the frame number. Read: title, left, right,
    footline."""
    doc = TexColumns(rng, VOCABULARY)
    frame_title = doc.sentence(4)[:-1]
    items = [doc.sentence(rng.randint(4, 7)) for _ in range(4)]
    block_title, block = doc.sentence(2)[:-1], doc.paragraph(2)
    author, institute, short_title = person(doc), doc.sentence(1)[:-1], doc.sentence(3)[:-1]
    date = "%d May 2022" % rng.randint(1, 28)
    preamble = ("\\usepackage[utf8]{inputenc}\\usepackage[T1]{fontenc}\\usepackage{lmodern}\n\\useoutertheme{infolines}"
                "\\setbeamertemplate{navigation symbols}{}\n\\title[%s]{%s}\\author[%s]{%s}\\institute[%s]{%s}"
                "\\date[%s]{%s}\n" % (short_title, frame_title, author, author, institute, institute, date, date))
    body = ("\\begin{frame}{%s}\n\\begin{columns}[T]\n\\column{0.48\\textwidth}\n\\begin{itemize}\n%s\\end{itemize}\n"
            "\\column{0.48\\textwidth}\n\\begin{block}{%s}\n%s\n\\end{block}\n\\end{columns}\n\\end{frame}\n"
            % (frame_title, "".join("\\item %s\n" % tex_escape(i) for i in items), block_title, tex_escape(block)))
    text = ([frame_title] + ["\u25b6 " + i for i in items] + [block_title, block]
            + ["%s (%s)" % (author, institute), short_title, date, "1 / 1"])
    return "", preamble, body, text


TEX_PAGES = (  # name, page (rng -> class options, preamble, body, source), TeX files it needs, class, runs
    ("revtex_order_ruledtabular", revtex_ruledtabular, ["revtex4-2.cls"], "revtex4-2", 1),
    ("ieeetran_order_table_star", ieeetran_table_star, ["IEEEtran.cls", "ptmr7t.tfm"], "IEEEtran", 1),
    ("pdftex_order_twocol_author_blocks", twocol_author_blocks, [], "article", 1),
    ("pdftex_order_wrapfig_hyphenated", wrapped_figure, ["wrapfig.sty"], "article", 1),
    # the total frame count in the footline comes from the first run
    ("beamer_order_columns_footline", beamer_columns, ["beamer.cls"], "beamer", 2),
)


def make_tex(tmp, out, rng):
    pdflatex_pages(tmp, out, rng, TEX_PAGES)
