/*
 * Builds the standard Type 1 fonts from constant tables and writes them out as PDF font
 * dictionaries. A name goes first through kRegistry, which turns an alias into the name of a face,
 * and then through kFaces, which supplies the descriptor, the widths and the kind of encoder.
 * makeFont joins these into a StdFont that points at the width map inside kFaces, so fonts built
 * from one face share one table. Both lookups are exact linear scans, and a name without a
 * registration gives no font.
 */
#include "paglex/model/internal/fonts/std_font.h"

#include <algorithm>
#include <cstdio>

#include "paglex/internal/textencoding/simple_encoding.h"

namespace paglex::model::internal::fonts {


std::string CharMetrics::String() const {
  char buf[64];
  // A width of 600 prints as "<600.0,0.0>". snprintf cuts a text that outgrows the buffer instead
  // of writing past it.
  std::snprintf(buf, sizeof buf, "<%.1f,%.1f>", Wx, Wy);
  return buf;
}

// Binary search, so the table's runes must be in ascending order. The widths run parallel to them:
// the position found in runes picks the width.
MetricsResult RuneCharSafeMap::Read(Rune r) const {
  auto runes = table_->runes;
  auto it = std::lower_bound(runes.begin(), runes.end(), r);
  // lower_bound stops at the first rune not below r, which may be a larger one. With runes 32, 33
  // and 35, a search for 34 lands on 35, and only the equality test reports it as missing.
  if (it == runes.end() || *it != r) return {};
  return {CharMetrics{static_cast<double>(table_->widths[it - runes.begin()]), 0}, true};
}

MetricsResult StdFont::GetRuneMetrics(Rune r) const {
  // A default-constructed font has no table and so knows no rune.
  if (metrics_ == nullptr) return {};
  return metrics_->Read(r);
}

core::PdfObject* StdFont::ToPdfObject(core::PdfArena& arena) const {
  core::PdfObjectDictionary* dict = arena.MakeDict();
  dict->Set("Type", arena.MakeName("Font"));
  dict->Set("Subtype", arena.MakeName("Type1"));
  // The face's own name is written, so a font asked for as "Arial,Bold" goes out as
  // Helvetica-Bold.
  dict->Set("BaseFont", arena.MakeName(descriptor_.Name));
  if (encoder_ != nullptr) dict->Set("Encoding", encoder_->ToPdfObject(arena));
  return arena.MakeIndirectObject(dict);
}

StdFont NewStdFont(const Descriptor& descriptor, const RuneCharSafeMap& metrics) {
  return NewStdFontWithEncoding(descriptor, metrics, te::NewStandardEncoder());
}

// The font keeps the address of metrics, not a copy, so the map must outlive the font and its
// copies. The maps in kFaces do, having static storage; a temporary would leave a dangling
// pointer.
StdFont NewStdFontWithEncoding(const Descriptor& descriptor, const RuneCharSafeMap& metrics, TextEncoderPtr encoder) {
  // The built-in tables already hold U+00A0 at the width of the space.
  return StdFont(descriptor, &metrics, std::move(encoder));
}

namespace {

enum class encoding { standard, symbol, zapfDingbats };

// One row of kFaces. The map sits in the row itself because finished fonts point at it.
struct face {
  Descriptor descriptor;
  RuneCharSafeMap metrics;
  encoding enc;
};

// Joined with |: Courier-Oblique gets 1 + 32 + 64 = 97. Each face has exactly one of kSymbolic and
// kNonSymbolic.
constexpr std::uint32_t kFixed = 1, kSymbolic = 4, kNonSymbolic = 32, kItalic = 64;

// The 14 faces; each has a table of its own, though some share widths.
constexpr face kFaces[] = {
    {{"Courier", "Courier", FontWeightMedium, kFixed | kNonSymbolic, {-23, -250, 715, 805}, 0, 629, -157, 562, 426, 51, 51},
     RuneCharSafeMap(std14data::kCourier), encoding::standard},
    {{"Courier-Bold", "Courier", FontWeightBold, kFixed | kNonSymbolic, {-113, -250, 749, 801}, 0, 629, -157, 562, 439, 106, 84},
     RuneCharSafeMap(std14data::kCourierBold), encoding::standard},
    {{"Courier-Oblique", "Courier", FontWeightMedium, kFixed | kNonSymbolic | kItalic, {-27, -250, 849, 805}, -12, 629, -157, 562, 426, 51, 51},
     RuneCharSafeMap(std14data::kCourierOblique), encoding::standard},
    {{"Courier-BoldOblique", "Courier", FontWeightBold, kFixed | kNonSymbolic | kItalic, {-57, -250, 869, 801}, -12, 629, -157, 562, 439, 106, 84},
     RuneCharSafeMap(std14data::kCourierBoldOblique), encoding::standard},
    {{"Helvetica", "Helvetica", FontWeightMedium, kNonSymbolic, {-166, -225, 1000, 931}, 0, 718, -207, 718, 523, 88, 76},
     RuneCharSafeMap(std14data::kHelvetica), encoding::standard},
    {{"Helvetica-Bold", "Helvetica", FontWeightBold, kNonSymbolic, {-170, -228, 1003, 962}, 0, 718, -207, 718, 532, 140, 118},
     RuneCharSafeMap(std14data::kHelveticaBold), encoding::standard},
    {{"Helvetica-Oblique", "Helvetica", FontWeightMedium, kNonSymbolic | kItalic, {-170, -225, 1116, 931}, -12, 718, -207, 718, 523, 88, 76},
     RuneCharSafeMap(std14data::kHelveticaOblique), encoding::standard},
    {{"Helvetica-BoldOblique", "Helvetica", FontWeightBold, kNonSymbolic | kItalic, {-174, -228, 1114, 962}, -12, 718, -207, 718, 532, 140, 118},
     RuneCharSafeMap(std14data::kHelveticaBoldOblique), encoding::standard},
    {{"Times-Roman", "Times", FontWeightRoman, kNonSymbolic, {-168, -218, 1000, 898}, 0, 683, -217, 662, 450, 84, 28},
     RuneCharSafeMap(std14data::kTimesRoman), encoding::standard},
    {{"Times-Bold", "Times", FontWeightBold, kNonSymbolic, {-168, -218, 1000, 935}, 0, 683, -217, 676, 461, 139, 44},
     RuneCharSafeMap(std14data::kTimesBold), encoding::standard},
    {{"Times-Italic", "Times", FontWeightMedium, kNonSymbolic | kItalic, {-169, -217, 1010, 883}, -15.5, 683, -217, 653, 441, 76, 32},
     RuneCharSafeMap(std14data::kTimesItalic), encoding::standard},
    {{"Times-BoldItalic", "Times", FontWeightBold, kNonSymbolic | kItalic, {-200, -218, 996, 921}, -15, 683, -217, 669, 462, 121, 42},
     RuneCharSafeMap(std14data::kTimesBoldItalic), encoding::standard},
    {{"Symbol", "Symbol", FontWeightMedium, kSymbolic, {-180, -293, 1090, 1010}, 0, 0, 0, 0, 0, 85, 92},
     RuneCharSafeMap(std14data::kSymbol), encoding::symbol},
    {{"ZapfDingbats", "ZapfDingbats", FontWeightMedium, kSymbolic, {-1, -143, 981, 820}, 0, 0, 0, 0, 0, 90, 28},
     RuneCharSafeMap(std14data::kZapfDingbats), encoding::zapfDingbats},
};

// One accepted name. Several rows may share a face, but the face must match a descriptor name in
// kFaces exactly; otherwise IsStdFont would accept a name that yields no font.
struct registration {
  StdFontName name;
  const char* face;  // the standard name it stands for
};

// Standard names and their aliases, in registration order.
constexpr registration kRegistry[] = {
    {"Courier", "Courier"},
    {"CourierCourierNew", "Courier"},
    {"CourierNew", "Courier"},
    {"Courier-Bold", "Courier-Bold"},
    {"CourierNew,Bold", "Courier-Bold"},
    {"Courier-Oblique", "Courier-Oblique"},
    {"CourierNew,Italic", "Courier-Oblique"},
    {"Courier-BoldOblique", "Courier-BoldOblique"},
    {"CourierNew,BoldItalic", "Courier-BoldOblique"},
    {"Helvetica", "Helvetica"},
    {"Arial", "Helvetica"},
    {"Helvetica-Bold", "Helvetica-Bold"},
    {"Arial,Bold", "Helvetica-Bold"},
    {"Helvetica-Oblique", "Helvetica-Oblique"},
    {"Arial,Italic", "Helvetica-Oblique"},
    {"Helvetica-BoldOblique", "Helvetica-BoldOblique"},
    {"Arial,BoldItalic", "Helvetica-BoldOblique"},
    {"Symbol", "Symbol"},
    {"Symbol,Italic", "Symbol"},
    {"Symbol,Bold", "Symbol"},
    {"Symbol,BoldItalic", "Symbol"},
    {"ZapfDingbats", "ZapfDingbats"},
    {"Times-Roman", "Times-Roman"},
    {"TimesNewRoman", "Times-Roman"},
    {"Times", "Times-Roman"},
    {"Times-Bold", "Times-Bold"},
    {"TimesNewRoman,Bold", "Times-Bold"},
    {"Times,Bold", "Times-Bold"},
    {"Times-Italic", "Times-Italic"},
    {"TimesNewRoman,Italic", "Times-Italic"},
    {"Times,Italic", "Times-Italic"},
    {"Times-BoldItalic", "Times-BoldItalic"},
    {"TimesNewRoman,BoldItalic", "Times-BoldItalic"},
    {"Times,BoldItalic", "Times-BoldItalic"},
};

const registration* findRegistration(StdFontName name) {
  for (const registration& r : kRegistry) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

// Pass an element of kFaces, not a local copy: the font returned points at f.metrics.
StdFont makeFont(const face& f) {
  switch (f.enc) {
    case encoding::symbol: return NewStdFontWithEncoding(f.descriptor, f.metrics, te::NewSymbolEncoder());
    case encoding::zapfDingbats: return NewStdFontWithEncoding(f.descriptor, f.metrics, te::NewZapfDingbatsEncoder());
    case encoding::standard: break;
  }
  return NewStdFont(f.descriptor, f.metrics);
}

}  // namespace

// "Arial,Italic" finds the face name Helvetica-Oblique in the registry, and that name then selects
// the row of kFaces.
std::optional<StdFont> NewStdFontByName(StdFontName name) {
  const registration* r = findRegistration(name);
  if (r == nullptr) return std::nullopt;
  for (const face& f : kFaces) {
    if (f.descriptor.Name == r->face) return makeFont(f);
  }
  // Reached only if a registration names a face that kFaces lacks.
  return std::nullopt;
}

bool IsStdFont(StdFontName name) { return findRegistration(name) != nullptr; }

// The views refer to string literals, so they stay valid after the vector is gone.
std::vector<StdFontName> RegisteredStdFonts() {
  std::vector<StdFontName> names;
  for (const registration& r : kRegistry) names.push_back(r.name);
  return names;
}

}  // namespace paglex::model::internal::fonts
