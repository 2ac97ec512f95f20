// Rules a later fill paints over: labels in opaque white boxes set on the
// lines of a drawing read whole, while rules painted over boxes and
// coloured rows, or seen through see-through boxes, keep what they cross
// apart.
#include <gtest/gtest.h>

#include <string>

#include "paglex/extractor/fixture_page_text.h"

namespace paglex::extractor {
namespace {

using testing::firstPageText;

std::string fixture(const std::string& name) {
  return std::string(VOSTREL_FIXTURES) + "/pdf_hidden_rules/" + name + ".pdf";
}

// A rule through the space between two words of a label, and one between
// a label's two lines, each under the label's box: every label reads whole,
// its lines together.
TEST(HiddenRules, LabelsPaintedOverRulesReadWhole) {
  const std::string text = firstPageText(fixture("labels_over_rules"));
  for (const char* label : {"bg back and spine\n", "bg lC-S\n", "the edge\u2019s label\non two lines\n"}) {
    EXPECT_NE(text.find(label), std::string::npos) << label << " in:\n" << text;
  }
}

// The same labels with the rule painted over their boxes, and a ruled
// table whose rows are coloured under its rules: the rule still parts the
// words it runs between, and the table reads row by row.
TEST(HiddenRules, RulesPaintedOverFillsStayWalls) {
  const std::string text = firstPageText(fixture("lookalike_rules_over_fills"));
  EXPECT_NE(text.find("apples green twelve\npears yellow nine\nplums dark blue forty\n"), std::string::npos) << text;
  EXPECT_NE(text.find("bg back"), std::string::npos) << text;
  EXPECT_EQ(text.find("back and"), std::string::npos) << text;
}

// The same labels in white boxes filled see-through, over the rule drawn
// before them: the rule shows through and still parts the words.
TEST(HiddenRules, RulesUnderSeeThroughBoxesStayWalls) {
  const std::string text = firstPageText(fixture("see_through_labels"));
  EXPECT_NE(text.find("bg back"), std::string::npos) << text;
  EXPECT_EQ(text.find("back and"), std::string::npos) << text;
}

}  // namespace
}  // namespace paglex::extractor
