// The fax decoder on any data and options: the packed path gives exactly
// PackFaxRows of Decode's rows (or fails when Decode fails), and the rows encode
// and decode back when they are all Columns long.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/size_errors.h"
#include "paglex/core/filters/image_filters.h"
#include "paglex/internal/ccittfax/ccittfax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using paglex::internal::ccittfax::Encoder;
  if (size < 4) return 0;
  // Four bytes of options: K in -1..5, the flags, Columns 1..4096, Rows 0..15.
  Encoder e;
  e.K = static_cast<std::int32_t>(data[0] % 7) - 1;
  e.EndOfLine = data[1] & 1;
  e.EncodedByteAlign = data[1] & 2;
  e.EndOfBlock = data[1] & 4;
  e.BlackIs1 = data[1] & 8;
  e.Rows = data[1] >> 4;
  e.Columns = 1 + ((data[2] << 8 | data[3]) & 4095);
  common::Bytes in(data + 4, size - 4);

  // A small cap keeps bombs quick: they end at the cap, before any rows.
  constexpr std::uint64_t kMaxOut = 64u << 10;
  auto packed = e.DecodePacked(in, kMaxOut);
  if (!packed.ok() && common::Is(packed.error(), common::errDecodedTooLarge)) return 0;
  auto rows = e.Decode(in);
  if (!packed.ok()) {
    if (rows.ok() || rows.error().Text() != packed.error().Text()) std::abort();
    return 0;
  }
  if (!rows.ok()) std::abort();
  auto want = paglex::core::PackFaxRows(*rows, kMaxOut);
  if (!want.ok() || *packed != *want) std::abort();

  for (const auto& row : *rows)
    if (row.size() != static_cast<std::size_t>(e.Columns)) return 0;
  e.EndOfLine = false;  // group 3 fill before the end has no EOL
  auto again = e.Decode(common::Bytes(e.Encode(*rows)));
  if (!again.ok() || *again != *rows) std::abort();
  return 0;
}
