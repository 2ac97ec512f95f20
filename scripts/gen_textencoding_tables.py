#!/usr/bin/python3
"""Generates the glyph-name table and the seven single-byte encodings of the
PDF engine from Debian data, taken in this order:

  aglfn          /usr/share/aglfn/glyphlist.txt     Adobe Glyph List
                 /usr/share/aglfn/zapfdingbats.txt  ITC Zapf Dingbats list
                 /usr/share/aglfn/aglfn.txt         AGL For New Fonts
  texlive-base   .../fonts/map/glyphlist/texglyphlist.txt
                 .../tex/generic/pdftex/glyphtounicode.tex (pdfTeX)
  texlive-latex-extra  .../tex/latex/pdfx/glyphtounicode-cmr.tex and
                 glyphtounicode-ntx.tex (Computer Modern and newtx names:
                 large delimiters such as parenleftbig, summationtext)
  texlive-luatex .../tex/optex/base/unimath-table.opm (the Unicode math
                 names: BbbC, mttnine)
  libgs10-common .../Resource/Decoding/Unicode and FCO_Wingdings
                 (control names, tie, ohm, the Wingdings names)
  python3-reportlab  reportlab/pdfbase/_fontdata_enc_*.py (code -> glyph name)
  python3        the mac_roman codec (the Mac OS Roman upper half)

Outputs:
  src/paglex/internal/textencoding/glyph_table.cpp
  src/paglex/internal/textencoding/simple_encoding_tables.h

Run from the repository root:
  /usr/bin/python3 scripts/gen_textencoding_tables.py [--root DIR]...
Each file is looked for under every DIR in turn ("/" when no --root is
given); an unpacked `apt-get download PKG` + `dpkg-deb -x PKG DIR` tree
works as well as an installed package.

Canonical names. Each rune gets one canonical name: its AGLFN name, else
the pinned name below, else the first name in source order. A name reads
as the rune of its first appearance; every name that is not canonical for
its rune becomes an alias of that rune's canonical name. The script fails
unless the tables are one-to-one, every alias leads to a canonical name and
the pinned rows hold.
"""
import argparse
import importlib
import os
import re
import sys

AGL_DIR = "usr/share/aglfn/"
TEXMF = "usr/share/texlive/texmf-dist/"
TEX_GLYPHLIST = TEXMF + "fonts/map/glyphlist/texglyphlist.txt"
PDFTEX_LISTS = [TEXMF + "tex/generic/pdftex/glyphtounicode.tex",
                TEXMF + "tex/latex/pdfx/glyphtounicode-cmr.tex",
                TEXMF + "tex/latex/pdfx/glyphtounicode-ntx.tex"]
UNIMATH_TABLE = TEXMF + "tex/optex/base/unimath-table.opm"
GS_DECODING = "usr/share/ghostscript/10.00.0/Resource/Decoding/"
OUT_DIR = "src/paglex/internal/textencoding/"

# Rows this system fixes beyond the published lists: names PDF producers
# write that the lists lack, and canonical choices for runes with several
# names (name -> rune).
PINNED_NAMES = [
    (".notdef", 0xFFFD), ("controlNULL", 0x0000), ("controlSTX", 0x0001),
    ("controlSOT", 0x0002), ("space", 0x0020), ("nonbreakingspace", 0x00A0),
    ("hyphen", 0x002D), ("periodcentered", 0x00B7), ("quoteright", 0x2019),
    ("quotesingle", 0x0027), ("Omega", 0x2126), ("Omegagreek", 0x03A9),
    ("Delta", 0x2206), ("Deltagreek", 0x0394), ("mu", 0x00B5),
    ("mugreek", 0x03BC), ("ff", 0xFB00), ("fi", 0xFB01), ("fl", 0xFB02),
    ("ffi", 0xFB03), ("ffl", 0xFB04), ("longst", 0xFB05), ("st", 0xFB06),
    ("bullet", 0x2022), ("afii10017", 0x0410), ("afii57666", 0x05D2),
    ("gimel", 0x2137), ("a1", 0x2701), ("a191", 0x27BE), ("apple", 0xF8FF),
    ("radicalex", 0xF8E5), ("dotlessj", 0xF6BE), ("250a", 0x250A),
    ("mttnine", 0x1D7FF), ("BbbC", 0x2102), ("Tcommaaccent", 0x0162),
    ("spade", 0x2660),
]
# Alternate names fixed beyond the lists (alias -> canonical name). Aliases
# are resolved before the table, so "gimel" reads as U+05D2 although it is
# the canonical name of U+2137.
PINNED_ALIASES = [
    ("f_f", "ff"), ("f_f_i", "ffi"), ("f_f_l", "ffl"), ("f_i", "fi"),
    ("f_l", "fl"), ("nbspace", "nonbreakingspace"), ("Ohm", "Omega"),
    ("Acyrillic", "afii10017"), ("Tcedilla", "Tcommaaccent"),
    (".null", "controlNULL"), ("SOH", "controlSTX"), ("STX", "controlSOT"),
    ("a109", "spade"), ("Cbb", "BbbC"), ("Cdblstruck", "BbbC"),
    ("gimel", "afii57666"),
    # Ghostscript's list gives "micro" the C1 control U+0095; fonts mean the
    # micro sign.
    ("micro", "mu"),
]
# The private-use runes the code gives to ligature names ("f_t" U+E000 to
# "T_h" U+E00B); the glyph table must leave them free.
LIGATURE_RUNES = range(0xE000, 0xE00C)


def valid_rune(r):
    return 0 <= r <= 0x10FFFF and not 0xD800 <= r <= 0xDFFF


def data_lines(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                yield line


def find_file(roots, rel):
    for root in roots:
        path = os.path.join(root, rel)
        if os.path.exists(path):
            return path
    sys.exit("missing %s under %s" % (rel, ", ".join(roots)))


def one_rune(values):
    """The rune of a list of hex values, each a code point or half of a
    UTF-16 surrogate pair; trailing variation selectors are dropped. None
    unless one rune is left."""
    runes = []
    for v in values:
        if runes and 0xDC00 <= v <= 0xDFFF and 0xD800 <= runes[-1] <= 0xDBFF:
            runes[-1] = 0x10000 + ((runes[-1] - 0xD800) << 10) + (v - 0xDC00)
        else:
            runes.append(v)
    while len(runes) > 1 and 0xFE00 <= runes[-1] <= 0xFE0F:
        runes.pop()
    return runes[0] if len(runes) == 1 and valid_rune(runes[0]) else None


def is_letter_digits(name):
    """One letter and digits: names printer drivers and TeX Type3 fonts make
    up for any glyph ("g36", "a12"), read by the base encoding instead."""
    return re.fullmatch(r"[A-Za-z][0-9]+", name) is not None


def read_lists(roots):
    """(name, rune) pairs in source order, and the AGLFN names by rune."""
    pairs = []
    for fname in ("glyphlist.txt", "zapfdingbats.txt"):
        for line in data_lines(find_file(roots, AGL_DIR + fname)):
            name, codes = line.split(";")
            if " " not in codes:  # sequences of several runes are not glyphs
                pairs.append((name, int(codes, 16)))
    aglfn = {}
    for line in data_lines(find_file(roots, AGL_DIR + "aglfn.txt")):
        code, name, _ = line.split(";")
        aglfn[int(code, 16)] = name
        pairs.append((name, int(code, 16)))
    for line in data_lines(find_file(roots, TEX_GLYPHLIST)):
        name, alternatives = line.split(";")
        first = alternatives.split(",")[0]
        if " " not in first and valid_rune(int(first, 16)):
            pairs.append((name, int(first, 16)))
    # From here on names of one letter and digits are made-up names of
    # single fonts ("g1" for an italic g in newtx), not glyph names.
    for rel in PDFTEX_LISTS:
        with open(find_file(roots, rel), encoding="latin-1") as f:
            for line in f:
                m = re.match(r"\\(?:pdfglyphtounicode|p)\{([^}]+)\}\{([0-9A-Fa-f ]+)\}", line.strip())
                if m and not is_letter_digits(m.group(1)):
                    rune = one_rune([int(u, 16) for u in m.group(2).split()])
                    if rune is not None:
                        pairs.append((m.group(1), rune))
    with open(find_file(roots, UNIMATH_TABLE), encoding="utf-8") as f:
        for m in re.finditer(r'\\UnicodeMathSymbol\{"([0-9A-F]+)\}\{\\([A-Za-z]+) *\}', f.read()):
            if not is_letter_digits(m.group(2)):
                pairs.append((m.group(2), int(m.group(1), 16)))
    for fname in ("Unicode", "FCO_Wingdings"):
        for line in open(find_file(roots, GS_DECODING + fname), encoding="latin-1"):
            line = line.split("%")[0]
            if not line.startswith("16#"):
                continue
            fields = line.split()
            rune = int(fields[0][3:], 16)
            if 0x80 <= rune <= 0x9F:
                continue  # C1 controls are no glyphs
            for name in fields[1:]:
                if not is_letter_digits(name):
                    pairs.append((name, rune))
    return pairs, aglfn


def build_glyph_table(pairs, aglfn):
    pinned = dict(PINNED_NAMES)
    reads = {}  # name -> rune it reads as
    order = []  # names in list order
    for name, rune in list(PINNED_NAMES) + pairs:
        # A name with a suffix would never reach the table (the suffix is
        # stripped first), so such names are not taken.
        if re.fullmatch(r"\w+\.\w+", name):
            continue
        if name not in reads:
            reads[name] = rune
            order.append(name)
    for name, rune in pinned.items():
        reads[name] = rune
    for name, rune in reads.items():
        assert valid_rune(rune), (name, rune)

    canonical = {rune: name for rune, name in aglfn.items() if reads.get(name) == rune}
    for name, rune in PINNED_NAMES:
        canonical.setdefault(rune, name)
    for name in order:
        canonical.setdefault(reads[name], name)
    names = {name: rune for rune, name in canonical.items()}
    assert len(names) == len(canonical), "a name is canonical for two runes"

    aliases = dict(PINNED_ALIASES)
    for name in order:
        if name in aliases or names.get(name) == reads[name]:
            continue
        assert name not in names, name  # only pinned aliases may shadow
        aliases[name] = canonical[reads[name]]
    for alias, target in aliases.items():
        assert target in names, (alias, target)
    shadowed = sorted(set(aliases) & set(names))
    assert shadowed == ["gimel"], shadowed
    return names, aliases


def glyph_to_rune(glyph, names, aliases):
    """The name-to-rune rules of the C++ GlyphToRune (without the ligature
    names, which no encoding uses)."""
    if "." in glyph:
        m = re.fullmatch(r"(\w+)\.\w+", glyph, re.ASCII)
        if m:
            glyph = m.group(1)
    glyph = aliases.get(glyph, glyph)
    if glyph in names:
        return names[glyph]
    m = re.fullmatch(r"uni([0-9A-F]{4})", glyph)
    if m:
        return int(m.group(1), 16)
    m = re.fullmatch(r"u([0-9A-F]{4,6})", glyph)
    if m and valid_rune(int(m.group(1), 16)):
        return int(m.group(1), 16)
    return None


def check_glyph_table(names, aliases):
    for name, rune in PINNED_NAMES:
        expect = 0x05D2 if name == "gimel" else rune
        assert glyph_to_rune(name, names, aliases) == expect, name
        assert names[name] == rune, name
    for alias, target in PINNED_ALIASES:
        assert aliases[alias] == target, alias
    for name, rune in names.items():
        if name != "gimel":
            assert glyph_to_rune(name, names, aliases) == rune, name
    assert not set(LIGATURE_RUNES) & set(names.values())


def cstr(s):
    assert all(0x20 < ord(c) < 0x7F and c not in '"\\' for c in s), s
    return '"%s"' % s


def write_glyph_table(path, names, aliases):
    rows = sorted(names.items(), key=lambda kv: kv[0].encode())
    index = {name: i for i, (name, _) in enumerate(rows)}
    by_rune = sorted(range(len(rows)), key=lambda i: rows[i][1])
    alias_rows = sorted(aliases.items(), key=lambda kv: kv[0].encode())
    # One text holding every name; rows refer to it by offset and size.
    at = {}
    text = []
    size = 0
    for name in [n for n, _ in rows] + [a for a, _ in alias_rows]:
        cstr(name)
        assert len(name) < 256, name
        at[name] = size
        text.append(name)
        size += len(name)
    with open(path, "w", encoding="ascii") as f:
        w = f.write
        w("// Generated by scripts/gen_textencoding_tables.py from the glyph lists named\n")
        w("// there (AGL, Zapf Dingbats, AGLFN, texlive's and pdfTeX's lists, the Unicode\n")
        w("// math names, Ghostscript's decoding lists). Do not edit.\n")
        w('#include "paglex/internal/textencoding/glyph_table.h"\n\n')
        w("namespace paglex::internal::textencoding::glyphdata {\n\n")
        w("// Canonical names (sorted), then alternate names (sorted).\n")
        w("constexpr char kNameText[] =\n")
        line = ""
        for name in text:
            if len(line) + len(name) > 100:
                w('    "%s"\n' % line)
                line = ""
            line += name
        w('    "%s";\n\n' % line)
        w("// Canonical names, sorted by name (byte order): offset, size, rune.\n")
        w("static constexpr GlyphRow kGlyphRows[] = {\n")
        for name, rune in rows:
            w("    {%d, %d, 0x%04X},  // %s\n" % (at[name], len(name), rune, name))
        w("};\n\n")
        w("// Indexes into kGlyphRows, sorted by rune.\n")
        w("static constexpr std::uint16_t kRuneOrder[] = {\n")
        for i in range(0, len(by_rune), 12):
            w("    " + ", ".join(str(v) for v in by_rune[i:i + 12]) + ",\n")
        w("};\n\n")
        w("// Alternate names, sorted by name: offset, size, index of the canonical row.\n")
        w("static constexpr AliasRow kAliasRows[] = {\n")
        for alias, target in alias_rows:
            w("    {%d, %d, %d},  // %s\n" % (at[alias], len(alias), index[target], alias))
        w("};\n\n")
        w("static_assert(std::size(kGlyphRows) == std::size(kRuneOrder));\n")
        w("static_assert(std::size(kNameText) == %d + 1);\n\n" % size)
        w("std::span<const GlyphRow> GlyphRows() { return kGlyphRows; }\n")
        w("std::span<const std::uint16_t> RuneOrder() { return kRuneOrder; }\n")
        w("std::span<const AliasRow> AliasRows() { return kAliasRows; }\n\n")
        w("}  // namespace paglex::internal::textencoding::glyphdata\n")


# The seven encodings: C++ name, reportlab module and variable.
ENCODINGS = [
    ("Standard", "_fontdata_enc_standard", "StandardEncoding"),
    ("WinAnsi", "_fontdata_enc_winansi", "WinAnsiEncoding"),
    ("MacRoman", "_fontdata_enc_macroman", "MacRomanEncoding"),
    ("MacExpert", "_fontdata_enc_macexpert", "MacExpertEncoding"),
    ("Symbol", "_fontdata_enc_symbol", "SymbolEncoding"),
    ("ZapfDingbats", "_fontdata_enc_zapfdingbats", "ZapfDingbatsEncoding"),
    ("PdfDoc", "_fontdata_enc_pdfdoc", "PDFDocEncoding"),
]

# What each table must hold: code count, first and last code, and named codes
# (None = undefined).
EXPECT = {
    "Standard": (149, 0x20, 0xFB, {0x27: 0x2019, 0x60: 0x2018, 0xA9: 0x27, 0xC1: 0x60,
                                   0xCD: 0x2DD, 0xCE: 0x2DB, 0xCF: 0x2C7, 0xD0: 0x2014,
                                   0xCC: None}),
    "WinAnsi": (224, 0x20, 0xFF, {0x80: 0x20AC, 0x95: 0x2022, 0xA0: 0x20, 0xAD: 0x2D,
                                  0x7F: 0x2022, 0x81: 0x2022, 0x8D: 0x2022, 0x8F: 0x2022,
                                  0x90: 0x2022, 0x9D: 0x2022, 0x96: 0x2013, 0x1F: None}),
    "MacRoman": (255, 0x01, 0xFF, {0x01: 0x01, 0x7F: 0x7F, 0xCA: 0xA0, 0xDB: 0x20AC,
                                   0xF0: 0xF8FF, 0xAD: 0x2260, 0x00: None}),
    "MacExpert": (165, 0x20, 0xFB, {0x61: 0xF761, 0x30: 0xF730}),
    "Symbol": (189, 0x20, 0xFE, {0xA0: 0x20AC, 0x44: 0x2206, 0x57: 0x2126, 0x6D: 0xB5,
                                 0xD3: 0xF6D9, 0xD2: 0xF6DA, 0xD4: 0xF6DB}),
    "ZapfDingbats": (202, 0x20, 0xFE, {0x21: 0x2701, 0x25: 0x260E, 0x48: 0x2605,
                                       0x6C: 0x25CF, 0xA8: 0x2663, 0xA9: 0x2666,
                                       0xAA: 0x2665, 0xAB: 0x2660, 0xF0: None}),
    "PdfDoc": (252, 0x01, 0xFF, {0x16: 0x16, 0x18: 0x2D8, 0x19: 0x2C7, 0x1A: 0x2C6,
                                 0x1B: 0x2D9, 0x1C: 0x2DD, 0x1D: 0x2DB, 0x1E: 0x2DA,
                                 0x1F: 0x2DC, 0x80: 0x2022, 0x9E: 0x17E, 0xA0: 0x20AC,
                                 0x7F: None, 0x9F: None, 0xAD: None}),
}


def build_encoding(key, module, var, names, aliases):
    glyphs = getattr(importlib.import_module("reportlab.pdfbase." + module), var)
    assert len(glyphs) == 256, key
    runes = [None] * 256
    for code, glyph in enumerate(glyphs):
        if glyph:
            rune = glyph_to_rune(glyph, names, aliases)
            assert rune is not None, (key, glyph)
            runes[code] = rune
    if key == "WinAnsi":
        runes[0xA0] = 0x20
        runes[0xAD] = 0x2D
        for code in (0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D):
            runes[code] = 0x2022
    elif key == "MacRoman":
        # The whole Mac OS Roman set: controls and ASCII map to themselves;
        # 0xCA is the no-break space and 0xDB the euro sign (the older table
        # has space and currency there).
        for code in range(1, 256):
            mac = ord(bytes([code]).decode("mac_roman"))
            assert runes[code] in (None, mac) or code in (0xCA, 0xDB), (code, runes[code], mac)
            runes[code] = mac
    elif key == "ZapfDingbats":
        # The ornaments at 0x80-0x8D keep the private-use values of the
        # older Zapf Dingbats list (the current list gives U+2768-U+2775).
        for code in range(0x80, 0x8E):
            assert 0x2768 <= runes[code] <= 0x2775, (code, runes[code])
            runes[code] = 0xF8D7 + code - 0x80
    elif key == "PdfDoc":
        for code in range(1, 0x18):
            runes[code] = code
    return runes


def check_encoding(key, runes):
    count, first, last, named = EXPECT[key]
    codes = [c for c in range(256) if runes[c] is not None]
    assert (len(codes), codes[0], codes[-1]) == (count, first, last), (key, len(codes), codes[0], codes[-1])
    for code, rune in named.items():
        assert runes[code] == rune, (key, hex(code), runes[code], rune)
    if key == "ZapfDingbats":
        assert runes[0xAC:0xB6] == list(range(0x2460, 0x246A))
        assert runes[0x80:0x8E] == list(range(0xF8D7, 0xF8E5))
    if key == "Symbol":
        pieces = set(range(0xF8E5, 0xF8FF)) & set(r for r in runes if r)
        assert len(pieces) >= 20, key
    defined = [r for r in runes if r is not None]
    if key != "WinAnsi":
        assert len(set(defined)) == len(defined), key


def write_encodings(path, tables):
    with open(path, "w", encoding="ascii") as f:
        w = f.write
        w("// Generated by scripts/gen_textencoding_tables.py from the encoding tables of\n")
        w("// python3-reportlab, the glyph table and Python's mac_roman codec. Do not edit.\n")
        w("// Code -> rune of the seven built-in single-byte encodings (-1 = undefined).\n")
        w("#pragma once\n\n")
        w('#include "paglex/internal/textencoding/rune_table.h"\n\n')
        w("namespace paglex::internal::textencoding::encodingdata {\n")
        for key, runes in tables:
            w("\ninline constexpr RuneTable k%sDecode = {{\n" % key)
            for i in range(0, 256, 8):
                w("    " + ", ".join("-1" if r is None else "0x%04X" % r for r in runes[i:i + 8]) + ",\n")
            w("}};\n")
        w("\n}  // namespace paglex::internal::textencoding::encodingdata\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", action="append")
    args = parser.parse_args()
    pairs, aglfn = read_lists(args.root or ["/"])
    names, aliases = build_glyph_table(pairs, aglfn)
    check_glyph_table(names, aliases)
    tables = []
    for key, module, var in ENCODINGS:
        runes = build_encoding(key, module, var, names, aliases)
        check_encoding(key, runes)
        tables.append((key, runes))
    write_glyph_table(OUT_DIR + "glyph_table.cpp", names, aliases)
    write_encodings(OUT_DIR + "simple_encoding_tables.h", tables)
    print("%d canonical names, %d aliases" % (len(names), len(aliases)), file=sys.stderr)


if __name__ == "__main__":
    main()
