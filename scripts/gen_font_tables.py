#!/usr/bin/python3
"""Generates the built-in font tables of the PDF engine:

  src/paglex/model/internal/fonts/std14_metrics.cpp
      glyph widths of the 14 standard fonts, from the Adobe Core 14 AFM
      files that Debian's libpdfbox2-java ships inside its jar
      (org/apache/pdfbox/resources/afm/*.afm), keyed by rune through the
      glyph table of scripts/gen_textencoding_tables.py
  src/paglex/model/internal/fonts/mac_glyph_names.cpp
      the 258 standard Macintosh glyph names of TrueType post tables, from
      python3-fonttools (fontTools.ttLib.standardGlyphOrder)
  src/paglex/model/internal/fonts/cff_standard_strings.cpp
      the 391 standard strings of CFF font programs (the glyph names of
      string ids below 391), from python3-fonttools
      (fontTools.cffLib.cffStandardStrings)

Run from the repository root:
  /usr/bin/python3 scripts/gen_font_tables.py [--afm-dir DIR] [--texlive-root DIR]
Without --afm-dir only the two tables from python3-fonttools are written.
--afm-dir holds the 14 AFM files, for example after
  apt-get download libpdfbox2-java && dpkg-deb -x libpdfbox2-java_*.deb x &&
  unzip x/usr/share/java/pdfbox2.jar 'org/apache/pdfbox/resources/afm/*'

Every face's table also holds U+00A0 with the width of the space, so that
the tables never change after they are built.
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_textencoding_tables as te  # noqa: E402

OUT_DIR = "src/paglex/model/internal/fonts/"

ADOBE_LICENSE = """\
This file and the 14 PostScript(R) AFM files it accompanies may be used,
copied, and distributed for any purpose and without charge, with or without
modification, provided that all copyright notices are retained; that the AFM
files are not distributed without this file; that all modifications to this
file or any of the AFM files are prominently noted in the modified file(s);
and that this paragraph is not modified. Adobe Systems has no responsibility
or obligation to support the use of the AFM files."""

LATIN = ["Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic",
         "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
         "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"]
# Faces whose widths are another face's.
SAME_WIDTHS = {"Helvetica-Oblique": "Helvetica", "Helvetica-BoldOblique": "Helvetica-Bold",
               "Courier-Bold": "Courier", "Courier-Oblique": "Courier",
               "Courier-BoldOblique": "Courier"}


def read_afm(path):
    """(notice, [(code, name, wx)]) of one AFM file."""
    notice, glyphs = None, []
    with open(path, encoding="latin-1") as f:
        for line in f:
            line = line.strip()
            if line.startswith("Notice "):
                notice = line[len("Notice "):]
            elif line.startswith("C "):
                fields = dict(part.strip().split(" ", 1) for part in line.split(";") if part.strip())
                glyphs.append((int(fields["C"]), fields["N"], int(fields["WX"])))
    assert notice and glyphs, path
    return notice, glyphs


def cident(face):
    return "k" + face.replace("-", "") + "Widths"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--afm-dir")
    parser.add_argument("--texlive-root", default="/")
    args = parser.parse_args()
    if args.afm_dir:
        write_std14_metrics(args)
    write_fonttools_tables()


def write_std14_metrics(args):
    pairs, aglfn = te.read_lists(args.texlive_root)
    names, aliases = te.build_glyph_table(pairs, aglfn)
    zapf = te.build_encoding("ZapfDingbats", "_fontdata_enc_zapfdingbats", "ZapfDingbatsEncoding",
                             names, aliases)

    def rune_of(face, code, glyph):
        if face == "ZapfDingbats":
            # Keyed like ZapfDingbatsEncoding (its ornaments in the private-use area).
            assert 0 <= code < 256 and zapf[code] is not None, glyph
            return zapf[code]
        rune = te.glyph_to_rune(glyph, names, aliases)
        assert rune is not None, (face, glyph)
        return rune

    notices, widths = {}, {}
    for face in LATIN + ["Symbol", "ZapfDingbats"]:
        notice, glyphs = read_afm(os.path.join(args.afm_dir, face + ".afm"))
        notices[face] = notice
        table = {}
        for code, glyph, wx in glyphs:
            rune = rune_of(face, code, glyph)
            assert rune not in table, (face, glyph)
            assert -32768 <= wx <= 32767
            table[rune] = wx
        assert 0xA0 not in table, face
        table[0xA0] = table[0x20]
        widths[face] = table

    latin_runes = sorted(widths["Times-Roman"])
    assert len(latin_runes) == 316
    for face in LATIN:
        assert sorted(widths[face]) == latin_runes, face
    for face, same in SAME_WIDTHS.items():
        assert widths[face] == widths[same], face
    assert set(widths["Courier"].values()) == {600}
    assert len(widths["Symbol"]) == 191 and len(widths["ZapfDingbats"]) == 203
    assert max(widths["ZapfDingbats"]) == 0xF8E4 and max(widths["Symbol"]) == 0xF8FF

    with open(OUT_DIR + "std14_metrics.cpp", "w", encoding="ascii") as f:
        w = f.write
        w("// Generated by scripts/gen_font_tables.py from the Adobe Core 14 AFM files\n")
        w("// shipped in Debian's libpdfbox2-java. Do not edit.\n//\n")
        w("// Modified from the AFM files: only the advance widths (WX) are kept, keyed\n")
        w("// by Unicode value, with U+00A0 added at the width of the space.\n//\n")
        for face in sorted(notices):
            w("// %s: %s\n" % (face, notices[face]))
        w("//\n")
        for line in ADOBE_LICENSE.splitlines():
            w("// " + line + "\n")
        w('\n#include "paglex/model/internal/fonts/std14_metrics.h"\n\n')
        w("namespace paglex::model::internal::fonts::std14data {\n\n")

        def array(ctype, ident, values, fmt):
            w("static constexpr %s %s[] = {\n" % (ctype, ident))
            for i in range(0, len(values), 10):
                w("    " + ", ".join(fmt(v) for v in values[i:i + 10]) + ",\n")
            w("};\n")

        w("// The Latin faces' runes, ascending; the width arrays follow this order.\n")
        array("std::int32_t", "kLatinRunes", latin_runes, lambda v: "0x%04X" % v)
        unique_faces = [face for face in LATIN if face not in SAME_WIDTHS]
        for face in unique_faces:
            w("\n")
            array("std::int16_t", cident(face), [widths[face][r] for r in latin_runes], str)
        for face in ("Symbol", "ZapfDingbats"):
            runes = sorted(widths[face])
            w("\n")
            array("std::int32_t", "k%sRunes" % face, runes, lambda v: "0x%04X" % v)
            array("std::int16_t", cident(face), [widths[face][r] for r in runes], str)
        w("\n")
        for face in LATIN:
            src = SAME_WIDTHS.get(face, face)
            w("const WidthTable k%s{kLatinRunes, %s};\n" % (face.replace("-", ""), cident(src)))
        for face in ("Symbol", "ZapfDingbats"):
            w("const WidthTable k%s{k%sRunes, %s};\n" % (face, face, cident(face)))
        w("\n}  // namespace paglex::model::internal::fonts::std14data\n")



def write_fonttools_tables():
    from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder
    assert len(standardGlyphOrder) == 258
    with open(OUT_DIR + "mac_glyph_names.cpp", "w", encoding="ascii") as f:
        w = f.write
        w("// Generated by scripts/gen_font_tables.py from python3-fonttools'\n")
        w("// standardGlyphOrder. Do not edit.\n")
        w('#include "paglex/model/internal/fonts/mac_glyph_names.h"\n\n')
        w("namespace paglex::model::internal::fonts {\n\n")
        w("const std::array<std::string_view, 258> kMacGlyphNames{{\n")
        for i in range(0, 258, 6):
            w("    " + ", ".join(te.cstr(n) for n in standardGlyphOrder[i:i + 6]) + ",\n")
        w("}};\n\n}  // namespace paglex::model::internal::fonts\n")

    from fontTools.cffLib import cffStandardStrings
    assert len(cffStandardStrings) == 391
    with open(OUT_DIR + "cff_standard_strings.cpp", "w", encoding="ascii") as f:
        w = f.write
        w("// Generated by scripts/gen_font_tables.py from python3-fonttools'\n")
        w("// cffStandardStrings. Do not edit.\n")
        w('#include "paglex/model/internal/fonts/cff_standard_strings.h"\n\n')
        w("namespace paglex::model::internal::fonts {\n\n")
        w("const std::array<std::string_view, 391> kCffStandardStrings{{\n")
        for i in range(0, 391, 6):
            w("    " + ", ".join(te.cstr(n) for n in cffStandardStrings[i:i + 6]) + ",\n")
        w("}};\n\n}  // namespace paglex::model::internal::fonts\n")


if __name__ == "__main__":
    main()
