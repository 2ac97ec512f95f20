/*
 * Translates glyph names to runes and back, and runes to UTF-8 text. A name first loses its
 * suffix, then goes through sorted tables by binary search and last through two parsers for names
 * that spell a code point in hex; the first hit wins. The way back searches the same glyph rows
 * through an index ordered by rune. Text output swaps ligature runes for their letters, among them
 * the private-use runes that the ligature names lead to. The tables are constant and no state is
 * kept between calls.
 */
#include "paglex/internal/textencoding/glyphs.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/utf.h"
#include "paglex/internal/textencoding/glyph_table.h"

namespace paglex::internal::textencoding {
namespace {

// A private-use rune listed here also needs a row in kLigatureExpansions, or text output would
// carry the bare private-use character. "f_j" gives U+E001, which appendRune then writes as "fj".
struct ligatureName {
  std::string_view name;
  Rune rune;
};
// Ligature glyphs without a Unicode character, in the private-use area;
// sorted by name.
constexpr std::array<ligatureName, 12> kLigatureGlyphRunes{{
    {"T_h", 0xE00B},
    {"f_b", 0xE002},
    {"f_f_b", 0xE008},
    {"f_f_h", 0xE009},
    {"f_f_j", 0xE007},
    {"f_f_k", 0xE00A},
    {"f_h", 0xE003},
    {"f_j", 0xE001},
    {"f_k", 0xE004},
    {"f_t", 0xE000},
    {"t_f", 0xE006},
    {"t_t", 0xE005},
}};

struct ligatureExpansion {
  Rune rune;
  std::string_view letters;  // UTF-8
};
// Ligature runes and the letters they stand for; sorted by rune.
constexpr std::array<ligatureExpansion, 37> kLigatureExpansions{{
    {0x0152, "OE"},   {0x0153, "oe"},   {0x1D6B, "ue"},   {0xA728, "TZ"},
    {0xA729, "tz"},   {0xA732, "AA"},   {0xA733, "aa"},   {0xA734, "AO"},
    {0xA735, "ao"},   {0xA736, "AU"},   {0xA737, "au"},   {0xA73C, "AY"},
    {0xA73D, "ay"},   {0xA74E, "OO"},   {0xA74F, "oo"},   {0xA760, "VY"},
    {0xA761, "vy"},   {0xE000, "ft"},   {0xE001, "fj"},   {0xE002, "fb"},
    {0xE003, "fh"},   {0xE004, "fk"},   {0xE005, "tt"},   {0xE006, "tf"},
    {0xE007, "ffj"},  {0xE008, "ffb"},  {0xE009, "ffh"},  {0xE00A, "ffk"},
    {0xE00B, "Th"},   {0xFB00, "ff"},   {0xFB01, "fi"},   {0xFB02, "fl"},
    {0xFB03, "ffi"},  {0xFB04, "ffl"},  {0xFB05, "\xC5\xBFt"},  // long s, t
    {0xFB06, "st"},   {0x1F670, "et"},
}};

// The comparison is strict, so a duplicate name fails as well as a misplaced one. Order is by
// byte, which puts "T_h" ahead of "f_b".
constexpr bool sortedByName() {
  for (std::size_t i = 1; i < kLigatureGlyphRunes.size(); ++i) {
    if (!(kLigatureGlyphRunes[i - 1].name < kLigatureGlyphRunes[i].name)) return false;
  }
  return true;
}
constexpr bool sortedByRune() {
  for (std::size_t i = 1; i < kLigatureExpansions.size(); ++i) {
    if (kLigatureExpansions[i - 1].rune >= kLigatureExpansions[i].rune) return false;
  }
  return true;
}
// findSorted relies on both orders; a row added in the wrong place stops the build here instead of
// making lookups miss.
static_assert(sortedByName() && sortedByRune());

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpperHex(char c) { return isDigit(c) || (c >= 'A' && c <= 'F'); }
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isWordChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }
bool allWordChars(std::string_view s) {
  // all_of is true for an empty range, so emptiness is tested apart. This keeps ".notdef" whole in
  // stripSuffix, as its base would be empty.
  return !s.empty() && std::all_of(s.begin(), s.end(), isWordChar);
}

// "base.suffix" with one full stop and word characters on both sides gives
// "base"; any other name is kept whole.
std::string_view stripSuffix(std::string_view glyph) {
  std::size_t dot = glyph.find('.');
  if (dot == std::string_view::npos) return glyph;
  std::string_view base = glyph.substr(0, dot);
  // The part after the first full stop may not hold another one: "one.sc" gives "one", while
  // "a.b.c" stays as it is.
  if (allWordChars(base) && allWordChars(glyph.substr(dot + 1))) return base;
  return glyph;
}

// "uni" and exactly four upper-case hex digits.
RuneResult uniName(std::string_view glyph) {
  if (glyph.size() != 7 || glyph.substr(0, 3) != "uni") return {};
  Rune r = 0;
  for (char c : glyph.substr(3)) {
    if (!isUpperHex(c)) return {};
    // Each digit shifts the value by four bits: "uni20AC" runs through 2, 32, 522 and 8364, which
    // is U+20AC.
    r = r * 16 + (isDigit(c) ? c - '0' : c - 'A' + 10);
  }
  return {r, true};
}

// "u" and four to six upper-case hex digits naming a Unicode scalar value.
RuneResult uName(std::string_view glyph) {
  // A name like "uni20AC" also has a fitting length, but its "n" fails the hex test below.
  if (glyph.size() < 5 || glyph.size() > 7 || glyph[0] != 'u') return {};
  Rune r = 0;
  for (char c : glyph.substr(1)) {
    if (!isUpperHex(c)) return {};
    r = r * 16 + (isDigit(c) ? c - '0' : c - 'A' + 10);
  }
  // Six digits reach at most 0xFFFFFF, which fits a Rune, so one range test after the loop is
  // enough.
  if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) return {};
  return {r, true};
}

// "a" and digits: the names of the Zapf Dingbats list.
bool isDingbatName(std::string_view glyph) {
  // The minimum of two characters leaves the plain letter name "a" out.
  return glyph.size() >= 2 && glyph[0] == 'a' && std::all_of(glyph.begin() + 1, glyph.end(), isDigit);
}

template <typename Rows, typename Key, typename Proj>
auto findSorted(const Rows& rows, Key key, Proj proj) {
  // Rows must ascend by proj. lower_bound stops at the first row not less than the key, which may
  // be a different key, hence the equality test; a miss is rows.end().
  auto it = std::lower_bound(rows.begin(), rows.end(), key,
                             [&](const auto& row, const Key& k) { return proj(row) < k; });
  return (it != rows.end() && proj(*it) == key) ? it : rows.end();
}

}  // namespace

RuneResult GlyphToRune(std::string_view glyph, DingbatNames dingbats) {
  glyph = stripSuffix(glyph);
  // Tested once the suffix is off, so "a12.sc" is refused like "a12", and ahead of the tables, so
  // that no row can answer for it.
  if (dingbats == DingbatNames::kUnknown && isDingbatName(glyph)) return {};

  auto rows = glyphdata::GlyphRows();
  auto aliases = glyphdata::AliasRows();
  // An alternate name is only exchanged for its canonical one and the search goes on; a name
  // without an alias row passes through unchanged.
  if (auto a = findSorted(aliases, glyph, [](const glyphdata::AliasRow& r) { return r.alias(); }); a != aliases.end()) {
    glyph = rows[a->canonical].name();
  }
  if (auto g = findSorted(rows, glyph, [](const glyphdata::GlyphRow& r) { return r.name(); }); g != rows.end()) {
    return {g->rune, true};
  }
  if (auto l = findSorted(kLigatureGlyphRunes, glyph, [](const ligatureName& r) { return r.name; });
      l != kLigatureGlyphRunes.end()) {
    return {l->rune, true};
  }
  if (RuneResult u = uniName(glyph); u.found) return u;
  return uName(glyph);
}

GlyphResult RuneToGlyph(Rune r) {
  auto rows = glyphdata::GlyphRows();
  auto order = glyphdata::RuneOrder();
  // The index holds row numbers, not runes, so the comparison has to fetch each rune from the
  // rows.
  auto it = std::lower_bound(order.begin(), order.end(), r,
                             [&](std::uint16_t i, Rune key) { return rows[i].rune < key; });
  if (it != order.end() && rows[*it].rune == r) return {GlyphName(rows[*it].name()), true};
  // Without this test a negative rune, cast to unsigned, would become a name of eight hex digits.
  // The longest name from here fits the buffer easily.
  if (r <= 0) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "uni%04X", static_cast<unsigned>(r));
  return {buf, true};
}

namespace {

void appendRune(std::string& out, Rune r) {
  // Runes below the first row, U+0152, skip the search, which covers all ASCII text.
  if (r >= kLigatureExpansions.front().rune) {
    auto it = findSorted(kLigatureExpansions, r, [](const ligatureExpansion& e) { return e.rune; });
    if (it != kLigatureExpansions.end()) {
      out += it->letters;
      return;
    }
  }
  // Negative values turn into huge ones, which AppendUtf8 writes as U+FFFD.
  common::AppendUtf8(out, static_cast<char32_t>(r));
}

}  // namespace

std::string RuneToString(Rune r) {
  std::string out;
  appendRune(out, r);
  return out;
}

std::string ExpandLigatures(std::span<const Rune> runes) {
  std::string out;
  // A lower bound, as a rune yields at least one byte; longer output makes the string grow.
  out.reserve(runes.size());
  for (Rune r : runes) appendRune(out, r);
  return out;
}

}  // namespace paglex::internal::textencoding
