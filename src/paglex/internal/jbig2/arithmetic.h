// The MQ arithmetic decoder of JBIG2 with the integer (IAx) and symbol ID
// (IAID) procedures built on it. The coded bytes are copied once out of
// the reader and read through a pointer; past the data's end they read as
// 0xFF, as after a final marker. Running far past the marker (or the end)
// raises a flag that callers check once per row: the data has run out.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "paglex/internal/bitwise/bitwise.h"

namespace paglex::internal::jbig2 {

// One row of the MQ coder's probability table: Qe, NMPS, NLPS and SWITCH.
struct MqQeRow {
  std::uint16_t qe;
  std::uint8_t nmps, nlps, swtch;
};

inline constexpr MqQeRow kMqQe[47] = {
    {0x5601, 1, 1, 1},   {0x3401, 2, 6, 0},   {0x1801, 3, 9, 0},   {0x0AC1, 4, 12, 0},  {0x0521, 5, 29, 0},
    {0x0221, 38, 33, 0}, {0x5601, 7, 6, 1},   {0x5401, 8, 14, 0},  {0x4801, 9, 14, 0},  {0x3801, 10, 14, 0},
    {0x3001, 11, 17, 0}, {0x2401, 12, 18, 0}, {0x1C01, 13, 20, 0}, {0x1601, 29, 21, 0}, {0x5601, 15, 14, 1},
    {0x5401, 16, 14, 0}, {0x5101, 17, 15, 0}, {0x4801, 18, 16, 0}, {0x3801, 19, 17, 0}, {0x3401, 20, 18, 0},
    {0x3001, 21, 19, 0}, {0x2801, 22, 19, 0}, {0x2401, 23, 20, 0}, {0x2201, 24, 21, 0}, {0x1C01, 25, 22, 0},
    {0x1801, 26, 23, 0}, {0x1601, 27, 24, 0}, {0x1401, 28, 25, 0}, {0x1201, 29, 26, 0}, {0x1101, 30, 27, 0},
    {0x0AC1, 31, 28, 0}, {0x09C1, 32, 29, 0}, {0x08A1, 33, 30, 0}, {0x0521, 34, 31, 0}, {0x0441, 35, 32, 0},
    {0x02A1, 36, 33, 0}, {0x0221, 37, 34, 0}, {0x0141, 38, 35, 0}, {0x0111, 39, 36, 0}, {0x0085, 40, 37, 0},
    {0x0049, 41, 38, 0}, {0x0025, 42, 39, 0}, {0x0015, 43, 40, 0}, {0x0009, 44, 41, 0}, {0x0005, 45, 42, 0},
    {0x0001, 45, 43, 0}, {0x5601, 46, 46, 0},
};

// kMqQe per context byte (state << 1 | MPS): Qe and the context byte after
// an MPS and after an LPS decision, the MPS switch folded in.
struct MqTransition {
  std::uint16_t qe;
  std::uint8_t onMps, onLps;
};

constexpr std::array<MqTransition, 94> mqTransitions() {
  std::array<MqTransition, 94> out{};
  for (int state = 0; state < 47; ++state)
    for (int mps = 0; mps < 2; ++mps) {
      const MqQeRow& row = kMqQe[state];
      const int lpsMps = row.swtch != 0 ? 1 - mps : mps;
      out[static_cast<std::size_t>(state * 2 + mps)] = {row.qe, static_cast<std::uint8_t>(row.nmps * 2 + mps),
                                                       static_cast<std::uint8_t>(row.nlps * 2 + lpsMps)};
    }
  return out;
}

inline constexpr std::array<MqTransition, 94> kMqTransitions = mqTransitions();

// The out-of-band integer; recognised by identity.
inline const common::ErrorId ErrOutOfBand{"out of band"};

// The adaptive states of one set of contexts: per context one byte, the
// probability state index shifted left by one with the MPS in bit 0.
struct DecoderStats {
  std::int32_t index = 0;
  std::int32_t contextSize = 0;
  std::vector<std::uint8_t> states;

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

  // One decision in context `cx` of `stats`. Reading far past the data
  // sets the end flag; the result is then meaningless.
  int DecodeBit(DecoderStats& stats, std::uint32_t cx) {
    std::uint8_t& cs = stats.states[cx];
    const MqTransition& t = kMqTransitions[cs];
    const std::uint32_t qe = t.qe;
    const int mps = cs & 1;
    a_ -= qe;
    int d;
    if ((c_ >> 16) < qe) {
      if (a_ < qe) {
        d = mps;
        cs = t.onMps;
      } else {
        d = mps ^ 1;
        cs = t.onLps;
      }
      a_ = qe;
      renormalize();
    } else {
      c_ -= qe << 16;
      if (a_ & 0x8000) return mps;
      if (a_ < qe) {
        d = mps ^ 1;
        cs = t.onLps;
      } else {
        d = mps;
        cs = t.onMps;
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

  using QeRow = MqQeRow;
  static constexpr const QeRow* kQe = kMqQe;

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
