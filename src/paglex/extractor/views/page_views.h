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

// Text view. Lines are written as their text, joined as joins.h decides:
// the text of a hyphenated line (not a paragraph's last) loses its hyphen.
void writeText(std::string& out, const paraList& paras);
std::string text(const textPara& para);
// "[WxH] " for a table, then the box, the line count and the start of the
// text (diagnostics).
std::string String(const textPara& para);

// Mark view. The same walk as the text view, with a line written as its
// marks and a join as a spacer. `offset` is the byte position in the text
// view where the next mark goes; the function appends to `out` and
// advances it.
TextMarkArray toTextMarks(const paraList& paras);
void toTextMarks(const textPara& para, std::int64_t& offset, TextMarkArray& out);

// Table view.
// Flagged tables are exportable; otherwise a table whose first column is a
// list (every row's first cell short or a list number) is not.
bool isExportable(const textTable& table);
std::vector<TextTable> tables(const paraList& paras);
// The whole text is white space, a number with an optional full stop or a
// run of I, i and v, white space and an optional ")".
bool matchesListMarker(std::string_view text);

}  // namespace paglex::extractor
