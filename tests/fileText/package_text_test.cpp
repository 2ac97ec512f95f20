// The text of a package conversion: charged against the cap piece by piece,
// texts held for the conversion kept by reference until it is taken.
#include <gtest/gtest.h>

#include "common/limits.h"
#include "fileText/package_text.h"

namespace fileText {
namespace {

TEST(PackageText, PiecesInOrderAndCutBack) {
  const std::string first(100, 'a'), second(200, 'b'), shortOne = "short";
  PackageText text;
  ASSERT_TRUE(text.Append("<").ok());
  ASSERT_TRUE(text.AppendLasting(first).ok());
  ASSERT_TRUE(text.AppendLasting(shortOne).ok());
  ASSERT_TRUE(text.AppendLasting(first).ok());
  ASSERT_TRUE(text.Append("|").ok());
  PackageText::Mark mark = text.Here();
  ASSERT_TRUE(text.AppendLasting(second).ok());
  ASSERT_TRUE(text.Append("dropped").ok());
  text.CutTo(mark);
  ASSERT_TRUE(text.AppendLasting(second).ok());
  ASSERT_TRUE(text.Append(">").ok());
  EXPECT_EQ(text.Size(), 1 + 100 + 5 + 100 + 1 + 200 + 1);
  EXPECT_EQ(text.Take(), "<" + first + shortOne + first + "|" + second + ">");
  EXPECT_EQ(text.Size(), 0u);
  EXPECT_EQ(text.Take(), "");
}

// A 1 MiB text named until the cap is passed: as many as fit are added,
// the next fails and adds nothing, and all the while a few kilobytes are
// held, not the cap's worth.
TEST(PackageText, ALastingTextRepeatedPastTheCapIsNeverCopied) {
  const std::string big(1 << 20, 'x');
  const std::uint64_t fit = common::limits::kMaxPackageText / big.size();
  PackageText text;
  std::uint64_t added = 0;
  for (; added <= fit; ++added) {
    common::Status status = text.AppendLasting(big);
    if (!status.ok()) {
      EXPECT_TRUE(common::Is(status.error(), errPackageTextTooLarge));
      EXPECT_EQ(status.error().Text(), "the text of the package is larger than the maximum");
      break;
    }
  }
  EXPECT_EQ(added, fit);
  EXPECT_EQ(text.Size(), fit * big.size());
  EXPECT_FALSE(text.Append(std::string(common::limits::kMaxPackageText - text.Size() + 1, 'y')).ok());
  EXPECT_EQ(text.Size(), fit * big.size());
  EXPECT_LT(text.HeldBytes(), 64u << 10);
}

// Short lasting texts (a sheet of one-letter strings) are copied: a
// reference each would hold many times the text.
TEST(PackageText, ShortLastingTextsAreCopied) {
  const std::string letter = "y";
  PackageText text;
  for (int i = 0; i < 100000; ++i) ASSERT_TRUE(text.AppendLasting(letter).ok());
  EXPECT_LE(text.HeldBytes(), 2 * text.Size());
  EXPECT_EQ(text.Take(), std::string(100000, 'y'));
}

}  // namespace
}  // namespace fileText
