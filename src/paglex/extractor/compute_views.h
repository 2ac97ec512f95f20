// A page's views computed for a whole document's text (`PageText::computeViews`
// computes them for the page alone).
#pragma once

#include "paglex/extractor/interpret/page_text.h"

namespace paglex::extractor {

class documentHyphens;

// The page's text view alone (the bytes of computeViews(false)), its words
// added to the document's spellings and the hyphens its own words leave
// open noted in `document`, to be settled once every page is written.
void computeTextView(PageText& page, documentHyphens& document);

}  // namespace paglex::extractor
