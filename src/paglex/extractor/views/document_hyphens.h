// The line-end hyphens of a document that its pages' own words leave open
// ("Open-" "Type" on a page that spells the name nowhere else), settled by
// the words of all its pages once its text is written: the text of page 1
// is written before page 30 is read, so each open hyphen keeps where it
// stands in the text and the words either side, and the document's
// spellings (`documentSpellings`) decide it at the end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/word_spellings.h"

namespace paglex::extractor {

class documentHyphens {
 public:
  // Adds the words of a page's paragraphs (their lines and their tables'
  // cells) to the document's spellings.
  void addWords(const paraList& paras);
  // Writes the page's text view to `out` (as writeText), noting the
  // hyphens it leaves open; those of a page written before and never placed
  // are dropped.
  void writePage(std::string& out, const paraList& paras, const wordSpellings& spellings);
  // The page last written stands from byte `at` of the document's text.
  void placePage(std::size_t at);
  // Each open hyphen of the placed pages, stood or gone as the document's
  // spellings decide, in `text`, the document's text; linear in it.
  void settle(std::string& text) const;

  const documentSpellings& spellings() const { return spellings_; }

 private:
  struct openHyphen {
    std::size_t at = 0;       // in the document's text once placed, else in the page's
    std::string before, after;  // the words either side of the break, the hyphen ending `before`
    bool kept = false;
  };
  documentSpellings spellings_;
  std::vector<openHyphen> open_;
  std::size_t placed_ = 0;  // open_ before this are placed
};

}  // namespace paglex::extractor
