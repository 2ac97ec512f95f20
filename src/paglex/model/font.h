// Fonts of the document model: the fields every font kind shares, the font
// factory over font dictionaries, the default font, and the operations the
// text extractor uses (codes from shown bytes, codes to text, widths).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "paglex/core/object.h"
#include "paglex/internal/cmap/cmap.h"
#include "paglex/internal/textencoding/text_encoder.h"
#include "paglex/model/font_descriptor.h"
#include "paglex/model/internal/fonts/std_font.h"

namespace paglex::model {

namespace cmap = ::paglex::internal::cmap;
using internal::fonts::CharMetrics;
using internal::fonts::MetricsResult;
using TextEncoderPtr = std::shared_ptr<const te::TextEncoder>;

inline const common::ErrorId errCyclicalType0{"cyclical type0 loading"};
inline constexpr const char* kUnsupportedFontType = "unsupported font type: font=";

// What every font kind carries.
struct fontCommon {
  std::string baseFont;
  std::string subtype;
  std::string name;
  core::PdfObject* toUnicode = nullptr;  // traced; null when absent or unusable
  cmap::CMapPtr toUnicodeCMap;
  PdfFontDescriptorPtr fontDescriptor;
  std::int64_t objectNumber = 0;

  // Asked of every shown string: the views compare the sizes first.
  bool isCIDFont() const {
    const std::string_view s = subtype;
    return s == "Type0" || s == "CIDFontType0" || s == "CIDFontType2";
  }
  // "`subtype` `baseFont` "name" obj=N ToUnicode=b flags=0xF <descriptor>".
  std::string coreString() const;
  // "FONT{" coreString "}".
  std::string String() const;
  // A new font dictionary: Type, BaseFont, Subtype (the font's own, else
  // `kindSubtype`), FontDescriptor and ToUnicode (the kept object, else the
  // CMap written as a stream) when there is one.
  core::PdfObjectDictionary* asPdfObjectDictionary(std::string_view kindSubtype, core::PdfArena& arena) const;
};

struct byteCodeTexts;

// One font kind behind PdfFont.
class pdfFont {
 public:
  // The texts of the codes 0 to 255 of a one-byte font, made by its first
  // decoding and read by every later one (a font is used by one thread).
  mutable std::shared_ptr<const byteCodeTexts> byteTexts;

  virtual ~pdfFont() = default;
  virtual TextEncoderPtr Encoder() const = 0;
  // The encoder that gives the text of a code the ToUnicode map lacks: the
  // font's encoding as it reads without ToUnicode.
  virtual TextEncoderPtr encodingEncoder() const { return Encoder(); }
  // The codes of a shown string split by the font's own encoding map, and
  // the bytes each took; false for a font without one, or when the bytes
  // do not fit it.
  virtual bool bytesToCharcodes(std::string_view, std::vector<std::uint32_t>&, std::vector<std::uint8_t>*) const {
    return false;
  }
  virtual MetricsResult GetRuneMetrics(te::Rune r) const = 0;
  virtual MetricsResult GetCharMetrics(std::uint32_t code) const = 0;
  virtual const fontCommon& baseFields() const = 0;
  virtual const PdfFontDescriptor* getFontDescriptor() const = 0;
  // The kind of font in words: "simple font", "Type3 font" and the like.
  virtual std::string label() const = 0;
  // The font as a PDF object; the null object for a kind without writer.
  virtual core::PdfObject* ToPdfObject(core::PdfArena&) const { return core::MakeNull(); }
};

// The texts of a list of codes: one UTF-8 buffer, code i's text between
// offsets[i] and offsets[i + 1], and the number of codes nothing decoded.
struct CharcodeTexts {
  std::string text;
  std::vector<std::uint32_t> offsets{0};
  std::size_t misses = 0;

  std::size_t Count() const { return offsets.size() - 1; }
  std::string_view At(std::size_t i) const {
    return std::string_view(text).substr(offsets[i], offsets[i + 1] - offsets[i]);
  }
};

// A font as the content layer sees it. Copies share the font.
class PdfFont {
 public:
  PdfFont() = default;
  explicit PdfFont(std::shared_ptr<const pdfFont> context) : context_(std::move(context)) {}

  bool Valid() const { return context_ != nullptr; }
  // The codes of a shown string; with `lengths`, the bytes each took.
  std::vector<std::uint32_t> BytesToCharcodes(std::string_view data, std::vector<std::uint8_t>* lengths = nullptr) const;
  // The same into `codes`, whose buffer a caller showing many strings keeps.
  void BytesToCharcodes(std::string_view data, std::vector<std::uint32_t>& codes,
                        std::vector<std::uint8_t>* lengths) const;
  // The text of each code: the ToUnicode map's, else the font's encoding's;
  // a code neither gives is U+FFFD and a miss, or no text in a font with a
  // ToUnicode map.
  CharcodeTexts CharcodesToStrings(const std::vector<std::uint32_t>& codes) const;
  void CharcodesToStrings(const std::vector<std::uint32_t>& codes, CharcodeTexts& out) const;
  TextEncoderPtr Encoder() const { return context_ ? context_->Encoder() : nullptr; }
  const PdfFontDescriptor* FontDescriptor() const;
  MetricsResult GetCharMetrics(std::uint32_t code) const;
  MetricsResult GetRuneMetrics(te::Rune r) const;
  // "FONT{<label> <coreString> <encoder>}".
  std::string String() const;
  std::string Subtype() const;
  const fontCommon* baseFields() const { return context_ ? &context_->baseFields() : nullptr; }
  const pdfFont* context() const { return context_.get(); }
  // The kind's writer; the null object without a font.
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const;

 private:
  MetricsResult descriptorFallback() const;
  // The texts of the codes; missed[i], when given, tells whether code i
  // counted as a miss.
  void decodeCodes(const std::vector<std::uint32_t>& codes, CharcodeTexts& out, bool* missed = nullptr) const;
  std::shared_ptr<const pdfFont> context_;
};

// A font, or an error; a Type1C font comes with ErrType1CNotSupported().
struct PdfFontLoad {
  PdfFont font;
  std::optional<common::Error> err;
  bool ok() const { return !err.has_value(); }
};

// The common fields of a font object; on failure the dictionary and the
// fields read so far come with the error.
struct fontCommonRead {
  core::PdfObjectDictionary* dict = nullptr;
  fontCommon fields;
  std::optional<common::Error> err;
};
fontCommonRead newFontCommonFromObject(core::PdfObject* obj);

common::Result<cmap::CMapPtr> loadToUnicodeCMap(core::PdfObject* obj, const fontCommon& fields);

PdfFontLoad newPdfFontFromObject(core::PdfObject* obj, bool allowType0);
PdfFontLoad NewPdfFontFromPdfObject(core::PdfObject* obj);

// Helvetica with its own StandardEncoding; a new font on every call.
PdfFont DefaultFont();

}  // namespace paglex::model
