// Deeply nested HTML: the parse tree is dropped as a whole and the walk
// nests a bounded number of elements, so 20,000 levels give every word, in
// order, without running out of stack.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "fileText/htmlXe/html_xe.h"

namespace {

constexpr int kLevels = 20000;

// The words "w<number>" of a text, as numbers, in order.
std::vector<int> wordNumbers(const std::string& text) {
  std::vector<int> numbers;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != 'w' || i + 1 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 1]))) continue;
    int n = 0;
    for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) n = n * 10 + (text[i] - '0');
    numbers.push_back(n);
  }
  return numbers;
}

TEST(HtmlNesting, TwentyThousandLevels) {
  struct Case {
    const char* name;
    std::string open;
    std::string close;
  } cases[] = {
      {"div", "<div>", "</div>"},
      {"b", "<b>", "</b>"},
      {"blockquote", "<blockquote>", "</blockquote>"},
      {"table", "<table><tr><td>", "</td></tr></table>"},
  };
  for (const auto& c : cases) {
    std::string html;
    for (int i = 0; i < kLevels; ++i) html += c.open + "w" + std::to_string(i) + " ";
    for (int i = 0; i < kLevels; ++i) html += c.close;
    auto text = fileText::htmlXe::HtmlReader().ByteToText(html, fileText::htmlXe::kCharsetUtf8);
    ASSERT_TRUE(text.ok()) << c.name << ": " << text.error().Text();
    std::vector<int> numbers = wordNumbers(*text);
    ASSERT_EQ(numbers.size(), static_cast<std::size_t>(kLevels)) << c.name;
    for (int i = 0; i < kLevels; ++i) {
      ASSERT_EQ(numbers[static_cast<std::size_t>(i)], i) << c.name;
    }
  }
}

}  // namespace
