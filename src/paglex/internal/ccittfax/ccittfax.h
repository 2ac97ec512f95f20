// The CCITT fax codec's option record and decoder entry point. The codec
// itself is not built yet: Decode reports "not supported".
#pragma once

#include <cstdint>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"

namespace paglex::internal::ccittfax {

inline const common::ErrorId errNotSupported{"not supported"};

// One decoded row: one byte per pixel, 0 or 1.
using Row = std::vector<std::uint8_t>;

// The options of one image; the fields follow the CCITTFaxDecode parameters.
struct Encoder {
  std::int32_t K = 0;  // <0 group 4, 0 group 3 1-D, >0 mixed group 3
  bool EndOfLine = false;
  bool EncodedByteAlign = false;
  std::int32_t Columns = 1728;
  std::int32_t Rows = 0;
  bool EndOfBlock = true;
  bool BlackIs1 = false;
  std::int32_t DamagedRowsBeforeError = 0;  // carried, not used

  // Decodes T.4 / T.6 data into rows: white 1 and black 0, or the reverse
  // when BlackIs1. No rows come with an error.
  common::Result<std::vector<Row>> Decode(common::Bytes encoded) const;
};

}  // namespace paglex::internal::ccittfax
