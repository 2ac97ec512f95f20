// A line set at the end of the row of a line on its left, on boxes placed
// by hand (no drawing, no gutters): a date flush right on a job title's
// line reads right after the title, before the lines under it, whichever
// entry it ends; the last line of a column of lines of their own set row
// for row beside another column stays in its column.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "paglex/extractor/layout/reading_order.h"
#include "paglex/extractor/layout_builders.h"

namespace paglex::extractor {
namespace {

using testing::makePara;

struct placed {
  std::string name;
  double llx, lly, urx, ury, fs;
};

struct orderCase {
  const char* what;
  std::vector<placed> boxes;  // in the order the paragraphs come to the sort
  std::vector<std::string> read;
};

// Entries of a CV: a title at 72 (12 points), its date flush right at 523
// on the title's baseline (10 points), lines under the title 14 apart.
std::vector<placed> entry(const std::string& k, double y, int lines, bool dated) {
  std::vector<placed> out{{"T" + k, 72, y, 280, y + 12, 12}};
  for (int i = 1; i <= lines; ++i) out.push_back({"L" + k + std::to_string(i), 72, y - 14 * i, 340, y - 14 * i + 10, 10});
  if (dated) out.push_back({"D" + k, 470, y, 523, y + 10, 10});
  return out;
}

std::vector<placed> join(std::initializer_list<std::vector<placed>> parts) {
  std::vector<placed> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Two columns of one-line paragraphs 22 apart, the right one shorter.
std::vector<placed> columns(int left, int right) {
  std::vector<placed> out;
  for (int i = 0; i < left; ++i) out.push_back({"A" + std::to_string(i), 72, 760.0 - 22 * i, 200, 770.0 - 22 * i, 10});
  for (int i = 0; i < right; ++i) out.push_back({"B" + std::to_string(i), 220, 760.0 - 22 * i, 345, 770.0 - 22 * i, 10});
  return out;
}

std::vector<std::string> names(const char* prefix, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

TEST(RowEndOrder, ADateOnATitlesLineReadsWithItAndAColumnStaysOne) {
  std::vector<std::string> twoColumns = names("A", 8);
  for (const std::string& b : names("B", 5)) twoColumns.push_back(b);
  const orderCase cases[] = {
      {"every entry dated, the last one too",
       join({entry("0", 760, 2, true), entry("1", 704, 1, true), entry("2", 662, 1, true)}),
       {"T0", "D0", "L01", "L02", "T1", "D1", "L11", "T2", "D2", "L21"}},
      {"the last entry alone dated", join({entry("0", 760, 2, false), entry("1", 704, 2, true)}),
       {"T0", "L01", "L02", "T1", "D1", "L11", "L12"}},
      {"a line under the last entry's lines on the left",
       join({entry("0", 760, 1, true), entry("1", 718, 1, true), {{"F", 72, 660, 180, 670, 10}}}),
       {"T0", "D0", "L01", "T1", "D1", "L11", "F"}},
      {"a right column of one-line paragraphs beside a longer one", columns(8, 5), twoColumns},
  };
  for (const orderCase& c : cases) {
    layoutArena arena;
    paraList paras;
    std::map<const textPara*, std::string> nameOf;
    for (const placed& b : c.boxes) {
      textPara* p = makePara(arena, b.llx, b.lly, b.urx, b.ury, b.fs);
      nameOf[p] = b.name;
      paras.push_back(p);
    }
    paras.sortReadingOrder();
    std::vector<std::string> read;
    for (const textPara* p : paras) read.push_back(nameOf[p]);
    EXPECT_EQ(read, c.read) << c.what;
  }
}

}  // namespace
}  // namespace paglex::extractor
