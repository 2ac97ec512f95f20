"""Reading-order pages with numbers and notes in the margins: a critical edition, margin notes in German, line
numbers beside two columns, a framed listing.

Like order_pages.py, each page is one or two pages with its words in reading order in NAME.source.txt;
bench/pdf/producers.py makes them (--only order_):

  order_margins_tex  pdfTeX: a critical edition (reledmac) of justified paragraphs in a narrow block, a line number
               in the left margin every fifth line, words hyphenated at line ends; German justified paragraphs
               (babel ngerman hyphenation) with 8 pt margin notes beside them; a two-column article with a line
               number left of every line of both columns (lineno), the right column's numbers in the gutter; a
               listing with line numbers outside its frame (listings, frame=single); code documentation (ltxdoc)
               whose macro names stand in the left margin beside the description or the numbered code that
               defines them

Line numbers in the margin of prose are left out of the source: the lines they count are the typesetter's, not
the document's, so their place in the text is not known here (a reader that keeps them loses precision, one that
joins a number to a word loses the word). A listing's numbers are the document's (one a line) and read with their
line. A margin note reads with its paragraph, before or after it: the source sets it after the paragraph's first
word (its top level with the first line), which fixes its paragraph but not its side. A macro's name in the margin
of code documentation reads just before the line it stands beside (its description's first line, or its first code
line when it has no description).
"""

from order_pages import VOCABULARY, code_lines
from page_sources import TexColumns, TEX_COLUMNS_PREAMBLE, either, pdflatex_pages, tex_escape

LATIN_MODERN = TEX_COLUMNS_PREAMBLE % "\\usepackage{lmodern}"

# Long words, many of them compounds, so that a narrow justified line often ends in a hyphen.
GERMAN = """
Abendgesellschaft Ackerbau Ahornblatt Altstadtgasse Amtsgericht Anlegestelle Apfelbaum Arbeitszimmer Aufzeichnung
Ausflugsdampfer Bahnhofsvorplatz Bauernhof Baumwollspinnerei Bergwerk Bibliothek Bienenkorb Blumenwiese Bodensee
Brückenpfeiler Buchdruckerei Burggraben Dachboden Dampfmaschine Donauufer Dorfbrunnen Eichenwald Eisenbahnbrücke
Erntedankfest Fachwerkhaus Fahrradweg Feldweg Fensterladen Feuerwehr Fischerboot Flussmündung Forsthaus
Friedhofsmauer Frühlingsmorgen Gartenzaun Gasthaus Gebirgsbach Gemeinderat Glockenturm Goldschmied Grenzstein
Großmutter Hafenkneipe Handwerker Hauptstraße Heuernte Hochzeitskutsche Holzfäller Hühnerstall Jahrmarkt
Jägerhütte Kaffeemühle Kaufmannsladen Kirchturmuhr Klostergarten Kohlenhändler Kornspeicher Kräutergarten
Küchentisch
Landstraße Laternenanzünder Lebkuchen Leuchtturm Mühlrad Marktplatz Milchkanne Mondschein Nachtwächter
Obstgarten Pfarrhaus Postkutsche Rathausplatz Regenschirm Ritterburg Salzbergwerk Schafherde Schiffsglocke
Schlossgarten Schmiedefeuer Schneeflocke Schornsteinfeger Schreibstube Seeufer Sonnenuntergang Spinnrad
Stadtmauer Steinbruch Strohhut Taubenschlag Tintenfass Torbogen Uhrmacher Vogelnest Wasserfall Weinberg
Werkstatt Wetterfahne Wiesenblume Windmühle Winterabend Zimmermann Zugbrücke alt aber auch bei dem der die und
ein eine langsam leise müde schön über unter vor weit wieder zwischen
""".split()


def critical_edition(rng):
    """reledmac: a title over numbered paragraphs (pstart ... pend) in a 9.5 cm block, justified, every fifth line
    numbered in the left margin."""
    doc = TexColumns(rng, VOCABULARY)
    head = doc.title_block(False)
    doc.tex.append("\\beginnumbering\n")
    for _ in range(6):
        p = doc.paragraph(rng.randint(3, 5))
        doc.tex.append("\\pstart\n%s\n\\pend\n" % tex_escape(p))
        doc.text.append(p)
    doc.tex.append("\\endnumbering\n")
    preamble = LATIN_MODERN + ("\\usepackage[a4paper,textwidth=9.5cm,top=2.5cm]{geometry}\\usepackage{reledmac}\n"
                               "\\firstlinenum{5}\\linenumincrement{5}\n")
    return "10pt", preamble, head + "".join(doc.tex), doc.text


def german_margin_notes(rng):
    """German justified paragraphs in a 10 cm block, hyphenated by babel's ngerman patterns; most of them carry a
    note in the right margin (8 pt, ragged right) given after the paragraph's first word."""
    doc = TexColumns(rng, GERMAN)
    head = doc.title_block(False)
    for n in range(6):
        p = doc.paragraph(rng.randint(3, 4))
        if n % 3 == 2:
            doc.tex.append(tex_escape(p) + "\n\n")
            doc.text.append(p)
            continue
        first, rest = p.split(" ", 1)
        note = doc.sentence(rng.randint(5, 9))
        doc.tex.append("%s\\marginpar{\\fontsize{8}{9.5}\\selectfont\\raggedright %s} %s\n\n"
                       % (tex_escape(first), tex_escape(note), tex_escape(rest)))
        doc.text.append(either(note, p))
    preamble = LATIN_MODERN + ("\\usepackage[ngerman]{babel}\\usepackage[a4paper,top=2.5cm,textwidth=10cm,left=3cm,"
                               "marginparwidth=3.8cm,marginparsep=0.5cm]{geometry}\n\\emergencystretch=2em\n")
    return "10pt", preamble, head + "".join(doc.tex), doc.text


def lineno_two_columns(rng):
    """A two-column article under its title, every line of both columns numbered at its left (lineno's default):
    the left column's numbers in the margin, the right column's in the gutter."""
    doc = TexColumns(rng, VOCABULARY)
    head = "\\twocolumn[%s]\n" % doc.title_block(False)
    for n in (3, 2, 3):
        doc.section(n)
    return "10pt,twocolumn", LATIN_MODERN + "\\usepackage{lineno}\\linenumbers\n", head + "".join(doc.tex), doc.text


def framed_listing(side):
    """Prose, a listing of 36 lines in a frame (frame=single) with 6 pt line numbers outside it on `side` ("left" or
    "right", where each is drawn just before its line's code), prose. Each listing line reads with its number: before
    the code on the left, at the line's end on the right."""
    def page(rng):
        doc = TexColumns(rng, VOCABULARY)
        head = doc.title_block(False)
        doc.para(3)
        lines = ["%s # %s" % pair for pair in code_lines(rng, 36)]
        if side == "left":
            doc.text += ["%d %s" % (n + 1, line.strip()) for n, line in enumerate(lines)]
        else:
            doc.text += ["%s %d" % (line.strip(), n + 1) for n, line in enumerate(lines)]
        doc.para(2)
        margins = "x{0}margin=1.2em,framex{0}margin=0.3em".format(side)
        preamble = LATIN_MODERN + ("\\usepackage[a4paper,margin=2.5cm]{geometry}\\usepackage{listings}\n"
                                   "\\lstset{numbers=%s,numberstyle=\\fontsize{6}{7}\\selectfont,frame=single,"
                                   "basicstyle=\\fontsize{9}{10.5}\\selectfont\\ttfamily,numbersep=8pt,columns=fixed,"
                                   "%s}\n" % (side, margins))
        body = head + doc.tex[0] + "\\begin{lstlisting}\n%s\n\\end{lstlisting}\n" % "\n".join(lines) + doc.tex[1]
        return "10pt", preamble, body, doc.text
    return page


def margin_names(rng):
    """Code documentation (ltxdoc, numbered code lines): running text, then macros one after the other. Each macro
    environment names one to seven macros, stacked in the left margin (8 pt typewriter, 12 pt apart) from the top of
    its description (one sentence, missing for every fourth) down past the code lines under it, one \\newif a name
    (numbered, 11 pt apart): the stacks of one environment after the other run on down the margin as one column.
    The names read where the document gives them, before their description and code; running text at the end."""
    doc = TexColumns(rng, VOCABULARY)
    doc.para(3)
    names = rng.sample([w for w in VOCABULARY if w.isalpha() and w.islower()], 30)
    number = 0
    for k, size in enumerate((3, 1, 6, 2, 7, 4, 1, 5)):
        group, names = names[:size], names[size:]
        doc.tex.append("".join("\\begin{macro}{\\%s}\n" % name for name in group))
        doc.text += ["\\" + name for name in group]
        if k % 4 != 3:
            doc.para(1)
        code = ["\\newif\\if%s" % name for name in group]
        doc.tex.append("\\begin{macrocode}\n%s\n%%    \\end{macrocode}\n" % "\n".join(code))
        doc.tex.append("\\end{macro}\n" * size)
        for line in code:
            number += 1
            doc.text.append("%d %s" % (number, line))
    doc.para(2)
    return "10pt", "\\CodelineNumbered\n", "".join(doc.tex), doc.text


TEX_PAGES = (  # name, page (rng -> class options, preamble, body, source), TeX files it needs, class, runs
    ("reledmac_order_line_numbers", critical_edition, ["reledmac.sty"], "article", 1),
    ("pdftex_order_margin_notes_german", german_margin_notes, ["ngerman.ldf", "hyph-de-1996.tex"], "article", 1),
    ("lineno_order_twocol", lineno_two_columns, ["lineno.sty"], "article", 1),
    ("pdftex_order_listing_framed", framed_listing("left"), ["listings.sty"], "article", 1),
    ("pdftex_order_margin_names", margin_names, ["ltxdoc.cls"], "ltxdoc", 1),
    ("pdftex_order_listing_framed_right", framed_listing("right"), ["listings.sty"], "article", 1),
)


def make_tex(tmp, out, rng):
    pdflatex_pages(tmp, out, rng, TEX_PAGES)
