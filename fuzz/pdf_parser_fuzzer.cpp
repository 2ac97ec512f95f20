// Opens the input as a PDF file and walks every object its table lists:
// lookup, stream decoding, text forms, and a deep resolution of references.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "paglex/core/access.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/parser.h"

using namespace paglex::core;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  MemorySource source(::common::Bytes(data, size));
  auto parser = PdfParser::NewParser(&source);
  if (!parser.ok()) return 0;
  PdfParser& p = **parser;
  (void)p.GetTrailer()->WriteString();
  // Encrypted inputs are opened with the empty password, as the reader does.
  auto encrypted = p.IsEncrypted();
  if (!encrypted.ok()) return 0;
  if (*encrypted) {
    auto authenticated = p.Decrypt("");
    if (!authenticated.ok() || !*authenticated) return 0;
  }
  std::vector<std::int32_t> numbers;
  for (const auto& [n, entry] : p.GetXrefTable().ObjectMap) numbers.push_back(n);
  std::sort(numbers.begin(), numbers.end());
  if (numbers.size() > 2000) numbers.resize(2000);
  PdfVisitedSet visited;
  for (std::int32_t n : numbers) {
    auto obj = p.LookupByNumber(n);
    if (!obj.ok()) continue;
    (void)(*obj)->WriteString();
    if (auto* stream = As<PdfObjectStream>(*obj)) (void)DecodeStream(*stream);
    (void)ResolveReferencesDeep(*obj, &visited);
  }
  return 0;
}
