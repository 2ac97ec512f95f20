// Charsets of HTML bytes: the code table, detection and decoding, with the
// standard sniffing where the small table has nothing.
#include <gtest/gtest.h>

#include <string>

#include "fileText/htmlXe/html_charset.h"
#include "fileText/htmlXe/html_xe.h"
#include "support/test_files.h"
#include "util/encoding_str.h"

namespace {

using namespace fileText::htmlXe;

const std::string kZhUtf8 = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
const std::string kZhGbk = "\xD6\xD0\xCE\xC4";
const std::string kZhBig5 = "\xA4\xA4\xA4\xE5";

std::string page(const std::string& head, const std::string& body) {
  return "<html" + head + "><body><p>" + body + "</p></body></html>";
}

TEST(HtmlCharset, CodeTable) {
  struct Case {
    const char* label;
    int code;
  } cases[] = {{"UTF-8", 1},   {"\"utf-8\"", 1}, {"ansi", 2},    {"us-ascii", 2}, {"gb2312", 3}, {"zh-CN", 3},
               {"iso-8859-1", 3}, {"'big5'", 4}, {"utf-16", 5},  {"Unicode", 5},  {"gbk", 0},    {" utf-8", 0},
               {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(ToHtmlCharset(c.label), c.code) << c.label;
}

TEST(HtmlCharset, DetectionAndDecoding) {
  std::string meta = "><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=";
  std::string asciiHead(1100, 'a');
  struct Case {
    const char* name;
    std::string bytes;
    int detected;      // GetHtmlCharset
    std::string text;  // ByteToText with code 0
  } cases[] = {
      {"bom", "\xEF\xBB\xBF" + page("><head><meta charset=gb2312", kZhUtf8), 1, kZhUtf8},
      {"content-type gb2312", page(meta + "gb2312\"></head", kZhGbk), 3, kZhUtf8},
      {"content-type gbk (sniffed)", page(meta + "gbk\"></head", kZhGbk), 0, kZhUtf8},
      {"content-type big5", page(meta + "big5\"></head", kZhBig5), 4, kZhUtf8},
      {"content-type windows-1251", page(meta + "windows-1251\"></head", "\xCF\xF0\xE8"), 0,
       "\xD0\x9F\xD1\x80\xD0\xB8"},
      {"content-type without value", page(meta.substr(0, meta.size() - 1) + "\"></head", kZhUtf8), 1, kZhUtf8},
      {"short meta", page("><head><meta charset=\"utf-8\"></head", kZhUtf8), 0, kZhUtf8},
      {"lang zh-CN on GBK", page(" lang=\"zh-CN\"", kZhGbk), 3, kZhUtf8},
      {"lang zh-CN on UTF-8", page(" lang=\"zh-CN\"", kZhUtf8), 0, kZhUtf8},
      {"lang en", page(" lang=\"en\"", "caf\xE9"), 0, "caf\xC3\xA9"},
      {"iso-8859-1 as GBK", page(meta + "iso-8859-1\"></head", kZhGbk), 3, kZhUtf8},
      {"utf-16le", std::string("\xFF\xFE<\0p\0>\0\x2D\x4E\x87\x65", 12), 5, kZhUtf8},
      // A UTF-16 label declared in 8-bit bytes means UTF-8; a BOM still
      // selects UTF-16 whatever is declared.
      {"meta charset unicode", page("><head><meta charset=\"unicode\"></head", kZhUtf8), 0, kZhUtf8},
      {"content-type unicode", page(meta + "unicode\"></head", kZhUtf8), 1, kZhUtf8},
      {"content-type utf-16 over ASCII", page(meta + "UTF-16\"></head", "plain"), 1, "plain"},
      {"utf-16le with a declaration", std::string("\xFF\xFE<\0m\0e\0t\0a\0 \0c\0h\0a\0r\0s\0e\0t\0=\0u\0t\0f\0-\0"
                                                  "8\0>\0\x2D\x4E", 44), 5, "\xE4\xB8\xAD"},
      {"utf-8 after 1024 ascii bytes", page("", asciiHead + " " + kZhUtf8), 0, asciiHead + " " + kZhUtf8},
      {"three bytes", "abc", 0, "abc"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetHtmlCharset(c.bytes), c.detected) << c.name;
    auto text = HtmlReader().ByteToText(c.bytes, kCharsetUndetermined);
    ASSERT_TRUE(text.ok()) << c.name << ": " << text.error().Text();
    EXPECT_EQ(*text, c.text) << c.name;
  }
  auto bad = HtmlReader().ByteToText("<p>x</p>", 9);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Text(), "error html charset");
}

// A declaration past the first kilobyte, anywhere in the head: what the
// sniffing only guessed, it decides. Bytes that are UTF-8, a declaration
// outside the head or past the scan's cap, and one of an encoding that
// gives no text change nothing.
TEST(HtmlCharset, ADeclarationFurtherDownTheHead) {
  const std::string rentCp1251 = "\xC0\xF0\xE5\xED\xE4\xE0";
  const std::string rentUtf8 = "\xD0\x90\xD1\x80\xD0\xB5\xD0\xBD\xD0\xB4\xD0\xB0";     // Аренда
  const std::string rentLatin1 = "\xC3\x80\xC3\xB0\xC3\xA5\xC3\xAD\xC3\xA4\xC3\xA0";   // Àðåíäà
  const std::string preamble = "<!-- " + std::string(1500, 'c') + " -->\n<script>var a = '" +
                               std::string(1500, 's') + "';</script>\n<style>p { color: red } " +
                               std::string(1500, ' ') + "</style>\n";
  const std::string httpEquiv = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">";
  auto page = [&](const std::string& head, const std::string& body, const std::string& inBody = "") {
    return "<!DOCTYPE html><html><head>" + head + "</head><body>" + inBody + "<p>" + body + "</p></body></html>";
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"content-type past 4 KB", page(preamble + httpEquiv, rentCp1251), rentUtf8},
      {"meta charset past 4 KB", page(preamble + "<META CHARSET='Windows-1251'>", rentCp1251), rentUtf8},
      {"shift_jis past 4 KB", page(preamble + "<meta charset=shift_jis>", "\x93\xFA\x96\x7B"),
       "\xE6\x97\xA5\xE6\x9C\xAC"},
      {"a head without its tags", preamble + httpEquiv + "<p>" + rentCp1251 + "</p>", rentUtf8},
      {"in the body", page(preamble, rentCp1251, httpEquiv), rentLatin1},
      {"after the head's end tag", "<html><head>" + preamble + "</head>" + httpEquiv + "<p>" +
       rentCp1251 + "</p>", rentLatin1},
      {"past the scan's cap", page(preamble + std::string(1 << 20, ' ') + httpEquiv, rentCp1251), rentLatin1},
      {"UTF-8 bytes", page(preamble + httpEquiv, rentUtf8), rentUtf8},
      {"an encoding that gives no text", page(preamble + "<meta charset=iso-2022-kr>", rentCp1251), rentLatin1},
  };
  for (const auto& c : cases) {
    auto text = HtmlReader().ByteToText(c.bytes, kCharsetUndetermined);
    ASSERT_TRUE(text.ok()) << c.name << ": " << text.error().Text();
    EXPECT_EQ(*text, c.text) << c.name;
  }
  // The page of 5 KB of comments, scripts and styles before its
  // declaration (made by make_fixtures.py).
  auto fixture = HtmlReader().ToText(std::string(VOSTREL_FIXTURES) + "/htmlXe/far-charset.html");
  ASSERT_TRUE(fixture.ok());
  EXPECT_NE(fixture->find(rentUtf8), std::string::npos) << *fixture;
}

// Heads of megabytes that declare nothing, of shapes that would cost a
// scan that looks back (a meta of 100,000 attributes, each compared with
// those before it) or reads on after an unclosed construct: the bytes
// decode as the guess had them. (The HTML parser is left out here: it
// compares each attribute of an element with those before it.)
TEST(HtmlCharset, HostileHeadsDecodeAsGuessed) {
  std::string manyAttributes = "<meta";
  for (int i = 0; manyAttributes.size() < (900u << 10); ++i) manyAttributes += " a" + std::to_string(i) + "=v";
  std::string manyCharsets = "<meta";
  while (manyCharsets.size() < (900u << 10)) manyCharsets += " charset=nonesuch";
  std::string manyTags;
  while (manyTags.size() < (2u << 20)) manyTags += "<link rel=x>";
  struct Case {
    const char* name;
    std::string head;
  } cases[] = {
      {"a meta of 900 KB of distinct attributes", manyAttributes + ">"},
      {"a meta of 900 KB of unknown charsets", manyCharsets + ">"},
      {"2 MB of tags", manyTags},
      {"2 MB of an attribute value", "<link title='" + std::string(2u << 20, 'v') + "'>"},
      {"2 MB of an unclosed comment", "<!--" + std::string(2u << 20, '-')},
  };
  for (const auto& c : cases) {
    const std::string bytes = "<html><head>" + c.head + "</head><body><p>caf\xE9</p></body></html>";
    EXPECT_EQ(util::PrescanHeadCharset(bytes), "") << c.name;
    auto text = DecodeHtmlBytes(bytes, kCharsetUndetermined);
    ASSERT_TRUE(text.ok()) << c.name;
    EXPECT_TRUE(text->ends_with("caf\xC3\xA9</p></body></html>")) << c.name;
  }
}

TEST(DetermineEncoding, UsesTheWholeDataAfterAnAsciiHead) {
  std::string head(1024, 'a');
  EXPECT_EQ(util::DetermineEncoding(head + kZhUtf8), "utf-8");
  EXPECT_EQ(util::DetermineEncoding(head + kZhUtf8.substr(0, 4)), "utf-8");  // cut at the end
  EXPECT_EQ(util::DetermineEncoding(head.substr(2) + kZhUtf8), "utf-8");     // cut by the head's end
  EXPECT_EQ(util::DetermineEncoding(head + kZhGbk), "windows-1252");
  EXPECT_EQ(util::DetermineEncoding(head + "b"), "windows-1252");
  EXPECT_EQ(util::DetermineEncoding("\xE9" + head + kZhUtf8), "windows-1252");  // the head decides

  // A text file with an English header and Chinese further down.
  TempDir dir;
  std::string text = "Title\n" + std::string(2000, '=') + "\n" + kZhUtf8 + "\n";
  auto loaded = util::LoadEncodingStr(dir.Write("notes.txt", text), true);
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(*loaded, text);
}

}  // namespace
