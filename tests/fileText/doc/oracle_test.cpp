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
#include "support/word_sequence.h"

namespace fileText {
namespace {

using doc::testing::FixturePath;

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

TEST(OracleTest, WordMatchesAntiwordAndCatdoc) {
  bool ran = false;
  // lo_nfib0.doc: a Word 97 file whose FIB version is 0 (antiword reads
  // nothing of it, catdoc does).
  for (const char* name : {"lo_sample.doc", "lo_breaks.doc", "lo_nfib0.doc"}) {
    SCOPED_TRACE(name);
    const std::string path = FixturePath(name);
    auto ours = DocText().ToText(path);
    ASSERT_TRUE(ours.ok()) << ours.error().Text();
    // antiword prints footnote marks as [1]; catdoc prints field instructions.
    // Both are told to write UTF-8: by default they follow the locale.
    for (auto [tool, args, peerOnly] : {std::tuple{"antiword", "-w 0 -m UTF-8.txt", std::vector<std::string>{"1"}},
                                        std::tuple{"catdoc", "-w -d utf-8", std::vector<std::string>{"page"}}}) {
      SCOPED_TRACE(tool);
      auto peer = runTool(tool, args, path);
      if (!peer || Words(*peer).empty()) continue;
      ran = true;
      ExpectSameWords(*ours, *peer, peerOnly);
    }
  }
  if (!ran) GTEST_SKIP() << "neither antiword nor catdoc could read the documents";
}

// LibreOffice's text of the same files, committed beside them (the Word
// file's text, pdftotext of the presentations' PDF with the notes pages).
TEST(OracleTest, WordsMatchLibreOffice) {
  const struct {
    const char* fixture;
    std::vector<std::string> peerOnly;
  } cases[] = {
      // LibreOffice keeps the optional hyphen of "co-operate".
      {"lo_breaks.doc", {"co", "operate"}},
      {"lo_nfib0.doc", {"co", "operate"}},
      {"lo_plain_nostyle.ppt", {}},
      {"lo_plain_dual.ppt", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::string path = FixturePath(c.fixture);
    auto ours = std::string(c.fixture).ends_with(".doc") ? DocText().ToText(path) : PptReader().ToText(path);
    ASSERT_TRUE(ours.ok()) << ours.error().Text();
    std::string peer = doc::testing::ReadFixture(std::string(c.fixture) + ".peer.txt");
    ASSERT_FALSE(Words(peer).empty());
    ExpectSameWords(*ours, peer, c.peerOnly);
  }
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
    if (!peer || Words(*peer).empty()) continue;
    ran = true;
    ExpectSameWords(*ours, *peer, {});
  }
  if (!ran) GTEST_SKIP() << "catppt is absent or reads nothing";
}

}  // namespace
}  // namespace fileText
