// The RTF reader on files: LibreOffice's RTF and its code-page variants
// against the source text, the hand-built hostile files, the whole
// conversion road, and unrtf as an oracle where its output is comparable.
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fileText/file_text.h"
#include "fileText/rtf2txt.h"
#include "support/test_files.h"

namespace fileText {
namespace {

std::string fixturePath(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/rtf/" + name; }

// Words split at ASCII white space and punctuation; other bytes are letters.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 0x80 || std::isalnum(c) != 0) {
      cur.push_back(ch);
    } else if (!cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// The text of src/sample.fodt as a reader sees it: no header, no footnote,
// no list bullets.
const char kSampleText[] =
    "Sample heading\n"
    "Plain words with bold and italic runs.\n"
    "Latin: café naïve Müller “quoted” – dash — end.\n"
    "Первый абзац: Город и река.\n"
    "Chinese: 你好 城市 中文测试\n"
    "Emoji 😀 end.\n"
    "Tab\tstop and line\nbreak.\n"
    "See the example site now.\n"
    "Note here after.\n"
    "First item\n"
    "Second item\n"
    "Город\t城市\t\n"
    "Cell three\tCell four\t\n"
    "Last paragraph.\n";

TEST(RtfFileTest, LibreOfficeFilesGiveTheSourceText) {
  // The same document with \u escapes, and with hex escapes of code pages
  // 1251 and 936.
  for (const char* name : {"lo_sample.rtf", "lo_sample_1251.rtf", "lo_sample_936.rtf"}) {
    SCOPED_TRACE(name);
    auto text = RtfText().ToText(fixturePath(name));
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(words(*text), words(kSampleText));
    EXPECT_NE(text->find("Город\t城市\t\nCell three\tCell four\t\n"), std::string::npos);
    EXPECT_EQ(text->find("Header"), std::string::npos);
    EXPECT_EQ(text->find("Footnote"), std::string::npos);
  }
}

TEST(RtfFileTest, HandBuiltFiles) {
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"bin_braces.rtf", "Before  after.\n"},
      {"bin_beyond_end.rtf", "Text"},
      {"hex_cut.rtf", "Cut 4"},
      {"unbalanced.rtf", "\uFFFD\nx\uFFFDAz"},
      {"table_field.rtf", "Город\t城市\t\na\tb\t\nexample\nx\ty\t\nz\t\n"},
      // As LibreOffice reads them, but for the symbol font's byte, which it
      // maps into the private use area (U+F0B7).
      {"star_mid_group.rtf", "The quick brown fox jumps.\n"},
      {"czech_1250.rtf", "Příliš žluťoučký kůň úpěl ďlečky\nPříliš žluťoučký kůň úpěl ďlečky\ncafé š\u00B7\n"},
      {"ansicpg_1251.rtf", "Привет, мир\n"},
      {"japanese_932.rtf", "café 日本語テキスト ｱ\n"},
      // WordPad's double-byte text with raw ASCII second bytes. LibreOffice
      // reads the letters alike; of an escaped backslash or brace after a
      // lead byte it makes U+FFFD and the symbol.
      {"wordpad_932.rtf", "日本語のテキスト、ソフトウェア表示テスト\n能力 ok マ\n"},
      {"wordpad_950.rtf", "中文測試：人口、功能與許可，弓箭\nBig5 ok\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = RtfText().ToText(fixturePath(c.name));
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.text);
  }
}

TEST(RtfFileTest, ConvertsThroughTheDispatcher) {
  TempDir dir;
  config::BaseConfig cfg;
  auto r = CheckAndToString(dir.Write("a.rtf", "{\\rtf1\\ansi Hello\\par World}"), cfg);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.text, "Hello\nWorld");
  // No RTF header is needed.
  r = CheckAndToString(dir.Write("b.rtf", "plain text"), cfg);
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.text, "plain text");
  auto missing = RtfText().ToText(dir.File("missing.rtf"));
  EXPECT_FALSE(missing.ok());
}

// Runs unrtf on a file; nullopt when it cannot be run.
std::optional<std::string> unrtfText(const std::string& file) {
  if (std::system("command -v unrtf >/dev/null 2>&1") != 0) return std::nullopt;
  std::string cmd = "unrtf --text '" + file + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  std::string out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  return out;
}

// Words of ASCII letters and digits: unrtf prints other characters as "?"
// or as bytes of its own code page.
std::vector<std::string> asciiWords(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x80 && std::isalnum(c) != 0) {
      cur.push_back(ch);
    } else if (!cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

TEST(RtfFileTest, MatchesUnrtf) {
  const std::string path = fixturePath("lo_sample.rtf");
  auto peer = unrtfText(path);
  if (!peer) GTEST_SKIP() << "unrtf is absent";
  // unrtf starts with "###" comment lines and a rule.
  std::size_t body = peer->find("-----------------\n");
  if (body == std::string::npos || asciiWords(peer->substr(body)).empty()) GTEST_SKIP() << "unrtf read nothing";
  auto ours = RtfText().ToText(path);
  ASSERT_TRUE(ours.ok()) << ours.error().Text();
  EXPECT_EQ(asciiWords(*ours), asciiWords(peer->substr(body)));
}

}  // namespace
}  // namespace fileText
