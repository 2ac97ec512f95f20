/*
 * Checks the path from unknown bytes to UTF-8: labels map to encoding names, sniffing picks a name
 * from the head of a text, and decoders turn bytes into UTF-8 by that name. File loading is tested
 * on top, with detection on and off. Expected values are mostly written as raw bytes, so the
 * results don't depend on the encoding of this source; larger references come from fixture files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/utf.h"
#include "support/test_files.h"
#include "util/encoding_str.h"
#include "util/hz_code.h"

namespace {

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/encodings/" + name; }

// Labels match without regard to case or surrounding blanks, and several labels share one name: "
// GB_2312-80\t" and "gb2312" both give "gbk". An unknown or empty label gives an empty name.
TEST(EncodingLabels, MapToLowerCasedStandardNames) {
  struct Case {
    const char* label;
    const char* name;
  } cases[] = {
      {"gb2312", "gbk"},          {" GB_2312-80\t", "gbk"}, {"latin1", "windows-1252"}, {"ascii", "windows-1252"},
      {"cp1251", "windows-1251"}, {"SJIS", "shift_jis"},    {"utf8", "utf-8"},          {"iso-2022-kr", "replacement"},
      {"x-user-defined", "x-user-defined"}, {"nonsense", ""}, {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(util::LookupEncodingLabel(c.label), c.name) << c.label;
}

// A byte order mark decides first, then a meta declaration, then whether the bytes form UTF-8,
// with windows-1252 as the fallback. A cut sequence at the end is forgiven only after a complete
// non-ASCII character: C3 A9 E4 B8 is UTF-8, while "caf" with a lone C3 is not. A declared
// utf-16le gives utf-8, since a tag readable as ASCII can't be in UTF-16.
TEST(DetermineEncoding, SniffsLikeTheHtmlStandard) {
  struct Case {
    std::string head;
    const char* name;
  } cases[] = {
      {"\xEF\xBB\xBFx", "utf-8"},
      {"\xFE\xFF\x00x", "utf-16be"},
      {"\xFF\xFEx\x00", "utf-16le"},
      {"plain ascii", "windows-1252"},
      {"", "windows-1252"},
      {"caf\xC3\xA9", "utf-8"},
      {"caf\xE9", "windows-1252"},
      // An incomplete sequence at the end does not spoil UTF-8.
      {"\xC3\xA9\xE4\xB8", "utf-8"},
      {"caf\xC3", "windows-1252"},
      {"\xE4\xB8\xAD\xF0\x9F\x98", "utf-8"},
      {"<meta charset=\"windows-1251\">", "windows-1251"},
      {"<META CHARSET=KOI8-R>", "koi8-r"},
      {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">", "gbk"},
      // content without the pragma does not count
      {"<meta content=\"text/html; charset=gb2312\">", "windows-1252"},
      {"<meta content='text/html; charset=\"big5\"' http-equiv=content-type>", "big5"},
      // a declaration in a comment or another tag's attribute is skipped
      {"<!-- <meta charset=gbk> --><p>x", "windows-1252"},
      {"<p title='<meta charset=gbk>'>x", "windows-1252"},
      // the first charset attribute wins; unknown labels declare nothing
      {"<meta charset=bogus><meta charset=gbk>", "gbk"},
      {"<meta charset=utf-16le>", "utf-8"},
      {"<meta charset=x-user-defined>", "windows-1252"},
      // only the first 1024 bytes count
      {std::string(1100, ' ') + "<meta charset=gbk>", "windows-1252"},
  };
  for (const auto& c : cases) EXPECT_EQ(util::DetermineEncoding(c.head), c.name) << c.head;
}

TEST(DecodeToUtf8, SingleByteTablesMatchPythonCodecs) {
  std::ifstream f(fixture("single_byte_reference.txt"));
  ASSERT_TRUE(f) << "missing fixture";
  std::string line;
  int encodings = 0;
  // Each fixture line is an encoding name followed by 128 columns, one hexadecimal code point for
  // each byte from 0x80 to 0xFF.
  while (std::getline(f, line)) {
    std::istringstream ls(line);
    std::string name;
    ls >> name;
    for (int b = 0x80; b <= 0xFF; ++b) {
      std::string cp;
      // The column is read before the skip below, which keeps byte and column in step. Bytes
      // marked "----" are not checked at all.
      ls >> cp;
      if (cp == "----") continue;
      std::string expected;
      common::AppendUtf8(expected, static_cast<char32_t>(std::stoul(cp, nullptr, 16)));
      auto got = util::DecodeToUtf8(std::string(1, static_cast<char>(b)), name);
      ASSERT_TRUE(got.ok()) << name;
      EXPECT_EQ(*got, expected) << name << " byte " << b;
    }
    ++encodings;
  }
  // Guards against a shortened fixture, with which the loop would pass after checking fewer tables
  // or none.
  EXPECT_EQ(encodings, 27);
}

TEST(LoadEncodingStr, DecodesFixturesLikeThePythonReference) {
  for (const char* name : {"windows-1252", "windows-1251", "gbk", "koi8-r", "shift_jis", "utf-8", "utf-16le-bom"}) {
    // Each name stands for a pair of files, the encoded .txt and the UTF-8 .expected, and the
    // encoding must be found by detection alone.
    auto got = util::LoadEncodingStr(fixture(std::string(name) + ".txt"), true);
    ASSERT_TRUE(got.ok()) << name << ": " << got.error().Text();
    EXPECT_EQ(*got, ReadFile(fixture(std::string(name) + ".expected"))) << name;
  }
}

TEST(LoadEncodingStr, MarksShortFilesAndDetectionOff) {
  struct Case {
    // Rows containing NUL bytes pass an explicit length, because a string built from a plain
    // literal would end at the first NUL.
    std::string content;
    bool detect;
    std::string expected;
  } cases[] = {
      {"", true, ""},                                   // empty: empty text, no error
      {"ab", true, "ab"},                               // shorter than 4 bytes still decoded
      {"\xE9", true, "\xC3\xA9"},                       // windows-1252 e-acute
      {"\xE9t\xE9", false, "\xE9t\xE9"},                // detection off: bytes as they are
      {"\xEF\xBB\xBFhi", true, "\xEF\xBB\xBFhi"},       // UTF-8 mark stays
      {std::string("\xFF\xFEh\x00i\x00", 6), false, "\xEF\xBB\xBFhi"},  // UTF-16LE mark becomes EF BB BF
      {std::string("\xFF\xFEh\x00i", 5), true, "\xEF\xBB\xBFh"},      // odd trailing byte dropped, not the text
      {std::string("\xFE\xFF\x00h", 4), true, "\xEF\xBB\xBFh"},
  };
  TempDir dir;
  // Switching detection off leaves unmarked bytes alone, but a UTF-16 mark is still honoured. In
  // the odd-length row FF FE 68 00 69, the mark becomes EF BB BF, 68 00 becomes "h" and the single
  // 69 is dropped.
  for (const auto& c : cases) {
    std::string path = dir.Write("case.txt", c.content);
    auto got = util::LoadEncodingStr(path, c.detect);
    ASSERT_TRUE(got.ok()) << got.error().Text();
    EXPECT_EQ(*got, c.expected);
  }
  auto missing = util::LoadEncodingStr("/nonexistent/dir/file.txt", true);
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().Text().find("No such file"), std::string::npos);
}

TEST(U16ToUtf8, PairsSurrogatesAndKeepsTheRest) {
  // U+1F600 as D83D DE00, then 'A', a lone low surrogate, an odd byte.
  std::string in("\x3D\xD8\x00\xDE" "A\x00" "\x00\xDC" "Z", 9);
  // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, the lone surrogate becomes U+FFFD and the
  // odd last byte vanishes. The literals are split before "A" because it would otherwise be read
  // as part of the hex escape.
  EXPECT_EQ(util::U16ToUtf8(in), "\xF0\x9F\x98\x80" "A" "\xEF\xBF\xBD");
  // U+0000 is a character like the others: one NUL byte comes out, not an empty string.
  EXPECT_EQ(util::U16ToUtf8(std::string("\x00\x00", 2)), std::string(1, '\0'));
}

TEST(GbkToUtf8, TwoByteIndexEuroAndReplacement) {
  struct Case {
    std::string in;
    std::string out;
  } cases[] = {
      {"\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87"},  // zhong wen
      {"a\x80" "b", "a\xE2\x82\xAC" "b"},                 // 0x80 is the euro sign
      {"\xFF", "\xEF\xBF\xBD"},
      {"\xD6", "\xEF\xBF\xBD"},                           // lead byte at the end
      {"\xD6 ", "\xEF\xBF\xBD "},                         // an invalid ASCII trail is not eaten
      {"\x81\x30\x81\x30", "\xEF\xBF\xBD" "0\xEF\xBF\xBD" "0"},  // no four-byte sequences in GBK
  };
  // In the last row 81 can't pair with 30, so it becomes U+FFFD and the 30 is kept as "0", twice
  // over.
  for (const auto& c : cases) EXPECT_EQ(util::GbkToUtf8Bytes(c.in), c.out);
  // The same four bytes are one character in GB18030. 81 30 81 30 is the first four-byte position,
  // U+0080; a lead byte of 90 starts the supplementary planes at U+10000.
  EXPECT_EQ(util::Gb18030ToUtf8("\x81\x30\x81\x30"), "\xC2\x80");
  EXPECT_EQ(util::Gb18030ToUtf8("\x90\x30\x81\x30"), "\xF0\x90\x80\x80");
}

TEST(DecodeToUtf8, IcuBackedAndSpecialEncodings) {
  auto big5 = util::DecodeToUtf8("\xA4\xA4\xA4\xE5", "big5");
  ASSERT_TRUE(big5.ok());
  EXPECT_EQ(*big5, "\xE4\xB8\xAD\xE6\x96\x87");
  auto euckr = util::DecodeToUtf8("\xC7\xD1", "euc-kr");
  ASSERT_TRUE(euckr.ok());
  EXPECT_EQ(*euckr, "\xED\x95\x9C");
  // Four encodings of the same two characters must all meet in one UTF-8 result.
  for (const auto& [bytes, name] : std::initializer_list<std::pair<std::string, const char*>>{
           {"\xC6\xFC\xCB\xDC", "euc-jp"},
           {"\x1B$BF|K\\\x1B(B", "iso-2022-jp"},
           {"\xA4\xE9\xA5\xBB", "big5"},
           {"\x93\xFA\x96\x7B", "shift_jis"}}) {
    auto got = util::DecodeToUtf8(bytes, name);
    ASSERT_TRUE(got.ok()) << name;
    EXPECT_EQ(*got, "\xE6\x97\xA5\xE6\x9C\xAC") << name;  // ri ben
  }
  // This encoding doesn't decode: three input bytes give a single U+FFFD.
  EXPECT_EQ(*util::DecodeToUtf8("abc", "replacement"), "\xEF\xBF\xBD");
  // Upper bytes map into the private use area from U+F780, so F7 becomes U+F780 + 0x77 = U+F7F7,
  // which is EF 9F B7.
  EXPECT_EQ(*util::DecodeToUtf8("a\xF7", "x-user-defined"), "a\xEF\x9F\xB7");
  // An unknown name is an error here, unlike the label lookup, which answers with an empty string.
  EXPECT_FALSE(util::DecodeToUtf8("a", "no-such-encoding").ok());
}

}  // namespace
