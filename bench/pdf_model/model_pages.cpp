// pdf_model_pages FILE: opens the file with the document reader (empty
// password) and joins the content of every page; prints the page count and
// the total content size.
#include <cstdio>

#include "paglex/core/byte_source.h"
#include "paglex/model/reader.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pdf_model_pages FILE\n");
    return 2;
  }
  auto file = paglex::core::FileSource::Open(argv[1]);
  if (!file.ok()) {
    std::fprintf(stderr, "pdf_model_pages: %s\n", file.error().Text().c_str());
    return 1;
  }
  auto opened = paglex::model::PdfReader::NewPdfReader(file->get());
  if (!opened.ok()) {
    std::fprintf(stderr, "pdf_model_pages: %s\n", opened.error().Text().c_str());
    return 1;
  }
  auto& reader = **opened;
  if (auto encrypted = reader.IsEncrypted(); encrypted.ok() && *encrypted) (void)reader.Decrypt("");
  const std::int64_t pages = reader.GetNumPages().value_or(0);
  std::size_t total = 0;
  for (std::int64_t n = 1; n <= pages; ++n) {
    auto page = reader.GetPage(n);
    if (!page.ok()) continue;
    if (auto text = (*page)->GetAllContentStreams(); text.ok()) total += text->size();
  }
  std::printf("%lld pages, %zu content bytes\n", static_cast<long long>(pages), total);
  return 0;
}
