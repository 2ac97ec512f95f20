// Hostile page trees: very deep, very wide, cyclic. Each gives its outcome
// without recursion; ctest's timeout catches a hang.
#include <gtest/gtest.h>

#include "common/limits.h"
#include "paglex/model/reader.h"
#include "model_fixture.h"

namespace paglex::model {
namespace {

using testing::BuildPdf;
using testing::OpenedReader;

TEST(HostilePageTree, HundredThousandLevelsAreCut) {
  constexpr int kLevels = 100000;
  std::vector<std::string> bodies{"<</Type /Catalog /Pages 2 0 R>>"};
  for (int n = 2; n < kLevels + 2; ++n) bodies.push_back("<</Type /Pages /Kids [" + std::to_string(n + 1) + " 0 R]>>");
  bodies.push_back("<</Type /Page>>");
  OpenedReader doc(BuildPdf(bodies));
  ASSERT_TRUE(doc.ok()) << doc.Error();
  EXPECT_EQ(doc.Pages(), 0);
  const std::string cut =
      "page tree node " + std::to_string(2 + common::limits::kMaxPageTreeDepth) + " 0: page tree too deep\n";
  EXPECT_EQ(doc.Dropped(), "Pages Count: pages count invalid\n" + cut);
}

// A million pages in one Kids array. Under the address sanitizer each object
// lookup costs some 100 microseconds, so those builds use a fifth of it.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kWidePages = 200000;
#else
constexpr int kWidePages = 1000000;
#endif

TEST(HostilePageTree, AMillionKids) {
  constexpr int kPages = kWidePages;
  core::testing::PdfBuilder b;
  b.Obj(1, "<</Type /Catalog /Pages 2 0 R>>");
  std::string kids = "<</Type /Pages /Count " + std::to_string(kPages) + " /MediaBox [0 0 1 1] /Kids [";
  for (int n = 3; n < kPages + 3; ++n) kids += std::to_string(n) + " 0 R ";
  kids += "]>>";
  b.Obj(2, kids);
  for (int n = 3; n < kPages + 3; ++n) b.Obj(n, "<</Type/Page/Parent 2 0 R>>");
  b.Table(kPages + 3, "/Root 1 0 R");
  OpenedReader doc(std::move(b.out), true);
  ASSERT_TRUE(doc.ok()) << doc.Error();
  EXPECT_EQ(doc.Pages(), kPages);
  EXPECT_EQ(doc.Dropped(), "");
  auto last = doc->GetPage(kPages);
  ASSERT_TRUE(last.ok());
  EXPECT_EQ((*last)->GetMediaBox()->Urx, 1);
}

TEST(HostilePageTree, KidsCycleGivesEachPageOnce) {
  OpenedReader doc(BuildPdf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R 5 0 R] /Count 9>>",
                             "<</Type /Pages /Kids [4 0 R 2 0 R 3 0 R 5 0 R]>>", "<</Type /Page>>",
                             "<</Type /Pages /Kids [3 0 R 6 0 R 4 0 R]>>", "<</Type /Page>>"}));
  ASSERT_TRUE(doc.ok()) << doc.Error();
  EXPECT_EQ(doc.Pages(), 2);
  EXPECT_EQ(doc.Dropped(), "");
}

}  // namespace
}  // namespace paglex::model
