// The smallest stress page of each kind through PdfText: the text survives
// the pathological drawing around it (timings belong to the scaling report).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "fileText/pdf2txt.h"

namespace fileText {
namespace {

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_stress/" + name; }

int count(const std::string& text, const std::string& needle) {
  int n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

// Whitespace-separated words starting with prefix (all of them when empty)
// and, when digits is set, made of digits after it.
int countWords(const std::string& text, const std::string& prefix, bool digits) {
  std::istringstream in(text);
  std::string word;
  int n = 0;
  while (in >> word) {
    if (word.rfind("----------Page", 0) == 0 || word.rfind(prefix, 0) != 0) continue;
    const std::string rest = word.substr(prefix.size());
    if (digits && (rest.empty() || rest.find_first_not_of("0123456789") != std::string::npos)) continue;
    ++n;
  }
  return n;
}

TEST(PdfStress, SmallestPageOfEachKind) {
  struct kind {
    const char* file;
    int pages;
    const char* needle;  // text that must appear exactly `times` times
    int times;
    const char* prefix;  // numbered words (prefix + digits) expected `numbered` times
    int numbered;
  };
  const kind kinds[] = {
      // Random places: a few words abut on one line and join, so count w, not words.
      {"scattered-250.pdf", 1, "w", 250, "", 0},
      {"column-250.pdf", 1, "says a few words.", 250, "", 0},
      {"rulings-100.pdf", 1, "ruled", 1, "", 0},
      {"dashes-1000.pdf", 1, "dashes", 1, "", 0},
      {"grid-25.pdf", 1, "624", 1, "", 625},
      {"bars-625.pdf", 1, "b624", 1, "b", 625},
      {"nested_forms-5.pdf", 1, "nested", 1, "", 0},
      {"form_repeated-1000.pdf", 1, "f", 1000, "", 0},
      {"fonts_cycled-10.pdf", 10, "in font", 110, "", 0},
      {"cjk_pages-5.pdf", 5, "中文文本提取测试第页", 100, "", 0},
      {"path_stream-20.pdf", 1, "paths", 1, "", 0},
      {"inline_image-10.pdf", 1, "image", 1, "", 0},
      {"glyphs-10000.pdf", 1, "abcd", 1000, "", 0},
      // Each paragraph ends in the one full stop.
      {"columns-5.pdf", 1, ".", 50, "", 0},
      {"gutter_blocks-250.pdf", 1, ".", 250, "", 0},
  };
  for (const kind& k : kinds) {
    PdfText reader;
    common::Result<std::string> text = reader.ToText(fixture(k.file));
    ASSERT_TRUE(text.ok()) << k.file << ": " << text.error().Text();
    EXPECT_EQ(count(*text, "----------Page"), k.pages) << k.file;
    EXPECT_EQ(count(*text, k.needle), k.times) << k.file;
    if (k.numbered > 0) {
      EXPECT_EQ(countWords(*text, k.prefix, true), k.numbered) << k.file;
    }
  }
}

}  // namespace
}  // namespace fileText
