/*
 * Serves single-byte encodings by lookup in 256-entry tables, one from code to rune and a sorted
 * inverse. Built-in encodings use constants computed at compile time, while encodings over a
 * caller's table keep a copy on the heap. An encoder holds just a view and pointers to its tables,
 * so these must outlive it: constants do so by themselves, heap tables through the shared owner.
 * To make an encoder by PDF name, the registry finds the constructor and its result goes to
 * ApplyDifferences.
 */
#include "paglex/internal/textencoding/simple_encoding.h"

#include <array>

#include "common/quote.h"
#include "paglex/core/errors.h"
#include "paglex/internal/textencoding/differences_encoding.h"
#include "paglex/internal/textencoding/simple_encoding_tables.h"

namespace paglex::internal::textencoding {

RuneResult simpleEncoding::CharcodeToRune(CharCode code) const {
  // The test also keeps the index inside the table. The two misses differ in their rune, U+FFFD
  // here and 0 for an undefined code below, so callers have to check `found`.
  if (code > 255) return {kReplacementRune, false};
  Rune r = (*decode_)[code];
  if (r == kNoRune) return {};
  return {r, true};
}

std::vector<CharCode> simpleEncoding::Charcodes() const {
  std::vector<CharCode> codes;
  // Counting upwards gives the ascending order that Charcodes promises.
  for (int code = 0; code < 256; ++code) {
    if ((*decode_)[code] != kNoRune) codes.push_back(static_cast<CharCode>(code));
  }
  return codes;
}

std::string simpleEncoding::String() const { return "simpleEncoding(" + std::string(baseName_) + ")"; }

core::PdfObject* simpleEncoding::ToPdfObject(core::PdfArena& arena) const { return arena.MakeName(baseName_); }

SimpleEncoderPtr newSimpleEncoding(std::string_view name, const RuneTable& decode) {
  // Name and tables share one allocation, so a single owner keeps them all alive. The name is
  // copied because the caller's view may end before the encoder does.
  struct tables {
    std::string name;
    RuneTable decode;
    InverseTable encode;
  };
  auto own = std::make_shared<const tables>(tables{std::string(name), decode, InvertTable(decode)});
  // The first three arguments point into `own`, and the fourth holds it for as long as the encoder
  // lives. If codes 32 and 160 both decode to U+0020, the inverse answers 32.
  return std::make_shared<const simpleEncoding>(own->name, own->decode, own->encode, own);
}

namespace {

// One built-in encoding: its name and its tables, inverse included, all
// complete at compile time.
struct builtinEncoding {
  std::string_view name;
  const RuneTable& decode;
  // Held by value, and encoders point at it, so a builtinEncoding has to have static storage.
  InverseTable encode;
};

// constexpr runs the sort in InvertTable during compilation, so these tables are ready before any
// start-up code that asks for an encoder.
constexpr builtinEncoding kStandard{"StandardEncoding", encodingdata::kStandardDecode,
                                    InvertTable(encodingdata::kStandardDecode)};
constexpr builtinEncoding kWinAnsi{"WinAnsiEncoding", encodingdata::kWinAnsiDecode,
                                   InvertTable(encodingdata::kWinAnsiDecode)};
constexpr builtinEncoding kMacRoman{"MacRomanEncoding", encodingdata::kMacRomanDecode,
                                    InvertTable(encodingdata::kMacRomanDecode)};
constexpr builtinEncoding kMacExpert{"MacExpertEncoding", encodingdata::kMacExpertDecode,
                                     InvertTable(encodingdata::kMacExpertDecode)};
constexpr builtinEncoding kSymbol{"SymbolEncoding", encodingdata::kSymbolDecode,
                                  InvertTable(encodingdata::kSymbolDecode)};
constexpr builtinEncoding kZapfDingbats{"ZapfDingbatsEncoding", encodingdata::kZapfDingbatsDecode,
                                        InvertTable(encodingdata::kZapfDingbatsDecode)};
constexpr builtinEncoding kPdfDoc{"PdfDocEncoding", encodingdata::kPdfDocDecode,
                                  InvertTable(encodingdata::kPdfDocDecode)};

// Passes no owner, so `enc` must live as long as the program; a temporary would leave the encoder
// with dangling pointers.
SimpleEncoderPtr newBuiltin(const builtinEncoding& enc) {
  return std::make_shared<const simpleEncoding>(enc.name, enc.decode, enc.encode);
}

struct registration {
  std::string_view name;
  // A plain function pointer lets the registry be constant, and an encoder is made only when its
  // row is chosen.
  SimpleEncoderPtr (*make)();
};
// The registry: PDF encoding names and their constructors.
constexpr std::array<registration, 7> kRegistry{{
    {"MacExpertEncoding", NewMacExpertEncoder},
    {"MacRomanEncoding", NewMacRomanEncoder},
    {"SymbolEncoding", NewSymbolEncoder},
    {"ZapfDingbatsEncoding", NewZapfDingbatsEncoder},
    {"PdfDocEncoding", NewPdfDocEncoder},
    {"StandardEncoding", NewStandardEncoder},
    {"WinAnsiEncoding", NewWinAnsiEncoder},
}};

constexpr const char* kUnsupportedEncoding = "unsupported font encoding: ";

}  // namespace

// Each call makes a new encoder object over the shared tables, so two encoders of one encoding are
// different pointers.
SimpleEncoderPtr NewStandardEncoder() { return newBuiltin(kStandard); }
SimpleEncoderPtr NewWinAnsiEncoder() { return newBuiltin(kWinAnsi); }
SimpleEncoderPtr NewMacRomanEncoder() { return newBuiltin(kMacRoman); }
SimpleEncoderPtr NewMacExpertEncoder() { return newBuiltin(kMacExpert); }
SimpleEncoderPtr NewSymbolEncoder() { return newBuiltin(kSymbol); }
SimpleEncoderPtr NewZapfDingbatsEncoder() { return newBuiltin(kZapfDingbats); }
SimpleEncoderPtr NewPdfDocEncoder() { return newBuiltin(kPdfDoc); }

std::vector<std::string_view> RegisteredSimpleEncodings() {
  std::vector<std::string_view> names;
  // The views refer to string literals and stay valid after the call.
  for (const registration& r : kRegistry) names.push_back(r.name);
  return names;
}

common::Result<SimpleEncoderPtr> NewSimpleTextEncoder(std::string_view baseName,
                                                      const CharCodeGlyphMap& differences,
                                                      const GlyphReading& reading) {
  for (const registration& r : kRegistry) {
    // Names match exactly, case included. "custom" has no row, so it ends in the error below.
    if (r.name == baseName) return ApplyDifferences(r.make(), differences, reading);
  }
  common::Error cause(core::errNotSupported);
  // The text is built before `cause` is moved; done within the Wrap call, it could read an error
  // already moved from.
  std::string text = kUnsupportedEncoding + common::Quote(baseName) + " (" + cause.Text() + ")";
  return common::Error::Wrap(std::move(cause), std::move(text));
}

}  // namespace paglex::internal::textencoding
