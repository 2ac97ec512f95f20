// The Word binary reader over generated documents: text of the pieces,
// fields, character mapping, tables and control characters, and every
// failure of the FIB and the piece table.
#include <gtest/gtest.h>

#include <string>

#include "fileText/doc/parse_doc.h"
#include "fileText/doc2txt.h"
#include "fixture.h"

namespace fileText {
namespace {

using doc::testing::FixturePath;
using doc::testing::ReadFixture;
using doc::testing::TextCase;

TEST(WordTest, TextOfThePieces) {
  const TextCase cases[] = {
      {"word_hello.doc", "Hello\r"},
      // Footnotes follow the main text directly; cpLength = 5 + 5 + 1.
      {"word_stories.doc", "Main\rFoot\r\r"},
      // The instruction of a field is dropped and its result kept.
      {"word_field.doc", "Page 3 end\r"},
      // A field nested in an instruction: no instruction text leaks out.
      {"word_field_nested.doc", "AyesB\r"},
      // A field whose instruction runs on into the next piece.
      {"word_field_span.doc", "AlinkB\r"},
      // 8-bit pieces: the Windows-1252 table for 0x80-0x9F, Latin-1 otherwise.
      {"word_cp1252.doc", "\u201CA\u201D\u00E9\u0080\u008E\u009E\r"},
      // Cell and row marks become spaces.
      {"word_table.doc", "a b  \r"},
      // Line and page breaks (0x0B, 0x0C) end a line, a non-breaking hyphen
      // (0x1E) is a hyphen; other controls but tab, line feed and carriage
      // return, the optional hyphen (0x1F) among them, are dropped.
      {"word_controls.doc", "a\nb\nc-de\tf\ngh\r"},
      // 16-bit pieces: surrogate pairs joined, a lone half becomes U+FFFD.
      {"word_unicode.doc", "caf\u00E9 \u4E2D\u6587 \U0001F600 \uFFFDx\r"},
      {"word_mixed.doc", "one \u0434\u0432\u0430 three\r"},
      {"word_table0.doc", "Zero table\r"},
      {"word_prc.doc", "Prc ok\r"},
      {"word_prc_10001.doc", "Many\r"},
      // The main document's streams, not those of an embedded Word object.
      {"word_embedded.doc", "Main document text\r"},
      // Pieces listed against the order of their bytes.
      {"word_pieces_reversed.doc", "first second\r"},
      // Stream names found without regard to case.
      {"word_upper_names.doc", "Upper names\r"},
      // A Word document named as a Works one.
      {"word_hello.wps", "Hello\r"},
      // A version number of 0 or below Word 97's beside a table stream:
      // Word 97 all the same.
      {"word_nfib0_table.doc", "Version zero\r"},
      {"word_nfib_b0_table0.doc", "Below C0\r"},
  };
  doc::testing::ExpectTexts<DocText>(cases);
}

// Long pieces are read through a window: an 8-bit byte 0xD8 ends the first
// window of one piece, a surrogate pair straddles it in the next.
TEST(WordTest, PiecesLongerThanTheReadWindow) {
  auto text = DocText().ToText(FixturePath("word_window_pair.doc"));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, std::string(65535, 'x') + "\u00D8yz " + std::string(32767, 'a') + "\U0001F600b\r");
}

TEST(WordTest, ChainBrokenAfterTheTextDoesNotMatter) {
  auto text = DocText().ToText(FixturePath("word_chain_cut_after_text.doc"));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, std::string(4000, 'x'));
}

TEST(WordTest, FailuresAndTheirTexts) {
  const TextCase cases[] = {
      {"word_no_worddocument.doc", "Error processing file: WordDocument not found"},
      {"word_table_missing.doc", "Error processing file: cannot find table stream"},
      {"word_fib_short.doc", "Error processing file: EOF"},
      {"word_fib_invalid.doc", "Error processing file: file information block validation failed"},
      {"word_prc_zero.doc", "Error processing file: Invalid Prc structure"},
      {"word_prc_10002.doc", "Error processing file: Invalid Prc structure"},
      {"word_clxt.doc", "Error processing file: expected clxt to be equal 0x02"},
      {"word_last_cp.doc", "Error processing file: expected last aCP value to equal fib.cpLength (2.8.35)"},
      {"word_clx_empty.doc", "Error processing file: the piece table is empty"},
      {"word_clx_overrun.doc", "Error processing file: the piece table runs past the end of the Clx"},
      {"word_piece_order.doc", "Error processing file: a piece of the piece table ends before it starts"},
      // Pieces that all point at the same bytes: refused before any output.
      {"word_pieces_overlap.doc", "Error processing file: the piece table covers more text than WordDocument holds"},
      {"word_encrypted.doc",
       "Error processing file: the document is encrypted; encrypted Word documents are not supported"},
      // A Clx length that only a stream's stored size would allow.
      {"word_clx_huge.doc", "Error processing file: EOF"},
      // A piece outside "WordDocument": the read error, with no prefix.
      {"word_piece_outside.doc", "EOF"},
      // A piece past a break in WordDocument's chain: the chain's error.
      {"word_chain_cut_in_text.doc", "mscfb: FAT index is outside DIFAT range; 781"},
      {"cfb_zip.cfb", "Error processing file: mscfb: bad signature; 67324752"},
      // What is not read says so. Word 6.0/95: nFib 101 to 105 whatever the
      // streams, or below Word 97's without a table stream.
      {"word_word95.doc", "Error processing file: Word 6.0/95 and older documents are not supported"},
      {"word_nfib_b0_no_table.doc", "Error processing file: Word 6.0/95 and older documents are not supported"},
      {"word_nfib0_no_table.doc", "Error processing file: Word 6.0/95 and older documents are not supported"},
      // Encryption is told before the version.
      {"word_word95_encrypted.doc",
       "Error processing file: the document is encrypted; encrypted Word documents are not supported"},
      {"word_encrypted_package_word95.docx",
       "Error processing file: the document is encrypted; encrypted Word documents are not supported"},
      {"word_encrypted_package.docx",
       "Error processing file: the document is encrypted; encrypted Word documents are not supported"},
      {"word_works.wps", "Error processing file: Works documents are not supported"},
  };
  doc::testing::ExpectFailures<DocText>(cases);
}

TEST(WordTest, MissingFileGivesTheOpenError) {
  auto text = DocText().ToText(FixturePath("no_such_file.doc"));
  ASSERT_FALSE(text.ok());
  EXPECT_NE(text.error().Text().find("no_such_file.doc"), std::string::npos);
}

TEST(WordTest, SequentialSourceIsReadIntoMemory) {
  std::istringstream in(ReadFixture("word_hello.doc"));
  auto text = doc::ParseDoc(in);
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "Hello\r");
}

TEST(WordTest, LibreOfficeDocument) {
  auto text = DocText().ToText(FixturePath("lo_sample.doc"));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  for (const char* part : {"Sample heading\r", "The first paragraph has plain words.\r",
                           "Latin-1 text: caf\u00E9 na\u00EFve M\u00FCller se\u00F1or.\r",
                           "CJK text: \u4E2D\u6587\u6D4B\u8BD5 \u65E5\u672C\u8A9E\r", "grin \U0001F600 end.",
                           "Page field: 1 done.", "Cell one Cell two  Cell three Cell four  ", "Footnote body text.",
                           "Header line of the sample", "Footer page 1"}) {
    EXPECT_NE(text->find(part), std::string::npos) << part;
  }
  EXPECT_EQ(text->find("PAGE"), std::string::npos);
}

// A line break, a page break ending a paragraph, a non-breaking hyphen and
// an optional one, as LibreOffice and Word store them.
TEST(WordTest, BreaksAndHyphensOfALibreOfficeDocument) {
  auto text = DocText().ToText(FixturePath("lo_breaks.doc"));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, "Glissez appuy\u00E9.\nGlissez encore\nAfter the page break\rSpectre 13-CNMR and cooperate\r");
}

}  // namespace
}  // namespace fileText
