// Code lookup at any bit position of fax data: run codes through an 8-bit
// table whose long-code slots point into 5-bit second-level tables, mode
// codes through one 8-bit table, EOLs by a compare. A code that the end of
// the data cuts off is not found.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "common/bytes.h"
#include "paglex/internal/ccittfax/codes.h"

namespace paglex::internal::ccittfax {

// The coded bytes read by bit position; bit 0 is the top bit of byte 0.
class BitData {
 public:
  explicit BitData(common::Bytes data) : data_(data), bits_(static_cast<std::uint64_t>(data.size()) * 8) {}

  std::uint64_t Bits() const { return bits_; }
  // True while the byte holding bit p lies inside the data.
  bool Before(std::uint64_t p) const { return p < bits_; }
  // Bits left from p (0 at or past the end).
  std::uint64_t Available(std::uint64_t p) const { return p < bits_ ? bits_ - p : 0; }
  // True when every bit from p to the end is 0 (also at or past the end).
  bool ZerosToEnd(std::uint64_t p) const {
    if (p >= bits_) return true;
    std::size_t byte = static_cast<std::size_t>(p >> 3);
    if ((data_[byte] & (0xFFu >> (p & 7))) != 0) return false;
    for (std::size_t i = byte + 1; i < data_.size(); ++i)
      if (data_[i] != 0) return false;
    return true;
  }
  // The next 32 bits from p, left-aligned; bits past the end read as 0.
  std::uint32_t Peek32(std::uint64_t p) const {
    std::uint64_t byte = p >> 3;
    std::uint64_t v = 0;
    if (byte + 5 <= data_.size()) {
      for (int i = 0; i < 5; ++i) v = v << 8 | data_[byte + i];
    } else {
      for (int i = 0; i < 5; ++i) v = v << 8 | (byte + i < data_.size() ? data_[byte + i] : 0u);
    }
    // 40 bits loaded; the top (p & 7) of them are behind p.
    return static_cast<std::uint32_t>(v >> (8 - (p & 7)));
  }

 private:
  common::Bytes data_;
  std::uint64_t bits_;
};

// One slot: a code of `len` bits standing for `run` pixels (or a mode), or
// with len 0 and sub > 0 the second-level table sub - 1 for the next 5 bits.
struct LookupEntry {
  std::int16_t run = 0;
  std::uint8_t len = 0;
  std::uint8_t sub = 0;
};

inline constexpr int kMaxSubTables = 24;

struct RunTable {
  std::array<LookupEntry, 256> first{};
  std::array<std::array<LookupEntry, 32>, kMaxSubTables> second{};
  int subTables = 0;
};

namespace detail {

constexpr void addRunCode(RunTable& t, code c, int run) {
  unsigned prefix = c.Code >> 8;
  if (c.BitsWritten <= 8) {
    unsigned span = 1u << (8 - c.BitsWritten);
    for (unsigned i = 0; i < span; ++i) t.first[prefix + i] = {static_cast<std::int16_t>(run), static_cast<std::uint8_t>(c.BitsWritten), 0};
    return;
  }
  LookupEntry& slot = t.first[prefix];
  if (slot.sub == 0) slot.sub = static_cast<std::uint8_t>(++t.subTables);
  auto& second = t.second[slot.sub - 1];
  unsigned low = (c.Code >> 3) & 31;
  unsigned span = 1u << (13 - c.BitsWritten);
  for (unsigned i = 0; i < span; ++i)
    second[low + i] = {static_cast<std::int16_t>(run), static_cast<std::uint8_t>(c.BitsWritten), 0};
}

template <std::size_t N>
constexpr RunTable buildRunTable(const std::array<code, 64>& term, const std::array<code, N>& makeup) {
  RunTable t;
  for (int i = 0; i < 64; ++i) addRunCode(t, term[i], i);
  for (std::size_t i = 0; i < N; ++i) addRunCode(t, makeup[i], static_cast<int>(i + 1) * 64);
  for (std::size_t i = 0; i < commonMakeupCodes.size(); ++i)
    addRunCode(t, commonMakeupCodes[i], static_cast<int>(i + 28) * 64);
  return t;
}

}  // namespace detail

inline constexpr RunTable whiteRunTable = detail::buildRunTable(whiteTermCodes, whiteMakeupCodes);
inline constexpr RunTable blackRunTable = detail::buildRunTable(blackTermCodes, blackMakeupCodes);

// The modes of 2-D coding; the run field of a mode slot holds one of these.
enum Mode : std::int16_t { kPass = 1, kHorizontal, kV0, kVR1, kVR2, kVR3, kVL1, kVL2, kVL3 };

inline constexpr std::array<LookupEntry, 256> modeTable = [] {
  std::array<LookupEntry, 256> t{};
  const struct { code c; Mode m; } modes[] = {{pCode, kPass}, {hCode, kHorizontal}, {v0Code, kV0},
                                              {vr1Code, kVR1}, {vr2Code, kVR2},     {vr3Code, kVR3},
                                              {vl1Code, kVL1}, {vl2Code, kVL2},     {vl3Code, kVL3}};
  for (const auto& m : modes) {
    unsigned span = 1u << (8 - m.c.BitsWritten);
    for (unsigned i = 0; i < span; ++i)
      t[(m.c.Code >> 8) + i] = {m.m, static_cast<std::uint8_t>(m.c.BitsWritten), 0};
  }
  return t;
}();

// A found code: its run length (or Mode) and its length; len 0: none.
struct Found {
  int run = 0;
  int len = 0;
};

// The run code of one colour (black when `black`) at p.
inline Found FindRun(const BitData& d, std::uint64_t p, bool black) {
  const RunTable& t = black ? blackRunTable : whiteRunTable;
  std::uint32_t w = d.Peek32(p);
  LookupEntry e = t.first[w >> 24];
  if (e.sub != 0) e = t.second[e.sub - 1][(w >> 19) & 31];
  if (e.len == 0 || e.len > d.Available(p)) return {};
  return {e.run, e.len};
}

// The mode code at p.
inline Found FindMode(const BitData& d, std::uint64_t p) {
  LookupEntry e = modeTable[d.Peek32(p) >> 24];
  if (e.len == 0 || e.len > d.Available(p)) return {};
  return {e.run, e.len};
}

// True when the bits at p are `c` (an EOL, with or without its tag bit).
inline bool TestCode(const BitData& d, std::uint64_t p, code c) {
  if (d.Available(p) < static_cast<std::uint64_t>(c.BitsWritten)) return false;
  std::uint32_t mask = ~0u << (32 - c.BitsWritten);
  return (d.Peek32(p) & mask) == static_cast<std::uint32_t>(c.Code) << 16;
}

}  // namespace paglex::internal::ccittfax
