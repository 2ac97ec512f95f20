#include "paglex/internal/jbig2/arithmetic.h"

#include <algorithm>

namespace paglex::internal::jbig2 {

void DecoderStats::Reset() { std::fill(states.begin(), states.end(), 0); }

std::string DecoderStats::String() const {
  std::string s = "DecoderStats: " + std::to_string(contextSize) + " contexts\n";
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i] != 0)
      s += "  " + std::to_string(i) + ": state " + std::to_string(states[i] >> 1) + " mps " +
           std::to_string(states[i] & 1) + "\n";
  return s;
}

std::unique_ptr<DecoderStats> NewStats(std::int32_t contextSize, std::int32_t index) {
  auto s = std::make_unique<DecoderStats>();
  s->contextSize = std::max(contextSize, 0);
  s->index = index;
  s->states.assign(static_cast<std::size_t>(s->contextSize), 0);
  return s;
}

common::Result<std::unique_ptr<ArithmeticDecoder>> ArithmeticDecoder::New(bitwise::StreamReader& reader) {
  const std::int64_t pos = reader.StreamPosition();
  const std::uint64_t length = reader.Length();
  const std::uint64_t left = pos >= 0 && static_cast<std::uint64_t>(pos) < length
                                 ? length - static_cast<std::uint64_t>(pos) : 0;
  if (left == 0) return common::Error("EOF", bitwise::errEOF);
  std::unique_ptr<ArithmeticDecoder> d(new ArithmeticDecoder());
  // A segment's declared length may reach far past the bytes it has.
  d->owned_ = TRY(bitwise::ReadAvailable(reader, left));
  if (d->owned_.empty()) return common::Error("EOF", bitwise::errEOF);
  d->p_ = d->owned_.data();
  d->end_ = d->p_ + d->owned_.size();
  d->init();
  TRY(d->Status());
  return d;
}

common::Result<std::unique_ptr<ArithmeticDecoder>> ArithmeticDecoder::NewOver(const std::uint8_t* data,
                                                                             std::size_t size) {
  if (size == 0) return common::Error("EOF", bitwise::errEOF);
  std::unique_ptr<ArithmeticDecoder> d(new ArithmeticDecoder());
  d->p_ = data;
  d->end_ = data + size;
  d->init();
  TRY(d->Status());
  return d;
}

common::Status ArithmeticDecoder::Status() const {
  if (ended_) return common::Error("EOF", bitwise::errEOF);
  return common::Ok();
}

void ArithmeticDecoder::init() {
  c_ = static_cast<std::uint32_t>(*p_) << 16;
  byteIn();
  c_ <<= 7;
  ct_ -= 7;
  a_ = 0x8000;
}

// p_ points at the current byte B. A marker (0xFF then a byte above 0x8F)
// stops the pointer there and feeds 1 bits from then on, and so does the
// end of the data: past its last byte the data reads as 0xFF bytes, so a
// stream whose final marker was left out decodes as if it were there.
void ArithmeticDecoder::byteIn() {
  if (p_ + 1 < end_) {
    const std::uint8_t b1 = p_[1];
    if (*p_ != 0xFF) {
      ++p_;
      c_ += static_cast<std::uint32_t>(b1) << 8;
      ct_ = 8;
      return;
    }
    if (b1 <= 0x8F) {
      ++p_;
      c_ += static_cast<std::uint32_t>(b1) << 9;
      ct_ = 7;
      return;
    }
  }
  // An encoder's flush leaves a few bytes' worth of decisions after its
  // marker; far more means the data has run out.
  if (++pastMarker_ > kMaxByteInsPastMarker) ended_ = true;
  c_ += 0xFF00;
  ct_ = 8;
}

int ArithmeticDecoder::decodeIntBit(DecoderStats& stats) {
  const int d = DecodeBit(stats, static_cast<std::uint32_t>(previous_) & 511);
  if (previous_ < 256)
    previous_ = (previous_ << 1) | d;
  else
    previous_ = (((previous_ << 1) | d) & 511) | 256;
  return d;
}

common::Result<std::int32_t> ArithmeticDecoder::DecodeInt(DecoderStats* stats) {
  std::unique_ptr<DecoderStats> fresh;
  if (stats == nullptr) {
    fresh = NewStats(512, 1);
    stats = fresh.get();
  }
  if (stats->contextSize < 512) return common::Error("IAx statistics need 512 contexts");
  previous_ = 1;
  const int s = decodeIntBit(*stats);
  int bits = 32;
  std::uint32_t offset = 4436;
  static constexpr struct {
    int bits;
    std::uint32_t offset;
  } kPrefix[] = {{2, 0}, {4, 4}, {6, 20}, {8, 84}, {12, 340}};
  for (const auto& p : kPrefix) {
    if (decodeIntBit(*stats) == 0) {
      bits = p.bits;
      offset = p.offset;
      break;
    }
  }
  std::uint32_t v = 0;
  for (int i = 0; i < bits; ++i) v = (v << 1) | static_cast<std::uint32_t>(decodeIntBit(*stats));
  TRY(Status());
  const auto value = static_cast<std::int32_t>(v + offset);
  if (s == 0) return value;
  if (value > 0) return -value;
  return common::Error("out of band", ErrOutOfBand);
}

common::Result<std::int64_t> ArithmeticDecoder::DecodeIAID(std::uint64_t codeLength, DecoderStats& stats) {
  if (codeLength > 31 || (std::uint64_t{1} << codeLength) > static_cast<std::uint64_t>(stats.contextSize))
    return common::Error("IAID statistics too small for the code length");
  std::int64_t prev = 1;
  for (std::uint64_t i = 0; i < codeLength; ++i)
    prev = (prev << 1) | DecodeBit(stats, static_cast<std::uint32_t>(prev));
  TRY(Status());
  return prev - (std::int64_t{1} << codeLength);
}

}  // namespace paglex::internal::jbig2
