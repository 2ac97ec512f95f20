// The package readers through the dispatcher on the committed fixtures:
// word sequences against the peer outputs committed beside them, exact
// output of the hand-built ones, sniffing by extension family, and the
// hostile packages.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "fileText/file_text.h"
#include "package_fixture.h"
#include "support/word_sequence.h"

namespace fileText {
namespace {

using testing::PackageFixture;

Conversion convert(const std::string& path, std::int64_t maxSize = 209715200) {
  config::BaseConfig cfg;
  cfg.MaxSizeOfFileText = maxSize;
  return CheckAndToString(path, cfg);
}

TEST(PackageOracleTest, WordsMatchLibreOfficeAndPdftotext) {
  struct Case {
    const char* fixture;
    const char* peer;
  } cases[] = {
      {"lo_sample.docx", "lo_sample.docx.peer.txt"},  // soffice --convert-to txt
      {"lo_sample.odt", "lo_sample.odt.peer.txt"},
      {"lo_sample.xlsx", "lo_sample.xlsx.peer.csv"},    // soffice --convert-to csv (first sheet)
      {"lo_sample.pptx", "lo_sample.pptx.peer.txt"},    // pdftotext of soffice's PDF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Conversion ours = convert(PackageFixture(c.fixture));
    ASSERT_EQ(ours.code, kCodeOk) << ours.error.Text();
    std::string peer = ReadFile(PackageFixture(c.peer));
    ASSERT_FALSE(Words(peer).empty());
    ExpectSameWords(ours.text, peer);
  }
}

// One document with a footnote, an endnote and a comment, saved by
// LibreOffice from src/note_kinds.fodt in three forms.
TEST(PackageOracleTest, NotesAndCommentsGiveTheSameWordsInEveryForm) {
  Conversion docx = convert(PackageFixture("lo_note_kinds.docx"));
  Conversion doc = convert(PackageFixture("lo_note_kinds.doc"));
  Conversion odt = convert(PackageFixture("lo_note_kinds.odt"));
  ASSERT_EQ(docx.code, kCodeOk) << docx.error.Text();
  ASSERT_EQ(doc.code, kCodeOk) << doc.error.Text();
  ASSERT_EQ(odt.code, kCodeOk) << odt.error.Text();
  // The body, then the footnote, the comment and the endnote.
  EXPECT_EQ(docx.text, "The method is rather simple.\nResults follow below.\nA reviewed word here.\n"
                       "\tThis footnote sketches the idea.\nCheck this wording.\n\tMeasured on one machine only.\n");
  // The binary Word file keeps those stories in that order.
  EXPECT_EQ(Words(docx.text), Words(doc.text));
  // The OpenDocument file gives each note where it stands, with its
  // citation mark, and the comment with its creator and date.
  std::vector<std::string> odtWords = Words(odt.text);
  for (const char* extra : {"1", "i", "ann", "reviewer", "2024", "05", "01t10", "00", "00"}) {
    auto it = std::find(odtWords.begin(), odtWords.end(), extra);
    ASSERT_NE(it, odtWords.end()) << extra;
    odtWords.erase(it);
  }
  std::vector<std::string> docxWords = Words(docx.text);
  std::sort(odtWords.begin(), odtWords.end());
  std::sort(docxWords.begin(), docxWords.end());
  EXPECT_EQ(odtWords, docxWords);
  // LibreOffice's PDF of the Word package: the body, the footnote and the
  // endnote, each note mark glued to the word before it or standing alone.
  ExpectSameWords(docx.text, ReadFile(PackageFixture("lo_note_kinds.docx.peer.txt")), {"rather1", "followi", "1", "i"});
}

// LibreOffice's packages with parts moved where only their relationships
// say (make_moved_parts.py): the text of the originals, and so the words of
// the originals' peer outputs, which LibreOffice gives for the moved
// workbook and document as well. The deck whose presentation relationships
// break off LibreOffice draws as two empty slides; here its slides are read
// by their names.
TEST(PackageOracleTest, MovedPartsReadAsTheOriginals) {
  struct Case {
    const char* moved;
    const char* original;
    const char* peer;
  } cases[] = {
      {"lo_moved_strings.xlsx", "lo_sample.xlsx", "lo_sample.xlsx.peer.csv"},
      {"lo_renamed_main.docx", "lo_sample.docx", "lo_sample.docx.peer.txt"},
      {"lo_broken_rels.pptx", "lo_sample.pptx", "lo_sample.pptx.peer.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.moved);
    Conversion moved = convert(PackageFixture(c.moved));
    Conversion original = convert(PackageFixture(c.original));
    ASSERT_EQ(moved.code, kCodeOk) << moved.error.Text();
    ASSERT_EQ(original.code, kCodeOk) << original.error.Text();
    ExpectSameWords(moved.text, ReadFile(PackageFixture(c.peer)));
    EXPECT_EQ(moved.text, original.text);
  }
}

TEST(PackageOracleTest, HandBuiltPackagesExactly) {
  struct Case {
    const char* fixture;
    const char* want;
  } cases[] = {
      {"sample.ofd",
       "Title: Sales\nAuthor: Li Lei\nDate: 2024-05-01\n\n----------Page0----------\n\n    Quarterly report\n"
       "    Fish & chips sold well\n\n\n    After the picture\n\n----------Page1----------\n\n    Second page text\n\n"},
      {"sample.emmx", "Project plan \n\rDesign the & build \n\rShip it "},
      {"sample.xmind", "\n\rCentral idea \n\rBranch one \n\rBranch two Sheet 1 "},
      {"sample.gmind", "\n\rTrip \n\rTickets \n\rHotel \n\rPay "},
      {"traversal.docx", "safe\n"},
      {"docx_fields.docx", "Introduction ...... 2\nIntroduction\nName\tValue\nnext line\na\n b\n \nc\n d\n \n\nAfter the table.\n"},
      // Made by LibreOffice from src/notes.fodt: a footnote, an annotation
      // and a frame's text box, each set off by a space at each side, their
      // parts set off from one another.
      {"lo_notes.odt", "The method is rather 1 This is of course only a sketch.  simple.\n"
                       "A reviewed Ann Reviewer 2024-05-01T10:00:00 Check this word. word here.\n"
                       "Before the frame Boxed text after it.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    Conversion ours = convert(PackageFixture(c.fixture));
    ASSERT_EQ(ours.code, kCodeOk) << ours.error.Text();
    EXPECT_EQ(ours.text, c.want);
  }
  EXPECT_FALSE(std::filesystem::exists("/tmp/vostrel-escape.xml"));
}

TEST(PackageOracleTest, ExtensionsAndSniffing) {
  TempDir dir;
  const std::string docx = ReadFile(PackageFixture("lo_sample.docx"));
  const std::string xlsx = ReadFile(PackageFixture("lo_sample.xlsx"));
  const std::string pptx = ReadFile(PackageFixture("lo_sample.pptx"));
  struct Case {
    const char* name;
    const std::string& bytes;
    const char* word;
  } cases[] = {
      {"a.docx", docx, "plain words"}, {"a.docm", docx, "plain words"}, {"a.dotm", docx, "plain words"},
      {"a.doc", docx, "plain words"},  {"a.wps", docx, "plain words"},  {"a.xlsx", xlsx, "apples"},
      {"a.xlsm", xlsx, "apples"},      {"a.xltm", xlsx, "apples"},      {"a.xls", xlsx, "apples"},
      {"a.et", xlsx, "apples"},        {"a.pptx", pptx, "Opening"},     {"a.pptm", pptx, "Opening"},
      {"a.potm", pptx, "Opening"},     {"a.ppsm", pptx, "Opening"},     {"a.ppt", pptx, "Opening"},
      {"A.DOCX", docx, "plain words"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Conversion ours = convert(dir.Write(c.name, c.bytes));
    ASSERT_EQ(ours.code, kCodeOk) << ours.error.Text();
    EXPECT_NE(ours.text.find(c.word), std::string::npos);
  }
  // A package of another family converts with the reader its extension
  // names, which finds none of its parts.
  Conversion wrong = convert(dir.Write("b.xlsx", docx));
  EXPECT_EQ(wrong.code, kCodeReaderFailed);
  EXPECT_EQ(wrong.error.Text(), "not find file of xl/workbook.xml");
}

TEST(PackageOracleTest, EncryptedOdtEndsWithCodeOne) {
  // lo_notes.odt saved by LibreOffice with a password.
  Conversion encrypted = convert(PackageFixture("lo_encrypted.odt"));
  EXPECT_EQ(encrypted.code, kCodeReaderFailed);
  EXPECT_EQ(encrypted.error.Text(), "the document is encrypted; encrypted OpenDocument files are not supported");
}

TEST(PackageOracleTest, BombEndsWithCodeOne) {
  // 16 MiB of zeros in a 16 KiB member, over a 4 MiB maximum.
  Conversion bomb = convert(PackageFixture("bomb.docx"), 4 << 20);
  EXPECT_EQ(bomb.code, kCodeReaderFailed);
  EXPECT_EQ(bomb.error.Text(), "zip: member word/document.xml is larger than the maximum of 4194304 bytes");
}

}  // namespace
}  // namespace fileText
