// Opens the input with the document reader and walks every page: media box,
// joined content, font and XObject lookups, form XObjects.
#include <cstddef>
#include <cstdint>

#include "paglex/core/byte_source.h"
#include "paglex/core/object.h"
#include "paglex/model/reader.h"

using namespace paglex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  core::MemorySource source(::common::Bytes(data, size));
  auto opened = model::PdfReader::NewPdfReader(&source);
  if (!opened.ok()) return 0;
  // The reference points into what `opened` holds, so `opened` must stay in scope for the whole
  // walk.
  model::PdfReader& reader = **opened;
  auto encrypted = reader.IsEncrypted();
  if (!encrypted.ok()) return 0;
  if (*encrypted) {
    // An error and a plain false both end the run, so pages are walked only when the empty
    // password unlocks the document.
    auto ok = reader.Decrypt("");
    if (!ok.ok() || !*ok) return 0;
  }
  // A failed count becomes 0, so the loop below does not run.
  const std::int64_t pages = reader.GetNumPages().value_or(0);
  for (std::int64_t n = 1; n <= pages && n <= 1000; ++n) {
    auto page = reader.GetPage(n);
    // A page that fails to load is skipped, so the later ones are still reached.
    if (!page.ok()) continue;
    (void)(*page)->GetMediaBox();
    (void)(*page)->GetAllContentStreams();
    const model::PdfPageResources& res = *(*page)->Resources;
    (void)res.GetFontByName("F1");
    if (auto* xobjects = core::GetDict(res.XObject)) {
      for (const auto& entry : xobjects->Entries()) {
        if (auto form = res.GetXObjectFormByName(entry.key); form.ok() && *form != nullptr) {
          (void)(*form)->GetContentStream();
        }
      }
    }
  }
  return 0;
}
