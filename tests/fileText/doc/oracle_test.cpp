// Our text against independent tools on the LibreOffice-made fixtures, as
// normalised word sequences. Skipped when a tool is absent or reads nothing.
#include <array>
#include <cstdio>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "fileText/doc2txt.h"
#include "fileText/ppt2txt.h"
#include "fixture.h"

namespace fileText {
namespace {

using doc::testing::FixturePath;

// Words of ASCII letters and digits, lower-cased: what every tool agrees on.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) != 0 && c < 0x80) {
      cur.push_back(static_cast<char>(std::tolower(c)));
    } else if (!cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Runs a tool on a fixture; nullopt when it cannot be run.
std::optional<std::string> runTool(const std::string& tool, const std::string& args, const std::string& file) {
  if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) return std::nullopt;
  std::string cmd = tool + " " + args + " '" + file + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  std::string out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  return out;
}

// Every word the peer prints must appear in our text, in the same order.
void expectSameWords(const std::string& ours, const std::string& peer, const std::vector<std::string>& peerOnly) {
  std::vector<std::string> mine = words(ours);
  std::size_t at = 0;
  for (const std::string& w : words(peer)) {
    if (std::find(peerOnly.begin(), peerOnly.end(), w) != peerOnly.end()) continue;
    auto it = std::find(mine.begin() + static_cast<std::ptrdiff_t>(at), mine.end(), w);
    ASSERT_NE(it, mine.end()) << "peer word missing or out of order: " << w;
    at = static_cast<std::size_t>(it - mine.begin()) + 1;
  }
}

TEST(OracleTest, WordMatchesAntiwordAndCatdoc) {
  const std::string path = FixturePath("lo_sample.doc");
  auto ours = DocText().ToText(path);
  ASSERT_TRUE(ours.ok()) << ours.error().Text();
  bool ran = false;
  // antiword prints footnote marks as [1]; catdoc prints field instructions.
  for (auto [tool, args, peerOnly] : {std::tuple{"antiword", "-w 0", std::vector<std::string>{"1"}},
                                      std::tuple{"catdoc", "-w -d utf-8", std::vector<std::string>{"page"}}}) {
    SCOPED_TRACE(tool);
    auto peer = runTool(tool, args, path);
    if (!peer || words(*peer).empty()) continue;
    ran = true;
    expectSameWords(*ours, *peer, peerOnly);
  }
  if (!ran) GTEST_SKIP() << "neither antiword nor catdoc could read the document";
}

TEST(OracleTest, PowerPointMatchesCatppt) {
  // catppt reads nothing from LibreOffice's presentations; the generated
  // ones it reads.
  bool ran = false;
  for (const char* name : {"lo_sample.ppt", "ppt_basic.ppt", "ppt_forty.ppt", "ppt_runs.ppt", "ppt_bytes.ppt"}) {
    SCOPED_TRACE(name);
    const std::string path = FixturePath(name);
    auto ours = PptReader().ToText(path);
    ASSERT_TRUE(ours.ok()) << ours.error().Text();
    auto peer = runTool("catppt", "-d utf-8", path);
    if (!peer || words(*peer).empty()) continue;
    ran = true;
    expectSameWords(*ours, *peer, {});
  }
  if (!ran) GTEST_SKIP() << "catppt is absent or reads nothing";
}

}  // namespace
}  // namespace fileText
