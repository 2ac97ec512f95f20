// The standard-14 fonts: registry, descriptors, widths and PDF form.
#include <gtest/gtest.h>

#include <set>

#include "paglex/internal/textencoding/simple_encoding.h"
#include "paglex/model/internal/fonts/std_font.h"

namespace paglex::model::internal::fonts {
namespace {

// Looks fonts up by name and holds the results against known widths, table sizes, descriptors,
// encodings and written PDF text. Most tests go through two helpers: font() turns a name into a
// StdFont, and width() asks that font for one rune's horizontal advance. An unknown name is
// recorded as a failure and a default StdFont is handed back, so the remaining checks still run.
// The tests share no state and can run in any order.
StdFont font(StdFontName name) {
  auto f = NewStdFontByName(name);
  EXPECT_TRUE(f.has_value()) << name;
  return f.value_or(StdFont());
}

// A rune without metrics is recorded as a failure, and the advance is still returned, so one gap
// does not end the caller's loop. Wy must be 0 for each rune asked for here.
double width(StdFontName name, Rune r) {
  MetricsResult m = font(name).GetRuneMetrics(r);
  EXPECT_TRUE(m.found) << name << " " << std::hex << r;
  EXPECT_EQ(m.metrics.Wy, 0);
  return m.metrics.Wx;
}

TEST(StdFont, TellingWidths) {
  const char* faces[] = {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic",
                         "Helvetica", "Helvetica-Bold", "Courier"};
  struct row {
    Rune rune;
    // One width per entry of faces, in the same order: for 0x41, w[0] is 722 for Times-Roman, w[3]
    // is 667 for Times-BoldItalic and w[6] is 600 for Courier. A face added to one list needs its
    // column in the other, and the loop bound of 7 changes with them.
    double w[7];
  };
  const row rows[] = {
      {0x0020, {250, 250, 250, 250, 278, 278, 600}},   {0x0041, {722, 722, 611, 667, 667, 722, 600}},
      {0x0061, {444, 500, 500, 500, 556, 556, 600}},   {0x0040, {921, 930, 920, 832, 1015, 975, 600}},
      {0x0057, {944, 1000, 833, 889, 944, 944, 600}},  {0x0069, {278, 278, 278, 278, 222, 278, 600}},
      {0x2044, {167, 167, 167, 167, 167, 167, 600}},   {0x2212, {564, 570, 675, 606, 584, 584, 600}},
      {0x20AC, {500, 500, 500, 500, 556, 556, 600}},   {0xFB01, {556, 556, 500, 556, 500, 611, 600}},
      {0x25CA, {471, 494, 471, 494, 471, 494, 600}},
  };
  for (const row& r : rows) {
    for (int i = 0; i < 7; ++i) EXPECT_EQ(width(faces[i], r.rune), r.w[i]) << faces[i] << " " << std::hex << r.rune;
  }
  const std::pair<Rune, double> symbol[] = {{0x20, 250}, {0x21, 333}, {0x2200, 713}, {0x3B1, 631},
                                            {0x2126, 768}, {0x2022, 460}, {0x20AC, 750}, {0xF8FF, 790}};
  for (auto [r, w] : symbol) EXPECT_EQ(width("Symbol", r), w) << std::hex << r;
  const std::pair<Rune, double> zapf[] = {{0x20, 278}, {0x2701, 974}, {0x2702, 961}, {0x2192, 838},
                                          {0x2194, 1016}, {0x2460, 788}, {0x27BE, 918}, {0xF8E4, 334}};
  for (auto [r, w] : zapf) EXPECT_EQ(width("ZapfDingbats", r), w) << std::hex << r;
}

TEST(StdFont, TableSizesAndSharedWidths) {
  EXPECT_EQ(font("Times-Roman").GetMetricsTable()->Length(), 316u);  // 315 glyphs and U+00A0
  EXPECT_EQ(font("Symbol").GetMetricsTable()->Length(), 191u);
  EXPECT_EQ(font("ZapfDingbats").GetMetricsTable()->Length(), 203u);
  // Obliques have the upright widths but tables of their own.
  for (auto [oblique, upright] : {std::pair{"Helvetica-Oblique", "Helvetica"},
                                  std::pair{"Helvetica-BoldOblique", "Helvetica-Bold"},
                                  std::pair{"Courier-BoldOblique", "Courier"}}) {
    const RuneCharSafeMap* a = font(oblique).GetMetricsTable();
    const RuneCharSafeMap* b = font(upright).GetMetricsTable();
    // Compares addresses, not contents: the two fonts must hold separate tables even though the
    // loop below finds equal widths.
    EXPECT_NE(a, b);
    int compared = 0;
    // The callback returns false to go on and true to stop. Counting the visits keeps the test
    // from passing on an empty table, where no comparison would run.
    a->Range([&](Rune r, CharMetrics m) {
      EXPECT_EQ(b->Read(r), (MetricsResult{m, true}));
      ++compared;
      return false;
    });
    EXPECT_EQ(compared, 316);
  }
  // An alias gives the very same table object as its font, unlike the obliques above.
  EXPECT_EQ(font("Courier").GetMetricsTable(), font("CourierNew").GetMetricsTable());
  int visits = 0;
  // Returns true on the third visit, so a count of exactly 3 out of 191 entries shows that Range
  // stops at once.
  font("Symbol").GetMetricsTable()->Range([&](Rune, CharMetrics) { return ++visits == 3; });
  EXPECT_EQ(visits, 3);
}

// U+00A0 has the width of the plain space in each face tested: 278 in Helvetica, as in the 0x20
// row of TellingWidths.
TEST(StdFont, NoBreakSpaceAndMissingRunes) {
  EXPECT_EQ(width("Helvetica", 0xA0), 278);
  EXPECT_EQ(width("Courier-Bold", 0xA0), 600);
  EXPECT_EQ(width("Times-Italic", 0xA0), 250);
  EXPECT_EQ(width("Symbol", 0xA0), 250);
  EXPECT_EQ(width("ZapfDingbats", 0xA0), 278);
  for (const char* name : {"Times-Roman", "Helvetica-Oblique", "Courier"}) {
    // A missing rune gives a default MetricsResult, with no substitute width. The
    // default-constructed StdFont below answers in the same way.
    EXPECT_EQ(font(name).GetRuneMetrics(0xAD), MetricsResult{}) << name;
  }
  EXPECT_EQ(font("Symbol").GetRuneMetrics('A'), MetricsResult{});
  EXPECT_EQ(StdFont().GetRuneMetrics('A'), MetricsResult{});
}

TEST(StdFont, RegistryAndAliases) {
  const std::pair<const char*, const char*> aliases[] = {
      {"CourierCourierNew", "Courier"}, {"CourierNew", "Courier"}, {"CourierNew,Bold", "Courier-Bold"},
      {"CourierNew,Italic", "Courier-Oblique"}, {"CourierNew,BoldItalic", "Courier-BoldOblique"},
      {"Arial", "Helvetica"}, {"Arial,Bold", "Helvetica-Bold"}, {"Arial,Italic", "Helvetica-Oblique"},
      {"Arial,BoldItalic", "Helvetica-BoldOblique"}, {"Symbol,Italic", "Symbol"}, {"Symbol,Bold", "Symbol"},
      {"Symbol,BoldItalic", "Symbol"}, {"TimesNewRoman", "Times-Roman"}, {"Times", "Times-Roman"},
      {"TimesNewRoman,Bold", "Times-Bold"}, {"Times,Bold", "Times-Bold"},
      {"TimesNewRoman,Italic", "Times-Italic"}, {"Times,Italic", "Times-Italic"},
      {"TimesNewRoman,BoldItalic", "Times-BoldItalic"}, {"Times,BoldItalic", "Times-BoldItalic"},
  };
  for (auto [alias, name] : aliases) {
    EXPECT_TRUE(IsStdFont(alias));
    EXPECT_EQ(font(alias).Name(), name) << alias;
  }
  std::vector<StdFontName> names = RegisteredStdFonts();
  // The 20 aliases above and the 14 standard names make 34. A new alias changes this number and
  // needs a row in the table.
  EXPECT_EQ(names.size(), 34u);
  // The set drops duplicates, so equal sizes mean that no name is listed twice.
  EXPECT_EQ(std::set<StdFontName>(names.begin(), names.end()).size(), names.size());
  for (StdFontName name : names) EXPECT_TRUE(NewStdFontByName(name).has_value()) << name;
  // Names match exactly: a change of case, a trailing space, a subset prefix or a style suffix on
  // an already hyphenated name is enough to miss.
  for (const char* unknown : {"arial", "Helvetica ", "", "ABCDEF+Helvetica", "Times-Roman,Bold"}) {
    EXPECT_FALSE(IsStdFont(unknown)) << unknown;
    EXPECT_FALSE(NewStdFontByName(unknown).has_value()) << unknown;
  }
}

TEST(StdFont, DescriptorsAndEncoders) {
  // Kept in a local because d below is a reference and may point into the font.
  StdFont ti = font("Times-Italic");
  const Descriptor& d = ti.GetDescriptor();
  EXPECT_EQ(d.Family, "Times");
  EXPECT_EQ(d.Weight, FontWeightMedium);
  EXPECT_EQ(d.Flags, 96u);
  EXPECT_EQ(d.BBox, (std::array<double, 4>{-169, -217, 1010, 883}));
  EXPECT_EQ(d.ItalicAngle, -15.5);
  EXPECT_EQ(d.CapHeight, 653);
  EXPECT_EQ(font("Times-Roman").GetDescriptor().Weight, FontWeightRoman);
  EXPECT_EQ(font("Courier-BoldOblique").GetDescriptor().Flags, 97u);
  EXPECT_EQ(font("ZapfDingbats").GetDescriptor().StemH, 28);
  EXPECT_EQ(font("Symbol").GetDescriptor().Ascent, 0);

  auto baseName = [](const StdFont& f) {
    // A cast to a reference throws std::bad_cast when the encoder is of another type, so the test
    // fails there and does not read a wrong object.
    return dynamic_cast<const te::SimpleEncoder&>(*f.Encoder()).BaseName();
  };
  EXPECT_EQ(baseName(font("Helvetica")), "StandardEncoding");
  EXPECT_EQ(baseName(font("Symbol,Bold")), "SymbolEncoding");
  EXPECT_EQ(baseName(font("ZapfDingbats")), "ZapfDingbatsEncoding");
  // Every code of the font's own encoding has a width.
  for (const char* name : {"Times-Roman", "Symbol", "ZapfDingbats"}) {
    StdFont f = font(name);
    const auto& enc = dynamic_cast<const te::SimpleEncoder&>(*f.Encoder());
    // Follows the path that text takes, from code to rune by the encoder and from rune to width by
    // the font, so a rune known to only one of them shows up here.
    for (te::CharCode code : enc.Charcodes()) {
      EXPECT_TRUE(f.GetRuneMetrics(enc.CharcodeToRune(code).rune).found) << name << " " << code;
    }
  }
}

TEST(StdFont, TextAndPdfForms) {
  EXPECT_EQ((CharMetrics{600, 0}).String(), "<600.0,0.0>");
  EXPECT_EQ((CharMetrics{277.5, -1}).String(), "<277.5,-1.0>");
  core::PdfArena arena;
  // The font is asked for as Times, but BaseFont below must carry the standard name Times-Roman.
  // The object still has number 0, as nothing has numbered it yet.
  auto* ind = core::As<core::PdfIndirectObject>(font("Times").ToPdfObject(arena));
  ASSERT_NE(ind, nullptr);
  EXPECT_EQ(ind->ObjectNumber(), 0);
  EXPECT_EQ(ind->Content()->WriteString(),
            "<</Type /Font/Subtype /Type1/BaseFont /Times-Roman/Encoding /StandardEncoding>>");
}

}  // namespace
}  // namespace paglex::model::internal::fonts
