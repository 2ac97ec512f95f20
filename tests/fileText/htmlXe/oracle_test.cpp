// Peer tools as oracles: on a page without tables, w3m and html2text show
// the same words in the same order as the reader (the markup differs).
// Skipped when a tool is absent.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "fileText/htmlXe/html_xe.h"

namespace {

const std::string kProse = std::string(VOSTREL_FIXTURES) + "/htmlXe/prose.html";

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c))) {
      word += c;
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
  auto ours = fileText::htmlXe::HtmlReader().ToText(kProse);
  ASSERT_TRUE(ours.ok()) << ours.error().Text();
  struct Peer {
    const char* name;
    std::string command;
  } peers[] = {
      {"w3m", "w3m -dump -cols 200 -T text/html '" + kProse + "' 2>/dev/null"},
      {"html2text", "html2text '" + kProse + "' 2>/dev/null"},
  };
  int ran = 0;
  for (const auto& peer : peers) {
    std::string theirs = run("command -v " + std::string(peer.name) + " >/dev/null && " + peer.command);
    if (theirs.empty()) continue;
    ++ran;
    EXPECT_EQ(words(*ours), words(theirs)) << peer.name;
  }
  if (ran == 0) GTEST_SKIP() << "neither w3m nor html2text is installed";
}

}  // namespace
