// The Flate and LZW filters: decompression, then the predictor step when a
// whole stream is decoded; compression with the predictors they encode.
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

  // None below Predictor 2; else Predictor, then BitsPerComponent, Columns
  // and Colors where they differ from 8, 1 and 1.
  PdfObjectDictionary* makePredictorParams(PdfArena& arena) const;
};

inline const common::ErrorId errLzwPredictor{"LZW Predictor = 1 only supported yet"};
inline const common::ErrorId errLzwEarlyChange{"LZW Early Change = 0 only supported yet"};

class FlateEncoder final : public StreamEncoder, public PredictorParams {
 public:
  std::int32_t Rows = 0;  // neither set nor read when decoding

  std::string GetFilterName() const override { return "FlateDecode"; }
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) override;
  // Checks BitsPerComponent (with a predictor), inflates, undoes the predictor.
  common::Result<ByteBuffer> DecodeDataWithin(common::Bytes stored, std::uint64_t maxOut) override;
  // The predictor step on decompressed bytes.
  common::Result<ByteBuffer> postDecodePredict(ByteBuffer data) const;

  // Predictor 1: zlib at the default level; 11: PNG Sub rows of Columns
  // bytes, then zlib; any other fails with "unsupported encoding parameters".
  common::Result<ByteBuffer> EncodeBytes(common::Bytes data) override;
  PdfObject* MakeDecodeParams(PdfArena& arena) const override { return makePredictorParams(arena); }
};

class LZWEncoder final : public StreamEncoder, public PredictorParams {
 public:
  std::int32_t EarlyChange = 1;

  std::string GetFilterName() const override { return "LZWDecode"; }
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) override;
  common::Result<ByteBuffer> DecodeDataWithin(common::Bytes stored, std::uint64_t maxOut) override;

  // Only Predictor 1 with EarlyChange 0 encodes.
  common::Result<ByteBuffer> EncodeBytes(common::Bytes data) override;
  // The predictor entries, then EarlyChange 0 when it is 0: other readers
  // take EarlyChange from DecodeParms only.
  PdfObject* MakeDecodeParams(PdfArena& arena) const override;
  // Filter, DecodeParms when there is one, and EarlyChange always.
  PdfObjectDictionary* MakeStreamDict(PdfArena& arena) const override;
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
