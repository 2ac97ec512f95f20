/*
 * Builds colour spaces from PDF syntax written as text and checks both the resulting colours and
 * the exact error messages. Most tests are tables: each row's space text is parsed and built, its
 * operands become a colour, that colour is converted to RGB, and the first stage to fail supplies
 * the string compared. Numbered objects defined beforehand let rows use references such as 10 0 R.
 * The last test moves up to page resources, where entries that fail to build are dropped and the
 * parsed set is kept for later calls.
 */
#include "paglex/model/colorspace.h"

#include <cmath>

#include <gtest/gtest.h>

#include "model_objects.h"
#include "paglex/core/object.h"
#include "paglex/model/colorspace_cie.h"
#include "paglex/model/colorspace_special.h"

namespace paglex::model {
namespace {

using testing::ModelObjects;

// Folds success and failure into one string, so a single table column can expect either.
template <typename T>
std::string errorText(const common::Result<T>& r) {
  return r.ok() ? "ok" : r.error().Text();
}

// Builds the space written as `text`, then a colour from the operands
// written as `operands` and its RGB form: "r g b" rounded to 8 places, or
// the first error's text.
struct ColorCase {
  // One object store serves both helpers for as long as the case lives, so anything a test defines
  // through it by number can be referenced from later rows.
  ModelObjects o;
  std::string Space(const std::string& text) { return errorText(NewPdfColorspaceFromPdfObject(o.Obj(text))); }
  std::string Rgb(const std::string& text, const std::string& operands) {
    auto cs = NewPdfColorspaceFromPdfObject(o.Obj(text));
    if (!cs.ok()) return cs.error().Text();
    // The brackets turn the operands into one parsable array, and an empty string into an empty
    // array, which the Pattern rows use to test a colour without operands.
    auto* arr = core::As<core::PdfObjectArray>(o.Obj("[" + operands + "]"));
    auto color = (*cs)->ColorFromPdfObjects(arr->Elements());
    if (!color.ok()) return color.error().Text();
    auto rgb = (*cs)->ColorToRGB(*color);
    if (!rgb.ok()) return rgb.error().Text();
    // Converting a pattern colour can succeed without producing RGB. The kind is checked before
    // the three channels are read, since they mean something only for an RGB colour.
    if (rgb->Kind != PdfColorKind::DeviceRGB) return "pattern";
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.8g %.8g %.8g", rgb->R(), rgb->G(), rgb->B());
    return buf;
  }
};

TEST(ColorspaceFactory, NamesArraysAndErrors) {
  ColorCase c;
  struct Row {
    std::string object, want;
  };
  // The same mistake gives different errors by form: an unknown bare name is a range check error,
  // an unknown name in an array a type check. A device name may stand in an array only by itself.
  // CalRGB needs its dictionary, so the bare name is refused, while the array form reaches the
  // CalRGB parser and fails there.
  const Row rows[] = {
      {"/DeviceRGB", "ok"},
      {"[/DeviceRGB]", "ok"},
      {"[/DeviceRGB /DeviceRGB]", "type check"},
      {"/CalRGB", "range check error"},
      {"/G", "range check error"},
      {"[/CalRGB]", "invalid CalRGB colorspace"},
      {"[]", "type check"},
      {"[1 2 3]", "type check"},
      {"[/Foo]", "type check"},
      {"42", "type check"},
      {"/Pattern", "ok"},
  };
  for (const Row& row : rows) EXPECT_EQ(c.Space(row.object), row.want) << row.object;
  // Pointers are compared here, so both spellings must give the one shared DeviceRGB object, not
  // two equal ones.
  EXPECT_EQ(NewPdfColorspaceFromPdfObject(c.o.Obj("/DeviceRGB")).value(),
            NewPdfColorspaceFromPdfObject(c.o.Obj("[/DeviceRGB]")).value());
  // No object at all counts as success with a null space, so callers have to test the pointer as
  // well as the result.
  auto none = NewPdfColorspaceFromPdfObject(nullptr);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(*none, nullptr);

  c.o.Define(3, "[/Lab << /WhitePoint [1 1 1] >>]");
  // Only the family name is read, so a Lab dictionary without its white point still gives "Lab".
  EXPECT_EQ(DetermineColorspaceNameFromPdfObject(c.o.Define(4, "[/Lab << >>]")), "Lab");
  // A reference is not followed here: object 3 is a Lab array, yet the name comes back empty. So
  // does a device array with an extra element.
  EXPECT_EQ(DetermineColorspaceNameFromPdfObject(c.o.Obj("3 0 R")), "");
  EXPECT_EQ(DetermineColorspaceNameFromPdfObject(c.o.Obj("[/DeviceGray 1]")), "");
  EXPECT_EQ(DetermineColorspaceNameFromPdfObject(c.o.Obj("/Pattern")), "Pattern");
}

TEST(DeviceColorspaces, ClampAndConvert) {
  ColorCase c;
  struct Row {
    std::string space, operands, want;
  };
  // Operands outside 0 to 1 are clamped, but a wrong count or a non-number is an error. CMYK
  // converts as (1 - ink)(1 - K): for 0.5 0 0 0.5, red is 0.5 * 0.5 = 0.25, and green and blue are
  // 1 * 0.5. In the last row K is first clamped from 2 to 1, which gives black.
  const Row rows[] = {
      {"/DeviceGray", "-0.5", "0 0 0"},
      {"/DeviceGray", "2", "1 1 1"},
      {"/DeviceGray", "0.5 0.5", "range check"},
      {"/DeviceGray", "/X", "not a number"},
      {"/DeviceRGB", "1.5 0 0", "1 0 0"},  // clamped, not refused
      {"/DeviceRGB", "0 0 1.0000001", "0 0 1"},
      {"/DeviceRGB", "0 0", "range check"},
      {"/DeviceCMYK", "0 0 0 0", "1 1 1"},
      {"/DeviceCMYK", "0 0 0 1", "0 0 0"},
      {"/DeviceCMYK", "1 0 0 0", "0 1 1"},
      {"/DeviceCMYK", "0.5 0 0 0.5", "0.25 0.5 0.5"},
      {"/DeviceCMYK", "-1 0 0 2", "0 0 0"},
  };
  for (const Row& row : rows) EXPECT_EQ(c.Rgb(row.space, row.operands), row.want) << row.space << " " << row.operands;
  // A space refuses a colour of another kind instead of reinterpreting its components.
  EXPECT_EQ(NewPdfColorspaceDeviceRGB()->ColorToRGB(NewPdfColorDeviceGray(0)).error().Text(), "type check error");
  const double nan = NAN;
  // NaN becomes 0 when a colour is made, so it doesn't travel on into the conversion.
  EXPECT_EQ(NewPdfColorspaceDeviceRGB()->ColorFromFloats(std::vector<double>{nan, 0.5, 1})->R(), 0);
}

TEST(CieColorspaces, ConversionsAndParsers) {
  ColorCase c;
  struct Row {
    std::string space, operands, want;
  };
  // In the first row the grey is raised to gamma, 0.25 squared is 0.0625, and scaled by the white
  // point into X = Y = Z = 0.0625. Red is then 0.0625 * (3.240479 - 1.537150 - 0.498535) = 0.0753.
  // In the row with 1.2, the inputs become X 0.5, Y 1, Z 0, so red is 1.6202 - 1.5372 = 0.0831,
  // green passes 1 and is cut, and blue is negative and becomes 0. Gamma may be left out, but the
  // white point must be there with three numbers.
  const Row rows[] = {
      {"[/CalGray << /WhitePoint [1 1 1] /Gamma 2 >>]", "0.25", "0.075299625 0.05926825 0.05680725"},
      {"[/CalGray << /WhitePoint [0.9505 1.0 1.089] >>]", "1", "1 0.99996866 1"},
      {"[/CalGray << /WhitePoint [1 1 1] >>]", "/X", "not a number"},
      {"[/CalGray << /WhitePoint [0.95 1] >>]", "1", "CalGray: Invalid WhitePoint array"},
      {"[/CalGray << /WhitePoint [0.95 1 1.09] /Gamma /X >>]", "1", "CalGray: gamma not a number"},
      {"[/CalGray << /Gamma 1 >>]", "1", "CalGray: Invalid WhitePoint"},
      {"[/CalGray]", "1", "invalid CalGray colorspace"},
      {"[/CalGray 5]", "1", "CalGray dict not a Dictionary object"},
      {"[/CalRGB << /WhitePoint [1 1 1] >>]", "0.1 0.2 0.3", "0 0.2907396 0.2819495"},
      {"[/CalRGB << /WhitePoint [1 1 1] >>]", "0.5 1.2 0", "0.0830895 1 0"},  // B clamped to 1
      {"[/CalRGB << /WhitePoint [1 1 1] >>]", "0.5 1", "range check"},
      {"[/CalRGB << >>]", "0 0 0", "CalRGB: Invalid WhitePoint"},
      {"[/CalRGB << /WhitePoint [1 1 1] /Matrix [1 0 0 0 1 0] >>]", "0 0 0", "CalRGB: Invalid Matrix array"},
      {"[/CalRGB 1]", "0 0 0", "CalRGB dict not a Dictionary object"},
      {"[/Lab << /WhitePoint [0.9505 1 1.089] >>]", "100 0 0", "1 0.99996866 1"},
      {"[/Lab << /WhitePoint [0.9505 1 1.089] >>]", "0 0 0", "0 0 0"},
      {"[/Lab << /WhitePoint [0.9505 1 1.089] >>]", "150 0 0", "1 0.99996866 1"},  // L clamped
      {"[/Lab << /WhitePoint [0.9505 1 1.089] >>]", "50 80 0", "0.80999693 0 0.19498163"},
      {"[/Lab << /WhitePoint [1 1 1] /Range [0 1] >>]", "0 0 0", "Lab: Range error"},
      {"[/Lab << /WhitePoint [1 1] >>]", "0 0 0", "Lab: Invalid WhitePoint array"},
      {"[/Lab]", "0 0 0", "invalid Lab colorspace"},
      {"[/Lab 1]", "0 0 0", "colorspace dictionary missing or invalid"},
      {"[/Lab << /WhitePoint [1 1 /x] >>]", "0 0 0", "array element not a number"},
  };
  for (const Row& row : rows) EXPECT_EQ(c.Rgb(row.space, row.operands), row.want) << row.space << " " << row.operands;

  // The bare names build spaces without white point.
  EXPECT_EQ(NewPdfColorspaceCalGray()->ColorToRGB(NewPdfColorCalGray(0.5)).error().Text(), "white point not defined");
  EXPECT_EQ(NewPdfColorspaceLab()->ColorToRGB(NewPdfColorLab(50, 0, 0)).error().Text(), "white point not defined");
  // CalRGB differs from the other two: it converts even without a white point, and red 3.24 is cut
  // to 1.
  EXPECT_EQ(NewPdfColorspaceCalRGB()->ColorToRGB(NewPdfColorCalRGB(1, 0, 0))->R(), 1);
  auto lab = NewPdfColorspaceLab();
  // A new Lab space limits a and b to -100 to 100, hence 100 for 120.
  EXPECT_EQ(lab->ColorFromFloats(std::vector<double>{50, 120, 0})->A(), 100);  // clamped into Range
  // The limits are read each time a colour is made, so changing the field affects the very next
  // call.
  lab->Range = {-128, 127, -128, 127};
  EXPECT_EQ(lab->ColorFromFloats(std::vector<double>{50, 120, 0})->A(), 120);
  EXPECT_EQ(NewPdfColorspaceCalGray()->ColorToRGB(NewPdfColorLab(0, 0, 0)).error().Text(), "type check error");
}

TEST(CieColorspaces, ICCBased) {
  ColorCase c;
  auto& o = c.o;
  o.Stream("<< /N 3 >>", "profile", 10);
  o.Stream("<< /N 1 >>", "profile", 11);
  o.Stream("<< /N 2 >>", "profile", 12);
  o.Define(20, "3");
  // N must be written directly in the stream dictionary. The reference resolves to 3, yet the row
  // for object 13 expects N to be reported as missing.
  o.Stream("<< /N 20 0 R >>", "profile", 13);
  o.Stream("<< /N 4 /Alternate /DeviceCMYK /Range [0 1 0 1 0 1 0 1] /Metadata 15 0 R >>", "p", 14);
  o.Stream("<< /Type /Metadata >>", "<x/>", 15);
  // Range needs a low and a high value per component, so N 3 requires six numbers and two are
  // refused.
  o.Stream("<< /N 3 /Range [0 1] >>", "p", 16);
  o.Stream("<< /N 3 /Metadata 3 >>", "p", 17);
  struct Row {
    std::string space, operands, want;
  };
  // The stream bytes here are no real profile, and the spaces still build and convert. Three
  // components come through as RGB, one as grey, and object 14 goes by CMYK, where K 1 gives
  // black.
  const Row rows[] = {
      {"[/ICCBased 10 0 R]", "0.2 0.4 0.6", "0.2 0.4 0.6"},
      {"[/ICCBased 11 0 R]", "1.7", "1 1 1"},
      {"[/ICCBased 12 0 R]", "1 1", "ICCBased colorspace invalid N (not 1,3,4)"},
      {"[/ICCBased 13 0 R]", "1 1 1", "ICCBased missing N from stream dict"},
      {"[/ICCBased 14 0 R]", "0 0 0 1", "0 0 0"},
      {"[/ICCBased 16 0 R]", "0 0 0", "ICCBased Range wrong number of elements"},
      {"[/ICCBased 17 0 R]", "0 0 0", "ICCBased Metadata not a stream"},
      {"[/ICCBased 5]", "0", "ICCBased stream invalid"},
      {"[/ICCBased]", "0", "invalid ICCBased colorspace"},
  };
  for (const Row& row : rows) EXPECT_EQ(c.Rgb(row.space, row.operands), row.want) << row.space;
  auto icc = newPdfColorspaceICCBasedFromObject(o.Obj("[/ICCBased 10 0 R]")).value();
  // Without a Range entry each component gets 0 to 1.
  EXPECT_EQ(icc->Range, (std::vector<double>{0, 1, 0, 1, 0, 1}));
  EXPECT_EQ(icc->Data, "profile");
  EXPECT_EQ(icc->GetNumComponents(), 3);
}

TEST(SpecialColorspaces, Indexed) {
  ColorCase c;
  struct Row {
    std::string space, operands, want;
  };
  const std::string two = "[/Indexed /DeviceRGB 1 <FF000000FF00>]";
  // An index loses its fraction, so 1.9 selects entry 1, and is then held between 0 and HiVal. The
  // table also sets a limit: with HiVal 2 but only three bytes, index 1 falls back to the single
  // complete entry. If even entry 0 is incomplete, as with two bytes for RGB, the lookup fails.
  // HiVal itself loses its fraction too, 2.9 becoming 2, while 256 and -1 are refused. Pattern and
  // Indexed can't serve as the base.
  const Row rows[] = {
      {two, "0", "1 0 0"},
      {two, "1", "0 1 0"},
      {two, "1.9", "0 1 0"},
      {two, "-0.5", "1 0 0"},
      {two, "2", "0 1 0"},  // clamped into the table
      {two, "-1", "1 0 0"},
      {two, "0 1", "range check"},
      {two, "/A", "not a number"},
      {"[/Indexed /DeviceRGB 2 <FF0000>]", "1", "1 0 0"},
      {"[/Indexed /DeviceRGB 1 <FF000000FF0000FF>]", "2", "0 1 0"},
      {"[/Indexed /DeviceRGB 1 <FF00>]", "0", "outside range"},
      {"[/Indexed /DeviceGray 256 <00>]", "0", "indexed CS: Invalid hival"},
      {"[/Indexed /DeviceGray -1 <00>]", "0", "indexed CS: Invalid hival"},
      {"[/Indexed /DeviceGray 2.9 <0080FF>]", "2", "1 1 1"},
      {"[/Indexed /Pattern 1 <00>]", "0", "range check error"},
      {"[/Indexed [/Indexed /DeviceGray 1 <00FF>] 1 <0001>]", "0", "range check error"},
      {"[/Indexed /DeviceGray 0 5]", "0", "indexed CS: Invalid table format"},
      {"[/Indexed /DeviceGray 0]", "0", "indexed CS: invalid array length"},
      {"[/Indexed /DeviceGray /X <00>]", "0", "not a number"},
      {"[/Indexed [/ICCBased 10 0 R] 0 <00FF80>]", "0", "0 1 0.50196078"},
  };
  // The rows are plain text until the loop parses them, so object 10 only has to exist before the
  // loop starts.
  c.o.Stream("<< /N 3 >>", "", 10);
  for (const Row& row : rows) EXPECT_EQ(c.Rgb(row.space, row.operands), row.want) << row.space << " " << row.operands;

  // Names and HiVal are traced; a base reached through a reference is still checked.
  c.o.Define(1, "/Indexed");
  c.o.Define(2, "1");
  c.o.Define(3, "[/Indexed /DeviceGray 1 <00FF>]");
  EXPECT_EQ(c.Rgb("[1 0 R /DeviceGray 2 0 R <00FF>]", "1"), "1 1 1");
  EXPECT_EQ(c.Rgb("[/Indexed 3 0 R 1 <0001>]", "0"), "range check error");
  // A space made without the parser has no base yet, and converting through it reports that
  // instead of failing on a null pointer.
  EXPECT_EQ(NewPdfColorspaceSpecialIndexed()->ColorToRGB(NewPdfColorDeviceGray(0)).error().Text(),
            "indexed base colorspace undefined");
}

TEST(SpecialColorspaces, SeparationAndDeviceNOverEachFunctionType) {
  ColorCase c;
  auto& o = c.o;
  // Two samples of three bytes each, black and then FF 80 00. The explicit length of 6 is needed
  // because the data begins with zero bytes, which would otherwise end the string at once. A tint
  // of 0.2 lies nearest the first sample and gives black.
  o.Stream("<< /FunctionType 0 /Domain [0 1] /Range [0 1 0 1 0 1] /Size [2] /BitsPerSample 8 >>",
           std::string("\x00\x00\x00\xFF\x80\x00", 6), 10);
  // The tint t starts alone on the stack; two zeros go on top, the roll lifts t above them, and a
  // last 0 follows. That leaves C 0, M 0, Y t, K 0, so a full tint gives 1 1 0.
  o.Stream("<< /FunctionType 4 /Domain [0 1] /Range [0 1 0 1 0 1 0 1] >>", "{ 0 0 3 -1 roll 0 }", 11);
  // Both inputs stay on the stack and serve as red and green, with the pushed 0 as blue.
  o.Stream("<< /FunctionType 4 /Domain [0 1 0 1] /Range [0 1 0 1 0 1] >>", "{ 0 }", 12);
  o.Stream("<< /FunctionType 4 /Domain [0 1] /Range [0 1] >>", "{ 1.2 mul }", 13);
  // Names itself as its own alternate space, so building it must end at the nesting limit.
  o.Define(14, "[/Separation /Loop 14 0 R << /FunctionType 2 /Domain [0 1] /N 1 >>]");
  struct Row {
    std::string space, operands, want;
  };
  // Two functions joined at 0.5, each half stretched to 0 to 1. A tint of 0.75 enters the second
  // as (0.75 - 0.5) / 0.5 = 0.5 and gives 1 - 0.5 = 0.5.
  const std::string stitch = "<< /FunctionType 3 /Domain [0 1] /Bounds [0.5] /Encode [0 1 0 1] /Functions ["
                             "<< /FunctionType 2 /Domain [0 1] /N 1 >> "
                             "<< /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>] >>";
  // The output count of a tint transform must match the alternate space. Object 13 returns one
  // value, which suits DeviceGray, but over DeviceRGB it ends in a range check.
  const Row rows[] = {
      {"[/Separation /Orange /DeviceRGB 10 0 R]", "1", "1 0.50196078 0"},
      {"[/Separation /Orange /DeviceRGB 10 0 R]", "0.2", "0 0 0"},
      {"[/Separation /Spot /DeviceGray << /FunctionType 2 /Domain [0 1] /C0 [1] /C1 [0] /N 1 >>]", "0.25",
       "0.75 0.75 0.75"},
      {"[/Separation /Spot /DeviceGray " + stitch + "]", "0.75", "0.5 0.5 0.5"},
      {"[/Separation /Spot /DeviceCMYK 11 0 R]", "1", "1 1 0"},
      {"[/Separation /Spot /DeviceGray 13 0 R]", "1", "1 1 1"},  // tint 1.2, clamped
      {"[/Separation /Spot /DeviceRGB 13 0 R]", "1", "range check"},
      {"[/Separation /Spot /DeviceGray 13 0 R]", "1 1", "range check"},
      {"[/Separation /Spot /DeviceGray 13 0 R 1]", "1", "separation CS: Incorrect array length"},
      {"[/Separation (Spot) /DeviceGray 13 0 R]", "1", "separation CS: Invalid colorant name"},
      {"[/Separation /Spot /Bogus 13 0 R]", "1", "range check error"},
      {"[/Separation /Spot /DeviceGray [1]]", "1", "type error"},
      {"14 0 R", "1", "colorspace nesting too deep"},
      {"[/DeviceN [/A /B] /DeviceRGB 12 0 R]", "0.5 0.25", "0.5 0.25 0"},
      {"[/DeviceN [/A /B] /DeviceRGB 12 0 R]", "0.5 0.5 0.5", "range check"},
      {"[/DeviceN [/A] /DeviceGray " + stitch + " << /Subtype /NChannel >>]", "0.25", "0.5 0.5 0.5"},
      {"[/DeviceN [/A] /DeviceGray 13 0 R << /Subtype (NChannel) >>]", "0", "type error"},
      {"[/DeviceN /A /DeviceGray 13 0 R]", "0", "deviceN CS: Invalid names array"},
      {"[/DeviceN [/A] /DeviceGray]", "0", "deviceN CS: Incorrect array length"},
  };
  for (const Row& row : rows) EXPECT_EQ(c.Rgb(row.space, row.operands), row.want) << row.space << " " << row.operands;
  auto devn = newPdfColorspaceDeviceNFromObject(o.Obj("[/DeviceN [/A /B] /DeviceRGB 12 0 R]")).value();
  EXPECT_EQ(devn->GetNumComponents(), 2);
  // Traced family names.
  o.Define(30, "/Separation");
  // The family name is reached through object 30, and the tint is 0.5 * 1.2 = 0.6.
  EXPECT_EQ(c.Rgb("[30 0 R /Spot /DeviceGray 13 0 R]", "0.5"), "0.6 0.6 0.6");
  o.Define(31, "<< /Subtype /NChannel >>");
  auto withAttrs = newPdfColorspaceDeviceNFromObject(o.Obj("[/DeviceN [/A] /DeviceGray 13 0 R 31 0 R]")).value();
  ASSERT_NE(withAttrs->Attributes, nullptr);
  EXPECT_EQ(withAttrs->Attributes->Subtype->Text(), "NChannel");
}

TEST(SpecialColorspaces, Pattern) {
  ColorCase c;
  struct Row {
    std::string space, operands, want;
  };
  // The last operand must be the pattern's name, and the numbers before it are a colour in the
  // underlying space. With such numbers the conversion gives that space's RGB; with the name alone
  // it stays a pattern. Numbers without an underlying space are an error at the conversion.
  const Row rows[] = {
      {"[/Pattern /DeviceRGB]", "1 0 0 /P1", "1 0 0"},
      {"[/Pattern /DeviceRGB]", "/P1", "pattern"},
      {"[/Pattern /DeviceRGB]", "1 0 0 2", "type check"},
      {"[/Pattern /DeviceRGB]", "", "invalid number of parameters"},
      {"/Pattern", "1 0 0 /P1", "underlying CS not defined"},
      {"/Pattern", "/P1", "pattern"},
      {"[/Pattern]", "/P1", "pattern"},
      {"[/Pattern /DeviceRGB /X]", "/P1", "invalid Pattern CS array"},
      {"[/Pattern /Foo]", "/P1", "range check error"},
  };
  for (const Row& row : rows) EXPECT_EQ(c.Rgb(row.space, row.operands), row.want) << row.space << " " << row.operands;
  EXPECT_EQ(NewPdfColorspaceFromPdfObject(c.o.Obj("[/Pattern /DeviceRGB]")).value()->GetNumComponents(), 3);
  EXPECT_EQ(NewPdfColorspaceSpecialPattern()->GetNumComponents(), 0);
  EXPECT_EQ(NewPdfColorspaceSpecialPattern()->ColorFromFloats(std::vector<double>{1}).error().Text(),
            "underlying CS not specified");
  // The space is its own underlying space, which must end in an error as well.
  c.o.Define(5, "[/Pattern 5 0 R]");
  EXPECT_EQ(c.Space("5 0 R"), "colorspace nesting too deep");
}

}  // namespace
}  // namespace paglex::model

#include "paglex/model/resources.h"

namespace paglex::model {
namespace {

TEST(ResourceColorspaces, BrokenEntriesAreLeftOutAndTheParseIsKept) {
  testing::ModelObjects o;
  // Bad sits between two valid entries, so the test also shows that a failure doesn't stop the
  // entries after it.
  o.Define(8, "<< /CS0 /DeviceRGB /Bad [/Foo] /CS1 [/Indexed /DeviceGray 1 <00FF>] >>");
  auto* dict = core::As<core::PdfObjectDictionary>(o.Obj("<< /ColorSpace 8 0 R >>"));
  auto res = NewPdfPageResourcesFromDict(dict);
  auto all = res->GetColorspaces();
  ASSERT_TRUE(all.ok());
  EXPECT_EQ((*all)->Names, (std::vector<std::string>{"CS0", "CS1"}));
  // Equal pointers show that the second call returns the kept set and does not build a new one.
  EXPECT_EQ(res->GetColorspaces().value(), *all);  // parsed once
  EXPECT_EQ(res->GetColorspaceByName("CS0"), NewPdfColorspaceDeviceRGB());
  ASSERT_NE(res->GetColorspaceByName("CS1"), nullptr);
  EXPECT_EQ(res->GetColorspaceByName("CS1")->String(), "Indexed");
  EXPECT_EQ(res->GetColorspaceByName("Bad"), nullptr);

  auto notDict = NewPdfPageResourcesFromDict(core::As<core::PdfObjectDictionary>(o.Obj("<< /ColorSpace 5 >>")));
  EXPECT_EQ(notDict->GetColorspaces().error().Text(), "CS attribute type error");
  // The repeated call must fail the same way; a failed parse may not turn into an empty success
  // once it has been tried.
  EXPECT_EQ(notDict->GetColorspaces().error().Text(), "CS attribute type error");
  // Lookup by name has no error channel, so a broken dictionary and an unknown name both come back
  // as null.
  EXPECT_EQ(notDict->GetColorspaceByName("CS0"), nullptr);

  auto none = NewPdfPageResourcesFromDict(core::As<core::PdfObjectDictionary>(o.Obj("<< >>")));
  // Resources without a ColorSpace entry are valid: success with a null set, unlike the type error
  // above.
  EXPECT_EQ(none->GetColorspaces().value(), nullptr);
}

}  // namespace
}  // namespace paglex::model
