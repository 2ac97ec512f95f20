// The PowerPoint binary reader over generated presentations: text blocks
// committed and discarded, text atoms, persist directories and user edits,
// the slide walk, and what ends an extraction.
#include <sstream>

#include <gtest/gtest.h>

#include "config/base_config.h"
#include "fileText/file_text.h"
#include "fileText/ppt2txt.h"
#include "fixture.h"
#include "support/test_files.h"

namespace fileText {
namespace {

using doc::testing::FixturePath;
using doc::testing::ReadFixture;
using doc::testing::TextCase;

TEST(PptTest, TextOfTheWalks) {
  std::string forty;
  for (int k = 1; k <= 40; ++k) forty += "\nS" + std::to_string(k) + " ";
  const TextCase cases[] = {
      // The document container's text first, then each listed slide.
      {"ppt_basic.ppt", "\nTitle \nBody \nSlide text "},
      // Two TextHeaderAtoms with no text between them give one line feed.
      {"ppt_two_headers.ppt", "\nX "},
      // Text is committed by StyleTextPropAtom and dropped by
      // MasterTextPropAtom; unstyled text is kept too.
      {"ppt_discard.ppt", "\nKept \nLost "},
      // Without StyleTextPropAtom: committed by the next text header, the end
      // of its text container or the end of the slide.
      {"ppt_no_style.ppt", "\nTitle \nBody \nBoxed \nSlide "},
      // Containers holding other bytes are skipped like atoms; the slide
      // list and the walks go on after them.
      {"ppt_bad_container.ppt", "\nAfter junk \nSlide text \nNext slide "},
      // A slide missing from the persist directory is left out.
      {"ppt_missing_slide.ppt", "\nS1 \nS3 "},
      // Stream names found without regard to case.
      {"ppt_upper_names.ppt", "\nUpper names "},
      {"ppt_bytes.ppt", "\ncaf\u00E9 "},
      // Control characters inside a text atom are kept.
      {"ppt_paragraphs.ppt", "\none\rtwo\vthree "},
      // Surrogate pairs joined within an atom; a lone half is U+FFFD.
      {"ppt_unicode.ppt", "\n\u4E2D\U0001F600\uFFFDx "},
      {"ppt_forty.ppt", forty.c_str()},
      // Slides found through the second run of a persist directory.
      {"ppt_runs.ppt", "\nR1 \nR2 \nR3 "},
      // The newest persist directory wins over the older one.
      {"ppt_two_edits.ppt", "\nNew version "},
      // A current user with another magic, or a 32-byte UserEditAtom: no text.
      {"ppt_bad_magic.ppt", ""},
      {"ppt_edit32.ppt", ""},
      // A text atom running past the end stops the walk; earlier text stays.
      {"ppt_truncated_atom.ppt", "\nFine \nx "},
      // A user-edit chain that loops ends; the document walk still runs.
      {"ppt_edit_loop.ppt", "\nDoc "},
      // Containers nested 3000 deep are walked without recursion.
      {"ppt_deep.ppt", "\nDeep "},
      // The main presentation's streams, not those of an embedded one.
      {"ppt_embedded.ppt", "\nMain deck "},
      // A slide named many times in the slide list is walked once.
      {"ppt_repeated_slide.ppt", "\nOnce "},
      // A stream size beyond its chain: what the chain holds is still read.
      {"ppt_size_too_big.ppt", "\nBefore the break "},
      // Text blocks without text (a header alone, empty text atoms, a header
      // at the end of a slide) add no line.
      {"ppt_empty_blocks.ppt", "\nA \nB \nC "},
  };
  doc::testing::ExpectTexts<PptReader>(cases);
}

TEST(PptTest, OverlappingWalksStopOnceTheStreamIsReadManyTimesOver) {
  // 300 slides start inside one chain of 2000 nested containers: walking
  // them all would read the chain 300 times. The walks stop early and the
  // text gathered so far is kept.
  auto text = PptReader().ToText(FixturePath("ppt_overlapping_walks.ppt"));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(text->rfind("\nDoc \nBottom \nBottom ", 0), 0u);
  std::size_t walks = 0;
  for (std::size_t at = text->find("Bottom"); at != std::string::npos; at = text->find("Bottom", at + 1)) ++walks;
  EXPECT_LT(walks, 300u);
}

TEST(PptTest, Failures) {
  const TextCase cases[] = {
      {"ppt_encrypted.ppt", "the presentation is encrypted; encrypted PowerPoint files are not supported"},
      {"ppt_no_current_user.ppt", "Current User stream not found"},
      {"word_hello.doc", "Current User stream not found"},
      {"cfb_zip.cfb", "new mscfb error (E:mscfb: bad signature; 67324752)"},
      {"ppt_encrypted_package.pptx", "the presentation is encrypted; encrypted PowerPoint files are not supported"},
      // PowerPoint 95 streams with no PowerPoint 97 copy beside them.
      {"ppt_95.ppt", "PowerPoint 95 and older presentations are not supported"},
      // Encryption is told before the version.
      {"ppt_encrypted_package_95.pptx", "the presentation is encrypted; encrypted PowerPoint files are not supported"},
  };
  doc::testing::ExpectFailures<PptReader>(cases);
}

TEST(PptTest, SequentialSourceIsReadIntoMemory) {
  std::istringstream in(ReadFixture("ppt_basic.ppt"));
  auto text = ParsePpt(in);
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "\nTitle \nBody \nSlide text ");
}

// LibreOffice's presentation with its StyleTextPropAtoms taken out, and the
// same presentation as the PowerPoint 97 copy beside PowerPoint 95 streams.
TEST(PptTest, UnstyledTextAndThePowerPoint97Copy) {
  for (const char* name : {"lo_plain_nostyle.ppt", "lo_plain_dual.ppt"}) {
    SCOPED_TRACE(name);
    auto text = PptReader().ToText(FixturePath(name));
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, "\n* \n* \n* \nPlain title one \nPlain body text \nPlain title two \nLoose text box "
                     "\nPlain notes one \nPlain notes two ");
  }
}

TEST(PptTest, LibreOfficePresentation) {
  auto text = PptReader().ToText(FixturePath("lo_sample.ppt"));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  const char* parts[] = {"First slide title ", "Body line one\rBody line two caf\u00E9 ",
                         "Second slide \u4E2D\u6587\u6807\u9898 ", "Emoji \U0001F600 inside ", "Third slide title ",
                         "Free text box ", "Speaker notes of slide one ", "Notes of the third slide "};
  std::size_t at = 0;
  for (const char* part : parts) {
    std::size_t found = text->find(part, at);
    ASSERT_NE(found, std::string::npos) << part;
    at = found;  // slide order is kept
  }
}

// A LibreOffice presentation with empty frames: no empty line for them, nor
// for the empty text block after the last text.
TEST(PptTest, LibreOfficeEmptyFramesAddNoLines) {
  auto text = PptReader().ToText(FixturePath("lo_empty_blocks.ppt"));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "\n* \n* \n* \nTitle one \nAfter empty boxes \nBody two ");
}

}  // namespace
}  // namespace fileText

namespace fileText {
namespace {

// Through the dispatcher: the binary readers are chosen by the compound-file
// signature, and an encrypted file is a reader failure (code 1).
TEST(DispatchTest, BinaryOfficeFilesThroughTheDispatcher) {
  config::BaseConfig cfg;
  Conversion doc = CheckAndToString(doc::testing::FixturePath("word_hello.doc"), cfg);
  EXPECT_EQ(doc.code, kCodeOk);
  EXPECT_EQ(doc.text, "Hello\r");
  Conversion ppt = CheckAndToString(doc::testing::FixturePath("ppt_basic.ppt"), cfg);
  EXPECT_EQ(ppt.code, kCodeOk);
  EXPECT_EQ(ppt.text, "\nTitle \nBody \nSlide text ");
  Conversion encDoc = CheckAndToString(doc::testing::FixturePath("word_encrypted.doc"), cfg);
  EXPECT_EQ(encDoc.code, kCodeReaderFailed);
  EXPECT_EQ(encDoc.error.Text(),
            "Error processing file: the document is encrypted; encrypted Word documents are not supported");
  Conversion encPpt = CheckAndToString(doc::testing::FixturePath("ppt_encrypted.ppt"), cfg);
  EXPECT_EQ(encPpt.code, kCodeReaderFailed);
  EXPECT_EQ(encPpt.error.Text(), "the presentation is encrypted; encrypted PowerPoint files are not supported");
}

// Works files reach the Word reader by their extension.
TEST(DispatchTest, WorksFilesReachTheWordReader) {
  config::BaseConfig cfg;
  Conversion works = CheckAndToString(doc::testing::FixturePath("word_works.wps"), cfg);
  EXPECT_EQ(works.code, kCodeReaderFailed);
  EXPECT_EQ(works.error.Text(), "Error processing file: Works documents are not supported");
  Conversion word = CheckAndToString(doc::testing::FixturePath("word_hello.wps"), cfg);
  EXPECT_EQ(word.code, kCodeOk);
  EXPECT_EQ(word.text, "Hello\r");
}

// An encrypted package (a compound file) reaches the binary reader of its
// family under every name of the family, and each says the file is
// encrypted, also beside streams of an older version: encryption is told
// before any test of the version.
TEST(DispatchTest, EncryptedPackagesUnderEveryNameOfTheirFamily) {
  config::BaseConfig cfg;
  TempDir dir;
  const std::vector<const char*> wordNames = {"a.doc", "b.docx", "c.wps", "d.docm", "e.dotm", "f.odt"};
  const std::vector<const char*> pptNames = {"a.ppt", "b.pptx", "c.dps", "d.potm", "e.ppsm", "f.pptm"};
  const char* wordText = "Error processing file: the document is encrypted; encrypted Word documents are not supported";
  const char* pptText = "the presentation is encrypted; encrypted PowerPoint files are not supported";
  const struct {
    const char* fixture;
    const std::vector<const char*>& names;
    const char* text;
  } cases[] = {
      {"word_encrypted_package.docx", wordNames, wordText},
      {"word_encrypted_package_word95.docx", wordNames, wordText},
      {"ppt_encrypted_package.pptx", pptNames, pptText},
      {"ppt_encrypted_package_95.pptx", pptNames, pptText},
  };
  for (const auto& c : cases) {
    const std::string bytes = doc::testing::ReadFixture(c.fixture);
    for (const char* name : c.names) {
      SCOPED_TRACE(std::string(c.fixture) + " as " + name);
      Conversion got = CheckAndToString(dir.Write(name, bytes), cfg);
      EXPECT_EQ(got.code, kCodeReaderFailed);
      EXPECT_EQ(got.error.Text(), c.text);
    }
  }
}

}  // namespace
}  // namespace fileText
