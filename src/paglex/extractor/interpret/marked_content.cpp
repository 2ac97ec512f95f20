#include "paglex/extractor/interpret/marked_content.h"

#include <algorithm>

#include "common/limits.h"
#include "common/utf.h"
#include "paglex/contentstream/parser.h"
#include "paglex/core/access.h"
#include "paglex/extractor/interpret/glyph_text.h"
#include "paglex/extractor/interpret/page_interpretation.h"
#include "paglex/internal/textencoding/simple_encoding.h"
#include "paglex/model/resources.h"

namespace paglex::extractor {

namespace te = internal::textencoding;

std::string DecodeTextString(std::string_view bytes) {
  std::string out;
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') {
    out = common::Utf16BEToUtf8(bytes.substr(2));
  } else {
    static const te::SimpleEncoderPtr pdfDoc = te::NewPdfDocEncoder();
    for (unsigned char b : bytes) {
      te::RuneResult r = pdfDoc->CharcodeToRune(b);
      if (r.found) common::AppendUtf8(out, static_cast<char32_t>(r.rune));
    }
  }
  dropControlCharacters(out);
  return out;
}

namespace {

// The ActualText string of a BDC's properties, or nullptr; `named` tells
// whether it came from the resources' Properties (a document object).
core::PdfObjectString* actualTextOf(const contentstream::ContentStreamOperation& op,
                                    const model::PdfPageResources* resources, bool& named) {
  named = false;
  if (op.Params.size() != 2) return nullptr;
  core::PdfObjectDictionary* props = core::GetDict(op.Params[1]);
  if (props == nullptr && resources != nullptr) {
    if (core::PdfObjectName* name = core::GetName(op.Params[1])) {
      if (core::PdfObjectDictionary* list = core::GetDict(resources->Properties)) {
        props = core::GetDict(list->Get(name->Text()));
        named = true;
      }
    }
  }
  return props != nullptr ? core::GetString(props->Get("ActualText")) : nullptr;
}

}  // namespace

void markedContent::begin(const contentstream::ContentStreamOperation& op, const model::PdfPageResources* resources,
                          pageInterpretation& page, const std::vector<textMark>& marks) {
  ++depth_;
  if (spanDepth_ != 0 || op.Operand != "BDC") return;
  bool named = false;
  core::PdfObjectString* text = actualTextOf(op, resources, named);
  if (text == nullptr) return;
  spanDepth_ = depth_;
  spanStart_ = marks.size();
  // A string written in the stream is decoded at each use, which its own
  // bytes pay for (its text is at most three bytes for each of them); one
  // named in the resources may be used by any number of spans and is
  // decoded once for the document, each use paid for by the content run.
  if (named) {
    spanText_ = page.cache->actualText(text);
    spanInStream_ = false;
  } else {
    ownText_ = DecodeTextString(text->Str());
    spanText_ = ownText_;
    spanInStream_ = ownText_.size() <= common::limits::kPageSpanTextPerContentByte * text->Str().size();
  }
}

void markedContent::end(std::vector<textMark>& marks, pageInterpretation& page) {
  if (depth_ == 0) return;
  if (depth_ == spanDepth_) {
    spanDepth_ = 0;
    bool first = true;
    for (std::size_t i = std::min(spanStart_, marks.size()); i < marks.size(); ++i) {
      textMark& mark = marks[i];
      if (!mark.spanOpen) continue;
      mark.spanOpen = false;
      mark.inSpan = true;
      if (first) {
        mark.text.assign(page.chargeSpanText(spanText_, spanInStream_));
        mark.spanTextInStream = spanInStream_;
        first = false;
      } else {
        mark.text.clear();
      }
    }
  }
  --depth_;
}

void markedContent::finish(std::vector<textMark>& marks) {
  if (spanDepth_ == 0) return;
  for (std::size_t i = std::min(spanStart_, marks.size()); i < marks.size(); ++i) marks[i].spanOpen = false;
  spanDepth_ = 0;
  depth_ = 0;
}

void markedContent::marksTruncated(std::size_t size) { spanStart_ = std::min(spanStart_, size); }

}  // namespace paglex::extractor
