// MhtText on browser-style web archives made by
// tests/fixtures/eml/make_fixtures.py, and on single-part files.
#include <gtest/gtest.h>

#include <string>

#include "fileText/htmlXe/html_xe.h"
#include "fileText/mht2txt.h"
#include "support/html_pages.h"
#include "support/test_files.h"

namespace {

const std::string kFixtures = std::string(VOSTREL_FIXTURES) + "/eml/";

TEST(MhtReader, SavedPages) {
  auto page = fileText::MhtText().ToText(kFixtures + "page.mht");
  ASSERT_TRUE(page.ok()) << page.error().Text();
  // The page's text; the image and the style sheet give nothing; a .txt
  // part is written as it is, followed by LF LF CR.
  EXPECT_EQ(*page, "Saved \xE9\xA1\xB5\xE9\x9D\xA2\n\n**********\nSaved page\n**********\nCaf\xC3\xA9  menu\n\n"
                   "A saved note.\n\n\r");
  auto gbk = fileText::MhtText().ToText(kFixtures + "gbk.mht");
  ASSERT_TRUE(gbk.ok());
  EXPECT_EQ(*gbk, "GBK page\n\n\xE4\xB8\xAD\xE6\x96\x87\xE7\xBD\x91\xE9\xA1\xB5\n\n");
}

TEST(MhtReader, SinglePartFilesAndErrors) {
  TempDir dir;
  struct Case {
    const char* content;
    std::string want;  // or "error: ..."
  } cases[] = {
      {"Subject: =?utf-8?B?YQ==?= =?utf-8?B?Yg==?=\nContent-Type: text/html\nContent-Transfer-Encoding: base64\n\n"
       "PHA+aGk8L3A+",
       "ab\n\nhi\n\n"},
      {"Subject: plain =?utf-8?Q?x?= words\nContent-Type: text/html\nContent-Transfer-Encoding: 8bit\n\n<p>8bit</p>",
       "plain x words\n\n8bit\n\n"},
      {"Content-Type: text/plain; charset=koi8-r\n\n\xD0\xD2\xC9", "\xD0\xBF\xD1\x80\xD0\xB8\n\n\r"},
      {"Subject: x\n", "error: unexpected EOF"},
      // Header names in any letter case, in the message and in its parts.
      {"subject: Lower\nContent-type: multipart/related; boundary=b\n\n--b\ncontent-TYPE: text/html\n"
       "content-transfer-encoding: base64\n\nPHA+aGk8L3A+\n--b--\n",
       "Lower\n\nhi\n\n"},
  };
  for (const auto& c : cases) {
    auto text = fileText::MhtText().ToText(dir.Write("a.mht", c.content));
    std::string got = text.ok() ? *text : "error: " + text.error().Text();
    EXPECT_EQ(got, c.want) << c.content;
  }
}

// A web archive of HTML parts, each a copy of `page`.
std::string archiveOf(const std::string& page, int parts) {
  std::string mht = "Subject: parts\nContent-Type: multipart/related; boundary=b\n\n";
  for (int i = 0; i < parts; ++i) mht += "--b\nContent-Type: text/html; charset=utf-8\n\n" + page + "\n";
  return mht + "--b--\n";
}

TEST(MhtReader, PartsShareTheDocumentsGridBudget) {
  // Two copies of a page whose grid takes more than half of the budget of
  // the archive's bytes: the second finds it spent by the first and is
  // written cell by cell.
  TwoCopies copies = TwoCopiesOverOneBudget(
      [](const std::string& page) { return fileText::htmlXe::GridBudget::ForDocument(archiveOf(page, 2).size()); });
  TempDir dir;
  auto text = fileText::MhtText().ToText(dir.Write("two.mht", archiveOf(copies.page, 2)));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "parts\n\n" + copies.grid + "\n\n" + copies.cells + "\n\n");
}

TEST(MhtReader, ManyTablePartsWithinTheBudgetOfTheFile) {
  // Ten parts whose tables are all padding: what the parts give together
  // stays within the budget of the archive's bytes.
  const std::string mht = archiveOf(BlankGridPage(15, 5000), 10);
  TempDir dir;
  auto text = fileText::MhtText().ToText(dir.Write("blank.mht", mht));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_TRUE(HasGrid(*text));
  EXPECT_LE(text->size(), 16 * 1024 + 10 * mht.size());
}

}  // namespace
