// The three views of a page's paragraphs: the text view (the page text),
// the mark view (the marks and spacers whose texts add up to the text view)
// and the table view (the tables worth exporting). Each weighs a line-end
// hyphen with the words the page spells whole (`spellings`, spellingsOf the
// page's paragraphs); given none, with those of the paragraphs written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "paglex/extractor/interpret/page_text.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/word_spellings.h"
#include "paglex/extractor/tables/text_table.h"

namespace paglex::extractor {

// A line-end hyphen the page's spellings left open in the text view: where
// it stands in it (`kept`) or would, between the words `end` and `start`.
struct openHyphenAt {
  std::size_t at = 0;
  const textWord* end = nullptr;
  const textWord* start = nullptr;
  bool kept = false;
};
// Text view: lines as their text, joined as joins.h decides (a hyphenated
// line, not a paragraph's last, loses its hyphen); the hyphens left open
// appended to `open` where given.
void writeText(std::string& out, const paraList& paras, const wordSpellings& spellings,
               std::vector<openHyphenAt>* open = nullptr);
void writeText(std::string& out, const paraList& paras);
std::string text(const textPara& para, const wordSpellings& spellings);
std::string text(const textPara& para);

// Mark view: the same walk, a line written as its marks and a join as a
// spacer, each at its byte offset in the text view.
TextMarkArray toTextMarks(const paraList& paras, const wordSpellings& spellings);
TextMarkArray toTextMarks(const paraList& paras);
// A paragraph's marks and spacers appended to `out`, from the text view's
// byte `offset`, which they advance.
void toTextMarks(const textPara& para, std::int64_t& offset, TextMarkArray& out, const wordSpellings& spellings);

// Table view: a table is exportable unless its cells read as paragraphs or
// its first column is a list (every row's first cell short or a list number).
bool isExportable(const textTable& table);
std::vector<TextTable> tables(const paraList& paras, const wordSpellings& spellings);
std::vector<TextTable> tables(const paraList& paras);
// The whole text is white space, a number with an optional full stop or a
// run of I, i and v, white space and an optional ")".
bool matchesListMarker(std::string_view text);

}  // namespace paglex::extractor
