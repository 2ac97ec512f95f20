// EmlText on the fixtures made by tests/fixtures/eml/make_fixtures.py: the
// exact layout, the decided fixes, attachments through the dispatcher and
// an empty temporary directory afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/base_config.h"
#include "fileText/eml2txt.h"
#include "support/html_pages.h"
#include "support/test_files.h"

namespace {

const std::string kFixtures = std::string(VOSTREL_FIXTURES) + "/eml/";
// The header lines shared by most fixtures, placed between a case's own Subject line and its body.
// The two blank lines at the end belong to the layout.
const std::string kHead =
    "Date=2006-01-02 15:04:05\nFrom=Alice Example<alice@example.org>\n"
    "To=bob@example.org<bob@example.org>;carol@example.org<carol@example.org>\n\n\n";

// GoogleTest builds a new fixture object for each test, so each test starts with its own temporary
// directory.
class EmlReader : public ::testing::Test {
 protected:
  // An error comes back as text with "error: " in front, so a failed conversion shows up in the
  // string comparison of the caller. The items argument becomes the limit on the parts of a
  // message that are written.
  std::string convert(const std::string& file, int items = 5) {
    config::BaseConfig cfg;
    cfg.TempPath = dir_.Path() + "/";
    cfg.EmlItemsCount = items;
    auto text = fileText::EmlText(cfg).ToText(kFixtures + file);
    // Checked before the error return, so a failed conversion must also leave no file behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path())) << file;
    if (!text.ok()) return "error: " + text.error().Text();
    return *text;
  }
  TempDir dir_;
};

// The five "cafe" cases differ only in transfer encoding and must give the same text. Of the
// alternative message only the plain part is written; HTML is written under its own "Html=" label
// when it stands alone.
TEST_F(EmlReader, BodiesInEveryTransferEncoding) {
  const std::string cafe = "Caf\xC3\xA9 at noon.\nSecond line.\n";
  struct Case {
    const char* file;
    std::string want;
  } cases[] = {
      {"single-7bit.eml", "Subject=Single 7bit\n" + kHead + "Text=Plain ascii body.\nSecond line.\n\n\n"},
      {"single-8bit.eml", "Subject=Single 8bit\n" + kHead + "Text=" + cafe + "\n\n"},
      {"single-binary.eml", "Subject=Single binary\n" + kHead + "Text=" + cafe + "\n\n"},
      {"single-base64.eml", "Subject=Single base64\n" + kHead + "Text=" + cafe + "\n\n"},
      {"single-base64-upper.eml", "Subject=Single BASE64\n" + kHead + "Text=" + cafe + "\n\n"},
      {"single-quoted-printable.eml", "Subject=Single quoted-printable\n" + kHead + "Text=" + cafe + "\n\n"},
      {"alternative.eml", "Subject=Alternative\n" + kHead + "Text=The plain body.\n\n\n"},
      {"html-only.eml", "Subject=Html only\n" + kHead + "Html=-----\nTitle\n-----\none  two\n\n"},
      {"two-inline.eml", "Subject=Two parts\n" + kHead + "Text=first part\n\nsecond part\n\n\n"},
      // Header names in any letter case: "Content-type", "SUBJECT", "from".
      {"lower-case-headers.eml", "Subject=Lower case names\n" + kHead + "Text=Caf\xC3\xA9 body.\n\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(convert(c.file), c.want) << c.file;
}

TEST_F(EmlReader, HeadersAndMessagesWithoutContentType) {
  EXPECT_EQ(convert("encoded-words.eml"),
            "Subject=\xE4\xB8\xAD\xE6\x96\x87\xE4\xB8\xBB\xE9\xA2\x98\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n"
            "Date=2006-01-03 17:00:00\nFrom=\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD<ivan@example.ru>\n"
            "To=\xE5\xBC\xA0\xE4\xB8\x89<zhang@example.cn>\n\n\n"
            "Text=\xD0\xA2\xD0\xB5\xD0\xBA\xD1\x81\xD1\x82 \xD0\xBF\xD0\xB8\xD1\x81\xD1\x8C\xD0\xBC\xD0\xB0\n\n\n");
  EXPECT_EQ(convert("folded-crlf.eml"),
            "Subject=A folded\tsubject line\nDate=2006-01-02 23:04:00\nFrom=x@example.org<x@example.org>\n"
            "To=y@example.org<y@example.org>;z@example.org<z@example.org>\n\n\nText=Body.\r\n\n\n");
  // Only the size and the tail of this long body are compared: the header lines, 20,004 bytes of
  // body and the two line feeds that close a text. The third line feed in the tail is the body's
  // own.
  std::string big = convert("no-content-type.eml");
  EXPECT_EQ(big.size(), std::string("Subject=Big\nDate=2006-01-02 23:04:05\nFrom=x@example.org<x@example.org>\n\n\nText=").size() +
                            20004 + 2);
  EXPECT_NE(big.find("word end\n\n\n"), std::string::npos);
}

// The zip, the forwarded message and the picture show only their title line here. Titles keep the
// attachment name as the message gives it, directory parts included.
TEST_F(EmlReader, Attachments) {
  // The name with directory parts is saved under its last component inside
  // the temporary directory (empty again afterwards).
  EXPECT_EQ(convert("attachments.eml", 10),
            "Subject=Attachments\n" + kHead +
                "Text=Body before the files.\n\ninline text part two\n\n\n"
                "+++++++++++++++++notes.txt+++++++++++++++++\nNotes in a text file.\n\n\n"
                "+++++++++++++++++\xD0\xBE\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt+++++++++++++++++\n"
                "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80\n\n\n"
                "+++++++++++++++++report.zip+++++++++++++++++\n"
                "+++++++++++++++++forwarded.eml+++++++++++++++++\n"
                "+++++++++++++++++../../etc/picture.png+++++++++++++++++\n"
                "+++++++++++++++++dir/../../escape.txt+++++++++++++++++\nText from a file with directory parts.\n\n\n");
  // The lower limit stops before the last attachment. In the seven-file message a limit of 5
  // reaches file4 and a limit of 2 reaches file1: the last file written is one below the limit.
  EXPECT_EQ(convert("attachments.eml", 5).find("escape.txt"), std::string::npos);
  std::string seven = convert("seven.eml");
  EXPECT_NE(seven.find("file4.txt"), std::string::npos);
  EXPECT_EQ(seven.find("file5.txt"), std::string::npos);
  std::string two = convert("seven.eml", 2);
  EXPECT_NE(two.find("+++++++++++++++++file1.txt+++++++++++++++++\ncontent 1\n"), std::string::npos);
  EXPECT_EQ(two.find("file2.txt"), std::string::npos);
}

TEST_F(EmlReader, TableAttachmentsShareTheBudgetOfTheMessage) {
  // An HTML body and five HTML attachments whose tables are all padding:
  // together they stay within the grid budget of the message's bytes.
  const std::string page = BlankGridPage(15, 5000);
  std::string mail = "Subject: tables\nContent-Type: multipart/mixed; boundary=b\n\n"
                     "--b\nContent-Type: text/html\n\n" + page + "\n";
  // With the HTML body these make six parts. EmlItemsCount is left at its default, and the check
  // for t4.htm needs that default to let all of them through.
  for (int i = 0; i < 5; ++i) {
    mail += "--b\nContent-Type: text/html\nContent-Disposition: attachment; filename=t" + std::to_string(i) +
            ".htm\n\n" + page + "\n";
  }
  mail += "--b--\n";
  config::BaseConfig cfg;
  cfg.TempPath = dir_.Path() + "/";
  // The message lies in a directory of its own, apart from the one the reader uses for its
  // temporary files.
  TempDir files;
  auto text = fileText::EmlText(cfg).ToText(files.Write("tables.eml", mail));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  // Without this check the size bound below could also be met by dropping every table.
  EXPECT_TRUE(HasGrid(*text));
  EXPECT_NE(text->find("t4.htm"), std::string::npos);
  // Grids within 16 KiB and 10 bytes per byte of the message, and the
  // header lines: subject, date, attachment names.
  EXPECT_LE(text->size(), 16 * 1024 + 10 * mail.size() + 400);
}

TEST_F(EmlReader, Failures) {
  TempDir files;
  config::BaseConfig cfg;
  cfg.TempPath = dir_.Path() + "/";
  // The input ends inside the header block, before the blank line that closes it.
  auto eof = fileText::EmlText(cfg).ToText(files.Write("cut.eml", "Subject: x\r\nFrom: y"));
  ASSERT_FALSE(eof.ok());
  EXPECT_EQ(eof.error().Text(), "unexpected EOF");
  auto noBoundary = fileText::EmlText(cfg).ToText(files.Write("nb.eml", "Content-Type: multipart/mixed\n\nx"));
  ASSERT_FALSE(noBoundary.ok());
  EXPECT_EQ(noBoundary.error().Text(), "multipart specified without boundary");
  // No date: the zero time.
  auto undated = fileText::EmlText(cfg).ToText(files.Write("u.eml", "Subject: s\nDate: someday\n\nhi"));
  ASSERT_TRUE(undated.ok());
  // A date that cannot be parsed does not fail the message; the Date line is still written, with
  // year 1. Absent From and To headers leave no lines at all.
  EXPECT_EQ(*undated, "Subject=s\nDate=0001-01-01 00:00:00\n\n\nText=hi\n\n");
  EXPECT_FALSE(fileText::EmlText(cfg).ToText(files.File("missing.eml")).ok());
}

}  // namespace
