// The CCITT fax codec: group 3 one- and two-dimensional coding (T.4) and
// group 4 coding (T.6), rows of one byte per pixel on the pixel side.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"

namespace paglex::internal::ccittfax {

// Decoding failures (no rows come with any of them).
inline const common::ErrorId errEOFBCorrupted{"EOFB code is corrupted"};
inline const common::ErrorId errRTCCorrupted{"RTC code is corrupted"};
inline const common::ErrorId errInvalidEOL{"invalid EOL"};
inline const common::ErrorId errNoEOLFound{"no EOL found while the EndOfLine parameter is true"};
inline const common::ErrorId errWrongCodeInHorizontalMode{"wrong code in horizontal mode"};
// Columns below 1 or above the image sample cap.
inline const common::ErrorId errInvalidColumns{"invalid Columns"};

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
  // when BlackIs1. Rows are as decoded, neither cut nor padded to Columns.
  // No rows come with an error; more than kMaxImageSamples pixels in all
  // fail with common::errImageTooLarge.
  common::Result<std::vector<Row>> Decode(common::Bytes encoded) const;
  // The same rows packed into bits (a 1 bit is a pixel of value 1), each
  // row starting on a new byte, its last byte filled with 0 bits: byte for
  // byte what packing Decode's rows gives. More than `maxOut` bytes fail
  // with common::errDecodedTooLarge.
  common::Result<std::string> DecodePacked(common::Bytes encoded, std::uint64_t maxOut) const;

  // Codes rows of pixels (a byte equal to the white value is white, any
  // other black; each row with its own length). The last byte is filled
  // with 0 bits.
  std::vector<std::uint8_t> Encode(const std::vector<Row>& rows) const;
};

}  // namespace paglex::internal::ccittfax
