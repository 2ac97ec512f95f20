// Marked content as text needs it: a sequence whose properties carry
// /ActualText replaces the text of the glyphs shown inside it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "paglex/extractor/interpret/text_mark.h"

namespace paglex::contentstream {
struct ContentStreamOperation;
}
namespace paglex::model {
class PdfPageResources;
}

namespace paglex::extractor {

struct pageInterpretation;

// The bytes of a PDF text string as UTF-8: UTF-16BE after a byte-order
// mark FE FF, else PDFDocEncoding (bytes it leaves undefined are dropped).
std::string DecodeTextString(std::string_view bytes);

// The marked-content sequences open in one content stream, and the
// outermost of them that gives replacement text (a span). A span ends at
// its EMC or at the end of the stream it opened in: an EMC of a form never
// closes what the stream that drew the form opened.
//
// A span's glyphs are made with their own text and marked open. The EMC
// that closes the span gives its first mark the span's text (a text named
// in the resources within what the content run so far pays for) and
// empties the others; a span the stream ends without closing leaves its
// glyphs their own text, as if it were absent.
class markedContent {
 public:
  // BMC and BDC open a sequence. A BDC whose properties (a dictionary, or
  // the name of one in the resources' Properties) hold an ActualText string
  // opens a span, unless one is open already. `marks` are the stream's.
  void begin(const contentstream::ContentStreamOperation& op, const model::PdfPageResources* resources,
             pageInterpretation& page, const std::vector<textMark>& marks);
  // EMC closes the innermost sequence, and the span with the one that
  // opened it. An EMC with nothing open is passed over.
  void end(std::vector<textMark>& marks, pageInterpretation& page);
  // The end of the stream: an open span is dropped.
  void finish(std::vector<textMark>& marks);

  bool inSpan() const { return spanDepth_ != 0; }
  // The stream's marks were cut to `size`. (Marks put in among them, a
  // form's, only move the span's marks further on.)
  void marksTruncated(std::size_t size);

 private:
  std::size_t depth_ = 0;      // sequences open
  std::size_t spanDepth_ = 0;  // the depth the span opened at; 0: none
  // Where the span's marks start in the stream's marks: those made while
  // it is open all lie from here on, marked spanOpen.
  std::size_t spanStart_ = 0;
  // The span's text: the document's decoding of a named property list's
  // string (made once), or ownText_ for properties written in the stream.
  std::string_view spanText_;
  std::string ownText_;
  // The span's text is written in this stream and paid for by its bytes.
  bool spanInStream_ = false;
};

}  // namespace paglex::extractor
