/*
 * Classifies RTF control words by exact name, so that a caller can tell hidden destinations, words
 * that write characters and words that change the reading state apart. The two lists above the
 * table class and a handful of single entries are loaded into one fixed hash table on the first
 * lookup. After that, LookupWord only hashes the word and probes the table, which is never
 * modified again. A word that is not listed comes back as WordKind::Other with no output.
 */
#include "fileText/rtf/control_words.h"

#include <array>
#include <cstddef>
#include <utility>

namespace fileText::rtf {
namespace {

// Destinations whose text is not part of the document's running text. A
// field and its result ("field", "fldrslt") are not among them: the result
// is the text a reader sees; the field's instruction ("fldinst") is. The
// font table ("fonttbl") is a destination of its own kind: it writes no text
// but names the fonts' charsets.
constexpr std::string_view kDestinations[] = {
    "aftncn", "aftnsep", "aftnsepc", "annotation", "atnauthor", "atndate", "atnicn", "atnid", "atnparent", "atnref",
    "atntime", "atrfend", "atrfstart", "author", "background", "bkmkend", "bkmkstart", "blipuid", "buptim",
    "category", "colorschememapping", "colortbl", "comment", "company", "creatim", "datafield", "datastore", "defchp",
    "defpap", "do", "doccomm", "docvar", "dptxbxtext", "ebcend", "ebcstart", "factoidname", "falt", "fchars",
    "ffdeftext", "ffentrymcr", "ffexitmcr", "ffformat", "ffhelptext", "ffl", "ffname", "ffstattext", "file",
    "filetbl", "fldinst", "fldtype", "fname", "fontemb", "fontfile", "footer", "footerf", "footerl",
    "footerr", "footnote", "formfield", "ftncn", "ftnsep", "ftnsepc", "g", "generator", "gridtbl", "header",
    "headerf", "headerl", "headerr", "hl", "hlfr", "hlinkbase", "hlloc", "hlsrc", "hsv", "htmltag", "info", "keycode",
    "keywords", "latentstyles", "lchars", "levelnumbers", "leveltext", "lfolevel", "linkval", "list", "listlevel",
    "listname", "listoverride", "listoverridetable", "listpicture", "liststylename", "listtable", "listtext",
    "lsdlockedexcept", "macc", "maccPr", "mailmerge", "maln", "malnScr", "manager", "margPr", "mbar", "mbarPr",
    "mbaseJc", "mbegChr", "mborderBox", "mborderBoxPr", "mbox", "mboxPr", "mchr", "mcount", "mctrlPr", "md", "mdeg",
    "mdegHide", "mden", "mdiff", "mdPr", "me", "mendChr", "meqArr", "meqArrPr", "mf", "mfName", "mfPr", "mfunc",
    "mfuncPr", "mgroupChr", "mgroupChrPr", "mgrow", "mhideBot", "mhideLeft", "mhideRight", "mhideTop", "mhtmltag",
    "mlim", "mlimloc", "mlimlow", "mlimlowPr", "mlimupp", "mlimuppPr", "mm", "mmaddfieldname", "mmath", "mmathPict",
    "mmathPr", "mmaxdist", "mmc", "mmcJc", "mmconnectstr", "mmconnectstrdata", "mmcPr", "mmcs", "mmdatasource",
    "mmheadersource", "mmmailsubject", "mmodso", "mmodsofilter", "mmodsofldmpdata", "mmodsomappedname", "mmodsoname",
    "mmodsorecipdata", "mmodsosort", "mmodsosrc", "mmodsotable", "mmodsoudl", "mmodsoudldata", "mmodsouniquetag",
    "mmPr", "mmquery", "mmr", "mnary", "mnaryPr", "mnoBreak", "mnum", "mobjDist", "moMath", "moMathPara",
    "moMathParaPr", "mopEmu", "mphant", "mphantPr", "mplcHide", "mpos", "mr", "mrad", "mradPr", "mrPr", "msepChr",
    "mshow", "mshp", "msPre", "msPrePr", "msSub", "msSubPr", "msSubSup", "msSubSupPr", "msSup", "msSupPr",
    "mstrikeBLTR", "mstrikeH", "mstrikeTLBR", "mstrikeV", "msub", "msubHide", "msup", "msupHide", "mtransp", "mtype",
    "mvertJc", "mvfmf", "mvfml", "mvtof", "mvtol", "mzeroAsc", "mzeroDesc", "mzeroWid", "nesttableprops", "nextfile",
    "nonesttables", "objalias", "objclass", "objdata", "object", "objname", "objsect", "objtime", "oldcprops",
    "oldpprops", "oldsprops", "oldtprops", "oleclsid", "operator", "panose", "password", "passwordhash", "pgp",
    "pgptbl", "picprop", "pict", "pn", "pnseclvl", "pntext", "pntxta", "pntxtb", "printim", "private", "propname",
    "protend", "protstart", "protusertbl", "pxe", "result", "revtbl", "revtim", "rsidtbl", "rxe", "shp", "shpgrp",
    "shpinst", "shppict", "shprslt", "shptxt", "sn", "sp", "staticval", "stylesheet", "subject", "sv", "svb", "tc",
    "template", "themedata", "title", "txe", "ud", "upr", "userprops", "wgrffmtfilter", "windowcaption",
    "writereservation", "writereservhash", "xe", "xform", "xmlattrname", "xmlattrvalue", "xmlclose", "xmlname",
    "xmlnstbl", "xmlopen",
};

// Words that write a character. Table cells and rows end in a tab and a line
// feed, so that neighbouring cells do not run together.
constexpr std::pair<std::string_view, std::string_view> kSpecials[] = {
    {"par", "\n"},
    {"sect", "\n\n"},
    {"page", "\n\n"},
    {"line", "\n"},
    {"tab", "\t"},
    {"cell", "\t"},
    {"nestcell", "\t"},
    {"row", "\n"},
    {"nestrow", "\n"},
    {"emdash", "\u2014"},
    {"endash", "\u2013"},
    {"emspace", "\u2003"},
    {"enspace", "\u2002"},
    {"qmspace", "\u2005"},
    {"bullet", "\u2022"},
    {"lquote", "\u2018"},
    {"rquote", "\u2019"},
    {"ldblquote", "\u201C"},
    {"rdblquote", "\u201D"},
};

// An open-addressing hash table over every listed word, built once: the
// tokenizer looks up each control word of the document.
class WordTable {
 public:
  // The three groups must not share a word: insert does not look for duplicates, and Find would
  // return whichever entry went in first.
  WordTable() {
    for (std::string_view w : kDestinations) insert(w, {WordKind::Destination, {}});
    for (const auto& [w, out] : kSpecials) insert(w, {WordKind::Special, out});
    // These words are stored without their number, so the caller must split it off first: "uc"
    // matches, but "uc1" would be looked up as a different word and come back as Other.
    insert("ansicpg", {WordKind::AnsiCodePage, {}});
    insert("uc", {WordKind::UnicodeSkip, {}});
    insert("u", {WordKind::Unicode, {}});
    insert("bin", {WordKind::Binary, {}});
    // Kept out of kDestinations on purpose. Listed there too, it would be found as a plain
    // Destination, since that list is inserted earlier, and the fonts' charsets would not be
    // recognised.
    insert("fonttbl", {WordKind::FontTable, {}});
    insert("f", {WordKind::Font, {}});
    insert("fcharset", {WordKind::FontCharset, {}});
    insert("cpg", {WordKind::FontCodePage, {}});
    insert("deff", {WordKind::DefaultFont, {}});
  }

  // Linear probing: starts at the word's hash slot and steps forward until it meets the word or a
  // free slot. A free slot proves the word absent, because insert would have used it. The loop has
  // no other exit, so the table must never become full. An empty word matches no entry and ends as
  // Other.
  WordAction Find(std::string_view word) const {
    for (std::size_t i = hash(word);; i = (i + 1) & kMask) {
      const Slot& s = slots_[i];
      if (s.word.empty()) return {};
      if (s.word == word) return s.action;
    }
  }

 private:
  static constexpr std::size_t kSize = 1024;  // a power of two, over twice the words
  // Masking replaces the modulo and wraps the probe: after slot 1023, 1024 & 1023 gives 0. This
  // holds only while kSize is a power of two.
  static constexpr std::size_t kMask = kSize - 1;
  // An empty word marks a free slot. Words and outputs are views, not copies, so they must point
  // to text that outlives the table, as string literals do.
  struct Slot {
    std::string_view word;
    WordAction action;
  };

  // 32-bit FNV-1a, cut down to a slot number; the unsigned multiplication wraps by definition. For
  // example, "u" lands in slot 16 and "f" in slot 921. Bytes are hashed as they are, so words
  // differing only in case are different words.
  static std::size_t hash(std::string_view w) {
    std::uint32_t h = 2166136261u;
    for (char c : w) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h & kMask;
  }
  // Takes the first free slot at or after the hash slot, the same path Find walks. Entries are
  // never removed, so no gap can cut a probe short.
  void insert(std::string_view word, WordAction action) {
    std::size_t i = hash(word);
    while (!slots_[i].word.empty()) i = (i + 1) & kMask;
    slots_[i] = {word, action};
  }

  std::array<Slot, kSize> slots_{};
};

}  // namespace

WordAction LookupWord(std::string_view word) {
  // Built once, on the first call; C++ makes this initialization thread-safe, and later calls only
  // read the table.
  static const WordTable table;
  return table.Find(word);
}

}  // namespace fileText::rtf
