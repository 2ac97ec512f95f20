/*
 * Layers a table of glyph names by code over a base simple encoding, and converts such tables to
 * and from PDF arrays. FromFontDifferences reads the array, ApplyDifferences wraps the base, and
 * the constructor resolves the names once into decode_ and encode_. Lookups try those tables first
 * and then ask base_, which therefore must not be null. The names stay in differences_, from which
 * String and ToPdfObject write them out.
 */
#include "paglex/internal/textencoding/differences_encoding.h"

#include <algorithm>

#include "paglex/core/errors.h"
#include "paglex/internal/textencoding/glyphs.h"

namespace paglex::internal::textencoding {
namespace {

// An unknown name of one or two letters and the decimal number of its own
// code (/a233 at code 233, as pdfTeX's bitmap fonts write them) only restates
// the code; the code then reads as Latin-1, as the peers read such fonts.
// Controls give nothing from this rule.
RuneResult selfNumberedName(std::string_view glyph, CharCode code) {
  std::size_t letters = 0;
  while (letters < glyph.size() && letters < 2 &&
         ((glyph[letters] >= 'a' && glyph[letters] <= 'z') || (glyph[letters] >= 'A' && glyph[letters] <= 'Z')))
    ++letters;
  std::string_view digits = glyph.substr(letters);
  // At most three digits keep the number below 1000, so it cannot overflow. A leading zero is
  // refused: a65 can match code 65, a065 cannot.
  if (letters == 0 || digits.empty() || digits.size() > 3 || (digits.size() > 1 && digits[0] == '0')) return {};
  CharCode number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return {};
    number = number * 10 + static_cast<CharCode>(c - '0');
  }
  bool printable = (code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF);
  if (number != code || !printable) return {};
  return {static_cast<Rune>(code), true};
}

// The character of a name the glyph list does not know: the code itself for
// a self-numbered name, else the code's character in `fallback`; 0 for none.
Rune unknownNameRune(std::string_view glyph, CharCode code, const SimpleEncoder* fallback) {
  if (RuneResult self = selfNumberedName(glyph, code); self.found) return self.rune;
  if (fallback == nullptr) return kNoRune;
  RuneResult r = fallback->CharcodeToRune(code);
  return r.found ? r.rune : 0;
}

}  // namespace

common::Result<CharCodeGlyphMap> FromFontDifferences(const core::PdfObjectArray* array) {
  CharCodeGlyphMap out;
  if (array == nullptr) return out;
  // Each name takes the current code and moves it on by one; an integer resets it. [65 /A /B 70
  // /F] gives 65 A, 66 B, 70 F. Names before the first integer count from 0, and a repeated code
  // keeps its last name.
  CharCode code = 0;
  for (const core::PdfObject* obj : array->Elements()) {
    if (const auto* i = core::As<core::PdfObjectInteger>(obj)) {
      code = static_cast<CharCode>(i->Value());
    } else if (const auto* n = core::As<core::PdfObjectName>(obj)) {
      out.insert_or_assign(code, GlyphName(n->Text()));
      ++code;
    } else {
      return common::Error(core::errTypeCheck);
    }
  }
  return out;
}

differencesEncoding::differencesEncoding(SimpleEncoderPtr base, CharCodeGlyphMap differences,
                                         const GlyphReading& reading)
    : base_(std::move(base)), differences_(std::move(differences)), decode_(EmptyRuneTable()) {
  // Over another differences encoding, its entries apply too unless the new
  // ones replace them; codes without an entry still fall through to base_.
  CharCodeGlyphMap applied = differences_;
  if (const auto* inner = dynamic_cast<const differencesEncoding*>(base_.get())) {
    // With {65: A, 66: B} inside and {66: C} new, applied becomes {65: A, 66: C}. differences_
    // keeps only the new entry, since ToPdfObject writes the inner ones through base_.
    applied.insert(inner->differences_.begin(), inner->differences_.end());  // keeps present keys
  }
  const SimpleEncoder& unknownNames = reading.unknownNames ? *reading.unknownNames : *base_;
  RuneTable resolved = EmptyRuneTable();
  for (const auto& [code, glyph] : applied) {
    if (code > 255) continue;
    RuneResult r = GlyphToRune(glyph, reading.dingbats);
    if (r.found) {
      decode_[code] = r.rune;
      // Only names that GlyphToRune resolves enter the reverse table; a character guessed for an
      // unknown name can be read, but encode_ does not offer it.
      resolved[code] = r.rune;
    } else {
      decode_[code] = unknownNameRune(glyph, code, &unknownNames);
    }
  }
  encode_ = InvertTable(resolved);
}

RuneResult differencesEncoding::CharcodeToRune(CharCode code) const {
  if (code > 255) return {kReplacementRune, false};
  if (decode_[code] != kNoRune) return {decode_[code], true};
  return base_->CharcodeToRune(code);
}

CharCodeResult differencesEncoding::RuneToCharcode(Rune r) const {
  if (CharCodeResult c = encode_.Find(r); c.found) return c;
  return base_->RuneToCharcode(r);
}

std::vector<CharCode> differencesEncoding::Charcodes() const {
  std::vector<CharCode> codes = base_->Charcodes();
  std::size_t baseCount = codes.size();
  for (int code = 0; code < 256; ++code) {
    // The search covers only the base's codes, which must be in ascending order; those appended
    // behind them cannot repeat, as each code is visited once. begin() is taken afresh because
    // push_back may reallocate.
    if (decode_[code] != kNoRune && !std::binary_search(codes.begin(), codes.begin() + baseCount, code)) {
      codes.push_back(static_cast<CharCode>(code));
    }
  }
  if (codes.size() != baseCount) std::sort(codes.begin(), codes.end());
  return codes;
}

std::string differencesEncoding::String() const {
  std::string out = "differences(" + base_->String() + ", map[";
  bool first = true;
  for (const auto& [code, glyph] : differences_) {
    if (!first) out += ' ';
    first = false;
    out += std::to_string(code) + ":" + glyph;
  }
  return out + "])";
}

core::PdfObject* differencesEncoding::ToPdfObject(core::PdfArena& arena) const {
  core::PdfObjectDictionary* dict = arena.MakeDict();
  dict->Set("Type", arena.MakeName("Encoding"));
  dict->Set("BaseEncoding", base_->ToPdfObject(arena));
  if (core::PdfObjectArray* diffs = differencesToPdfArray(arena, differences_)) dict->Set("Differences", diffs);
  return arena.MakeIndirectObject(dict);
}

core::PdfObjectArray* differencesToPdfArray(core::PdfArena& arena, const CharCodeGlyphMap& table) {
  if (table.empty()) return nullptr;
  core::PdfObjectArray* arr = arena.MakeArray();
  bool first = true;
  CharCode prev = 0;
  for (const auto& [code, glyph] : table) {  // ascending
    // A number is written only where a run of codes starts: 65 A, 66 B, 70 F becomes [65 /A /B 70
    // /F]. Without the test of first, a table starting at code 1 would equal prev + 1 and lose its
    // number.
    if (first || code != prev + 1) arr->Append(arena.MakeInteger(code));
    arr->Append(arena.MakeName(glyph));
    prev = code;
    first = false;
  }
  return arr;
}

SimpleEncoderPtr ApplyDifferences(SimpleEncoderPtr base, const CharCodeGlyphMap& differences,
                                  const GlyphReading& reading) {
  // With nothing to change, the base itself is returned; a null base stays null and does not reach
  // the constructor.
  if (differences.empty() || base == nullptr) return base;
  return std::make_shared<const differencesEncoding>(std::move(base), differences, reading);
}

common::Result<SimpleEncoderPtr> NewCustomSimpleTextEncoder(const CharCodeGlyphMap& encoding,
                                                            const CharCodeGlyphMap& differences,
                                                            const GlyphReading& reading) {
  if (encoding.empty()) return common::Error(errEmptyCustomEncoding);
  RuneTable decode = EmptyRuneTable();
  for (const auto& [code, glyph] : encoding) {
    if (code > 255) continue;
    if (RuneResult r = GlyphToRune(glyph, reading.dingbats); r.found) {
      decode[code] = r.rune;
    } else {
      // The fallback may be null here, as there is no base to ask; an unknown name that is not
      // self-numbered then leaves its code at kNoRune.
      decode[code] = unknownNameRune(glyph, code, reading.unknownNames.get());
    }
  }
  return ApplyDifferences(newSimpleEncoding("custom", decode), differences, reading);
}

}  // namespace paglex::internal::textencoding
