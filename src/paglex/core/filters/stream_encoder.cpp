#include "paglex/core/filters/stream_encoder.h"

namespace paglex::core {

std::string MultiEncoder::GetFilterName() const {
  std::string name;
  for (const auto& e : encoders_) {
    if (!name.empty()) name += ' ';
    name += e->GetFilterName();
  }
  return name;
}

PdfObjectArray* MultiEncoder::GetFilterArray(PdfArena& arena) const {
  PdfObjectArray* arr = arena.MakeArray();
  for (const auto& e : encoders_) arr->Append(arena.MakeName(e->GetFilterName()));
  return arr;
}

common::Result<ByteBuffer> MultiEncoder::run(common::Bytes input, std::uint64_t maxOut, bool withPredictors) {
  if (encoders_.empty()) return ByteBuffer(common::AsStringView(input));
  ByteBuffer data;
  common::Bytes in = input;
  std::uint64_t left = maxOut;
  for (const auto& e : encoders_) {
    ByteBuffer out = withPredictors ? TRY(e->DecodeDataWithin(in, left)) : TRY(e->DecodeBytesWithin(in, left));
    left -= out.size();  // each stage stayed within `left`
    data = std::move(out);
    in = common::AsBytes(data);
  }
  return data;
}

common::Result<ByteBuffer> MultiEncoder::DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) {
  return run(encoded, maxOut, false);
}

common::Result<ByteBuffer> MultiEncoder::DecodeDataWithin(common::Bytes stored, std::uint64_t maxOut) {
  return run(stored, maxOut, true);
}

}  // namespace paglex::core
