// Splits the input at its first byte's share into a globals stream and a
// page stream, and decodes the page with those globals (when they parse)
// and without; then the whole input as one page stream.
#include <cstddef>
#include <cstdint>

#include "paglex/internal/jbig2/jbig2.h"

using namespace paglex::internal::jbig2;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  common::Bytes all(data, size);
  (void)DecodeBytes(all, DecodeParameters{}, nullptr);
  if (size < 2) return 0;
  const std::size_t cut = 1 + (static_cast<std::size_t>(data[0]) * (size - 1)) / 256;
  auto globals = DecodeGlobals(all.subspan(1, cut - 1));
  common::Bytes page = all.subspan(cut);
  if (globals.ok()) {
    (void)DecodeBytes(page, DecodeParameters{false, 0}, &*globals);
    (void)DecodeBytes(page, DecodeParameters{true, 0}, &*globals);  // the globals reused
  }
  return 0;
}
