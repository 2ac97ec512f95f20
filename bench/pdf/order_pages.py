"""Reading-order pages of the PDF oracle's corpus: columns, lists, floats and rows as real producers draw them.

Each page is small (one or two pages) and keeps its words, in reading order, in NAME.source.txt
(bench/pdf/producers.py writes them with the rest of the corpus; --only order_ makes these alone):

  order_tex    pdfTeX: twocolumn articles (full-width abstract, a figure over both columns, lists,
               footnotes, a bibliography; ragged right; 8 pt with a 6 pt gutter), multicol in 2, 3
               and 4 columns at the default width and a page switching between 1, 2 and 3 columns,
               a right column of lists, a framed figure in mid column, headings level across both
               columns; rows: tabular without rules (short cells, prose cells), dot leaders,
               a label and value form, code with comments at a tab stop
  order_lo     Writer: sections in 2 and 3 columns with a short last page, unequal columns, a header
               and a footer; rows: tables without borders, a tab-stop price list, dot leaders to
               right-aligned numbers, a label and value form, code with comments at a tab stop
  order_drawn  reportlab canvas: two columns drawn line by line in column order (the control), drawn
               straight across both columns row by row, and drawn glyph by glyph in shuffled order;
               their source is the column-by-column reading

A column page reads column by column; a row page reads row by row (label then value, item then
quantity then price). The words come from a vocabulary wide enough that a wrong order shows.
"""

from page_sources import (TEX_COLUMNS_PREAMBLE, TexColumns, pdflatex_columns, tex_escape)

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


def tex_rows(rng, header, rows, spec):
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
    body, text = tex_rows(rng, ("Name", "Kind", "Count", "Weight", "Colour"), rows, "lllrl")
    return "11pt", LATIN_MODERN, head + "\\begin{center}\n%s\\end{center}\n" % body, doc.text + text


def tex_table_prose(rng):
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    rows = [(doc.sentence(2)[:-1], doc.paragraph(rng.randint(2, 3)), doc.sentence(rng.randint(4, 12)))
            for _ in range(5)]
    body, text = tex_rows(rng, ("Term", "Description", "Remarks"), rows, "p{2.6cm}p{6.2cm}p{3.6cm}")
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
        va, vb = " ".join(doc.sentence(2)[:-1].split()), "%d %s" % (rng.randint(1, 99), rng.choice(VOCABULARY))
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
    verbatim = "".join("%-30s# %s\n" % pair for pair in lines)
    doc.text += ["%s # %s" % pair for pair in lines]
    return "10pt", LATIN_MODERN, head + "{\\footnotesize\\begin{verbatim}\n%s\\end{verbatim}}\n" % verbatim, doc.text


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
)


def make_tex(tmp, out, rng):
    for name, page, document_class in TEX_PAGES:
        options, preamble, body, text = page(rng)
        pdflatex_columns(tmp, out, name, options, preamble, body, text, document_class)
