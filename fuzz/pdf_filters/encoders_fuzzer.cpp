// The lossless encoders against their decoders: the first byte picks the
// encoder (and the Flate predictor's row width); the rest must come back
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "paglex/core/filters/ascii_codecs.h"
#include "paglex/core/filters/flate_codec.h"
#include "paglex/core/filters/lzw_codec.h"
#include "paglex/core/filters/predictor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace paglex::core;
  if (size < 1) return 0;
  const std::uint64_t cap = 16u << 20;
  common::Bytes in(data + 1, size - 1);
  common::Result<ByteBuffer> back = ByteBuffer();
  switch (data[0] % 5) {
    case 0: back = AsciiHexDecode(common::AsBytes(AsciiHexEncode(in)), cap); break;
    case 1: back = Ascii85Decode(common::AsBytes(Ascii85Encode(in)), cap); break;
    case 2:
      if (in.empty()) return 0;  // empty output has no end marker
      back = RunLengthDecode(common::AsBytes(RunLengthEncode(in)), cap);
      break;
    case 3: back = LzwDecode(common::AsBytes(LzwEncode(in)), 0, cap); break;
    default: {
      if (in.empty()) return 0;  // the predictor refuses empty data (a range error)
      std::int32_t columns = 1 + data[0] / 5;
      auto rows = EncodePngSubRows(in, columns);
      if (!rows.ok()) return 0;
      auto packed = DeflateZlib(common::AsBytes(*rows));
      if (!packed.ok()) std::abort();
      auto inflated = InflateZlib(common::AsBytes(*packed), cap);
      if (!inflated.ok()) std::abort();
      back = ApplyPredictor(std::move(*inflated), 11, 1, columns);
      break;
    }
  }
  if (!back.ok() || *back != common::AsStringView(in)) std::abort();
  return 0;
}
