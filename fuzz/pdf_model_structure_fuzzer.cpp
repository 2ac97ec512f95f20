// Opens the input with the document reader (pages, outlines, the form with
// its fields, widgets and signatures, the security store) and walks what it
// built.
#include <cstddef>
#include <cstdint>

#include "paglex/core/byte_source.h"
#include "paglex/model/form.h"
#include "paglex/model/outline.h"
#include "paglex/model/reader.h"

using namespace paglex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  core::MemorySource source(::common::Bytes(data, size));
  auto reader = model::PdfReader::NewPdfReader(&source);
  if (!reader.ok()) return 0;
  std::size_t count = 0;
  for (const model::PdfOutlineTreeNode* node = (*reader)->OutlineTree(); node != nullptr && count < 1000000; ++count) {
    const model::PdfOutlineItem* item = node->AsItem();
    node = node->First != nullptr ? node->First : (item != nullptr ? item->Next : nullptr);
  }
  if (model::PdfAcroForm* form = (*reader)->AcroForm()) count += form->Fields.size();
  volatile std::size_t sink = count;
  (void)sink;
  return 0;
}
