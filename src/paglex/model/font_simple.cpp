/*
 * Builds simple fonts, from a font dictionary or from a standard font's built-in data, and answers
 * encoding and width queries for them. Construction reads widths and keeps the Encoding object but
 * makes no encoder; addEncoding does that afterwards, weighing the Encoding entry against the
 * embedded program's encoding. For a standard font, updateStandard14Font then refills the width
 * table, so it has to follow addEncoding. Until an encoder is set, Encoder() falls back to the
 * standard font's encoder and then to StandardEncoding.
 */
#include "paglex/model/font_simple.h"

#include <string_view>

#include "common/debug.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/internal/textencoding/differences_encoding.h"
#include "paglex/internal/textencoding/simple_encoding.h"

namespace paglex::model {
namespace {

namespace fonts = internal::fonts;

void debugLine(const fontCommon& fields, std::string_view what) {
  if (common::DebugEnabled()) common::DebugLog(fields.String() + ": " + std::string(what));
}

// Symbol wins over ZapfDingbats when a name holds both.
constexpr std::pair<std::string_view, std::string_view> kSymbolFontEncodings[] = {
    {"Symbol", "SymbolEncoding"}, {"ZapfDingbats", "ZapfDingbatsEncoding"}};
constexpr std::int32_t kSymbolicFlag = 4;

}  // namespace

common::Result<std::int64_t> readCharBound(core::PdfObjectDictionary* dict, std::string_view key, std::int64_t def,
                                           core::PdfObject*& stored) {
  // The entry is stored before its type is checked, so `stored` is set even when the call fails.
  core::PdfObject* obj = dict->Get(key);
  if (obj == nullptr) {
    stored = dict->Arena()->MakeInteger(def);
    return def;
  }
  stored = obj;
  auto* i = core::As<core::PdfObjectInteger>(core::TraceToDirectObject(obj));
  if (i == nullptr) return common::Error(core::errTypeCheck);
  return i->Value();
}

void readWidths(const fontCommon& fields, core::PdfObject* widths, std::int64_t first, std::int64_t last,
                double scale, std::unordered_map<te::CharCode, double>& out) {
  if (widths == nullptr) return;
  auto* arr = core::As<core::PdfObjectArray>(core::TraceToDirectObject(widths));
  if (arr == nullptr) {
    debugLine(fields, "Widths is not an array");
    return;
  }
  if (last < first) return;
  // Unsigned subtraction cannot overflow as a signed one could, and holding the count less one
  // keeps the widest range from wrapping to 0.
  std::uint64_t span = static_cast<std::uint64_t>(last) - static_cast<std::uint64_t>(first);  // count - 1
  std::size_t n = arr->Len();
  // With first 32, last 34 and five elements, span is 2, less than 4, so n becomes 3 and codes 32
  // to 34 get widths. The n > 0 test keeps n - 1 from wrapping on an empty array.
  if (n > 0 && span < n - 1) n = static_cast<std::size_t>(span) + 1;
  for (std::size_t i = 0; i < n; ++i) {
    auto w = core::GetNumberAsFloat(core::TraceToDirectObject(arr->Get(i)));
    if (!w.ok()) {
      debugLine(fields, "Widths element is not a number");
      // Widths already stored stay in `out`.
      return;
    }
    auto code = static_cast<te::CharCode>(static_cast<std::uint64_t>(first) + i);
    // Should two elements land on the same code once it is cut to CharCode, the later one wins.
    out.insert_or_assign(code, scale * *w);
  }
}

te::CharCodeGlyphMap readDifferences(const fontCommon& fields, core::PdfObject* obj, core::PdfArena& arena) {
  auto* arr = core::As<core::PdfObjectArray>(core::TraceToDirectObject(obj));
  if (arr == nullptr) {
    debugLine(fields, "Differences is not an array");
    return {};
  }
  // Counts the leading elements that are integers or names, tested as stored without tracing. For
  // [65 /A /B null /C] it stops at 3, so 65 /A /B are used and /C is lost.
  std::size_t good = 0;
  while (good < arr->Len() && (core::As<core::PdfObjectInteger>(arr->Get(good)) != nullptr ||
                               core::As<core::PdfObjectName>(arr->Get(good)) != nullptr)) {
    ++good;
  }
  const core::PdfObjectArray* use = arr;
  if (good < arr->Len()) {
    debugLine(fields, "bad Differences element");
    // The good part goes into a new array, which leaves the document's own array whole.
    use = arena.MakeArray(arr->Elements().subspan(0, good));
  }
  auto diffs = te::FromFontDifferences(use);
  return diffs.ok() ? *diffs : te::CharCodeGlyphMap{};
}

// The encoder set by addEncoding comes first, so a standard font's own encoder serves just until,
// or unless, one is found.
TextEncoderPtr pdfFontSimple::Encoder() const {
  if (encoder) return encoder;
  if (stdEncoder) return stdEncoder;
  return te::NewStandardEncoder();
}

const PdfFontDescriptor* pdfFontSimple::getFontDescriptor() const {
  if (common.fontDescriptor) return common.fontDescriptor.get();
  return stdDescriptor.get();
}

MetricsResult pdfFontSimple::GetCharMetrics(std::uint32_t code) const {
  // The range test comes before the narrowing cast: without it code 65601 would be cut to 65 and
  // take that code's width.
  if (code <= 0xFFFF) {
    if (auto it = codeWidths.find(static_cast<te::CharCode>(code)); it != codeWidths.end()) {
      return {CharMetrics{it->second, 0}, true};
    }
  }
  // A standard font answers 250 for a code with no entry and reports it as found; another font
  // reports not found, leaving the choice of a default to the caller.
  if (fonts::IsStdFont(common.baseFont)) return {CharMetrics{250, 0}, true};
  return {};
}

MetricsResult pdfFontSimple::GetRuneMetrics(te::Rune r) const {
  // The standard metrics are keyed by character and need no encoding. Failing them, the character
  // is turned into a code and looked up in the width table, so the answer then depends on the
  // current encoder.
  if (stdMetrics != nullptr) {
    MetricsResult m = stdMetrics->Read(r);
    if (m.found) return m;
  }
  TextEncoderPtr enc = Encoder();
  if (enc) {
    te::CharCodeResult c = enc->RuneToCharcode(r);
    if (c.found) return GetCharMetrics(c.code);
  }
  return {};
}

namespace {

bool isRegisteredEncoding(std::string_view name) {
  for (std::string_view n : te::RegisteredSimpleEncodings()) {
    if (n == name) return true;
  }
  return false;
}

// The BaseEncoding of an Encoding dictionary when it names a built-in
// encoding; empty otherwise.
std::string explicitBaseEncoding(core::PdfObject* encoding) {
  auto* dict = core::As<core::PdfObjectDictionary>(encoding);
  if (dict == nullptr) return {};
  auto* b = core::As<core::PdfObjectName>(core::TraceToDirectObject(dict->Get("BaseEncoding")));
  if (b == nullptr || !isRegisteredEncoding(b->Text())) return {};
  return std::string(b->Text());
}

}  // namespace

te::SimpleEncoderPtr pdfFontSimple::programEncoding() const {
  // The subtype must be exactly Type1, so MMType1 and TrueType fonts get null here even with an
  // embedded program.
  if (common.subtype != "Type1" || !common.fontDescriptor) return nullptr;
  return common.fontDescriptor->ProgramEncoder();
}

core::PdfObject* pdfFontSimple::usableEncoding() const {
  // Encoding can be tested without tracing, since newSimpleFontFromDict stores the traced object.
  if (Encoding == nullptr || core::As<core::PdfObjectDictionary>(Encoding) != nullptr) return Encoding;
  auto* n = core::As<core::PdfObjectName>(Encoding);
  // An empty name passes too: addEncoding replaces an empty base with its fallback.
  if (n != nullptr && (n->Text().empty() || isRegisteredEncoding(n->Text()))) return Encoding;
  debugLine(common, "Encoding is no built-in name nor a dictionary: taken as absent");
  return nullptr;
}

common::Result<std::pair<std::string, te::CharCodeGlyphMap>> pdfFontSimple::getFontEncoding(
    core::PdfArena& arena) const {
  std::string base = "StandardEncoding";
  bool exact = false;
  for (const auto& [font, enc] : kSymbolFontEncodings) {
    if (common.baseFont == font) {
      base = std::string(enc);
      exact = true;
    }
  }
  // A name that merely contains a symbol font's name counts only with the symbolic flag:
  // ABCDEF+Symbol with Flags 4 gets SymbolEncoding, but with Flags 32 it keeps StandardEncoding,
  // as 32 & 4 is 0.
  if (!exact && common.fontDescriptor && (common.fontDescriptor->flags & kSymbolicFlag) != 0) {
    for (const auto& [font, enc] : kSymbolFontEncodings) {
      if (common.baseFont.find(font) != std::string::npos) {
        base = std::string(enc);
        break;
      }
    }
  }
  core::PdfObject* encoding = usableEncoding();
  if (encoding == nullptr) return std::make_pair(base, te::CharCodeGlyphMap{});
  // A name entry replaces even the default drawn from the font's name.
  if (auto* n = core::As<core::PdfObjectName>(encoding)) return std::make_pair(std::string(n->Text()), te::CharCodeGlyphMap{});
  auto* dict = core::As<core::PdfObjectDictionary>(encoding);
  if (std::string named = explicitBaseEncoding(dict); !named.empty()) base = std::move(named);
  core::PdfObject* diffs = dict->Get("Differences");
  if (diffs == nullptr) return std::make_pair(base, te::CharCodeGlyphMap{});
  return std::make_pair(base, readDifferences(common, diffs, arena));
}

te::GlyphReading pdfFontSimple::glyphReading(std::string_view baseEncoding) const {
  te::GlyphReading reading;
  bool dingbats = common.baseFont.find("Dingbats") != std::string::npos || baseEncoding == "ZapfDingbatsEncoding";
  reading.dingbats = dingbats ? te::DingbatNames::kRead : te::DingbatNames::kUnknown;
  // A TrueType font's unknown names read through WinAnsi unless the font
  // names its base encoding.
  if (common.subtype == "TrueType" && explicitBaseEncoding(usableEncoding()).empty()) {
    reading.unknownNames = te::NewWinAnsiEncoder();
  }
  return reading;
}

common::Status pdfFontSimple::addEncoding(core::PdfArena& arena) {
  // The fallback is taken from the encoder in force before this call changes it.
  std::string fallback;
  TextEncoderPtr current = Encoder();
  if (auto* s = dynamic_cast<const te::SimpleEncoder*>(current.get())) fallback = std::string(s->BaseName());
  TextEncoderPtr found;
  core::PdfObject* encoding = usableEncoding();
  te::SimpleEncoderPtr builtIn = programEncoding();
  if (encoding != nullptr && core::As<core::PdfObjectDictionary>(encoding) != nullptr &&
      explicitBaseEncoding(encoding).empty() && builtIn) {
    // Differences without a base encoding lie over the program's own
    // encoding, which holds the codes they leave alone (TeX fonts put the
    // ligatures at 11 to 15).
    te::CharCodeGlyphMap diffs = TRY(getFontEncoding(arena)).second;
    // The base name found by getFontEncoding is dropped here; just its Differences are laid over
    // the program's encoding.
    found = te::ApplyDifferences(builtIn, diffs, glyphReading(builtIn->BaseName()));
  } else if (encoding != nullptr) {
    auto [base, diffs] = TRY(getFontEncoding(arena));
    if (base.empty()) base = fallback;
    found = TRY(te::NewSimpleTextEncoder(base, diffs, glyphReading(base)));
  } else if (common.fontDescriptor) {
    if (builtIn) {
      found = builtIn;
    } else if (common.subtype == "TrueType" && common.fontDescriptor->fontFile2) {
      auto made = common.fontDescriptor->fontFile2->MakeEncoder();
      // A failure is not passed on: `found` stays null and the earlier encoder remains.
      if (made.ok()) found = *made;
    }
  }
  // Assigned last, so an error returned above leaves the font's encoder as it was.
  if (found) encoder = std::move(found);
  return common::Ok();
}

void pdfFontSimple::updateStandard14Font() {
  TextEncoderPtr enc = Encoder();
  auto* simple = dynamic_cast<const te::SimpleEncoder*>(enc.get());
  // Without a simple encoder there is no list of codes to walk, and the existing widths are kept.
  if (simple == nullptr) return;
  codeWidths.clear();
  for (te::CharCode code : simple->Charcodes()) {
    te::Rune r = simple->CharcodeToRune(code).rune;
    // A code whose character has no metrics is stored as 0, so GetCharMetrics answers 0 for it and
    // not 250.
    double w = 0;
    if (stdMetrics != nullptr) {
      MetricsResult m = stdMetrics->Read(r);
      if (m.found) w = m.metrics.Wx;
    }
    codeWidths.insert_or_assign(code, w);
  }
}

common::Result<std::shared_ptr<pdfFontSimple>> newSimpleFontFromDict(core::PdfObjectDictionary* dict,
                                                                     const fontCommon& fields,
                                                                     TextEncoderPtr stdEncoder) {
  auto font = std::make_shared<pdfFontSimple>();
  font->common = fields;
  font->stdEncoder = std::move(stdEncoder);
  // Given a standard encoder, the dictionary's FirstChar, LastChar and Widths are not read and the
  // table starts empty. Otherwise a bound that is no integer fails the whole font, while bad
  // Widths only shorten the table.
  if (!font->stdEncoder) {
    std::int64_t first = TRY(readCharBound(dict, "FirstChar", 0, font->FirstChar));
    std::int64_t last = TRY(readCharBound(dict, "LastChar", 255, font->LastChar));
    font->Widths = dict->Get("Widths");
    readWidths(font->common, font->Widths, first, last, 1, font->codeWidths);
  }
  core::PdfObject* enc = core::TraceToDirectObject(dict->Get("Encoding"));
  // An explicit null object becomes a null pointer, so later code has one form of absence to test.
  font->Encoding = core::As<core::PdfObjectNull>(enc) != nullptr ? nullptr : enc;
  return font;
}

// The objects are made in `arena` and held by plain pointers, so it must outlive their use.
// Neither `encoder` nor the width table is filled here.
std::shared_ptr<pdfFontSimple> simpleFontFromStdFont(const fonts::StdFont& standard, core::PdfArena& arena) {
  auto font = std::make_shared<pdfFontSimple>();
  font->common.subtype = "Type1";
  font->common.baseFont = std::string(standard.Name());
  font->stdMetrics = standard.GetMetricsTable();
  font->stdEncoder = standard.Encoder();
  const fonts::Descriptor& d = standard.GetDescriptor();
  auto desc = std::make_shared<PdfFontDescriptor>();
  desc->FontName = arena.MakeName(d.Name);
  desc->FontFamily = arena.MakeName(d.Family);
  desc->FontWeight = arena.MakeFloat(static_cast<double>(d.Weight));
  desc->Flags = arena.MakeInteger(d.Flags);
  desc->FontBBox = arena.MakeArrayFromFloats(d.BBox);
  desc->ItalicAngle = arena.MakeFloat(d.ItalicAngle);
  desc->Ascent = arena.MakeFloat(d.Ascent);
  desc->Descent = arena.MakeFloat(d.Descent);
  desc->CapHeight = arena.MakeFloat(d.CapHeight);
  desc->XHeight = arena.MakeFloat(d.XHeight);
  desc->StemV = arena.MakeFloat(d.StemV);
  desc->StemH = arena.MakeFloat(d.StemH);
  // Kept apart from common.fontDescriptor, which stays null, so getFontEncoding and
  // programEncoding do not see this descriptor; getFontDescriptor returns it as the second choice.
  font->stdDescriptor = std::move(desc);
  return font;
}

}  // namespace paglex::model
