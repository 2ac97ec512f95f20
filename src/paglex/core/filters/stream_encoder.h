// The stream filter interface (StreamEncoder), the identity filter and the
// chain of filters. Every filter object is called an encoder, whatever the
// direction it is used in: the same object decodes, encodes and describes
// its encoded stream (MakeDecodeParams, MakeStreamDict).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/limits.h"
#include "paglex/core/arena.h"
#include "paglex/core/filters/codec_common.h"
#include "paglex/core/object.h"

namespace paglex::core {

class StreamEncoder {
 public:
  virtual ~StreamEncoder() = default;

  // Decodes with this filter alone (Flate and LZW: no predictor step).
  common::Result<ByteBuffer> DecodeBytes(common::Bytes encoded) {
    return DecodeBytesWithin(encoded, common::limits::kMaxDecodedStream);
  }
  // Decodes the stored bytes of a stream (Flate and LZW add their predictor).
  common::Result<ByteBuffer> DecodeStream(const PdfObjectStream& stream) {
    return DecodeDataWithin(common::AsBytes(stream.Stream()), common::limits::kMaxDecodedStream);
  }
  // Encodes with this filter alone. No data comes with an error.
  virtual common::Result<ByteBuffer> EncodeBytes(common::Bytes data) = 0;
  // The name that stands in a Filter entry for this filter.
  virtual std::string GetFilterName() const = 0;
  // The DecodeParms value describing this encoder's parameters, made in
  // `arena`; nullptr when there is none.
  virtual PdfObject* MakeDecodeParams(PdfArena& /*arena*/) const { return nullptr; }
  // A new stream dictionary: Filter, then DecodeParms when there is one.
  virtual PdfObjectDictionary* MakeStreamDict(PdfArena& arena) const;
  // Takes parameters from a dictionary; only the JBIG2 filter reads any.
  virtual void UpdateParams(PdfObjectDictionary* /*params*/) {}

  // DecodeBytes with at most `maxOut` bytes of output.
  virtual common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) = 0;
  // DecodeStream's work on the given stored bytes, at most `maxOut` bytes.
  virtual common::Result<ByteBuffer> DecodeDataWithin(common::Bytes stored, std::uint64_t maxOut) {
    return DecodeBytesWithin(stored, maxOut);
  }
};

using StreamEncoderPtr = std::unique_ptr<StreamEncoder>;

// The identity filter, for streams that name none.
class RawEncoder final : public StreamEncoder {
 public:
  std::string GetFilterName() const override { return "Raw"; }
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t) override {
    return ByteBuffer(common::AsStringView(encoded));
  }
  common::Result<ByteBuffer> EncodeBytes(common::Bytes data) override { return ByteBuffer(common::AsStringView(data)); }
  PdfObjectDictionary* MakeStreamDict(PdfArena& arena) const override { return arena.MakeDict(); }
};
inline StreamEncoderPtr NewRawEncoder() { return std::make_unique<RawEncoder>(); }

// A chain of filters. Member 0 is the first filter of the Filter array: the
// one undone first. All members' output counts against one cap.
class MultiEncoder final : public StreamEncoder {
 public:
  void AddEncoder(StreamEncoderPtr encoder) { encoders_.push_back(std::move(encoder)); }
  const std::vector<StreamEncoderPtr>& Encoders() const { return encoders_; }

  // The members' names joined by one space.
  std::string GetFilterName() const override;
  // A new array of the members' names, in member order.
  PdfObjectArray* GetFilterArray(PdfArena& arena) const;

  // Each member's DecodeBytes on the previous member's output.
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) override;
  // As DecodeBytes, but each member applies its own predictor step.
  common::Result<ByteBuffer> DecodeDataWithin(common::Bytes stored, std::uint64_t maxOut) override;

  // The members' EncodeBytes from the last member to the first.
  common::Result<ByteBuffer> EncodeBytes(common::Bytes data) override;
  // None without members; one member's own; else an array of each member's
  // (null for a member without one), or none when no member has one.
  PdfObject* MakeDecodeParams(PdfArena& arena) const override;
  // Filter as an array; the members' other entries in order (a later value
  // replaces an earlier one in its first place); then DecodeParms.
  PdfObjectDictionary* MakeStreamDict(PdfArena& arena) const override;

 private:
  common::Result<ByteBuffer> run(common::Bytes input, std::uint64_t maxOut, bool withPredictors);

  std::vector<StreamEncoderPtr> encoders_;
};
inline std::unique_ptr<MultiEncoder> NewMultiEncoder() { return std::make_unique<MultiEncoder>(); }

// A new stream object (zero reference part) in `arena`: the encoder's
// stream dictionary, the data encoded, and Length set to the encoded length.
// A null encoder stands for a RawEncoder. The encoder's error is returned.
common::Result<PdfObjectStream*> MakeStream(PdfArena& arena, common::Bytes data, StreamEncoder* encoder);

}  // namespace paglex::core
