"""Reading-order pages of the PDF oracle's corpus: columns, lists, floats and rows as real producers draw them.

Each page is small (one or two pages) and keeps its words, in reading order, in NAME.source.txt
(bench/pdf/producers.py writes them with the rest of the corpus; --only order_ makes these alone):

  order_tex    pdfTeX: twocolumn articles (full-width abstract, a figure over both columns, lists,
               footnotes, a bibliography; ragged right; 8 pt with a 6 pt gutter), multicol in 2, 3
               and 4 columns at the default width and a page switching between 1, 2 and 3 columns,
               a right column of lists, a framed figure in mid column, headings level across both
               columns, a twocolumn page of thebibliography's hanging entries; rows: tabular
               without rules (short cells, prose cells), dot leaders, a label and value form, code
               with comments at a tab stop, formulas after a label = «number»:
  order_lo     Writer: sections in 2 and 3 columns with a short last page, unequal columns, a header
               and a footer, a reference list with hanging labels in 2 columns; a gift voucher in two
               columns 13 pt apart, as a section and as a one-row table (both drawn column by
               column); rows: tables without borders, a tab-stop price list, dot leaders to
               right-aligned numbers, a label and value form, code with comments at a tab stop
  order_drawn  reportlab canvas: two columns drawn line by line in column order (the control), drawn
               straight across both columns row by row, and drawn glyph by glyph in shuffled order;
               their source is the column-by-column reading
  order_groff  groff -ms with tbl, through groff's own PDF writer (gropdf_) and, for the column pages, through
               grops and ps2pdf (groff_): a title over two columns of numbered sections, paragraphs and .IP
               numbered lists, with a short last page; a right column that opens with a heading (a line
               above the left column's first) and a numbered list; rows: tbl tables without rules, of prose
               cells in T{ T} blocks and of keys and values
  order_impress  Impress: a title over two text boxes side by side, each a heading and a bulleted list (read
               box by box); a title over a three-column table (read row by row)

A column page reads column by column; a row page reads row by row (label then value, item then
quantity then price). The words come from a vocabulary wide enough that a wrong order shows.
"""

import os
import subprocess
from xml.sax.saxutils import escape

from page_sources import (ODT_NS, TEX_COLUMNS_PREAMBLE, TexColumns, paragraph, pdflatex_columns, reference, run,
                          sentence, soffice, tex_escape, write, write_source, writer_columns_doc,
                          writer_paragraph_style, writer_section_style)

VOCABULARY = """
abacus acorn adverb almond amber anchor ankle anthem apricot archer arctic armour aspen atlas attic
badger bakery ballad bamboo banjo barley barrel basin beacon beetle bellow billow biscuit blossom bonnet
borough bracket bramble bridle brooch bucket buffalo bugle bundle burrow butter cabin cactus camel
candle canopy canyon carbon cargo carpet cellar cement chapel cherry chisel cider cinder circus citadel
clover cobalt cockle collar comet copper coral cotton cradle crater cricket crimson crystal cupola
dagger damsel delta dinghy dolphin donkey dragon drizzle dune eagle easel ember emerald engine ermine
falcon fathom fennel ferret fiddle flannel flask fossil fountain foxglove fresco gable galley garnet
garlic gazelle geyser ginger glacier goblet gondola granite gravel griffin grotto gusset hammock hamlet
harbour harvest hazel hedgehog helmet heron hickory hollow honey hornet husk iceberg indigo inlet
island ivory jackal jasmine jetty juniper kettle kestrel kiln kitten lagoon lantern larch lattice
lemon lentil lichen linen lobster locket lumber lynx magnet mallet mango maple marble marsh meadow
melon mitten molar monsoon mortar mosaic muffin mussel nectar needle nutmeg oasis oboe orchard otter
oyster paddle palace panther parcel parsley pebble pelican pepper pewter pigeon pillow pinnacle pistol
plateau plinth pocket pollen poppy porcelain prairie pumpkin quarry quartz quill rabbit radish raven
reef ribbon ripple rocket rudder saddle saffron salmon satchel scarlet schooner scroll sequin shingle
silver skiff sleigh sorrel sparrow spindle spruce squirrel starling stirrup summit sundial swallow
tallow tangle tapestry thicket thimble thistle timber tinder toffee topaz tortoise trellis trumpet
tulip tundra turnip turret tusk umber valley velvet vessel violet walnut walrus warbler willow window
wizard yarrow yonder zenith zephyr
""".split()

LATIN_MODERN = TEX_COLUMNS_PREAMBLE % "\\usepackage{lmodern}"


# ---- pdfTeX -------------------------------------------------------------------------------------

def tex_twocol_article(rng):
    """A two-page article: full-width abstract, lists, a footnote at the foot of the right column,
    a figure over both columns at the top of page 2, and a bibliography."""
    doc = TexColumns(rng, VOCABULARY)
    head = "\\twocolumn[%s]\n" % doc.title_block(True)
    doc.section(2)
    figure = doc.box_figure("figure*", "t", "2.5cm")  # waits for the top of the next page
    doc.para()
    doc.items(3)
    doc.section(1)
    doc.items(3, numbered=True)
    note = doc.para_with_note()
    doc.tex.append("\\newpage\n")  # page 1 ends with its right column, the note at its foot
    doc.text += [note, figure]
    doc.section(3)
    doc.section(2)
    doc.bibliography(5)
    return "10pt,twocolumn", LATIN_MODERN, head + "".join(doc.tex), doc.text


def tex_twocol_plain(size, ragged, gutter, paras):
    def page(rng):
        doc = TexColumns(rng, VOCABULARY)
        head = "\\twocolumn[%s]\n" % doc.title_block(False)
        if ragged:
            head += "\\raggedright\n"
        for n in paras:
            doc.section(n)
        preamble = LATIN_MODERN + ("\\setlength{\\columnsep}{%s}\n" % gutter if gutter else "")
        return size + ",twocolumn", preamble, head + "".join(doc.tex), doc.text
    return page


def tex_multicol(columns, paras):
    def page(rng):
        doc = TexColumns(rng, VOCABULARY)
        head = doc.title_block(False)
        for n in paras:
            doc.section(n)
        body = "\\begin{multicols}{%d}\n%s\\end{multicols}\n" % (columns, "".join(doc.tex))
        return "10pt", LATIN_MODERN + "\\usepackage{multicol}\n", head + body, doc.text
    return page


def tex_multicol_switch(rng):
    """One page going from one column to two, to three and back to one."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    doc.para(3)
    doc.tex.append("\\begin{multicols}{2}\n")
    doc.section(2)
    doc.tex.append("\\end{multicols}\n")
    doc.para(2)
    doc.tex.append("\\begin{multicols}{3}\n")
    doc.section(2)
    doc.tex.append("\\end{multicols}\n")
    doc.para(3)
    return "10pt", LATIN_MODERN + "\\usepackage{multicol}\n", head + "".join(doc.tex), doc.text


def tex_twocol_lists(rng):
    """Running text on the left; the right column holds a bulleted and a numbered list with hanging indents."""
    doc = TexColumns(rng, VOCABULARY)
    head = "\\twocolumn[%s]\n" % doc.title_block(False)
    doc.section(3)
    doc.section(1)
    doc.tex.append("\\newpage\n")  # the lists open the right column
    doc.section(0)
    doc.para(1)
    doc.items(3, sentences=1)
    doc.para(1)
    doc.items(3, numbered=True, sentences=1)
    return "10pt,twocolumn", LATIN_MODERN, head + "".join(doc.tex), doc.text


def tex_twocol_figure(rng):
    """A framed figure and its caption in the middle of the left column; the text runs on into the right."""
    doc = TexColumns(rng, VOCABULARY)
    head = "\\twocolumn[%s]\n" % doc.title_block(False)
    doc.section(2)
    doc.text.append(doc.box_figure("figure", "H", "3cm"))
    doc.para()
    doc.section(2)
    doc.section(2)
    return "10pt,twocolumn", LATIN_MODERN + "\\usepackage{float}\n", head + "".join(doc.tex), doc.text


def tex_twocol_level_headings(rng):
    """Each column holds three sections in blocks of one height, so the headings stand level across the gutter."""
    doc = TexColumns(rng, VOCABULARY)
    head = "\\twocolumn[%s]\n" % doc.title_block(False)
    for column in range(2):
        for _ in range(3):
            doc.tex.append("\\noindent\\begin{minipage}[t][6cm][t]{\\columnwidth}\n")
            doc.section(0)
            doc.para(rng.randint(4, 5))
            doc.tex.append("\\end{minipage}\n\n")
        if column == 0:
            doc.tex.append("\\newpage\n")
    return "10pt,twocolumn", LATIN_MODERN, head + "".join(doc.tex), doc.text


def tex_rows(header, rows, spec):
    """A tabular without rules; the text reads row by row, cell by cell."""
    body = ["\\begin{tabular}{%s}\n" % spec, " & ".join("\\textbf{%s}" % h for h in header), " \\\\\n"]
    text = [" ".join(header)]
    for row in rows:
        body.append(" & ".join(tex_escape(c) for c in row) + " \\\\\n")
        text.append(" ".join(row))
    body.append("\\end{tabular}\n")
    return "".join(body), text


def tex_table_short(rng):
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    rows = [(doc.sentence(1)[:-1], rng.choice(VOCABULARY), "%d" % rng.randint(1, 99), "%d.%02d" % (rng.randint(1, 999),
             rng.randint(0, 99)), rng.choice(VOCABULARY)) for _ in range(28)]
    body, text = tex_rows(("Name", "Kind", "Count", "Weight", "Colour"), rows, "lllrl")
    return "11pt", LATIN_MODERN, head + "\\begin{center}\n%s\\end{center}\n" % body, doc.text + text


def tex_table_prose(rng):
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    rows = [(doc.sentence(2)[:-1], doc.paragraph(rng.randint(2, 3)), doc.sentence(rng.randint(4, 12)))
            for _ in range(5)]
    body, text = tex_rows(("Term", "Description", "Remarks"), rows, "p{2.6cm}p{6.2cm}p{3.6cm}")
    return "10pt", LATIN_MODERN, head + body, doc.text + text


def tex_leaders(rng):
    """A contents list whose entries run to their page numbers along dot leaders (dotfill and leaders)."""
    doc = TexColumns(rng, VOCABULARY)
    doc.text.append("Contents")
    tex = ["\\section*{Contents}\n"]
    page = 1
    for chapter in range(1, 6):
        title = doc.sentence(rng.randint(2, 5))[:-1]
        tex.append("\\noindent\\textbf{%d\\quad %s}\\dotfill\\textbf{%d}\\par\n" % (chapter, tex_escape(title), page))
        doc.text.append("%d %s %d" % (chapter, title, page))
        for section in range(1, rng.randint(3, 5)):
            page += rng.randint(1, 6)
            title = doc.sentence(rng.randint(2, 7))[:-1]
            tex.append("\\noindent\\hspace*{1.5em}%d.%d\\quad %s\\leaders\\hbox to 0.8em{\\hss.\\hss}\\hfill %d\\par\n"
                       % (chapter, section, tex_escape(title), page))
            doc.text.append("%d.%d %s %d" % (chapter, section, title, page))
        page += rng.randint(2, 9)
    return "11pt", LATIN_MODERN, "".join(tex), doc.text


def tex_form(rng):
    """A label and value form set with tabbing: two label-value pairs to a row, then key and value rows."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    tex = ["\\begin{tabbing}\n\\hspace*{3cm}\\=\\hspace*{4.5cm}\\=\\hspace*{2.5cm}\\=\\kill\n"]
    labels = ("Name", "Date", "Street", "Town", "Region", "Phone", "Account", "Branch", "Vessel", "Harbour")
    for a, b in zip(labels[::2], labels[1::2]):
        va, vb = doc.sentence(2)[:-1], "%d %s" % (rng.randint(1, 99), rng.choice(VOCABULARY))
        tex.append("%s: \\> %s \\> %s: \\> %s \\\\\n" % (a, tex_escape(va), b, tex_escape(vb)))
        doc.text.append("%s: %s %s: %s" % (a, va, b, vb))
    tex.append("\\end{tabbing}\n\\bigskip\n\\begin{tabular}{@{}l@{\\hspace{1.5em}}l@{}}\n")
    for _ in range(10):
        key, value = doc.sentence(rng.randint(1, 2))[:-1], doc.sentence(rng.randint(3, 6))[:-1]
        tex.append("%s: & %s \\\\\n" % (tex_escape(key), tex_escape(value)))
        doc.text.append("%s: %s" % (key, value))
    tex.append("\\end{tabular}\n")
    return "11pt", LATIN_MODERN, head + "".join(tex), doc.text


def code_lines(rng, count):
    """(code, comment) pairs: short statements whose comments run several words at one column."""
    lines = []
    short = [w for w in VOCABULARY if len(w) <= 7]
    for n in range(count):
        a, b, c = rng.sample(short, 3)
        code = rng.choice(("%s = %s(%s)" % (a, b, c), "%s += %d" % (a, rng.randint(1, 99)),
                           "if %s > %s:" % (a, b), "return %s" % a, "%s.%s(%d)" % (a, b, rng.randint(0, 9))))
        comment = " ".join(rng.choice(VOCABULARY) for _ in range(rng.randint(3, 6)))
        lines.append((("    " if n % 4 else "") + code, comment))
    return lines


def tex_code(rng):
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    lines = code_lines(rng, 40)
    verbatim = "".join("%-32s# %s\n" % pair for pair in lines)
    doc.text += ["%s # %s" % pair for pair in lines]
    return "10pt", LATIN_MODERN, head + "{\\footnotesize\\begin{verbatim}\n%s\\end{verbatim}}\n" % verbatim, doc.text


FORMULA_OPERATORS = (("+", "+"), ("-", "\u2212"), ("\\times", "\u00d7"), ("\\cdot", "\u00b7"), ("/", "/"))
FORMULA_RELATIONS = (("=", "="), ("\\leq", "\u2264"), ("\\geq", "\u2265"))


def formula(rng):
    """A formula and its text: terms (names upright, letters italic, Greek letters, numbers) joined by operators,
    the first two in parentheses at times, often a relation before the last term."""
    terms = [("\\mathrm{%s}" % w, w) for w in rng.sample(VOCABULARY, 3)]
    terms += [(t, t) for t in rng.sample("abcnxyz", 2)] + [("%d" % n, "%d" % n) for n in rng.sample(range(2, 99), 2)]
    terms += [("%d.%d" % (rng.randint(0, 9), rng.randint(1, 9)),) * 2, ("\\alpha", "\u03b1"), ("\\beta", "\u03b2"),
              ("\\lambda", "\u03bb")]
    picked = rng.sample(terms, rng.randint(3, 5))
    joins = [rng.choice(FORMULA_OPERATORS) for _ in picked[1:]]
    if rng.random() < 0.6:
        joins[-1] = rng.choice(FORMULA_RELATIONS)
    if len(picked) > 3 and rng.random() < 0.4:
        picked[0] = ("(" + picked[0][0], "(" + picked[0][1])
        picked[1] = (picked[1][0] + ")", picked[1][1] + ")")
    tex, text = [picked[0][0]], [picked[0][1]]
    for (op_tex, op_text), (term_tex, term_text) in zip(joins, picked[1:]):
        tex += [op_tex, term_tex]
        text += [op_text, term_text]
    return " ".join(tex), " ".join(text)


def tex_formulas(rng):
    """Rows of a label, an equals sign, a number in guillemets and a colon, then a formula; they read row by row."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    tex = ["\\begin{center}\\begin{tabular}{@{}l@{${}={}$}r@{:\\quad}l@{}}\n"]
    for label in rng.sample(VOCABULARY, 30):
        number = rng.randint(1, 999)
        math, text = formula(rng)
        tex.append("%s & \u00ab%d\u00bb & $%s$ \\\\\n" % (label, number, math))
        doc.text.append("%s = \u00ab%d\u00bb: %s" % (label, number, text))
    tex.append("\\end{tabular}\\end{center}\n")
    return "11pt", LATIN_MODERN, head + "".join(tex), doc.text


def tex_twocol_bibliography(rng):
    """A two-column page of references: thebibliography's entries under hanging labels, column by column."""
    doc = TexColumns(rng, VOCABULARY)
    head = "\\twocolumn[%s]\n" % doc.title_block(False)
    doc.bibliography(26, "99")
    return "10pt,twocolumn", LATIN_MODERN, head + "".join(doc.tex), doc.text


TEX_PAGES = (  # name, page (rng -> class options, preamble, body, source), document class
    ("pdftex_order_twocol_article", tex_twocol_article, "article"),
    ("pdftex_order_twocol_ragged", tex_twocol_plain("10pt", True, None, (3, 3, 2)), "article"),
    ("pdftex_order_twocol_8pt_gap6", tex_twocol_plain("8pt", False, "6pt", (5, 4, 4, 3)), "extarticle"),
    ("pdftex_order_twocol_8pt_gap6_ragged", tex_twocol_plain("8pt", True, "6pt", (5, 4, 4, 3)), "extarticle"),
    ("pdftex_order_multicol2", tex_multicol(2, (2, 1, 2)), "article"),
    ("pdftex_order_multicol3", tex_multicol(3, (2, 1, 2)), "article"),
    ("pdftex_order_multicol4", tex_multicol(4, (2, 1, 2)), "article"),
    ("pdftex_order_multicol_switch", tex_multicol_switch, "article"),
    ("pdftex_order_twocol_lists", tex_twocol_lists, "article"),
    ("pdftex_order_twocol_figure", tex_twocol_figure, "article"),
    ("pdftex_order_twocol_level_headings", tex_twocol_level_headings, "article"),
    ("pdftex_order_rows_table", tex_table_short, "article"),
    ("pdftex_order_rows_prose_cells", tex_table_prose, "article"),
    ("pdftex_order_rows_leaders", tex_leaders, "article"),
    ("pdftex_order_rows_form", tex_form, "article"),
    ("pdftex_order_rows_code", tex_code, "article"),
    ("pdftex_order_rows_formulas", tex_formulas, "article"),
    ("pdftex_order_twocol_bibliography", tex_twocol_bibliography, "article"),
)


def make_tex(tmp, out, rng):
    for name, page, document_class in TEX_PAGES:
        options, preamble, body, text = page(rng)
        pdflatex_columns(tmp, out, name, options, preamble, body, text, document_class)


# ---- Writer -------------------------------------------------------------------------------------

def tab_style(name, stops, size="11pt", font=None):
    """A paragraph style with tab stops: (position, type, leader) with type left, center or right."""
    tabs = "".join('<style:tab-stop style:position="%s" style:type="%s"%s/>'
                   % (pos, kind, ' style:leader-style="dotted" style:leader-text="."' if leader else "")
                   for pos, kind, leader in stops)
    face = ' style:font-name="%s" fo:font-family="%s"' % (font, font) if font else ""
    return ('<style:style style:name="%s" style:family="paragraph"><style:paragraph-properties '
            'fo:margin-bottom="0.1cm"><style:tab-stops>%s</style:tab-stops></style:paragraph-properties>'
            '<style:text-properties fo:font-size="%s"%s/></style:style>\n' % (name, tabs, size, face))


class WriterPage:
    """A flat ODF text document and the text it shows, built side by side."""

    STYLES = (writer_paragraph_style("Title", "16pt", "center", True) + writer_paragraph_style("Head", "12pt", "start", True)
              + writer_paragraph_style("Cell", "10pt", "start"))

    def __init__(self, rng, size="10pt"):
        self.rng, self.body, self.text, self.master = rng, [], [], ""
        self.styles = [self.STYLES, writer_paragraph_style("Body", size)]

    def sentence(self, n=None):
        return sentence(self.rng, n, VOCABULARY)

    def p(self, style, text, markup=None):
        """A paragraph; markup (tabs, spaces) stands for text in the document when given."""
        self.body.append('<text:p text:style-name="%s">%s</text:p>\n' % (style, markup or escape(text)))
        self.text.append(text)

    def title(self):
        self.p("Title", self.sentence(5)[:-1])

    def heading(self):
        self.p("Head", self.sentence(3)[:-1])

    def paras(self, count, style="Body"):
        for _ in range(count):
            self.p(style, paragraph(self.rng, None, VOCABULARY))

    def section(self, style, paras, headings=False):
        self.body.append('<text:section text:style-name="%s" text:name="%s">\n' % (style, style))
        for n in range(paras):
            if headings and n % 3 == 0:
                self.heading()
            self.paras(1)
        self.body.append("</text:section>\n")

    def tabbed(self, style, cells):
        """A line of cells at the style's tab stops."""
        self.p(style, " ".join(cells), "<text:tab/>".join(escape(c) for c in cells))

    def table(self, name, widths, rows):
        """A table without borders, its cells padded as Writer pads them, whose columns have the given widths;
        it reads row by row."""
        total = sum(float(w[:-2]) for w in widths)
        self.styles.append('<style:style style:name="%s" style:family="table"><style:table-properties '
                           'style:width="%.2fcm" table:align="left"/></style:style>\n' % (name, total))
        self.styles.append('<style:style style:name="%s.Cell" style:family="table-cell"><style:table-cell-properties '
                           'fo:padding="0.1cm" fo:border="none"/></style:style>\n' % name)
        for n, w in enumerate(widths):
            self.styles.append('<style:style style:name="%s.%d" style:family="table-column"><style:table-column-'
                               'properties style:column-width="%s"/></style:style>\n' % (name, n, w))
        self.body.append('<table:table table:name="%s" table:style-name="%s">\n' % (name, name))
        self.body += ['<table:table-column table:style-name="%s.%d"/>\n' % (name, n) for n in range(len(widths))]
        for row in rows:
            self.body.append("<table:table-row>%s</table:table-row>\n" % "".join(
                '<table:table-cell table:style-name="%s.Cell" office:value-type="string"><text:p text:style-name="Cell">'
                "%s</text:p></table:table-cell>" % (name, escape(c)) for c in row))
            self.text.append(" ".join(row))
        self.body.append("</table:table>\n")

    def page_size(self, width, height, margin):
        """Every page width by height with one margin all round (no header or footer)."""
        self.styles.append('<style:page-layout style:name="PL"><style:page-layout-properties fo:page-width="%s" '
                           'fo:page-height="%s" fo:margin-top="%s" fo:margin-bottom="%s" fo:margin-left="%s" '
                           'fo:margin-right="%s"/></style:page-layout>\n' % ((width, height) + (margin,) * 4))
        self.master = ('<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="PL"/>'
                       '</office:master-styles>\n')

    def column_table(self, name, widths, gap, columns):
        """A one-row table without borders whose cells each hold a column of paragraphs (style, text), gap apart;
        it reads cell by cell."""
        half = "%.3fcm" % (float(gap[:-2]) / 2)
        self.styles.append('<style:style style:name="%s" style:family="table"><style:table-properties '
                           'style:width="%.2fcm" table:align="left"/></style:style>\n'
                           % (name, sum(float(w[:-2]) for w in widths)))
        for n, w in enumerate(widths):
            self.styles.append('<style:style style:name="%s.%d" style:family="table-column"><style:table-column-'
                               'properties style:column-width="%s"/></style:style>\n' % (name, n, w))
            self.styles.append('<style:style style:name="%s.C%d" style:family="table-cell"><style:table-cell-'
                               'properties fo:padding-top="0cm" fo:padding-bottom="0cm" fo:padding-left="%s" '
                               'fo:padding-right="%s" fo:border="none"/></style:style>\n'
                               % (name, n, "0cm" if n == 0 else half, "0cm" if n == len(widths) - 1 else half))
        self.body.append('<table:table table:name="%s" table:style-name="%s">\n' % (name, name))
        self.body += ['<table:table-column table:style-name="%s.%d"/>\n' % (name, n) for n in range(len(widths))]
        self.body.append("<table:table-row>\n")
        for n, paras in enumerate(columns):
            self.body.append('<table:table-cell table:style-name="%s.C%d" office:value-type="string">\n' % (name, n))
            for style, text in paras:
                self.p(style, text)
            self.body.append("</table:table-cell>\n")
        self.body.append("</table:table-row>\n</table:table>\n")

    def header_footer(self, header, footer):
        """Every page's header and footer: two parts apart at a right tab stop; the footer ends in the page number."""
        self.styles.append(tab_style("HF", [("17cm", "right", False)], "9pt"))
        self.styles.append('<style:page-layout style:name="PL"><style:page-layout-properties fo:page-width="21cm" '
                           'fo:page-height="29.7cm" fo:margin-top="1.2cm" fo:margin-bottom="1.2cm" fo:margin-left="2cm" '
                           'fo:margin-right="2cm"/><style:header-style><style:header-footer-properties fo:min-height="0cm" '
                           'fo:margin-bottom="0.5cm"/></style:header-style><style:footer-style>'
                           '<style:header-footer-properties fo:min-height="0cm" fo:margin-top="0.5cm"/>'
                           '</style:footer-style></style:page-layout>\n')
        self.master = ('<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="PL">'
                       '<style:header><text:p text:style-name="HF">%s<text:tab/>%s</text:p></style:header>'
                       '<style:footer><text:p text:style-name="HF">%s<text:tab/>Page <text:page-number '
                       'text:select-page="current">1</text:page-number></text:p></style:footer></style:master-page>'
                       '</office:master-styles>\n' % (escape(header[0]), escape(header[1]), escape(footer)))

    def document(self):
        return writer_columns_doc("".join(self.styles), "".join(self.body), self.master)


def unequal_columns_style(name, widths, gap):
    """A section style whose columns have the given relative widths, gap apart: the gap as the columns' indents
    and no overall gap, which Writer would take for columns of one width."""
    half = "%.2fcm" % (float(gap[:-2]) / 2)
    columns = "".join('<style:column style:rel-width="%d*" fo:start-indent="%s" fo:end-indent="%s"/>'
                      % (w, "0cm" if n == 0 else half, "0cm" if n == len(widths) - 1 else half)
                      for n, w in enumerate(widths))
    return ('<style:style style:name="%s" style:family="section"><style:section-properties>'
            '<style:columns fo:column-count="%d">%s</style:columns></style:section-properties>'
            '</style:style>\n' % (name, len(widths), columns))


def lo_sections_short(count, gap, size, paras):
    """A section in count columns running onto a second page, where its columns end level and short."""
    def page(rng):
        doc = WriterPage(rng, size)
        doc.styles.append(writer_section_style("Cols", count, gap))
        doc.title()
        doc.section("Cols", paras, headings=True)
        return doc
    return page


def lo_sections_unequal(rng):
    doc = WriterPage(rng)
    doc.styles.append(unequal_columns_style("Cols", (1, 2), "0.4cm"))
    doc.title()
    doc.section("Cols", 11, headings=True)
    return doc


def lo_sections_header_footer(rng):
    doc = WriterPage(rng)
    doc.styles.append(writer_section_style("Cols", 3, "0.3cm"))
    header = (doc.sentence(3)[:-1], doc.sentence(2)[:-1])
    footer = doc.sentence(4)[:-1]
    doc.header_footer(header, footer)
    doc.text.append(" ".join(header))  # the header leads the page, the footer closes it
    doc.title()
    doc.section("Cols", 11, headings=True)
    doc.text.append(footer + " Page 1")
    return doc


def lo_table_short(rng):
    doc = WriterPage(rng)
    doc.title()
    rows = [("Name", "Kind", "Count", "Weight")] + [
        (doc.sentence(2)[:-1], rng.choice(VOCABULARY), "%d" % rng.randint(1, 999), "%d.%02d" % (rng.randint(1, 99),
         rng.randint(0, 99))) for _ in range(30)]
    doc.table("Short", ("5cm", "4cm", "2.5cm", "2.5cm"), rows)
    return doc


def lo_table_prose(rng):
    doc = WriterPage(rng)
    doc.title()
    rows = [("Term", "Description", "Remarks")] + [
        (doc.sentence(2)[:-1], paragraph(rng, rng.randint(2, 3), VOCABULARY), doc.sentence(rng.randint(4, 12)))
        for _ in range(7)]
    doc.table("Prose", ("3cm", "9cm", "5cm"), rows)
    return doc


def lo_prices(rng):
    """A price list: item, quantity centred at a tab stop, price right-aligned at another."""
    doc = WriterPage(rng)
    doc.styles.append(tab_style("Price", [("10cm", "center", False), ("16cm", "right", False)]))
    doc.title()
    doc.tabbed("Price", ("Item", "Quantity", "Price"))
    for _ in range(30):
        doc.tabbed("Price", (doc.sentence(rng.randint(1, 4))[:-1], "%d" % rng.randint(1, 250),
                             "%d.%02d" % (rng.randint(1, 999), rng.randint(0, 99))))
    return doc


def lo_leaders(rng):
    """Contents entries run along dot leaders to page numbers at a right tab stop."""
    doc = WriterPage(rng)
    doc.styles.append(tab_style("Toc", [("16cm", "right", True)]))
    doc.p("Title", "Contents")
    page = 1
    for chapter in range(1, 8):
        doc.tabbed("Toc", ("%d %s" % (chapter, doc.sentence(rng.randint(2, 5))[:-1]), "%d" % page))
        for section in range(1, rng.randint(2, 5)):
            page += rng.randint(1, 7)
            doc.tabbed("Toc", ("%d.%d %s" % (chapter, section, doc.sentence(rng.randint(2, 7))[:-1]), "%d" % page))
        page += rng.randint(2, 9)
    return doc


def lo_form(rng):
    """A form: two label-value pairs to a line at tab stops, then key and value lines."""
    doc = WriterPage(rng)
    doc.styles += [tab_style("Pair", [("3cm", "left", False), ("9.5cm", "left", False), ("12cm", "left", False)]),
                   tab_style("Key", [("4.5cm", "left", False)])]
    doc.title()
    labels = ("Name:", "Date:", "Street:", "Town:", "Region:", "Phone:", "Account:", "Branch:", "Vessel:", "Harbour:")
    for a, b in zip(labels[::2], labels[1::2]):
        doc.tabbed("Pair", (a, doc.sentence(2)[:-1], b, "%d %s" % (rng.randint(1, 99), rng.choice(VOCABULARY))))
    doc.p("Body", "")
    for _ in range(12):
        doc.tabbed("Key", (doc.sentence(rng.randint(1, 2))[:-1] + ":", doc.sentence(rng.randint(3, 6))[:-1]))
    return doc


def lo_code(rng):
    """Code in a monospaced face, its comments at one tab stop."""
    doc = WriterPage(rng)
    doc.styles.append(tab_style("Code", [("8cm", "left", False)], "9pt", "DejaVu Sans Mono"))
    doc.title()
    for code, comment in code_lines(rng, 40):
        indent = len(code) - len(code.lstrip())
        markup = ('<text:s text:c="%d"/>' % indent if indent else "") + escape(code.lstrip())
        doc.p("Code", "%s # %s" % (code.strip(), comment), "%s<text:tab/># %s" % (markup, escape(comment)))
    return doc


VOUCHER_STYLES = (writer_paragraph_style("Small", "9pt") + writer_paragraph_style("Line", "9pt", "start")
                  + writer_paragraph_style("Side", "10pt", "start", True)
                  + '<style:style style:name="SideBreak" style:family="paragraph"><style:paragraph-properties '
                  'fo:margin-bottom="0.15cm" fo:break-before="column"/><style:text-properties fo:font-size="10pt" '
                  'fo:font-weight="bold"/></style:style>\n')
VOUCHER_GAP = "0.46cm"  # 13 pt between the two columns' text


def voucher_columns(doc):
    """A gift voucher's two columns as (style, text) paragraphs: the card's details, then its conditions."""
    rng = doc.rng
    details = [("Side", "Details"), ("Line", "Value: %d.00" % rng.choice((20, 25, 50, 75, 100, 150))),
               ("Line", "Number: %04d %04d %04d" % tuple(rng.randrange(10000) for _ in range(3))),
               ("Line", "Issued: %02d.%02d.%d" % (rng.randint(1, 28), rng.randint(1, 12), rng.randint(2019, 2024))),
               ("Line", "For: %s" % doc.sentence(2)[:-1])]
    details += [("Small", " ".join(doc.sentence(rng.randint(6, 10)) for _ in range(2))) for _ in range(2)]
    conditions = [("Side", "Conditions")] + [("Small", doc.sentence(rng.randint(8, 14))) for _ in range(5)]
    return details, conditions


def lo_voucher_section(rng):
    """A gift voucher on a postcard page: a title, then a two-column section 13 pt apart; a column break opens
    the right column."""
    doc = WriterPage(rng)
    doc.page_size("14.8cm", "10.5cm", "0.8cm")
    doc.styles += [VOUCHER_STYLES, writer_section_style("Card", 2, VOUCHER_GAP)]
    doc.p("Title", "Gift voucher " + doc.sentence(2)[:-1])
    details, conditions = voucher_columns(doc)
    doc.body.append('<text:section text:style-name="Card" text:name="Card">\n')
    for style, text in details + [("SideBreak", conditions[0][1])] + conditions[1:]:
        doc.p(style, text)
    doc.body.append("</text:section>\n")
    return doc


def lo_voucher_table(rng):
    """The gift voucher again, its two columns the cells of a one-row table without borders, 13 pt apart."""
    doc = WriterPage(rng)
    doc.page_size("14.8cm", "10.5cm", "0.8cm")
    doc.styles.append(VOUCHER_STYLES)
    doc.p("Title", "Gift voucher " + doc.sentence(2)[:-1])
    doc.column_table("Card", ("6.6cm", "6.6cm"), VOUCHER_GAP, voucher_columns(doc))
    return doc


def lo_bibliography(rng):
    """References in a two-column section: each entry's label hangs at a tab stop left of its wrapped lines."""
    doc = WriterPage(rng)
    doc.styles += [writer_section_style("Cols", 2, "0.5cm"),
                   '<style:style style:name="Ref" style:family="paragraph"><style:paragraph-properties '
                   'fo:text-align="justify" fo:margin-left="0.8cm" fo:text-indent="-0.8cm" fo:margin-bottom="0.12cm">'
                   '<style:tab-stops><style:tab-stop style:position="0cm"/></style:tab-stops>'
                   '</style:paragraph-properties>'
                   '<style:text-properties fo:font-size="9pt"/></style:style>\n'
                   '<style:style style:name="Venue" style:family="text"><style:text-properties fo:font-style="italic"/>'
                   '</style:style>\n']
    doc.p("Title", "References")
    doc.body.append('<text:section text:style-name="Cols" text:name="Cols">\n')
    for n in range(1, 33):
        authors, title, venue, year = reference(rng, VOCABULARY)
        doc.p("Ref", "[%d] %s. %s %s, %d." % (n, authors, title, venue, year),
              '[%d]<text:tab/>%s. %s <text:span text:style-name="Venue">%s</text:span>, %d.'
              % (n, escape(authors), escape(title), escape(venue), year))
    doc.body.append("</text:section>\n")
    return doc


LO_PAGES = (  # name, page (rng -> WriterPage)
    ("lo_order_sections2_gap02_short", lo_sections_short(2, "0.2cm", "10pt", 18)),
    ("lo_order_sections3_gap04_short", lo_sections_short(3, "0.4cm", "9pt", 22)),
    ("lo_order_sections_unequal", lo_sections_unequal),
    ("lo_order_sections_header_footer", lo_sections_header_footer),
    ("lo_order_rows_table", lo_table_short),
    ("lo_order_rows_prose_cells", lo_table_prose),
    ("lo_order_rows_prices", lo_prices),
    ("lo_order_rows_leaders", lo_leaders),
    ("lo_order_rows_form", lo_form),
    ("lo_order_rows_code", lo_code),
    ("lo_order_voucher_section", lo_voucher_section),
    ("lo_order_voucher_table", lo_voucher_table),
    ("lo_order_sections2_bibliography", lo_bibliography),
)


def make_lo(tmp, out, rng):
    made = [(name, page(rng)) for name, page in LO_PAGES]
    soffice(tmp, out, [write(os.path.join(tmp, name + ".fodt"), doc.document()) for name, doc in made], "profile")
    for name, doc in made:
        write_source(out, name, [t for t in doc.text if t])


# ---- reportlab canvas: drawing orders chosen here -------------------------------------------------

DRAWN = r"""
import random, sys
from reportlab.lib.pagesizes import A4
from reportlab.lib.utils import simpleSplit
from reportlab.pdfbase.pdfmetrics import stringWidth
from reportlab.pdfgen import canvas
out, title, blocks, seed = sys.argv[1], %r, %r, %d
W, H = A4
MARGIN, GAP = 56, 18
COLUMN = (W - 2 * MARGIN - GAP) / 2
# Lay the text out once: a title over the page, then headings and paragraphs down the left column and on
# down the right, ragged right. Each line is (font, size, x, y, text).
lines = [("Times-Bold", 16, (W - stringWidth(title, "Times-Bold", 16)) / 2, H - MARGIN - 16, title)]
top = H - MARGIN - 44
x, y = MARGIN, top
for kind, text in blocks:
    font, size, leading = ("Times-Bold", 12, 15) if kind == "heading" else ("Times-Roman", 10, 12)
    for line in simpleSplit(text, font, size, COLUMN):
        if y < MARGIN:
            if x > MARGIN:
                sys.exit("the text overflows the page")
            x, y = MARGIN + COLUMN + GAP, top
        lines.append((font, size, x, y, line))
        y -= leading
    y -= 6
left = [l for l in lines[1:] if l[2] == MARGIN]
right = [l for l in lines[1:] if l[2] != MARGIN]


def page(name, draws):
    c = canvas.Canvas(out + "/" + name + ".pdf", pagesize=A4, invariant=1)
    for font, size, x, y, text in draws:
        c.setFont(font, size)
        c.drawString(x, y, text)
    c.showPage()
    c.save()


# In column order: the control.
page("reportlab_order_columns_drawn", lines)
# Straight across the page: each left line, then the right line at its height, row by row.
rows = sorted(left + right, key=lambda l: (-l[3], l[2]))
page("reportlab_order_rows_across", lines[:1] + rows)
# Glyph by glyph, each at its own place, in shuffled order.
glyphs = []
for font, size, x, y, text in lines:
    for i, ch in enumerate(text):
        if ch != " ":
            glyphs.append((font, size, x + stringWidth(text[:i], font, size), y, ch))
random.Random(seed).shuffle(glyphs)
page("reportlab_order_glyphs_shuffled", glyphs)
"""
DRAWN_PAGES = ("reportlab_order_columns_drawn", "reportlab_order_rows_across", "reportlab_order_glyphs_shuffled")


def make_drawn(tmp, out, rng):
    """Two columns drawn by reportlab's canvas in three orders; the source reads column by column."""
    title = sentence(rng, 5, VOCABULARY)[:-1]
    blocks = []
    for n in range(4):
        blocks.append(("heading", "%d %s" % (n + 1, sentence(rng, 3, VOCABULARY)[:-1])))
        blocks += [("para", paragraph(rng, None, VOCABULARY)) for _ in range(3)]
    script = write(os.path.join(tmp, "drawn.py"), DRAWN % (title, blocks, rng.randrange(1 << 30)))
    run(["/usr/bin/python3", script, out])
    for name in DRAWN_PAGES:
        write_source(out, name, [title] + [text for _, text in blocks])


# ---- groff ms: gropdf, and grops through ghostscript ----------------------------------------------

MS_SETUP = ".ds CH\n"  # no page number over the pages after the first


class MsDocument:
    """An ms document (with tbl tables) and the text it shows, built side by side."""

    def __init__(self, rng):
        self.rng, self.ms, self.text, self.sections = rng, [MS_SETUP], [], 0

    def sentence(self, n=None):
        return sentence(self.rng, n, VOCABULARY)

    def title(self):
        self.text.append(self.sentence(5)[:-1])
        self.ms.append(".TL\n%s\n" % self.text[-1])

    def para(self, sentences=None):
        self.text.append(paragraph(self.rng, sentences, VOCABULARY))
        self.ms.append(".PP\n%s\n" % self.text[-1])

    def section(self, paras):
        """A numbered heading (.NH shows its number and a full stop) and paras paragraphs."""
        self.sections += 1
        title = self.sentence(3)[:-1]
        self.ms.append(".NH\n%s\n" % title)
        self.text.append("%d. %s" % (self.sections, title))
        for _ in range(paras):
            self.para()

    def items(self, count, sentences=2):
        """A numbered list: each item's label hangs left of its wrapped lines (.IP)."""
        for n in range(count):
            item = " ".join(self.sentence() for _ in range(sentences))
            self.ms.append(".IP %d. 4\n%s\n" % (n + 1, item))
            self.text.append("%d. %s" % (n + 1, item))

    def next_column(self):
        """Ends the line and asks for more room than a column has: ms goes on at the top of the next column."""
        self.ms.append(".br\n.ne 100v\n")

    def table(self, formats, rows):
        """A tbl table without rules, its first row bold; the cells of a column with a width (w) go in T{ T} blocks,
        which wrap there. It reads row by row, cell by cell."""
        self.ms.append(".TS\n%s\n%s.\n" % (" ".join("lB" for _ in formats), " ".join(formats)))
        for row in rows:
            self.ms.append("\t".join("T{\n%s\nT}" % c if "w(" in f else c for f, c in zip(formats, row)) + "\n")
            self.text.append(" ".join(row))
        self.ms.append(".TE\n")

    def source(self):
        return "".join(self.ms)


def ms_twocol(rng):
    """A title over two columns of numbered sections, paragraphs and numbered lists, running onto a short
    second page."""
    doc = MsDocument(rng)
    doc.title()
    doc.ms.append(".2C\n")
    for n in range(6):
        doc.section(rng.randint(1, 2))
        if n % 2:
            doc.items(3, sentences=1)
            doc.para(2)
    doc.section(1)
    return doc


def ms_twocol_lists(rng):
    """Running text down the left column; the right column opens with a heading and a numbered list, then more text
    and a list. Its heading stands a line above the left column's first (ms spaces a heading but at a column's
    top)."""
    doc = MsDocument(rng)
    doc.title()
    doc.ms.append(".2C\n")
    doc.section(3)
    doc.section(2)
    doc.next_column()
    doc.section(0)
    doc.items(4)
    doc.para(3)
    doc.items(3, sentences=1)
    return doc


def ms_table_prose(rng):
    doc = MsDocument(rng)
    doc.title()
    rows = [("Term", "Description", "Remarks")] + [
        (doc.sentence(2)[:-1], paragraph(rng, rng.randint(2, 3), VOCABULARY), doc.sentence(rng.randint(5, 12)))
        for _ in range(6)]
    doc.table(("lw(1.1i)", "lw(3.1i)", "lw(1.6i)"), rows)
    return doc


def ms_table_keys(rng):
    """Keys and their values in a two-column table: short keys, values of a few words."""
    doc = MsDocument(rng)
    doc.title()
    rows = [("Key", "Value")] + [(doc.sentence(rng.randint(1, 2))[:-1] + ":", doc.sentence(rng.randint(2, 6))[:-1])
                                 for _ in range(24)]
    doc.table(("l", "l"), rows)
    return doc


MS_PAGES = (  # name, page (rng -> MsDocument); each through gropdf, the column pages through grops and ps2pdf too
    ("order_ms_twocol", ms_twocol, True),
    ("order_ms_twocol_lists", ms_twocol_lists, True),
    ("order_rows_prose_cells", ms_table_prose, False),
    ("order_rows_keys", ms_table_keys, False),
)


def groff(source, device, out):
    """groff -t -ms to device, written to out."""
    with open(out, "wb") as f:
        p = subprocess.run(["groff", "-t", "-ms", "-T" + device, source], stdout=f, stderr=subprocess.PIPE)
    if p.returncode != 0:
        raise RuntimeError("groff -T%s exited %d on %s" % (device, p.returncode, source))


def make_groff(tmp, out, rng):
    """gropdf_ NAME: groff's own PDF writer; groff_ NAME: PostScript from grops through ghostscript's ps2pdf."""
    for name, page, also_ps in MS_PAGES:
        doc = page(rng)
        src = write(os.path.join(tmp, name + ".ms"), doc.source())
        groff(src, "pdf", os.path.join(out, "gropdf_" + name + ".pdf"))
        write_source(out, "gropdf_" + name, doc.text)
        if also_ps:
            ps = os.path.join(tmp, name + ".ps")
            groff(src, "ps", ps)
            run(["ps2pdf", ps, os.path.join(out, "groff_" + name + ".pdf")])
            write_source(out, "groff_" + name, doc.text)


# ---- Impress: text boxes and tables on slides ------------------------------------------------------

# A slide page and an unframed text box, shared with order_pages_frames.py.
IMPRESS_PAGE_AND_BOX = (
    '<style:page-layout style:name="PM"><style:page-layout-properties fo:page-width="28cm" fo:page-height="15.75cm" '
    'fo:margin-top="0cm" fo:margin-bottom="0cm" fo:margin-left="0cm" fo:margin-right="0cm"/></style:page-layout>\n'
    '<style:style style:name="Box" style:family="graphic"><style:graphic-properties draw:stroke="none" '
    'draw:fill="none" draw:textarea-vertical-align="top" draw:auto-grow-height="false" fo:padding="0.1cm"/>'
    '</style:style>\n')

IMPRESS_STYLES = IMPRESS_PAGE_AND_BOX + (
    '<style:style style:name="Title" style:family="paragraph"><style:paragraph-properties fo:text-align="center"/>'
    '<style:text-properties fo:font-size="28pt" fo:font-weight="bold"/></style:style>\n'
    '<style:style style:name="Head" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.2cm"/>'
    '<style:text-properties fo:font-size="18pt" fo:font-weight="bold"/></style:style>\n'
    '<style:style style:name="Item" style:family="paragraph"><style:paragraph-properties fo:margin-bottom="0.15cm"/>'
    '<style:text-properties fo:font-size="15pt"/></style:style>\n'
    '<style:style style:name="Cell" style:family="paragraph"><style:text-properties fo:font-size="12pt"/>'
    '</style:style>\n'
    '<text:list-style style:name="Bullets"><text:list-level-style-bullet text:level="1" text:bullet-char="\u2022">'
    '<style:list-level-properties text:space-before="0cm" text:min-label-width="0.6cm"/>'
    '</text:list-level-style-bullet></text:list-style>\n')


class ImpressSlide:
    """One slide of a flat ODF presentation (28 by 15.75 cm) and the text it shows, built side by side."""

    def __init__(self, rng):
        self.rng, self.body, self.text = rng, [], []

    def sentence(self, n=None):
        return sentence(self.rng, n, VOCABULARY)

    def frame(self, x, y, width, height, content, style=' draw:style-name="Box"'):
        self.body.append('<draw:frame%s svg:x="%s" svg:y="%s" svg:width="%s" svg:height="%s">%s</draw:frame>\n'
                         % (style, x, y, width, height, content))

    def title(self):
        self.text.append(self.sentence(4)[:-1])
        self.frame("1cm", "0.8cm", "26cm", "2cm", '<draw:text-box><text:p text:style-name="Title">%s</text:p>'
                   '</draw:text-box>' % escape(self.text[-1]))

    def list_box(self, x, width, items):
        """A text box holding a heading and a bulleted list of items (a sentence or two each, wrapping)."""
        head = self.sentence(3)[:-1]
        entries = [" ".join(self.sentence(self.rng.randint(4, 9)) for _ in range(self.rng.randint(1, 2)))
                   for _ in range(items)]
        self.text += [head] + ["\u2022 " + e for e in entries]
        self.frame(x, "3.3cm", width, "11.5cm", '<draw:text-box><text:p text:style-name="Head">%s</text:p>'
                   '<text:list text:style-name="Bullets">%s</text:list></draw:text-box>' % (escape(head), "".join(
                       '<text:list-item><text:p text:style-name="Item">%s</text:p></text:list-item>' % escape(e)
                       for e in entries)))

    def table(self, rows):
        """A table of one column per cell of rows; its frame is low, so each row is as high as its text. It reads row
        by row."""
        cells = "".join("<table:table-row>%s</table:table-row>\n" % "".join(
            '<table:table-cell><text:p text:style-name="Cell">%s</text:p></table:table-cell>' % escape(c) for c in row)
            for row in rows)
        self.text += [" ".join(row) for row in rows]
        self.frame("1cm", "3.3cm", "26cm", "%.1fcm" % (0.8 * len(rows)), "<table:table>%s\n%s</table:table>"
                   % ("<table:table-column/>" * len(rows[0]), cells), "")

    def page(self, name):
        return ('<draw:page draw:name="%s" draw:master-page-name="Default">\n%s</draw:page>\n'
                % (name, "".join(self.body)))


def impress_document(slides):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.2" '
            'office:mimetype="application/vnd.oasis.opendocument.presentation">\n<office:automatic-styles>\n%s'
            '</office:automatic-styles>\n<office:master-styles><style:master-page style:name="Default" '
            'style:page-layout-name="PM"/></office:master-styles>\n<office:body><office:presentation>\n%s'
            '</office:presentation></office:body></office:document>\n'
            % (ODT_NS, IMPRESS_STYLES, "".join(s.page("s%d" % n) for n, s in enumerate(slides))))


def impress_two_boxes(rng):
    """A title over two text boxes side by side, each a heading and a bulleted list; it reads box by box."""
    slide = ImpressSlide(rng)
    slide.title()
    slide.list_box("1cm", "12.6cm", 4)
    slide.list_box("14.4cm", "12.6cm", 4)
    return slide


def impress_table(rng):
    """A title over a table of three columns: a term, a sentence or two that wrap, a short remark."""
    slide = ImpressSlide(rng)
    slide.title()
    rows = [("Term", "Description", "Remarks")] + [
        (slide.sentence(2)[:-1], " ".join(slide.sentence(rng.randint(5, 10)) for _ in range(rng.randint(1, 2))),
         slide.sentence(rng.randint(2, 5))) for _ in range(6)]
    slide.table(rows)
    return slide


IMPRESS_PAGES = (  # name, page (rng -> ImpressSlide)
    ("lo_impress_order_two_boxes", impress_two_boxes),
    ("lo_impress_order_rows_table", impress_table),
)


def make_impress(tmp, out, rng):
    """Each slide a one-page presentation, converted by LibreOffice Impress (without it soffice would print the
    XML as text)."""
    if not os.path.exists("/usr/lib/libreoffice/program/libsdlo.so"):
        raise RuntimeError("LibreOffice Impress is not installed")
    made = [(name, page(rng)) for name, page in IMPRESS_PAGES]
    soffice(tmp, out, [write(os.path.join(tmp, name + ".fodp"), impress_document([slide])) for name, slide in made],
            "profile")
    for name, slide in made:
        write_source(out, name, slide.text)
