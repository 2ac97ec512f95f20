#!/usr/bin/env python3
"""Quality oracle of the PDF reader: our text against pdftotext and mutool.

  bench/pdf/oracle.py [--lib LIB] [--host HOST] FILE|DIR...
  bench/pdf/oracle.py --make-corpus DIR [--only WORD[,WORD]]

--make-corpus writes the corpus of bench/pdf/producers.py (its reportlab
and PIL steps run under /usr/bin/python3): PDFs from pdfTeX, LuaTeX,
LibreOffice Writer/Calc/Impress (also with no CJK font), groff and enscript
through ghostscript, ghostscript pdfwrite, cairo (rsvg-convert, pango-view),
reportlab, chromium, wkhtmltopdf, img2pdf/tiff2pdf scans and qpdf rewrites, with Latin,
CJK, right-to-left and vertical text, and multi-column pages (LaTeX
twocolumn and multicol, Writer sections and a newsletter); absent
producers are skipped. The R manuals (r-doc-pdf, /usr/share/R/doc/manual)
are the other usual input.

Each file is converted by vostrel-host, `pdftotext FILE -` and
`mutool draw -F txt FILE`; pages are split (our page markers, the peers'
form feeds) and normalised alike (NFKC; U+FFFD, soft hyphens, the
invisible direction marks pdftotext puts around right-to-left runs, the C0
and C1 control characters other than white space, and runs of three or more
leader dots dropped; line-end hyphens between letters joined; letter
ligatures that our reader spells out, such as U+0153 as "oe", spelt out on
both sides). Tokens are
runs of word characters, single punctuation marks, and each CJK ideograph,
kana or hangul syllable. Per page, the multiset of our tokens is matched
against a peer's; the sums give precision, recall and F1 per file and peer.
Beside it an order-aware F1 counts the words of a longest common
subsequence per page (difflib's matching blocks, which find a common
subsequence close to the longest one). The worst 20 pages against the
better peer are listed with a word diff. Goal: per file, F1 >= 0.98
against the better peer.

Word order (column "order"): of the words both texts hold, the share that
comes in the reference's order, the length of their longest common
subsequence over the size of their multiset intersection (word_order.py:
exact, bit-parallel, cut into bounded slices on long texts). Only words
count, not punctuation marks. 1.0 is the reference's order; two columns
read across, line by line, score about 0.55. Against a peer it is summed
over the pages. A file the corpus made keeps the text its producer wrote
beside it as NAME.source.txt (words in reading order, no pages); when it is
there, the file is also scored against it as one text (line "source":
precision, recall, F1 and order). The source text goes through the same
normalisation and tokens as ours and the peers'. Where the document fixes
only that two pieces stand together, not which comes first (a margin note
beside its paragraph), the source writes them as a pair, each piece on its
own lines between a line "<<either", a line "||" and a line ">>"; the
order is then taken against whichever way round each pair serves the reader
best (pair by pair, each tried both ways once in the text's order).

The closing summary gives, per file, F1 against the better peer, the order
against the source (else against mutool) and F1 against the source.
`--compare BEFORE AFTER` reads two saved oracle outputs and lists the files
whose scores moved by more than --moved (0.002).

`--sources DIR|FILE... [--only WORD[,WORD]]` prints a markdown table of the
files that have a source text (those whose name holds a WORD): per page its
source's word count, then order and F1 against the source for ours,
mutool and pdftotext, and their means; e.g. the reading-order pages:
  bench/pdf/oracle.py --sources CORPUS_DIR --only order_
"""

import argparse
import collections
import difflib
import os
import re
import subprocess
import sys
import unicodedata

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import word_order  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MARKER = re.compile(r"----------Page(\d+)----------\n")
CJK = (r"\u3040-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uf900-\ufaff\uac00-\ud7af\u1100-\u11ff"
       r"\U00020000-\U0002fa1f")
TOKEN = re.compile(r"[%s]|[^\W%s]+|[^\w\s]" % (CJK, CJK))
# Ligature letters NFKC keeps but our reader writes as their letters (the fi-style
# presentation forms NFKC already splits).
LIGATURES = str.maketrans({"\u0152": "OE", "\u0153": "oe", "\ua732": "AA", "\ua733": "aa", "\ua734": "AO",
                           "\ua735": "ao", "\ua736": "AU", "\ua737": "au", "\ua73c": "AY", "\ua73d": "ay",
                           "\ua74e": "OO", "\ua74f": "oo", "\ua728": "TZ", "\ua729": "tz", "\u1d6b": "ue",
                           "\ua760": "VY", "\ua761": "vy", "\U0001f670": "et"})
DIRECTION_MARKS = re.compile("[\u200e\u200f\u202a-\u202e\u2066-\u2069]")
# C0 and C1 control characters and DEL, but not the white space among them (tab, line ends, form feed).
CONTROLS = re.compile("[\x00-\x08\x0e-\x1f\x7f-\x9f]")
# Leader dots (three or more, spaced or not): how many a line holds hangs on its width.
LEADER_DOTS = re.compile(r"\.(?:[ \t]*\.){2,}")
HYPHEN_BREAK = re.compile(r"(?<=[^\W\d_])-[ \t]*\n[ \t]*(?=[^\W\d_])")
PUNCTUATION = re.compile(r"[^\w\s]")
SUMMARY = "summary (F1 against the better peer; order against the source, else mutool; F1 against the source):"
SUMMARY_LINE = re.compile(r"^(\S+)\s+(\S+)\s+(\S+)\s+(\S+)\s+(\S+)$")
SCORES = ("F1", "order", "srcF1")


def run(cmd, timeout=600):
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
    return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode("utf-8", "replace")


def ours(path, args):
    try:
        rc, out, err = run([args.host, "--lib", args.lib, path])
    except OSError as e:
        return None, str(e)
    if rc != 0:
        return None, err.strip()
    parts = MARKER.split(out)
    # parts: [before, n1, text1, n2, text2, ...]
    return [parts[i + 1] for i in range(1, len(parts) - 1, 2)], ""


def peer(cmd):
    rc, out, err = run(cmd)
    if rc != 0:
        return None
    pages = out.split("\f")
    if pages and not pages[-1].strip():
        pages.pop()
    return pages


def normalise(text):
    text = unicodedata.normalize("NFKC", text)
    text = text.replace("\ufffd", "").replace("\u00ad", "").translate(LIGATURES)
    text = CONTROLS.sub("", DIRECTION_MARKS.sub("", text))
    text = LEADER_DOTS.sub(" ", text)
    return HYPHEN_BREAK.sub("", text)


def tokens(text):
    return TOKEN.findall(normalise(text))


def words(toks):
    return [t for t in toks if not PUNCTUATION.fullmatch(t)]


def source_text(path):
    """The text the corpus producer wrote for PATH, or None."""
    src = os.path.splitext(path)[0] + ".source.txt"
    if not os.path.exists(src):
        return None
    with open(src, encoding="utf-8", errors="replace") as f:
        return f.read()


EITHER_OPEN, EITHER_SPLIT, EITHER_CLOSE = "<<either", "||", ">>"


def source_parts(source):
    """The source as parts in the order written: a text stands where it is; a pair (a, b) reads a then b or b then
    a. A pair left unclosed is text as written."""
    parts, current, pair, raw = [], [], None, []
    for line in source.split("\n"):
        mark = line.strip()
        if pair is not None:
            raw.append(line)
        if mark == EITHER_OPEN and pair is None:
            parts.append("\n".join(current))
            pair, current, raw = [], [], [line]
        elif mark == EITHER_SPLIT and pair == []:
            pair, current = ["\n".join(current)], []
        elif mark == EITHER_CLOSE and pair is not None and len(pair) == 1:
            parts.append((pair[0], "\n".join(current)))
            pair, current = None, []
        else:
            current.append(line)
    parts.append("\n".join(raw if pair is not None else current))
    return parts


def source_tokens(parts, flipped=()):
    """The tokens of the source's parts, each pair whose index is in flipped the other way round."""
    out, k = [], 0
    for part in parts:
        if isinstance(part, tuple):
            first, second = (part[1], part[0]) if k in flipped else part
            out += tokens(first) + tokens(second)
            k += 1
        else:
            out += tokens(part)
    return out


def f1(p, r):
    return 0.0 if p + r == 0 else 2 * p * r / (p + r)


class Score:
    def __init__(self):
        self.match = self.ours = self.theirs = self.ordered = 0
        self.in_order = self.shared = 0

    def add(self, a, b, blocks=True):
        ca, cb = collections.Counter(a), collections.Counter(b)
        self.match += sum((ca & cb).values())
        self.ours += len(a)
        self.theirs += len(b)
        if blocks:
            sm = difflib.SequenceMatcher(None, a, b, autojunk=False)
            self.ordered += sum(m.size for m in sm.get_matching_blocks())
        o, n = word_order.in_order(words(a), words(b))
        self.in_order += o
        self.shared += n

    def order(self):
        return self.in_order / self.shared if self.shared else None

    def prf(self, matched=None):
        m = self.match if matched is None else matched
        p = m / self.ours if self.ours else (1.0 if not self.theirs else 0.0)
        r = m / self.theirs if self.theirs else (1.0 if not self.ours else 0.0)
        return p, r, f1(p, r)


def page_f1(a, b):
    ca, cb = collections.Counter(a), collections.Counter(b)
    m = sum((ca & cb).values())
    p = m / len(a) if a else (1.0 if not b else 0.0)
    r = m / len(b) if b else (1.0 if not a else 0.0)
    return f1(p, r)


def word_diff(a, b, limit=12):
    ca, cb = collections.Counter(a), collections.Counter(b)
    extra = list((ca - cb).elements())[:limit]
    missing = list((cb - ca).elements())[:limit]
    return "+ours %s\n      -ours %s" % (" ".join(extra), " ".join(missing))


def files(args):
    for p in args.paths:
        if os.path.isdir(p):
            for dirpath, _, names in os.walk(p):
                for n in sorted(names):
                    if n.lower().endswith(".pdf"):
                        yield os.path.join(dirpath, n)
        else:
            yield p


def fmt(x):
    return "-" if x is None else "%.4f" % x


def peer_commands(path):
    return (("pdftotext", ["pdftotext", "-enc", "UTF-8", path, "-"]),
            ("mutool", ["mutool", "draw", "-q", "-F", "txt", path]))


def against_source(pages, source):
    """The Score of a reader's pages of tokens against the source text, read as one text, each of the source's pairs
    turned the way that keeps more of the reader's words in order."""
    ours = [t for page in pages for t in page]
    parts = source_parts(source)
    flipped = set()
    best = word_order.in_order(words(ours), words(source_tokens(parts)))[0]
    for k in range(sum(isinstance(p, tuple) for p in parts)):
        ordered = word_order.in_order(words(ours), words(source_tokens(parts, flipped | {k})))[0]
        if ordered > best:
            best = ordered
            flipped.add(k)
    s = Score()
    s.add(ours, source_tokens(parts, flipped), blocks=False)
    return s


def source_table(args):
    """A markdown table: per file with a source text, order and F1 against it for us and each peer."""
    readers = ("ours", "mutool", "pdftotext")
    print("| page | words | %s | %s |" % (" | ".join("order %s" % r for r in readers),
                                           " | ".join("F1 %s" % r for r in readers)))
    print("|---|---:|%s" % ("---:|" * 2 * len(readers)))
    scored = {r: [] for r in readers}  # (order, F1) of each file a reader read
    only = args.only.split(",") if args.only else None
    for path in files(argparse.Namespace(paths=args.sources)):
        source, base = source_text(path), os.path.splitext(os.path.basename(path))[0]
        if source is None or only and not any(w in base for w in only):
            continue
        texts = {name: peer(cmd) for name, cmd in peer_commands(path)}
        texts["ours"] = ours(path, args)[0]
        row = {}
        for r in readers:
            row[r] = (None, None)
            if texts[r] is not None:
                s = against_source([tokens(t) for t in texts[r]], source)
                row[r] = (s.order(), s.prf()[2])
                scored[r].append(row[r])
        count = len(words(source_tokens(source_parts(source))))
        print("| %s | %d | %s | %s |" % (base, count, " | ".join(fmt(row[r][0]) for r in readers),
                                         " | ".join(fmt(row[r][1]) for r in readers)))

    def mean(r, k):
        values = [x[k] for x in scored[r] if x[k] is not None]
        return sum(values) / len(values) if values else None
    print("| mean | | %s | %s |" % (" | ".join(fmt(mean(r, 0)) for r in readers),
                                     " | ".join(fmt(mean(r, 1)) for r in readers)))
    return 0


def read_summary(path):
    """{file: (F1, order, source F1)} from a saved oracle output; None for a score not given."""
    rows, inside = {}, False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith(SUMMARY):
                inside = True
                continue
            m = SUMMARY_LINE.match(line.strip()) if inside else None
            if m and m.group(1) != "file":
                rows[m.group(1)] = tuple(None if v == "-" else float(v) for v in m.group(2, 3, 5))
            elif inside and not line.strip():
                inside = False
    return rows


def compare(before_path, after_path, moved):
    before, after = read_summary(before_path), read_summary(after_path)
    print("%-44s %s" % ("file (moved by more than %g)" % moved, " ".join("%8s %8s" % (n, "->") for n in SCORES)))
    count = 0
    none = (None,) * len(SCORES)
    for name in sorted(set(before) | set(after)):
        b, a = before.get(name, none), after.get(name, none)
        if any((x is None) != (y is None) or x is not None and abs(x - y) > moved for x, y in zip(b, a)):
            print("%-44s %s" % (name, " ".join("%8s %8s" % (fmt(x), fmt(y)) for x, y in zip(b, a))))
            count += 1
    print("%d of %d files moved" % (count, len(set(before) | set(after))))
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("paths", nargs="*")
    ap.add_argument("--lib", default=os.path.join(ROOT, "build-release/src/libWinLinux/libvostrel.so"))
    ap.add_argument("--host", default=os.path.join(ROOT, "build-release/tools/vostrel-host"))
    ap.add_argument("--worst", type=int, default=20)
    ap.add_argument("--make-corpus", metavar="DIR")
    ap.add_argument("--only", help="with --make-corpus: only the producers whose name holds one of these words; "
                    "with --sources: only the files whose name holds one")
    ap.add_argument("--sources", nargs="+", metavar="DIR|FILE",
                    help="a markdown table of order and F1 against the source text, ours beside the peers'")
    ap.add_argument("--compare", nargs=2, metavar=("BEFORE", "AFTER"),
                    help="list the files whose F1 or order moved between two saved outputs")
    ap.add_argument("--moved", type=float, default=0.002)
    args = ap.parse_args()
    if args.make_corpus:
        import producers
        return 1 if producers.make(args.make_corpus, args.only) else 0
    if args.compare:
        return compare(args.compare[0], args.compare[1], args.moved)
    if args.sources:
        return source_table(args)
    worst = []
    failed_goal = []
    summary = []
    print("%-40s %-9s %6s %6s %6s %8s %6s" % ("file", "peer", "P", "R", "F1", "orderF1", "order"))
    for path in files(args):
        base = os.path.basename(path)
        mine, err = ours(path, args)
        if mine is None:
            print("%-40s ours failed: %s" % (base[:40], err))
            failed_goal.append((path, "ours failed: " + err))
            summary.append((base, None, None, "-", None))
            continue
        mine_tok = [tokens(t) for t in mine]
        best = None
        orders = {}
        for name, cmd in peer_commands(path):
            pages = peer(cmd)
            if pages is None:
                print("%-40s %-9s failed or missing" % (base[:40], name))
                continue
            theirs = [tokens(t) for t in pages]
            s = Score()
            for i in range(max(len(mine_tok), len(theirs))):
                s.add(mine_tok[i] if i < len(mine_tok) else [], theirs[i] if i < len(theirs) else [])
            p, r, f = s.prf()
            _, _, of = s.prf(s.ordered)
            orders[name] = s.order()
            print("%-40s %-9s %6.4f %6.4f %6.4f %8.4f %6s" % (base[:40], name, p, r, f, of, fmt(s.order())))
            if best is None or f > best[0]:
                best = (f, name, theirs)
        source = source_text(path)
        source_f1 = None
        if source is not None:
            s = against_source(mine_tok, source)
            p, r, source_f1 = s.prf()
            orders["source"] = s.order()
            print("%-40s %-9s %6.4f %6.4f %6.4f %8s %6s" % (base[:40], "source", p, r, source_f1, "-",
                                                            fmt(s.order())))
        against = "source" if "source" in orders else "mutool" if "mutool" in orders else "-"
        summary.append((base, best[0] if best else None, orders.get(against), against, source_f1))
        if best is None:
            continue
        f, name, theirs = best
        if f < 0.98:
            failed_goal.append((path, "F1 %.4f against %s" % (f, name)))
        for i in range(max(len(mine_tok), len(theirs))):
            a = mine_tok[i] if i < len(mine_tok) else []
            b = theirs[i] if i < len(theirs) else []
            worst.append((page_f1(a, b), path, i + 1, name, a, b))
    worst.sort(key=lambda w: w[0])
    if worst:
        print("\nworst pages (against the better peer):")
    for f, path, page, name, a, b in worst[: args.worst]:
        print("%.4f %s page %d (%s)\n      %s" % (f, os.path.basename(path), page, name, word_diff(a, b)))
    if failed_goal:
        print("\nbelow the goal:")
        for path, why in failed_goal:
            print("  %s: %s" % (path, why))
    print("\n" + SUMMARY)
    print("%-44s %8s %8s %-9s %8s" % ("file", "F1", "order", "against", "srcF1"))
    for base, f, order, against, source_f1 in summary:
        print("%-44s %8s %8s %-9s %8s" % (base, fmt(f), fmt(order), against, fmt(source_f1)))
    return 1 if failed_goal else 0


if __name__ == "__main__":
    sys.exit(main())
