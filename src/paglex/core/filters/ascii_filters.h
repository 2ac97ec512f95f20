// The ASCIIHex, ASCII85 and RunLength filters; they take no parameters.
#pragma once

#include "paglex/core/filters/ascii_codecs.h"
#include "paglex/core/filters/stream_encoder.h"

namespace paglex::core {

// Adapts the hex functions to the StreamEncoder interface. The object holds no state of its own,
// and its filter name is that of the decoding direction, although the class also encodes.
class ASCIIHexEncoder final : public StreamEncoder {
 public:
  std::string GetFilterName() const override { return "ASCIIHexDecode"; }
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) override {
    // The cap is passed on unchanged; AsciiHexDecode enforces it byte by byte.
    return AsciiHexDecode(encoded, maxOut);
  }
  common::Result<ByteBuffer> EncodeBytes(common::Bytes data) override { return AsciiHexEncode(data); }
};

// Works like the hex adapter, with errAscii85InvalidCode for malformed input.
class ASCII85Encoder final : public StreamEncoder {
 public:
  std::string GetFilterName() const override { return "ASCII85Decode"; }
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) override {
    return Ascii85Decode(encoded, maxOut);
  }
  common::Result<ByteBuffer> EncodeBytes(common::Bytes data) override { return Ascii85Encode(data); }
};

// Decoding needs the end marker 128, so data cut off before it gives errEOF instead of the bytes
// decoded so far.
class RunLengthEncoder final : public StreamEncoder {
 public:
  std::string GetFilterName() const override { return "RunLengthDecode"; }
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) override {
    return RunLengthDecode(encoded, maxOut);
  }
  // RunLengthEncode has no error result, so the returned value is simply wrapped as a success.
  common::Result<ByteBuffer> EncodeBytes(common::Bytes data) override { return RunLengthEncode(data); }
};

}  // namespace paglex::core
