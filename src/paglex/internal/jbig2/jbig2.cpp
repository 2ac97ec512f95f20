/*
 * Connects callers to the document parser: one path reads global segments into a map, the other
 * decodes a page to packed bytes. Globals from the first call can be passed to later DecodeBytes
 * calls, which share the same headers rather than copying them. For that reason the budget pointer
 * in each header is cleared once a call is done with it.
 */
#include "paglex/internal/jbig2/jbig2.h"

#include <algorithm>

#include "paglex/internal/bitwise/process_error.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

common::Result<Globals> DecodeGlobals(common::Bytes data) {
  // The reader is given shared ownership of this copy along with the view of it.
  auto copy = std::make_shared<const std::string>(common::AsStringView(data));
  auto reader = std::make_shared<bitwise::Reader>(common::AsBytes(*copy), copy);
  auto doc = Document::DecodeDocument(reader, nullptr);
  if (!doc.ok()) return WrapProcessError(doc.error(), "DecodeGlobals");
  const auto& segments = (*doc)->GlobalSegments->Segments;
  if (segments.empty()) return ProcessError("DecodeGlobals", "no global segments found");
  Globals out;
  for (const auto& h : segments) {
    h->budget = nullptr;  // the budget ends with this call
    out[h->SegmentNumber] = h;
  }
  return out;
}

std::shared_ptr<DocumentGlobals> ToDocumentGlobals(const Globals* globals) {
  if (globals == nullptr) return nullptr;
  auto list = std::make_shared<DocumentGlobals>();
  for (const auto& [number, header] : *globals) list->AddSegment(header);  // map order is ascending
  return list;
}

common::Result<std::string> DecodeBytes(common::Bytes encoded, const DecodeParameters& params,
                                        const Globals* globals) {
  auto decoder = TRY(Decoder::Decode(encoded, params, ToDocumentGlobals(globals)));
  // The result is checked by the caller, not here, so the budget pointers below are cleared even
  // when the page fails.
  auto page = decoder->DecodeNextPage();
  // Headers kept by the caller must not point at this call's budget.
  if (globals != nullptr)
    for (const auto& [number, header] : *globals) header->budget = nullptr;
  return page;
}

common::Result<std::unique_ptr<Decoder>> Decoder::Decode(common::Bytes data, const DecodeParameters& params,
                                                         std::shared_ptr<DocumentGlobals> globals) {
  auto reader = std::make_shared<bitwise::Reader>(data);
  auto d = std::make_unique<Decoder>();
  d->document_ = TRY(Document::DecodeDocument(reader, std::move(globals)));
  d->parameters_ = params;
  return d;
}

// The counter starts at 0 and moves before decoding, so the first call gives page 1 and a failed
// page is not tried again.
common::Result<std::string> Decoder::DecodeNextPage() { return decodePage(++pageNumber_); }

common::Result<std::string> Decoder::decodePage(std::int64_t n) {
  constexpr std::string_view kProcess = "decodePage";
  if (n < 0) return ProcessError(kProcess, "invalid page number: '" + std::to_string(n) + "'");
  if (n > static_cast<std::int64_t>(document_->NumberOfPages))
    return ProcessError(kProcess, "page: '" + std::to_string(n) + "' not found in the decoder");
  auto page = document_->GetPage(n);
  if (!page.ok()) return WrapProcessError(page.error(), kProcess);
  auto bm = (*page)->GetBitmap();
  if (!bm.ok()) return WrapProcessError(bm.error(), kProcess);
  if (!*bm) return ProcessError(kProcess, "page has no bitmap");
  Bitmap& bitmap = **bm;
  // Decoded pixels are 1 for black; PDF's one-bit images 0.
  bitmap.InverseData();
  if (parameters_.UnpaddedData) return bitmap.GetUnpaddedData();
  // Moving avoids copying the pixels but takes them from the page's bitmap, which must not be read
  // for pixels afterwards.
  return std::move(bitmap.Data);
}

}  // namespace paglex::internal::jbig2
