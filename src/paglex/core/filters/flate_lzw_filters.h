// The Flate and LZW filters: decompression, then the predictor step when a
// whole stream is decoded.
#pragma once

#include <cstdint>
#include <optional>

#include "paglex/core/filters/decode_params.h"
#include "paglex/core/filters/stream_encoder.h"

namespace paglex::core {

// Predictor parameters shared by Flate and LZW: fields of both encoders.
struct PredictorParams {
  std::int32_t Predictor = 1;
  std::int32_t BitsPerComponent = 8;
  std::int32_t Columns = 1;
  std::int32_t Colors = 1;
};

class FlateEncoder final : public StreamEncoder, public PredictorParams {
 public:
  std::int32_t Rows = 0;  // neither set nor read when decoding

  std::string GetFilterName() const override { return "FlateDecode"; }
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) override;
  // Checks BitsPerComponent (with a predictor), inflates, undoes the predictor.
  common::Result<ByteBuffer> DecodeDataWithin(common::Bytes stored, std::uint64_t maxOut) override;
  // The predictor step on decompressed bytes.
  common::Result<ByteBuffer> postDecodePredict(ByteBuffer data) const;
};

class LZWEncoder final : public StreamEncoder, public PredictorParams {
 public:
  std::int32_t EarlyChange = 1;

  std::string GetFilterName() const override { return "LZWDecode"; }
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) override;
  common::Result<ByteBuffer> DecodeDataWithin(common::Bytes stored, std::uint64_t maxOut) override;
};

inline std::unique_ptr<FlateEncoder> NewFlateEncoder() { return std::make_unique<FlateEncoder>(); }
inline std::unique_ptr<LZWEncoder> NewLZWEncoder() { return std::make_unique<LZWEncoder>(); }

// Builders from a stream; `handed` holds the parameters a chain passes in,
// nullopt makes the builder read the stream's DecodeParms.
common::Result<std::unique_ptr<FlateEncoder>> newFlateDecoderFromStream(const PdfObjectStream& stream,
                                                                       std::optional<HandedParams> handed);
common::Result<std::unique_ptr<LZWEncoder>> newLZWDecoderFromStream(const PdfObjectStream& stream,
                                                                   std::optional<HandedParams> handed);

}  // namespace paglex::core
