// Peer tools as oracles: on a page without tables, and on one whose table
// rows each fit a line, w3m and html2text show the same words in the same
// order as the reader (the markup and the case of headers differ). Skipped
// when a tool is absent.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "fileText/htmlXe/html_xe.h"

namespace {

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// The standard output of a command, or "" when it fails to run.
std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  return ::pclose(pipe) == 0 ? out : std::string();
}

TEST(HtmlOracle, SameWordsAsPeerTools) {
  int ran = 0;
  for (const char* name : {"prose.html", "rows.html"}) {
    const std::string page = std::string(VOSTREL_FIXTURES) + "/htmlXe/" + name;
    auto ours = fileText::htmlXe::HtmlReader().ToText(page);
    ASSERT_TRUE(ours.ok()) << ours.error().Text();
    struct Peer {
      const char* name;
      std::string command;
    } peers[] = {
        {"w3m", "w3m -dump -cols 200 -T text/html '" + page + "' 2>/dev/null"},
        {"html2text", "html2text '" + page + "' 2>/dev/null"},
    };
    for (const auto& peer : peers) {
      std::string theirs = run("command -v " + std::string(peer.name) + " >/dev/null && " + peer.command);
      if (theirs.empty()) continue;
      ++ran;
      EXPECT_EQ(words(*ours), words(theirs)) << peer.name << " on " << name;
    }
  }
  if (ran == 0) GTEST_SKIP() << "neither w3m nor html2text is installed";
}

}  // namespace
