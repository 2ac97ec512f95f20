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
// mark FE FF, else PDFDocEncoding (bytes it leaves undefined are dropped);
// control characters but tab and line feed dropped.
std::string DecodeTextString(std::string_view bytes);

// The marked-content sequences open in one content stream, and the
// outermost that gives replacement text (a span). A span ends at its EMC or
// at the end of its stream: a form's EMC never closes what the stream that
// drew the form opened. A span's glyphs are made with their own text,
// marked open; the EMC that closes it gives its first mark the span's text
// (one named in the resources within what the content run pays for) and
// empties the others. A span never closed leaves its glyphs their own text.
class markedContent {
 public:
  // BMC and BDC open a sequence; a BDC whose properties (a dictionary, or
  // the name of one in the resources' Properties) hold an ActualText string
  // opens a span unless one is open. `marks` are the stream's.
  void begin(const contentstream::ContentStreamOperation& op, const model::PdfPageResources* resources,
             pageInterpretation& page, const std::vector<textMark>& marks);
  // EMC closes the innermost sequence (and the span it opened); with
  // nothing open it is passed over.
  void end(std::vector<textMark>& marks, pageInterpretation& page);
  void finish(std::vector<textMark>& marks);

  bool inSpan() const { return spanDepth_ != 0; }
  // The stream's marks were cut to `size` (a form's marks put in among them
  // only move the span's further on).
  void marksTruncated(std::size_t size);

 private:
  std::size_t depth_ = 0;      // sequences open
  std::size_t spanDepth_ = 0;  // the depth the span opened at; 0: none
  // The span's marks, marked spanOpen, all lie from here on.
  std::size_t spanStart_ = 0;
  // The document's decoding of a named property list's string, or
  // ownText_ for properties written in the stream.
  std::string_view spanText_;
  std::string ownText_;
  bool spanInStream_ = false;  // its text is written in this stream, paid for by its bytes
};

}  // namespace paglex::extractor
