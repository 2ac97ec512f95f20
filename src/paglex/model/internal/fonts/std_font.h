// The 14 standard Type 1 fonts of PDF: their descriptors, glyph widths and
// encoders, and the registry of their names and common aliases. All tables
// are constant and shared by every conversion.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "paglex/core/arena.h"
#include "paglex/internal/textencoding/text_encoder.h"
#include "paglex/model/internal/fonts/std14_metrics.h"

namespace paglex::model::internal::fonts {

namespace te = ::paglex::internal::textencoding;
using te::Rune;
using StdFontName = std::string_view;

enum FontWeight : int { FontWeightMedium = 0, FontWeightBold = 1, FontWeightRoman = 2 };

struct CharMetrics {
  double Wx = 0;  // horizontal advance, glyph units
  double Wy = 0;
  // "<Wx,Wy>" with one decimal each.
  std::string String() const;
  bool operator==(const CharMetrics&) const = default;
};

struct MetricsResult {
  CharMetrics metrics;
  bool found = false;
  bool operator==(const MetricsResult&) const = default;
};

// Rune -> metrics of one face. Read-only: every table is complete (U+00A0
// included, at the width of the space) before first use.
class RuneCharSafeMap {
 public:
  explicit constexpr RuneCharSafeMap(const WidthTable& table) : table_(&table) {}
  MetricsResult Read(Rune r) const;
  std::size_t Length() const { return table_->runes.size(); }
  // Calls visit(rune, metrics) in rune order until it returns true.
  template <typename Visit>
  void Range(Visit&& visit) const {
    for (std::size_t i = 0; i < table_->runes.size(); ++i) {
      if (visit(table_->runes[i], CharMetrics{static_cast<double>(table_->widths[i]), 0})) return;
    }
  }

 private:
  const WidthTable* table_;
};

struct Descriptor {
  StdFontName Name;
  std::string_view Family;
  FontWeight Weight = FontWeightMedium;
  std::uint32_t Flags = 0;  // 1 fixed pitch, 4 symbolic, 32 non-symbolic, 64 italic
  std::array<double, 4> BBox{};  // llx lly urx ury
  double ItalicAngle = 0;
  double Ascent = 0;
  double Descent = 0;
  double CapHeight = 0;
  double XHeight = 0;
  double StemV = 0;
  double StemH = 0;
};

using TextEncoderPtr = std::shared_ptr<const te::TextEncoder>;

// One standard font; a small value, copied freely.
class StdFont {
 public:
  StdFont() = default;
  StdFont(const Descriptor& descriptor, const RuneCharSafeMap* metrics, TextEncoderPtr encoder)
      : descriptor_(descriptor), metrics_(metrics), encoder_(std::move(encoder)) {}

  std::string_view Name() const { return descriptor_.Name; }
  const TextEncoderPtr& Encoder() const { return encoder_; }
  // Zero metrics, not found, for a rune the font lacks.
  MetricsResult GetRuneMetrics(Rune r) const;
  const RuneCharSafeMap* GetMetricsTable() const { return metrics_; }
  const Descriptor& GetDescriptor() const { return descriptor_; }
  // An indirect object holding /Type /Font /Subtype /Type1 /BaseFont <name>
  // /Encoding <the encoder's object>.
  core::PdfObject* ToPdfObject(core::PdfArena& arena) const;

 private:
  Descriptor descriptor_;
  const RuneCharSafeMap* metrics_ = nullptr;
  TextEncoderPtr encoder_;
};

// A font over the descriptor and table, with a new StandardEncoding encoder.
StdFont NewStdFont(const Descriptor& descriptor, const RuneCharSafeMap& metrics);
StdFont NewStdFontWithEncoding(const Descriptor& descriptor, const RuneCharSafeMap& metrics, TextEncoderPtr encoder);

// The font registered under a standard name or alias (exact, case-sensitive
// match), or nothing.
std::optional<StdFont> NewStdFontByName(StdFontName name);
// Whether the name or alias is registered; builds nothing.
bool IsStdFont(StdFontName name);
// Every registered name and alias, in registration order.
std::vector<StdFontName> RegisteredStdFonts();

}  // namespace paglex::model::internal::fonts
