// The three views of a page's paragraphs: the text view (the page text),
// the mark view (the marks and spacers whose texts add up to the text view)
// and the table view (the tables worth exporting).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "paglex/extractor/interpret/page_text.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/ruling.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/layout/word_spellings.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {

// Every view weighs a line-end hyphen with the words the page spells whole
// (`spellings`, joins.h's spellingsOf of the page's paragraphs); given
// none, with those of the paragraphs written.
//
// Text view. Lines are written as their text, joined as joins.h decides:
// the text of a hyphenated line (not a paragraph's last) loses its hyphen.
void writeText(std::string& out, const paraList& paras, const wordSpellings& spellings);
void writeText(std::string& out, const paraList& paras);
void writeText(std::string& out, const textPara& para, const wordSpellings& spellings);
void writeText(std::string& out, const textPara& para);
std::string text(const textPara& para, const wordSpellings& spellings);
std::string text(const textPara& para);
// "[WxH] " for a table, then the box, the line count and the start of the
// text (diagnostics).
std::string String(const textPara& para);

// Mark view. The same walk as the text view, with a line written as its
// marks and a join as a spacer. `offset` is the byte position in the text
// view where the next mark goes; each function appends to `out` and
// advances it.
TextMarkArray toTextMarks(const paraList& paras, const wordSpellings& spellings);
TextMarkArray toTextMarks(const paraList& paras);
void toTextMarks(const textPara& para, std::int64_t& offset, TextMarkArray& out, const wordSpellings& spellings);
// A line's marks, but for its word `without` (kNone for none: one written
// with the line above), as textLine::text(without) writes it.
void toTextMarks(const textLine& line, std::int64_t& offset, TextMarkArray& out, std::size_t without = kNone);
void toTextMarks(const textWord& word, std::int64_t& offset, TextMarkArray& out);
// Takes the hyphen off the line whose marks are out[lineStart, end): a
// one-character last mark is dropped, a longer one loses its last code
// point; `offset` follows.
void dropTrailingHyphenMark(TextMarkArray& out, std::size_t lineStart, std::int64_t& offset);
// A copy of the spacer template with the given text.
TextMark spacerMark(std::string_view text);

// Table view.
// Flagged tables are exportable; otherwise a table whose first column is a
// list (every row's first cell short or a list number) is not.
bool isExportable(const textTable& table);
TextTable toTextTable(const textTable& table, const wordSpellings& spellings);
std::vector<TextTable> tables(const paraList& paras, const wordSpellings& spellings);
std::vector<TextTable> tables(const paraList& paras);
// The whole text is white space, a number with an optional full stop or a
// run of I, i and v, white space and an optional ")".
bool matchesListMarker(std::string_view text);

}  // namespace paglex::extractor
