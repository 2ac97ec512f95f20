"""What the corpus producers share: random text, running the converters, TeX escaping, flat ODF pieces."""

import os
import shutil
import subprocess

import corpus

LATIN_EXTRA = ("office affine difficult fluffy efficient waffle café naïve Zürich façade "
               "œuvre Ærø smörgåsbord déjà coöperate résumé").split()


def sentence(rng, n=None, vocabulary=None):
    """n words (6 to 16 when not given) drawn from vocabulary, or mostly corpus.WORDS, capitalised, with a full stop."""
    n = n or rng.randint(6, 16)
    if vocabulary is None:
        words = [rng.choice(corpus.WORDS if rng.random() < 0.8 else LATIN_EXTRA) for _ in range(n)]
    else:
        words = [rng.choice(vocabulary) for _ in range(n)]
    s = " ".join(words)
    return s[0].upper() + s[1:] + "."


def paragraph(rng, k=None, vocabulary=None):
    return " ".join(sentence(rng, vocabulary=vocabulary) for _ in range(k or rng.randint(3, 6)))


def reference(rng, vocabulary=None):
    """A bibliography entry's parts: one to three authors (initial and name), a title sentence, a venue, a year."""
    authors = " and ".join("%s. %s" % (chr(65 + rng.randrange(26)), sentence(rng, 1, vocabulary)[:-1])
                           for _ in range(rng.randint(1, 3)))
    return authors, sentence(rng, 7, vocabulary), sentence(rng, 3, vocabulary)[:-1], rng.randint(1970, 2024)


def run(cmd, cwd=None, env=None, timeout=600):
    p = subprocess.run(cmd, cwd=cwd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                       stdin=subprocess.DEVNULL, timeout=timeout)
    if p.returncode != 0:
        tail = p.stdout.decode("utf-8", "replace").strip().splitlines()[-5:]
        raise RuntimeError("%s exited %d: %s" % (cmd[0], p.returncode, " | ".join(tail)))


def write(path, text, encoding="utf-8"):
    with open(path, "w", encoding=encoding, errors="ignore") as f:
        f.write(text)
    return path


def write_source(out, name, pieces):
    """NAME.source.txt beside the PDF: the text the file shows, in reading order (the oracle's reference)."""
    write(os.path.join(out, name + ".source.txt"), "\n\n".join(pieces) + "\n")


def either(first, second):
    """A piece of a source text made of two pieces the document sets together without fixing which reads first (a
    margin note beside its paragraph); the oracle takes them either way round."""
    return "<<either\n%s\n||\n%s\n>>" % (first, second)


def copy_source(out, name, copy):
    src = os.path.join(out, name + ".source.txt")
    if os.path.exists(src):
        shutil.copy(src, os.path.join(out, copy + ".source.txt"))


def chromium_binary():
    for name in ("chromium", "chromium-browser", "google-chrome"):
        if shutil.which(name):
            return name
    return None


def chromium_print(tmp, html, pdf):
    """chromium's print of the HTML file html to pdf, without header and footer, with a profile of its own in tmp and
    nothing fetched in the background."""
    binary = chromium_binary()
    if binary is None:
        raise RuntimeError("chromium is not installed")
    run([binary, "--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
         "--disable-background-networking", "--disable-component-update", "--disable-sync", "--no-first-run",
         "--user-data-dir=" + os.path.join(tmp, "chromium"), "--print-to-pdf=" + pdf, "file://" + html])


def chromium_print_pages(tmp, out, rng, pages):
    """Each (name, page) of pages printed by chromium to out/NAME.pdf, with its source text: page(rng) gives the
    HTML and the text."""
    for name, page in pages:
        html, text = page(rng)
        chromium_print(tmp, write(os.path.join(tmp, name + ".html"), html), os.path.join(out, name + ".pdf"))
        write_source(out, name, text)


def missing_tex_files(names):
    """The TeX files (classes, packages) among names that kpsewhich does not find."""
    return [n for n in names if subprocess.run(["kpsewhich", n], stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL).returncode != 0]


def pdflatex_pages(tmp, out, rng, pages):
    """Each page of pages, (name, page function, TeX files it needs, document class, runs), through pdflatex; a page
    whose files are missing is skipped with a line saying so. The page function takes rng and returns class options,
    preamble, body and source."""
    for name, page, needs, document_class, runs in pages:
        options, preamble, body, text = page(rng)
        missing = missing_tex_files(needs)
        if missing:
            print("skip %s: missing %s" % (name, " ".join(missing)))
            continue
        pdflatex_columns(tmp, out, name, options, preamble, body, text, document_class, runs)


def has_module(name):
    return subprocess.run(["/usr/bin/python3", "-c", "import " + name], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def tex_escape(s):
    return s.replace("\\", "\\textbackslash{}").replace("&", "\\&").replace("%", "\\%").replace("#", "\\#")


ODT_NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
          'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
          'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
          'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
          'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
          'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
          'xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" '
          'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"')


def soffice(tmp, out, sources, profile, env=None):
    run(["soffice", "--headless", "-env:UserInstallation=file://" + os.path.join(tmp, profile),
         "--convert-to", "pdf", "--outdir", out] + sources, env=env)


def writer_columns_doc(styles, body, master=""):
    """A flat ODF text document: automatic styles, then master styles (page layouts with header and footer), then body."""
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<office:document %s office:version="1.2" '
            'office:mimetype="application/vnd.oasis.opendocument.text">\n<office:automatic-styles>\n%s'
            '</office:automatic-styles>\n%s<office:body><office:text>\n%s</office:text></office:body>'
            '</office:document>\n' % (ODT_NS, styles, master, body))


def writer_section_style(name, count, gap):
    return ('<style:style style:name="%s" style:family="section"><style:section-properties>'
            '<style:columns fo:column-count="%d" fo:column-gap="%s"/></style:section-properties>'
            '</style:style>\n' % (name, count, gap))


def writer_paragraph_style(name, size, align="justify", bold=False):
    return ('<style:style style:name="%s" style:family="paragraph"><style:paragraph-properties '
            'fo:text-align="%s" fo:margin-bottom="0.15cm"/><style:text-properties fo:font-size="%s"%s/>'
            '</style:style>\n' % (name, align, size, ' fo:font-weight="bold"' if bold else ""))


class TexColumns:
    """A LaTeX body and the text it shows, built side by side; words from vocabulary, else mostly corpus.WORDS."""

    def __init__(self, rng, vocabulary=None):
        self.rng, self.tex, self.text, self.sections = rng, [], [], 0
        self.vocabulary, self.figures, self.notes = vocabulary, 0, 0

    def sentence(self, n=None):
        return sentence(self.rng, n, self.vocabulary)

    def paragraph(self, k=None):
        return paragraph(self.rng, k, self.vocabulary)

    def para(self, sentences=None):
        p = self.paragraph(sentences)
        self.tex.append(tex_escape(p) + "\n\n")
        self.text.append(p)

    def para_with_note(self):
        """A paragraph ending in a footnote mark; returns the note as it shows at the foot of its column."""
        p, note = self.paragraph(), self.sentence()
        self.notes += 1
        self.tex.append("%s\\footnote{%s}\n\n" % (tex_escape(p), tex_escape(note)))
        self.text.append("%s%d" % (p, self.notes))
        return "%d %s" % (self.notes, note)

    def section(self, paras):
        self.sections += 1
        title = self.sentence(3)[:-1]
        self.tex.append("\\section{%s}\n" % tex_escape(title))
        self.text.append("%d %s" % (self.sections, title))
        for _ in range(paras):
            self.para()

    def items(self, count, numbered=False, sentences=2):
        """An itemize (bullets) or enumerate list whose items wrap under a hanging indent."""
        env = "enumerate" if numbered else "itemize"
        self.tex.append("\\begin{%s}\n" % env)
        for n in range(count):
            item = " ".join(self.sentence() for _ in range(sentences))
            self.tex.append("\\item %s\n" % tex_escape(item))
            self.text.append("%s %s" % ("%d." % (n + 1) if numbered else "\u2022", item))
        self.tex.append("\\end{%s}\n" % env)

    def box_figure(self, env, placement, height):
        """A drawn frame and its caption; returns the caption's text, for the caller to place where the float shows."""
        self.figures += 1
        caption = self.sentence(10)
        self.tex.append("\\begin{%s}[%s]\\centering\\framebox[0.9\\linewidth]{\\rule{0pt}{%s}}\n\\caption{%s}"
                        "\\end{%s}\n" % (env, placement, height, tex_escape(caption), env))
        return "Figure %d: %s" % (self.figures, caption)

    def bibliography(self, count, widest="9"):
        """A thebibliography of count entries whose labels are as wide as [widest]."""
        self.tex.append("\\begin{thebibliography}{%s}\n" % widest)
        self.text.append("References")
        for n in range(count):
            authors, title, venue, year = reference(self.rng, self.vocabulary)
            entry = "%s. %s \\emph{%s}, %d." % (tex_escape(authors), tex_escape(title), tex_escape(venue), year)
            self.tex.append("\\bibitem{r%d} %s\n" % (n, entry))
            self.text.append("[%d] %s. %s %s, %d." % (n + 1, authors, title, venue, year))
        self.tex.append("\\end{thebibliography}\n")

    def table_float(self):
        # A figure over both columns: a small table and its caption.
        rows = [(self.rng.choice(corpus.WORDS), self.rng.randint(1, 999), self.rng.randint(0, 9999))
                for _ in range(4)]
        caption = self.sentence(12)
        self.tex.append("\\begin{figure*}[t]\\centering\\begin{tabular}{lrr}\n%s\\end{tabular}\n"
                        "\\caption{%s}\\end{figure*}\n"
                        % ("".join("%s & %d & %d \\\\\n" % r for r in rows), tex_escape(caption)))
        return ["%s %d %d" % r for r in rows] + ["Figure 1: " + caption]

    def title_block(self, abstract):
        title = self.sentence(5)[:-1]
        self.text.append(title)
        block = "{\\centering\\LARGE %s\\par}\\vspace{1em}\n" % tex_escape(title)
        if abstract:
            text = self.paragraph(4)
            self.text.append("Abstract " + text)
            block += ("\\begin{center}\\begin{minipage}{0.8\\textwidth}\\small\\textbf{Abstract} %s"
                      "\\end{minipage}\\end{center}\\vspace{1em}\n" % tex_escape(text))
        return block


TEX_COLUMNS_PREAMBLE = "\\usepackage[utf8]{inputenc}\\usepackage[T1]{fontenc}%s\\pagestyle{empty}\n"


def pdflatex_columns(tmp, out, name, options, preamble, body, source, document_class="article", runs=1):
    """pdflatex runs times on the document (a second run for what the first writes to the .aux file)."""
    src = write(os.path.join(tmp, name + ".tex"), "\\documentclass[%s]{%s}\n%s\\begin{document}\n%s"
                "\\end{document}\n" % (options, document_class, preamble, body))
    for _ in range(runs):
        run(["pdflatex", "-interaction=batchmode", "-halt-on-error", src], cwd=tmp)
    shutil.copy(os.path.join(tmp, name + ".pdf"), os.path.join(out, name + ".pdf"))
    write_source(out, name, source)
