// Reader choice: extension table, sniffing of the Office families.
#include <gtest/gtest.h>

#include "fileText/dispatch_guard.h"
#include "fileText/file_text.h"
#include "support/test_files.h"

namespace {

using fileText::ReaderKind;

// The search runs backwards and stops at the first dot or forward slash, and what it finds is
// lower-cased. "a.tar.GZ" gives ".gz" because the last dot wins; "/dir.v1/file" gives nothing
// because the slash is met before the dot. The dot belongs to the result, so "trailing." gives "."
// and not an empty string.
TEST(Extension, FromLastDotBackToLastSlash) {
  struct Case {
    const char* path;
    const char* ext;
  } cases[] = {
      {"/data/Report.PDF", ".pdf"},       {"a.tar.GZ", ".gz"},  {"noext", ""},
      {"/dir.v1/file", ""},               {"C:\\dir.v2\\File", ".v2\\file"},  // "\\" does not end the search
      {"/x/.bashrc", ".bashrc"},          {"trailing.", "."},   {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(fileText::Extension(c.path), c.ext) << c.path;
}

// Content kinds the sniffer tells apart.
const std::string kCompound = std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0');
// The length is passed because the literal holds a zero byte; built from the bare pointer, the
// string would stop after 5 bytes.
const std::string kZip = std::string("PK\x03\x04\x14\x00", 6) + std::string(100, 'z');
const std::string kHtmlThenMeta = "<!DOCTYPE x><HTML><head><META charset=utf-8></head><body>t</body></html>";
// The same two tags as in kHtmlThenMeta, in the other order: "<meta" ahead of "<html" is not taken
// for HTML.
const std::string kMetaThenHtml = "<meta charset=utf-8><html><body>t</body></html>";
const std::string kHtmlOnly = "<html><body>no meta in the first bytes</body></html>";
const std::string kPlain = "just some plain text, nothing else";
const std::string kShortZip = std::string("PK\x03\x04\x14", 5);  // under 6 bytes: never sniffed

// The extension picks the family and the content picks the format within it: kZip gives kDocx
// under "a.doc", kPptx under "a.ppt" and kXlsx under "a.xlsx".
TEST(ChooseReader, OfficeFamiliesBySniffedContent) {
  TempDir dir;
  config::BaseConfig cfg;
  struct Case {
    const char* name;
    const std::string& content;
    ReaderKind kind;
  } cases[] = {
      {"a.docx", kCompound, ReaderKind::kDoc},      {"a.doc", kZip, ReaderKind::kDocx},
      {"a.wps", kCompound, ReaderKind::kDoc},       {"a.odt", kZip, ReaderKind::kDocx},
      {"a.ppt", kZip, ReaderKind::kPptx},           {"a.pptx", kCompound, ReaderKind::kPpt},
      {"a.xls", kHtmlThenMeta, ReaderKind::kHtml},  {"a.et", kCompound, ReaderKind::kXls},
      {"a.xlsx", kZip, ReaderKind::kXlsx},          {"a.doc", kMetaThenHtml, ReaderKind::kNone},
      {"a.doc", kHtmlOnly, ReaderKind::kNone},      {"a.doc", kPlain, ReaderKind::kNone},
      {"a.docx", kShortZip, ReaderKind::kNone},     {"a.DOCX", kZip, ReaderKind::kDocx},
      // other extensions never look at the content
      {"a.pdf", kHtmlThenMeta, ReaderKind::kPdf},   {"a.html", kCompound, ReaderKind::kHtml},
      {"a.TXT", kCompound, ReaderKind::kText},      {"a.zip", kPlain, ReaderKind::kZip},
      {"a.eml", kPlain, ReaderKind::kEml},          {"a.mhtml", kPlain, ReaderKind::kMht},
      {"a.xmind", kPlain, ReaderKind::kMind},       {"a.chm", kPlain, ReaderKind::kChm},
      {"a.rtf", kPlain, ReaderKind::kRtf},          {"a.ofd", kPlain, ReaderKind::kOfd},
      {"a.unknown", kPlain, ReaderKind::kNone},
  };
  for (const auto& c : cases) {
    // Each row is written and checked before the next, since four rows reuse the name "a.doc" with
    // different content.
    std::string path = dir.Write(c.name, c.content);
    EXPECT_EQ(fileText::ReaderKindName(fileText::ChooseReader(path, true, cfg)), fileText::ReaderKindName(c.kind))
        << c.name;
  }
  // A missing Office file counts as "other".
  EXPECT_EQ(fileText::ChooseReader(dir.File("missing.doc"), true, cfg), ReaderKind::kNone);
}

// With the second argument false, the old and new formats of a family are told apart by extension
// alone.
TEST(ChooseReader, WithoutSniffingTheExtensionDecides) {
  TempDir dir;
  config::BaseConfig cfg;
  struct Case {
    const char* name;
    ReaderKind kind;
  } cases[] = {
      {"a.doc", ReaderKind::kDoc},   {"a.wps", ReaderKind::kDoc},   {"a.dotm", ReaderKind::kDocx},
      {"a.dps", ReaderKind::kPpt},   {"a.potm", ReaderKind::kPptx}, {"a.et", ReaderKind::kXls},
      {"a.xltm", ReaderKind::kXlsx},
  };
  for (const auto& c : cases) {
    // Sniffed, these bytes would turn "a.doc" into kDocx; getting kDoc shows that they had no say.
    std::string path = dir.Write(c.name, kZip);  // content is never read
    EXPECT_EQ(fileText::ChooseReader(path, false, cfg), c.kind) << c.name;
  }
}

// Only the file's extension is lower-cased, while list entries are compared as they stand, so
// entries must be written in lower case. The paths here are never created: this choice needs no
// file.
TEST(ChooseReader, TextExtensionsMatchExactly) {
  config::BaseConfig cfg;
  // Replaces the default list, under which "a.TXT" is a text file in the table above.
  cfg.TextFileExt = {".TXT", ".md"};
  EXPECT_EQ(fileText::ChooseReader("a.txt", true, cfg), ReaderKind::kNone);  // an entry in capitals matches nothing
  EXPECT_EQ(fileText::ChooseReader("a.TXT", true, cfg), ReaderKind::kNone);
  EXPECT_EQ(fileText::ChooseReader("a.MD", true, cfg), ReaderKind::kText);
  EXPECT_TRUE(fileText::IsTextFile("x/y.Md", cfg));
  cfg.TextFileExt.clear();
  EXPECT_FALSE(fileText::IsTextFile("a.txt", cfg));
}

// The names carry no extension, so the content alone decides the type.
TEST(GetFileType, TypesAndErrors) {
  TempDir dir;
  EXPECT_EQ(*fileText::GetFileType(dir.Write("c", kCompound)), fileText::kTypeCompound);
  EXPECT_EQ(*fileText::GetFileType(dir.Write("z", kZip)), fileText::kTypeZip);
  EXPECT_EQ(*fileText::GetFileType(dir.Write("h", kHtmlThenMeta)), fileText::kTypeHtml);
  // Content too short to sniff is a successful "other", not an error.
  EXPECT_EQ(*fileText::GetFileType(dir.Write("s", kShortZip)), fileText::kTypeOther);
  // "<meta" beyond the first 256 bytes does not count.
  EXPECT_EQ(*fileText::GetFileType(dir.Write("late", "<html>" + std::string(260, ' ') + "<meta>")),
            fileText::kTypeOther);
  // A missing file is an error here; ChooseReader turns the same case into kNone.
  EXPECT_FALSE(fileText::GetFileType(dir.File("missing")).ok());
}

}  // namespace
