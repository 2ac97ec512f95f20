// Marked-content sequences and their replacement text.
#include "paglex/extractor/marked_content.h"

#include "common/utf.h"
#include "paglex/contentstream/parser.h"
#include "paglex/core/access.h"
#include "paglex/internal/textencoding/simple_encoding.h"
#include "paglex/model/resources.h"

namespace paglex::extractor {

namespace te = internal::textencoding;

std::string DecodeTextString(std::string_view bytes) {
  // The two mark bytes are cut off before decoding, so FE FF 00 41 gives "A" and a bare FE FF
  // gives an empty string.
  if (bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF') return common::Utf16BEToUtf8(bytes.substr(2));
  static const te::SimpleEncoderPtr pdfDoc = te::NewPdfDocEncoder();
  std::string out;
  for (unsigned char b : bytes) {
    te::RuneResult r = pdfDoc->CharcodeToRune(b);
    if (r.found) common::AppendUtf8(out, static_cast<char32_t>(r.rune));
  }
  return out;
}

namespace {

// The ActualText string of a BDC's properties, or nullptr.
core::PdfObjectString* actualTextOf(const contentstream::ContentStreamOperation& op,
                                    const model::PdfPageResources* resources) {
  if (op.Params.size() != 2) return nullptr;
  core::PdfObjectDictionary* props = core::GetDict(op.Params[1]);
  // An inline dictionary wins; a name is looked up in the resources' Properties only when the
  // operand is no dictionary.
  if (props == nullptr && resources != nullptr) {
    if (core::PdfObjectName* name = core::GetName(op.Params[1])) {
      if (core::PdfObjectDictionary* named = core::GetDict(resources->Properties)) {
        props = core::GetDict(named->Get(name->Text()));
      }
    }
  }
  return props != nullptr ? core::GetString(props->Get("ActualText")) : nullptr;
}

}  // namespace

void markedContent::begin(const contentstream::ContentStreamOperation& op, const model::PdfPageResources* resources) {
  ++depth_;
  // The depth is counted before this return, so plain and nested sequences still pair with their
  // own EMC while a span is open.
  if (spanDepth_ != 0 || op.Operand != "BDC") return;
  if (core::PdfObjectString* text = actualTextOf(op, resources)) {
    // The span opens even when the string is empty; its glyphs then all get empty text.
    spanDepth_ = depth_;
    spanGiven_ = false;
    spanText_ = DecodeTextString(text->Str());
  }
}

void markedContent::end() {
  if (depth_ == 0) return;
  // Compared before the decrement, since the span holds the depth after its own BDC: a BMC then a
  // BDC with ActualText set it to 2, the first EMC clears it at depth 2, and the second only
  // lowers the depth to 0.
  if (depth_ == spanDepth_) spanDepth_ = 0;
  --depth_;
}

void markedContent::takeSpanText(std::string& out) {
  if (spanGiven_) {
    out.clear();
  } else {
    out = spanText_;
    spanGiven_ = true;
  }
}

}  // namespace paglex::extractor
