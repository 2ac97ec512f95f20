// Colour spaces and functions of real files (pdf_writer.py, reportlab and
// ghostscript): every entry builds and gives colours; mutool, when
// installed, confirms each entry's family, colorants, HiVal and tint
// transform type. No peer computes the colours, so the numbers are the
// conversions' own rows.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "paglex/core/byte_source.h"
#include "paglex/core/object.h"
#include "paglex/core/qpdf_oracle.h"
#include "paglex/model/colorspace.h"
#include "paglex/model/colorspace_cie.h"
#include "paglex/model/colorspace_special.h"
#include "paglex/model/page.h"
#include "paglex/model/reader.h"
#include "paglex/model/resources.h"

namespace paglex::model {
namespace {

// Runs colour spaces from stored PDF files through the whole path: file bytes, reader, page
// resources, lookup by name, then operands to a colour and that colour to RGB. Expected colours
// are compared as short strings, so a failure at any stage shows up as its error text in the same
// comparison. A second group of checks asks mutool for the same entries and compares structure
// instead of colour. The tests share only this directory prefix and read-only files, so they can
// run in any order.
const std::string kDir = std::string(VOSTREL_FIXTURES) + "/colorspace/";

// The source is built over a view of data and the reader gets a plain pointer to the source, so
// the declaration order matters: members are destroyed in reverse, reader first and data last. A
// constructor can't return an error, so a failed open leaves reader null and each test asserts on
// it before going on.
struct OpenFile {
  std::string data;
  std::unique_ptr<core::MemorySource> source;
  std::unique_ptr<PdfReader> reader;

  explicit OpenFile(const std::string& name) {
    std::ifstream in(kDir + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    data = ss.str();
    source = std::make_unique<core::MemorySource>(std::string_view(data));
    auto r = PdfReader::NewPdfReader(source.get());
    if (r.ok()) reader = std::move(*r);
  }
  // Pages count from 1. The result is borrowed, and it is null when the page can't be fetched.
  PdfPageResources* Resources(int page) {
    auto p = reader->GetPage(page);
    return p.ok() ? (*p)->Resources.get() : nullptr;
  }
};

// "r g b" to 8 digits, or the error's text.
std::string rgb(const PdfColorspace& cs, std::vector<double> values) {
  // Both stages can fail, for example on a wrong operand count here or a missing white point in
  // the conversion, and either text is returned in place of the numbers.
  auto color = cs.ColorFromFloats(values);
  if (!color.ok()) return color.error().Text();
  auto out = cs.ColorToRGB(*color);
  if (!out.ok()) return out.error().Text();
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.8g %.8g %.8g", out->R(), out->G(), out->B());
  return buf;
}

TEST(ColorspaceFixtures, EveryKindOfTheWriterFileGivesItsColours) {
  OpenFile f("spaces_writer.pdf");
  ASSERT_TRUE(f.reader);
  PdfPageResources* res = f.Resources(1);
  ASSERT_NE(res, nullptr);
  auto spaces = res->GetColorspaces();
  ASSERT_TRUE(spaces.ok()) << spaces.error().Text();
  EXPECT_EQ((*spaces)->Names, (std::vector<std::string>{"CG", "CR", "LB", "IC", "IG", "IX", "IS", "SP", "SS", "S0",
                                                        "DN", "PT", "PN", "DG"}));
  struct Row {
    const char* name;
    const char* kind;
    std::vector<double> values;
    const char* want;
  };
  // CG, CR and LB go through XYZ and a linear matrix with no gamma encoding afterwards. For CR the
  // operands are X 0.1, Y 0.2, Z 0.3; red comes to 0.3240 - 0.3074 - 0.1496, which is negative and
  // is cut to 0, while green is -0.0969 + 0.3752 + 0.0125 = 0.2907. The values 0.50196078 are the
  // byte 128 divided by 255. In DN the program leaves C 1, M 0.5, Y 0, K 0, hence 0 0.5 1.
  const Row rows[] = {
      {"CG", "CalGray", {0.25}, "0.075299625 0.05926825 0.05680725"},
      {"CR", "CalRGB", {0.1, 0.2, 0.3}, "0 0.2907396 0.2819495"},
      {"LB", "Lab", {100, 0, 0}, "1 0.99996866 1"},
      {"LB", "Lab", {50, 80, 0}, "0.80999693 0 0.19498163"},
      {"IC", "ICCBased", {0.2, 0.4, 0.6}, "0.2 0.4 0.6"},
      {"IG", "ICCBased", {1.7}, "1 1 1"},
      {"IX", "Indexed", {1}, "0 1 0"},
      {"IS", "Indexed", {1}, "0.50196078 0.50196078 0.50196078"},
      {"IS", "Indexed", {7}, "1 1 1"},
      {"SP", "Separation", {0.5}, "0.5 1 1"},            // type 2: C 0.5
      {"SS", "Separation", {0.25}, "0.5 0.5 0.5"},       // stitching: t on [0, 0.5)
      {"SS", "Separation", {0.5}, "1 1 1"},              // a bound goes right: 1 - 0
      {"SS", "Separation", {0.75}, "0.5 0.5 0.5"},
      {"S0", "Separation", {1}, "0 0.50196078 1"},       // sampled: the last sample
      {"S0", "Separation", {0.4}, "1 1 1"},              // the nearest sample, no interpolation
      {"S0", "Separation", {0.5}, "0 0.50196078 1"},     // halves go up
      {"DN", "DeviceN", {1, 0.5}, "0 0.5 1"},            // type 4: { 0 0 } into CMYK
      {"DG", "DeviceGray", {0.5}, "0.5 0.5 0.5"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    auto cs = res->GetColorspaceByName(row.name);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->String(), row.kind);
    EXPECT_EQ(rgb(*cs, row.values), row.want);
  }
  auto dn = std::dynamic_pointer_cast<PdfColorspaceDeviceN>(res->GetColorspaceByName("DN"));
  ASSERT_TRUE(dn && dn->Attributes && dn->Attributes->Subtype);
  EXPECT_EQ(dn->Attributes->Subtype->Text(), "NChannel");
  auto pattern = std::dynamic_pointer_cast<PdfColorspaceSpecialPattern>(res->GetColorspaceByName("PT"));
  ASSERT_TRUE(pattern && pattern->UnderlyingCS);
  // A pattern space reports the component count of its underlying space, and 0 when it has none,
  // as PN shows next.
  EXPECT_EQ(pattern->GetNumComponents(), 3);
  EXPECT_EQ(res->GetColorspaceByName("PN")->GetNumComponents(), 0);
}

TEST(ColorspaceFixtures, BrokenAndSelfReferencingEntries) {
  OpenFile f("spaces_writer.pdf");
  ASSERT_TRUE(f.reader);
  // The broken entry is left out; its neighbour stays.
  auto second = f.Resources(2)->GetColorspaces();
  ASSERT_TRUE(second.ok());
  EXPECT_EQ((*second)->Names, std::vector<std::string>{"GOOD"});

  PdfPageResources* third = f.Resources(3);
  auto spaces = third->GetColorspaces();
  ASSERT_TRUE(spaces.ok());
  // Both entries fail here, yet the call itself succeeds with an empty list, so the reason for the
  // failure is not visible at this level.
  EXPECT_TRUE((*spaces)->Names.empty());
  // Building straight from the raw dictionary brings out the errors that the list drops. Each
  // entry refers back to itself, so the builders must stop at a depth limit and report it instead
  // of recursing without end.
  auto* dict = core::As<core::PdfObjectDictionary>(core::TraceToDirectObject(third->ColorSpace));
  ASSERT_NE(dict, nullptr);
  auto loop = NewPdfColorspaceFromPdfObject(dict->Get("LOOP"));
  ASSERT_FALSE(loop.ok());
  EXPECT_EQ(loop.error().Text(), "colorspace nesting too deep");
  auto stitch = NewPdfColorspaceFromPdfObject(dict->Get("STITCH"));
  ASSERT_FALSE(stitch.ok());
  EXPECT_EQ(stitch.error().Text(), "function nesting too deep");
}

TEST(ColorspaceFixtures, PeerFilesBuildTheirTintTransforms) {
  struct Row {
    const char* file;
    const char* name;
    std::vector<double> tint;
    const char* want;
  };
  // Tints that end in CMYK become RGB as (1 - ink)(1 - K). For the first row the inks are 0.1,
  // 0.7, 0 and K is 0.05, giving 0.9 * 0.95 = 0.855, 0.3 * 0.95 = 0.285 and 0.95. R10 goes
  // straight to RGB: 1 - 0.4, 0.5 * 0.4, 0.7 * 0.4.
  const Row rows[] = {
      // reportlab: t -> (0.1t 0.7t 0 0.05t) over CMYK.
      {"spot_reportlab.pdf", "PANTONE 2405 C", {1}, "0.855 0.285 0.95"},
      {"spot_reportlab.pdf", "PANTONE 2405 C", {0}, "1 1 1"},
      // ghostscript: t -> (0.2t 0.5t 0 t), t -> (1 - t, 0.5t, 0.7t), (a b c) -> (a b 0 c).
      {"tints_gs.pdf", "R8", {1}, "0 0 0"},
      {"tints_gs.pdf", "R8", {0.5}, "0.45 0.375 0.5"},
      {"tints_gs.pdf", "R10", {0.4}, "0.6 0.2 0.28"},
      {"tints_gs.pdf", "R12", {0.1, 0.5, 0.9}, "0.09 0.05 0.1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.file) + " " + row.name);
    OpenFile f(row.file);
    ASSERT_TRUE(f.reader);
    auto cs = f.Resources(1)->GetColorspaceByName(row.name);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(rgb(*cs, row.tint), row.want);
  }
}

// mutool's one-line form of a path, without the "N 0 obj " prefix.
std::string mutoolShow(const std::string& file, const std::string& path) {
  // The quotes keep a path whose colour space name contains spaces as one shell argument. A failed
  // run gives an empty string, which then fails the comparison with any real name or number.
  auto out = core::testing::qpdf::run("mutool show -g '" + kDir + file + "' '" + path + "' 2>/dev/null");
  if (!out) return "";
  std::string s = *out;
  // Only a match near the start counts as the object prefix, so the same word later in the text is
  // left alone. In "12 0 obj [/Indexed" it is found at 4, and the text is kept from 9 on.
  if (auto obj = s.find(" obj "); obj != std::string::npos && obj < 16) s = s.substr(obj + 5);
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// The first name of mutool's text, #xx decoded.
std::string firstName(const std::string& s) {
  auto slash = s.find('/');
  if (slash == std::string::npos) return "";
  std::string out;
  // A name ends at the next delimiter or white space, so "[/Separation/Spot" gives Separation.
  for (std::size_t i = slash + 1; i < s.size() && std::string_view("/[]<>() \n").find(s[i]) == std::string::npos;
       ++i) {
    // The bound makes sure two digits follow the mark: "A#20B" becomes "A B", with the index moved
    // past both digits.
    if (s[i] == '#' && i + 2 < s.size()) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

TEST(ColorspaceFixtures, MutoolConfirmsEachEntry) {
  // The peer is optional, so its absence skips this test and leaves the others in force.
  if (std::system("mutool -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "mutool not installed";
  for (const char* file : {"spaces_writer.pdf", "spot_reportlab.pdf", "tints_gs.pdf"}) {
    OpenFile f(file);
    ASSERT_TRUE(f.reader) << file;
    auto spaces = f.Resources(1)->GetColorspaces();
    ASSERT_TRUE(spaces.ok()) << file;
    for (const std::string& name : (*spaces)->Names) {
      SCOPED_TRACE(std::string(file) + " " + name);
      // Array positions in these paths count from 1. Position 1 is the family, so a Separation or
      // DeviceN has its names at 2, its alternate space at 3 and its tint transform at 4, while an
      // Indexed space has its base at 2 and HiVal at 3.
      const std::string path = "pages/1/Resources/ColorSpace/" + name;
      const PdfColorspacePtr cs = (*spaces)->Get(name);
      EXPECT_EQ(firstName(mutoolShow(file, path)), cs->String());
      const PdfFunction* tint = nullptr;
      if (auto* sep = dynamic_cast<PdfColorspaceSpecialSeparation*>(cs.get())) {
        EXPECT_EQ(firstName(mutoolShow(file, path + "/2")), std::string(sep->ColorantName->Text()));
        EXPECT_EQ(firstName(mutoolShow(file, path + "/3")), sep->AlternateSpace->String());
        tint = sep->TintTransform.get();
      } else if (auto* devn = dynamic_cast<PdfColorspaceDeviceN*>(cs.get())) {
        const std::string names = mutoolShow(file, path + "/2");
        // Each colorant is printed with one leading slash, and a slash inside a name is written as
        // #2F, so counting slashes counts colorants.
        EXPECT_EQ(static_cast<int>(std::count(names.begin(), names.end(), '/')), devn->GetNumComponents());
        EXPECT_EQ(firstName(mutoolShow(file, path + "/3")), devn->AlternateSpace->String());
        tint = devn->TintTransform.get();
      } else if (auto* indexed = dynamic_cast<PdfColorspaceSpecialIndexed*>(cs.get())) {
        EXPECT_EQ(mutoolShow(file, path + "/3"), std::to_string(indexed->HiVal));
        EXPECT_EQ(firstName(mutoolShow(file, path + "/2")), indexed->Base->String());
      } else if (auto* icc = dynamic_cast<PdfColorspaceICCBased*>(cs.get())) {
        EXPECT_EQ(mutoolShow(file, path + "/2/N"), std::to_string(icc->N));
      }
      if (tint == nullptr) continue;
      const std::string type = mutoolShow(file, path + "/4/FunctionType");
      // Type 4 is the fallback of this chain and is not cast for, so a function class added later
      // would be reported as 4 here.
      const int want = dynamic_cast<const PdfFunctionType0*>(tint)   ? 0
                       : dynamic_cast<const PdfFunctionType2*>(tint) ? 2
                       : dynamic_cast<const PdfFunctionType3*>(tint) ? 3
                                                                     : 4;
      EXPECT_EQ(type, std::to_string(want));
    }
  }
}

}  // namespace
}  // namespace paglex::model
