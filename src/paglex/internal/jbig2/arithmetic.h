// The MQ arithmetic decoder of JBIG2 with the integer (IAx) and symbol ID
// (IAID) procedures built on it. The coded bytes are copied once out of
// the reader and read through a pointer; running past the data without a
// final marker, or far past that marker, raises a flag that callers check
// once per row.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "paglex/internal/bitwise/bitwise.h"

namespace paglex::internal::jbig2 {

// The out-of-band integer; recognised by identity.
inline const common::ErrorId ErrOutOfBand{"out of band"};

// The adaptive states of one set of contexts.
struct DecoderStats {
  std::int32_t index = 0;
  std::int32_t contextSize = 0;
  std::vector<std::uint8_t> states;
  std::vector<std::uint8_t> mps;

  void SetIndex(std::int32_t i) { index = i; }
  void Reset();
  std::string String() const;
};

std::unique_ptr<DecoderStats> NewStats(std::int32_t contextSize, std::int32_t index);

class ArithmeticDecoder {
 public:
  // A decoder over the rest of `reader` from its current position; the
  // reader is left at its end.
  static common::Result<std::unique_ptr<ArithmeticDecoder>> New(bitwise::StreamReader& reader);
  // A decoder over bytes the caller keeps alive.
  static common::Result<std::unique_ptr<ArithmeticDecoder>> NewOver(const std::uint8_t* data, std::size_t size);

  // One decision in context `cx` of `stats`. Reading past the data sets
  // the end flag; the result is then meaningless.
  int DecodeBit(DecoderStats& stats, std::uint32_t cx) {
    std::uint8_t& state = stats.states[cx];
    std::uint8_t& mps = stats.mps[cx];
    const std::uint32_t qe = kQe[state].qe;
    a_ -= qe;
    int d;
    if ((c_ >> 16) < qe) {
      if (a_ < qe) {
        d = mps;
        state = kQe[state].nmps;
      } else {
        d = 1 - mps;
        if (kQe[state].swtch) mps = static_cast<std::uint8_t>(1 - mps);
        state = kQe[state].nlps;
      }
      a_ = qe;
      renormalize();
    } else {
      c_ -= qe << 16;
      if (a_ & 0x8000) return mps;
      if (a_ < qe) {
        d = 1 - mps;
        if (kQe[state].swtch) mps = static_cast<std::uint8_t>(1 - mps);
        state = kQe[state].nlps;
      } else {
        d = mps;
        state = kQe[state].nmps;
      }
      renormalize();
    }
    return d;
  }
  common::Result<int> DecodeBit(DecoderStats& stats) {
    const int d = DecodeBit(stats, static_cast<std::uint32_t>(stats.index));
    TRY(Status());
    return d;
  }
  // One integer (IAx); `stats` may be null for a fresh 512-context set.
  common::Result<std::int32_t> DecodeInt(DecoderStats* stats);
  // One symbol ID of codeLength bits (IAID).
  common::Result<std::int64_t> DecodeIAID(std::uint64_t codeLength, DecoderStats& stats);

  // The end-of-data error once a byte-in ran past the data.
  common::Status Status() const;
  bool AtEnd() const { return ended_; }

  struct QeRow {
    std::uint16_t qe;
    std::uint8_t nmps, nlps, swtch;
  };
  static const QeRow kQe[47];

 private:
  ArithmeticDecoder() = default;
  void init();
  void byteIn();
  void renormalize() {
    do {
      if (ct_ == 0) byteIn();
      a_ <<= 1;
      c_ <<= 1;
      --ct_;
    } while ((a_ & 0x8000) == 0);
  }
  int decodeIntBit(DecoderStats& stats);

  std::vector<std::uint8_t> owned_;
  const std::uint8_t* p_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::uint32_t c_ = 0;
  std::uint32_t a_ = 0;
  std::int32_t ct_ = 0;
  std::int64_t previous_ = 0;
  std::int32_t pastMarker_ = 0;
  bool ended_ = false;
  static constexpr std::int32_t kMaxByteInsPastMarker = 32;
};

}  // namespace paglex::internal::jbig2
