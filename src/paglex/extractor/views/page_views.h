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
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {

// Text view.
// Paragraphs apart by " " when one's last line shares a baseline with the
// next one's first (a label and its value, the cells of a row, a line cut in
// two), else by "\n\n"; "\n\n" after the last one, also for none.
void writeText(std::string& out, const paraList& paras);
// A table row by row (empty cells "\t", " " after every cell, "\n" between
// rows), any other paragraph by writeCellText.
void writeText(std::string& out, const textPara& para);
// The lines: a hyphenated line (not the last) loses its hyphen and runs
// into the next; others are followed by " " when the next line shares its
// depth, else by "\n".
void writeCellText(std::string& out, const textPara& para);
std::string text(const textPara& para);
// Does q's first line share a depth with p's last line? A table paragraph
// starts at its depth and ends at its bottom row's lowest last line.
bool onSameLine(const textPara& p, const textPara& q);
// "[WxH] " for a table, then the box, the line count and the start of the
// text (diagnostics).
std::string String(const textPara& para);

// Mark view. `offset` is the byte position in the text view where the next
// mark goes; each function appends to `out` and advances it.
TextMarkArray toTextMarks(const paraList& paras);
void toTextMarks(const textPara& para, std::int64_t& offset, TextMarkArray& out);
void toCellTextMarks(const textPara& para, std::int64_t& offset, TextMarkArray& out);
void toTextMarks(const textLine& line, std::int64_t& offset, TextMarkArray& out);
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
TextTable toTextTable(const textTable& table);
std::vector<TextTable> tables(const paraList& paras);
// The whole text is white space, a number with an optional full stop or a
// run of I, i and v, white space and an optional ")".
bool matchesListMarker(std::string_view text);

}  // namespace paglex::extractor
