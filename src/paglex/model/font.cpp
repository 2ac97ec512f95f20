/*
 * Turns font dictionaries into PdfFont handles and turns the strings shown with them into codes,
 * text and widths. Loading first reads the entries that the font kinds share, then picks the
 * builder by Subtype; simple fonts with a standard name are merged with the built-in font before
 * their encoding is added. Decoding goes from bytes to codes and from codes to text, where a
 * ToUnicode map comes before the font's encoding. The handles work through a shared font record,
 * which also caches the texts of the 256 one-byte codes after their first use.
 */
#include "paglex/model/font.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/debug.h"
#include "common/quote.h"
#include "common/utf.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/internal/textencoding/cmap_encoder.h"
#include "paglex/model/errors.h"
#include "paglex/model/font_composite.h"
#include "paglex/model/font_simple.h"
#include "paglex/model/font_type3.h"

namespace paglex::model {
namespace {

namespace fonts = internal::fonts;

// Writes a sign and a magnitude, so -1 gives "-1" and not "ffffffff". Widening to 64 bits before
// the negation keeps the lowest value in range, which prints as "-80000000".
std::string hexFlags(std::int32_t flags) {
  char buf[24];
  if (flags < 0) {
    std::snprintf(buf, sizeof buf, "-%x", static_cast<unsigned>(-static_cast<std::int64_t>(flags)));
  } else {
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(flags));
  }
  return buf;
}

// A negative rune would turn into a huge value in the cast to char32_t, so it is replaced first.
void appendRune(std::string& out, te::Rune r) {
  if (r < 0) r = te::kReplacementRune;
  common::AppendUtf8(out, static_cast<char32_t>(r));
}

}  // namespace

// Also used in log lines while a font is still being read, so it must cope with a missing
// descriptor, for which the flags print as 0.
std::string fontCommon::coreString() const {
  std::int32_t flags = fontDescriptor ? fontDescriptor->flags : 0;
  return common::BackQuote(subtype) + " " + common::BackQuote(baseFont) + " " + common::Quote(name) +
         " obj=" + std::to_string(objectNumber) + " ToUnicode=" + (toUnicode != nullptr ? "true" : "false") +
         " flags=0x" + hexFlags(flags) + " " + (fontDescriptor ? fontDescriptor->String() : std::string());
}

std::string fontCommon::String() const { return "FONT{" + coreString() + "}"; }

common::Result<cmap::CMapPtr> loadToUnicodeCMap(core::PdfObject* obj, const fontCommon& fields) {
  core::PdfObject* target = obj;
  if (auto* ref = core::As<core::PdfObjectReference>(obj)) target = ref->Resolve();
  auto* stream = core::As<core::PdfObjectStream>(core::TraceToDirectObject(target));
  // A ToUnicode given as a name, for example, ends here with a type error, which the font reader
  // logs and then ignores.
  if (stream == nullptr) return common::Error(core::errTypeCheck);
  std::string data = TRY(core::DecodeStream(*stream));
  return cmap::LoadCmapFromData(data, !fields.isCIDFont());
}

// On failure the result says how far the reading got: dict stays null until Type and Subtype have
// been accepted, and after that it is set even when err is too. newPdfFontFromObject relies on
// this for Type1C fonts.
fontCommonRead newFontCommonFromObject(core::PdfObject* obj) {
  fontCommonRead out;
  fontCommon& f = out.fields;
  if (auto* ind = core::As<core::PdfIndirectObject>(obj)) f.objectNumber = ind->ObjectNumber();
  auto* dict = core::As<core::PdfObjectDictionary>(core::TraceToDirectObject(obj));
  if (dict == nullptr) {
    out.err = ErrUnsupportedFont();
    return out;
  }
  // A font or descendant CIDFont without Type is taken as a font.
  core::PdfObject* typeEntry = core::TraceToDirectObject(dict->Get("Type"));
  auto* type = core::As<core::PdfObjectName>(typeEntry);
  auto* subtype = core::As<core::PdfObjectName>(core::TraceToDirectObject(dict->Get("Subtype")));
  // A missing or null Type passes, while one of another kind, such as a number, is refused.
  if (type == nullptr && typeEntry != nullptr && core::As<core::PdfObjectNull>(typeEntry) == nullptr) {
    out.err = common::Error(errRequiredAttributeMissing);
    return out;
  }
  if (type != nullptr && type->Text() != "Font") {
    out.err = common::Error(core::errTypeCheck);
    return out;
  }
  if (subtype == nullptr) {
    out.err = common::Error(errRequiredAttributeMissing);
    return out;
  }
  out.dict = dict;
  f.subtype = std::string(subtype->Text());
  if (auto* n = core::As<core::PdfObjectName>(core::TraceToDirectObject(dict->Get("Name")))) f.name = std::string(n->Text());

  // An unusable ToUnicode counts as absent, and so does one that maps no
  // code to text (an encoding CMap such as Identity-H put there).
  if (core::PdfObject* tu = dict->Get("ToUnicode"); tu != nullptr) {
    auto cm = loadToUnicodeCMap(tu, f);
    if (cm.ok() && (*cm)->CodeToUnicode().empty()) {
      if (common::DebugEnabled()) common::DebugLog(f.String() + ": ToUnicode maps no code to text: ignored");
    } else if (cm.ok()) {
      // The object and its parsed map are set together, so a map that was ignored leaves neither
      // behind.
      f.toUnicode = core::TraceToDirectObject(tu);
      f.toUnicodeCMap = *cm;
    } else if (common::DebugEnabled()) {
      common::DebugLog(f.String() + ": ToUnicode ignored: " + cm.error().Text());
    }
  }
  // A CIDFont without a usable ToUnicode gets a predefined map by its character collection:
  // registry R and ordering O ask for "R-O-UCS2". A bad CIDSystemInfo fails the font, but a map
  // that is unknown or does not load just leaves it without one.
  if (f.toUnicodeCMap == nullptr && (f.subtype == "CIDFontType0" || f.subtype == "CIDFontType2")) {
    auto info = cmap::NewCIDSystemInfo(dict->Get("CIDSystemInfo"));
    if (!info.ok()) {
      out.err = info.error();
      return out;
    }
    std::string name = info->Registry + "-" + info->Ordering + "-UCS2";
    std::replace(name.begin(), name.end(), '\\', '/');
    if (cmap::IsPredefinedCMap(name)) {
      auto cm = cmap::LoadPredefinedCMap(name);
      if (cm.ok()) f.toUnicodeCMap = *cm;
    }
  }
  if (core::PdfObject* fd = dict->Get("FontDescriptor"); fd != nullptr) {
    auto read = newPdfFontDescriptorFromObject(fd);
    if (!read.ok()) {
      out.err = read.error();
      return out;
    }
    // Returns before the descriptor is stored and BaseFont is read, so the fields that go with
    // this error hold neither.
    if (read->type1C) {
      out.err = ErrType1CNotSupported();
      return out;
    }
    f.fontDescriptor = read->descriptor;
  }
  // Type3 fonts draw their glyphs by content streams and need no BaseFont; for the other kinds it
  // is required.
  if (f.subtype != "Type3") {
    // A BaseFont given as a string is read as the name it spells.
    core::PdfObject* base = core::TraceToDirectObject(dict->Get("BaseFont"));
    if (auto* n = core::As<core::PdfObjectName>(base)) {
      f.baseFont = std::string(n->Text());
    } else if (auto* str = core::As<core::PdfObjectString>(base)) {
      f.baseFont = std::string(str->Bytes());
    } else {
      out.err = common::Error(errRequiredAttributeMissing);
      return out;
    }
  }
  return out;
}

// The result can hold a font and an error at once, so an error alone does not mean that there is
// no font. The caller sets allowType0 to false where a composite font may not occur.
PdfFontLoad newPdfFontFromObject(core::PdfObject* obj, bool allowType0) {
  PdfFontLoad out;
  fontCommonRead read = newFontCommonFromObject(obj);
  if (read.err) {
    // The one error that still yields a font: it is built from the dictionary without a standard
    // encoder, and addEncoding is not run on it. Should that fail too, the Type1C error is still
    // the one reported.
    if (read.dict != nullptr && read.err->Id() == &errType1CNotSupported) {
      auto simple = newSimpleFontFromDict(read.dict, read.fields, nullptr);
      if (simple.ok()) out.font = PdfFont(*simple);
    }
    out.err = std::move(read.err);
    return out;
  }
  const std::string& subtype = read.fields.subtype;
  // Moves either the font or its error into out and returns a copy of it. The auto parameter lets
  // one body serve the different font classes.
  auto take = [&out](auto made) {
    if (made.ok()) {
      out.font = PdfFont(std::move(made).value());
    } else {
      out.err = std::move(made).error();
    }
    return out;
  };
  if (subtype == "Type0") {
    // The descendant of a composite font must be a CIDFont. Refusing a further Type0 here keeps
    // fonts that refer to each other from recursing without end.
    if (!allowType0) {
      out.err = common::Error(errCyclicalType0);
      return out;
    }
    return take(newType0FontFromDict(read.dict, read.fields));
  }
  if (subtype == "Type3") return take(newType3FontFromDict(read.dict, read.fields));
  if (subtype == "CIDFontType0") return take(newCIDFontType0FromDict(read.dict, read.fields));
  if (subtype == "CIDFontType2") return take(newCIDFontType2FromDict(read.dict, read.fields));
  // The composite, Type3 and CID kinds have returned by now. The error keeps errNotSupported as
  // its cause, so callers can recognise it through the wrapping.
  if (subtype != "Type1" && subtype != "MMType1" && subtype != "TrueType") {
    out.err = common::Error::Wrap(common::Error(core::errNotSupported), kUnsupportedFontType + read.fields.String());
    return out;
  }
  core::PdfArena& arena = *read.dict->Arena();
  std::shared_ptr<pdfFontSimple> simple;
  // The choice rests on the name alone, so a TrueType font called Helvetica takes this path as
  // well.
  std::optional<fonts::StdFont> standard = fonts::NewStdFontByName(read.fields.baseFont);
  if (standard) {
    std::shared_ptr<pdfFontSimple> stdFont = simpleFontFromStdFont(*standard, arena);
    // The standard font's own dictionary with the file's keys laid over it;
    // the file's dictionary stays as it is.
    core::PdfObjectDictionary* merged = arena.MakeDict();
    // These defaults have to be set before the loop, since the file's entries replace them: a file
    // Subtype of TrueType wins over Type1.
    merged->Set("Type", arena.MakeName("Font"));
    merged->Set("BaseFont", arena.MakeName(standard->Name()));
    merged->Set("Subtype", arena.MakeName("Type1"));
    for (const auto& entry : read.dict->Entries()) merged->Set(entry.key, entry.value);
    // The common fields passed in are the standard font's and not the file's, which is why the
    // file's ToUnicode has to be put back afterwards.
    auto made = newSimpleFontFromDict(merged, stdFont->common, stdFont->stdEncoder);
    if (!made.ok()) {
      out.err = made.error();
      return out;
    }
    simple = *made;
    // The file's ToUnicode still gives the text of the codes it maps.
    simple->common.toUnicode = read.fields.toUnicode;
    simple->common.toUnicodeCMap = read.fields.toUnicodeCMap;
    simple->codeWidths = stdFont->codeWidths;
    simple->stdMetrics = stdFont->stdMetrics;
    // A descriptor that the new font already has is kept; the built-in one only fills the gap.
    if (!simple->stdDescriptor) simple->stdDescriptor = stdFont->stdDescriptor;
  } else {
    auto made = newSimpleFontFromDict(read.dict, read.fields, nullptr);
    if (!made.ok()) {
      out.err = made.error();
      return out;
    }
    simple = *made;
  }
  // Shared by both branches and run once the font is otherwise complete; a failure here returns
  // the error without a font.
  if (auto st = simple->addEncoding(arena); !st.ok()) {
    out.err = st.error();
    return out;
  }
  if (standard) simple->updateStandard14Font();
  out.font = PdfFont(std::move(simple));
  return out;
}

PdfFontLoad NewPdfFontFromPdfObject(core::PdfObject* obj) { return newPdfFontFromObject(obj, true); }

PdfFont DefaultFont() {
  std::optional<fonts::StdFont> helvetica = fonts::NewStdFontByName("Helvetica");
  auto arena = std::make_shared<core::PdfArena>();
  // The registry is built in; Helvetica is always there (a unit test holds it).
  std::shared_ptr<pdfFontSimple> font = simpleFontFromStdFont(helvetica.value_or(fonts::StdFont()), *arena);
  // The font's objects live in this arena, so the font takes ownership and keeps them alive for as
  // long as it exists. The arena is moved only after the line above has used it.
  font->ownArena = std::move(arena);
  return PdfFont(std::move(font));
}

std::vector<std::uint32_t> PdfFont::BytesToCharcodes(std::string_view data, std::vector<std::uint8_t>* lengths) const {
  std::vector<std::uint32_t> codes;
  BytesToCharcodes(data, codes, lengths);
  return codes;
}

// The font's own splitting comes first. Failing that, fonts that are not CID fonts take one byte
// per code and CID fonts take two, high byte first.
void PdfFont::BytesToCharcodes(std::string_view data, std::vector<std::uint32_t>& codes,
                               std::vector<std::uint8_t>* lengths) const {
  codes.clear();
  if (context_ != nullptr && context_->bytesToCharcodes(data, codes, lengths)) return;
  const fontCommon* fields = baseFields();
  // A lone byte in a CID font is a code by itself: 0x41 gives 0x41 and not 0x4100.
  if (fields == nullptr || !fields->isCIDFont() || data.size() == 1) {
    // The casts to unsigned char keep high bytes positive: 0xE9 becomes 233, where a signed char
    // would extend to 0xFFFFFFE9.
    codes.assign(reinterpret_cast<const unsigned char*>(data.data()),
                 reinterpret_cast<const unsigned char*>(data.data()) + data.size());
    if (lengths != nullptr) lengths->assign(data.size(), 1);
    return;
  }
  codes.reserve(data.size() / 2 + 1);
  if (lengths != nullptr) lengths->clear();
  for (std::size_t i = 0; i < data.size(); i += 2) {
    std::uint32_t hi = static_cast<unsigned char>(data[i]);
    // A last odd byte is taken as the high byte with a low byte of 0: 00 41 42 gives 0x0041 and
    // 0x4200. Its length is recorded as 1, so the lengths still add up to the size of the data.
    std::uint32_t lo = i + 1 < data.size() ? static_cast<unsigned char>(data[i + 1]) : 0;
    codes.push_back(hi << 8 | lo);
    if (lengths != nullptr) lengths->push_back(i + 1 < data.size() ? 2 : 1);
  }
}

// The decoded form of every one-byte code, built once per font record so that later strings are
// put together by copying.
struct byteCodeTexts {
  CharcodeTexts texts;          // the codes 0 to 255 in order
  std::array<bool, 256> miss{};  // the codes that count as misses
};

CharcodeTexts PdfFont::CharcodesToStrings(const std::vector<std::uint32_t>& codes) const {
  CharcodeTexts out;
  CharcodesToStrings(codes, out);
  return out;
}

void PdfFont::CharcodesToStrings(const std::vector<std::uint32_t>& codes, CharcodeTexts& out) const {
  const fontCommon* fields = baseFields();
  // The table covers codes up to 0xFF only, so a single larger code sends the whole list through
  // decodeCodes.
  bool oneByte = fields != nullptr && !fields->isCIDFont() &&
                 std::all_of(codes.begin(), codes.end(), [](std::uint32_t c) { return c <= 0xFF; });
  if (!oneByte) {
    decodeCodes(codes, out);
    return;
  }
  // Filled on first use, although the method is const, and shared by the handles to the same
  // record. Changes to the encoding or the ToUnicode map show up here only after byteTexts is set
  // back to null.
  if (context_->byteTexts == nullptr) {
    auto table = std::make_shared<byteCodeTexts>();
    std::vector<std::uint32_t> all(256);
    for (std::uint32_t c = 0; c < 256; ++c) all[c] = c;
    decodeCodes(all, table->texts, table->miss.data());
    context_->byteTexts = std::move(table);
  }
  const byteCodeTexts& table = *context_->byteTexts;
  out.text.clear();
  // The text of code i runs from offsets[i] to offsets[i + 1], hence the leading 0 and one entry
  // more than there are codes: "A" and "fi" give 0, 1, 3.
  out.offsets.assign(1, 0);
  out.misses = 0;
  out.offsets.reserve(codes.size() + 1);
  out.text.reserve(codes.size());
  for (std::uint32_t code : codes) {
    out.text.append(table.texts.At(code));
    out.offsets.push_back(static_cast<std::uint32_t>(out.text.size()));
    if (table.miss[code]) ++out.misses;
  }
}

// When missed is given, it must have room for one flag per code; the table above passes 256 of
// each.
void PdfFont::decodeCodes(const std::vector<std::uint32_t>& codes, CharcodeTexts& out, bool* missed) const {
  out.text.clear();
  out.offsets.assign(1, 0);
  out.misses = 0;
  out.offsets.reserve(codes.size() + 1);
  out.text.reserve(codes.size());
  const fontCommon* fields = baseFields();
  const cmap::CMap* toUnicode = fields != nullptr ? fields->toUnicodeCMap.get() : nullptr;
  // Holding the shared pointer keeps the encoder alive while cmapEnc points into it.
  TextEncoderPtr enc = context_ ? context_->encodingEncoder() : nullptr;
  const auto* cmapEnc = dynamic_cast<const te::CMapEncoder*>(enc.get());
  // With a ToUnicode map, the identity encoder's "code as a character" is
  // no text; the embedded TrueType cmap may still name the glyph's one.
  const auto* type0 = toUnicode != nullptr && dynamic_cast<const te::IdentityEncoder*>(enc.get()) != nullptr
                          ? dynamic_cast<const pdfFontType0*>(context_.get())
                          : nullptr;
  bool identity = type0 != nullptr;

  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::uint32_t code = codes[i];
    const std::size_t missesBefore = out.misses;
    // The ToUnicode text wins; the encoding serves the codes it lacks.
    cmap::Lookup<std::string_view> mapped =
        toUnicode != nullptr ? toUnicode->CharcodeToUnicode(static_cast<cmap::CharCode>(code))
                             : cmap::Lookup<std::string_view>{};
    // A code that the map knows is settled here, even when its text is empty.
    if (mapped.found) {
      out.text.append(mapped.value);
    } else if (identity) {
      // A glyph without a character in the embedded font adds no text and does not count as a
      // miss.
      if (te::RuneResult r = type0->embeddedRune(code); r.found) appendRune(out.text, r.rune);
    } else if (cmapEnc != nullptr) {
      cmap::Lookup<std::string_view> t = cmapEnc->charcodeToString(code);
      if (t.found) {
        out.text.append(t.value);
      } else if (toUnicode == nullptr) {
        appendRune(out.text, te::kReplacementRune);
        ++out.misses;
      }
    } else {
      // A missing encoder and a code above 0xFFFF both count as not found, so the cast receives
      // only codes that fit in 16 bits.
      te::RuneResult r = enc && code <= 0xFFFF ? enc->CharcodeToRune(static_cast<te::CharCode>(code)) : te::RuneResult{};
      if (r.found) {
        appendRune(out.text, r.rune);
      } else if (toUnicode == nullptr) {
        appendRune(out.text, te::kReplacementRune);
        ++out.misses;
      }
    }
    // Added for codes without text too, since callers match offsets to codes by position.
    out.offsets.push_back(static_cast<std::uint32_t>(out.text.size()));
    if (missed != nullptr) missed[i] = out.misses != missesBefore;
  }
}

// The descriptor read from the file goes before the one the font kind supplies. The pointer
// belongs to the font record, so it must not outlive it.
const PdfFontDescriptor* PdfFont::FontDescriptor() const {
  if (!context_) return nullptr;
  if (context_->baseFields().fontDescriptor) return context_->baseFields().fontDescriptor.get();
  return context_->getFontDescriptor();
}

// Reports the missing width as found even when it is 0, so callers cannot tell it from a width
// that the font gives for the glyph. Without a descriptor the result is not found.
MetricsResult PdfFont::descriptorFallback() const {
  const PdfFontDescriptor* d = context_ ? context_->getFontDescriptor() : nullptr;
  if (d == nullptr) return {};
  return {CharMetrics{d->missingWidth, 0}, true};
}

// The font's own width comes first and the descriptor's missing width second; GetRuneMetrics keeps
// the same order.
MetricsResult PdfFont::GetCharMetrics(std::uint32_t code) const {
  if (!context_) return {};
  MetricsResult m = context_->GetCharMetrics(code);
  return m.found ? m : descriptorFallback();
}

MetricsResult PdfFont::GetRuneMetrics(te::Rune r) const {
  if (!context_) return {};
  MetricsResult m = context_->GetRuneMetrics(r);
  return m.found ? m : descriptorFallback();
}

std::string PdfFont::String() const {
  if (!context_) return "FONT{}";
  TextEncoderPtr enc = context_->Encoder();
  return "FONT{" + context_->label() + " " + context_->baseFields().coreString() + " " +
         (enc ? enc->String() : std::string()) + "}";
}

std::string PdfFont::Subtype() const {
  if (!context_) return std::string();
  // Composite fonts name their descendant as well, as in "Type0:CIDFontType2".
  if (const auto* type0 = dynamic_cast<const pdfFontType0*>(context_.get())) {
    return type0->common.subtype + ":" + type0->DescendantFont.Subtype();
  }
  return context_->baseFields().subtype;
}

}  // namespace paglex::model
