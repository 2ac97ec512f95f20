// Marked content as text needs it: a sequence whose properties carry
// /ActualText replaces the text of the glyphs shown inside it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace paglex::contentstream {
struct ContentStreamOperation;
}
namespace paglex::model {
class PdfPageResources;
}

namespace paglex::extractor {

// The bytes of a PDF text string as UTF-8: UTF-16BE after a byte-order
// mark FE FF, else PDFDocEncoding (bytes it leaves undefined are dropped).
std::string DecodeTextString(std::string_view bytes);

// The marked-content sequences open in one content stream, and the
// outermost of them that gives replacement text.
class markedContent {
 public:
  // BMC and BDC open a sequence. A BDC whose properties (a dictionary, or
  // the name of one in the resources' Properties) hold an ActualText string
  // opens a span, unless one is open already.
  void begin(const contentstream::ContentStreamOperation& op, const model::PdfPageResources* resources);
  // EMC closes the innermost sequence, and the span with the one that
  // opened it. An EMC with nothing open is passed over.
  void end();

  bool inSpan() const { return spanDepth_ != 0; }
  // Inside a span, the text of the next glyph's mark: the span's text for
  // the first, empty for the others.
  void takeSpanText(std::string& out);

 private:
  std::size_t depth_ = 0;      // sequences open
  std::size_t spanDepth_ = 0;  // the depth the span opened at; 0: none
  bool spanGiven_ = false;     // a mark has taken the span's text
  std::string spanText_;
};

}  // namespace paglex::extractor
