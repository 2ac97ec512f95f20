// Bounds-checked access to untrusted bytes. Every read either succeeds or
// returns errOutOfBounds; nothing reads past the end of the view.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "common/result.h"

namespace common {

// `inline` gives all translation units the same object, which `Is` needs because it compares
// addresses.
inline const ErrorId errOutOfBounds{"read past the end of the data"};

using Bytes = std::span<const std::uint8_t>;

// The view shares the string's memory without copying, so it is valid only as long as those
// characters are.
inline Bytes AsBytes(std::string_view s) {
  return Bytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}
inline std::string_view AsStringView(Bytes b) {
  return std::string_view(reinterpret_cast<const char*>(b.data()), b.size());
}

// Little-endian loads from a fixed-size record the caller has already taken
// whole (a header, a directory entry): `off + size <= b.size()` must hold.
inline std::uint16_t LoadU16LE(Bytes b, std::size_t off) {
  // The assert vanishes when NDEBUG is defined, so the caller's own size check is what keeps the
  // read in range.
  assert(off + 2 <= b.size());
  // Bytes 34 12 give 0x34 | 0x1200 = 0x1234.
  return static_cast<std::uint16_t>(b[off] | b[off + 1] << 8);
}
inline std::uint32_t LoadU32LE(Bytes b, std::size_t off) {
  assert(off + 4 <= b.size());
  // Each byte is widened to unsigned before the shift; as a promoted int, a byte of 0x80 or more
  // shifted by 24 would reach the sign bit.
  return static_cast<std::uint32_t>(b[off]) | static_cast<std::uint32_t>(b[off + 1]) << 8 |
         static_cast<std::uint32_t>(b[off + 2]) << 16 | static_cast<std::uint32_t>(b[off + 3]) << 24;
}
inline std::uint64_t LoadU64LE(Bytes b, std::size_t off) {
  return static_cast<std::uint64_t>(LoadU32LE(b, off + 4)) << 32 | LoadU32LE(b, off);
}

// Random access into a byte view by 64-bit offsets.
class ByteView {
 public:
  ByteView() = default;
  explicit ByteView(Bytes data) : data_(data) {}
  explicit ByteView(std::string_view s) : data_(AsBytes(s)) {}

  std::uint64_t size() const { return data_.size(); }
  Bytes bytes() const { return data_; }
  bool Has(std::uint64_t offset, std::uint64_t len) const {
    // Subtracting instead of adding `offset + len` avoids wraparound. With size 10, offset 8 and a
    // huge len, the test is len <= 2 and fails. The first comparison must come first, as it keeps
    // the subtraction from going below zero. An offset equal to the size passes with len 0.
    return offset <= data_.size() && len <= data_.size() - offset;
  }

  Result<Bytes> Slice(std::uint64_t offset, std::uint64_t len) const {
    if (!Has(offset, len)) return errOutOfBounds;
    // The narrowing casts lose nothing, because both values were just shown to be no larger than
    // the view's size.
    return data_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(len));
  }
  Result<std::uint8_t> U8(std::uint64_t off) const { return Le<std::uint8_t>(off); }
  Result<std::uint16_t> U16LE(std::uint64_t off) const { return Le<std::uint16_t>(off); }
  Result<std::uint32_t> U32LE(std::uint64_t off) const { return Le<std::uint32_t>(off); }
  Result<std::uint64_t> U64LE(std::uint64_t off) const { return Le<std::uint64_t>(off); }
  Result<std::int16_t> I16LE(std::uint64_t off) const { return Le<std::int16_t>(off); }
  Result<std::int32_t> I32LE(std::uint64_t off) const { return Le<std::int32_t>(off); }
  Result<std::uint16_t> U16BE(std::uint64_t off) const { return Be<std::uint16_t>(off); }
  Result<std::uint32_t> U32BE(std::uint64_t off) const { return Be<std::uint32_t>(off); }
  // Big-endian unsigned integer of `width` bytes (0 to 8).
  Result<std::uint64_t> UintBE(std::uint64_t off, unsigned width) const {
    // The width limit keeps the result within 64 bits. Width 0 yields 0, though `off` must still
    // lie within the view or at its end.
    if (width > 8 || !Has(off, width)) return errOutOfBounds;
    std::uint64_t v = 0;
    // Bytes 01 02 with width 2 give 1, then 1 << 8 | 2 = 258.
    for (unsigned i = 0; i < width; ++i) v = (v << 8) | data_[off + i];
    return v;
  }

 private:
  // Collects the bytes in the unsigned twin of T, so no shift touches a sign bit, and converts at
  // the end: FF FF read as int16_t becomes 0xFFFF, then -1. Reading byte by byte needs no
  // alignment and does not depend on the host's byte order.
  template <typename T>
  Result<T> Le(std::uint64_t off) const {
    if (!Has(off, sizeof(T))) return errOutOfBounds;
    std::make_unsigned_t<T> v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
      v |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(data_[off + i]) << (8 * i));
    return static_cast<T>(v);
  }
  template <typename T>
  Result<T> Be(std::uint64_t off) const {
    if (!Has(off, sizeof(T))) return errOutOfBounds;
    T v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) v = static_cast<T>((v << 8) | data_[off + i]);
    return v;
  }

  // Borrowed memory: whoever creates the view must keep the bytes alive while it, or a slice of
  // it, is in use.
  Bytes data_;
};

// Sequential reader over a ByteView.
class ByteReader {
 public:
  explicit ByteReader(Bytes data) : view_(data) {}
  explicit ByteReader(std::string_view s) : view_(s) {}

  std::uint64_t pos() const { return pos_; }
  std::uint64_t size() const { return view_.size(); }
  // Cannot wrap, because `Seek`, `Skip`, `Take` and `Advance` keep `pos_` at or below the size.
  std::uint64_t remaining() const { return view_.size() - pos_; }
  bool AtEnd() const { return pos_ >= view_.size(); }

  Status Seek(std::uint64_t pos) {
    // Seeking exactly to the end is allowed and leaves `AtEnd()` true.
    if (pos > view_.size()) return errOutOfBounds;
    pos_ = pos;
    return Ok();
  }
  Status Skip(std::uint64_t n) {
    if (n > remaining()) return errOutOfBounds;
    pos_ += n;
    return Ok();
  }
  Result<Bytes> Take(std::uint64_t n) {
    auto r = view_.Slice(pos_, n);
    if (r.ok()) pos_ += n;
    return r;
  }
  Result<std::uint8_t> U8() { return Advance(view_.U8(pos_), 1); }
  Result<std::uint16_t> U16LE() { return Advance(view_.U16LE(pos_), 2); }
  Result<std::uint32_t> U32LE() { return Advance(view_.U32LE(pos_), 4); }
  Result<std::uint64_t> U64LE() { return Advance(view_.U64LE(pos_), 8); }
  Result<std::int16_t> I16LE() { return Advance(view_.I16LE(pos_), 2); }
  Result<std::int32_t> I32LE() { return Advance(view_.I32LE(pos_), 4); }
  Result<std::uint16_t> U16BE() { return Advance(view_.U16BE(pos_), 2); }
  Result<std::uint32_t> U32BE() { return Advance(view_.U32BE(pos_), 4); }

 private:
  // The argument was already read at the old `pos_`; the position moves only on success, so after
  // a failed read the caller can try a shorter one from the same place.
  template <typename T>
  Result<T> Advance(Result<T> r, std::uint64_t n) {
    if (r.ok()) pos_ += n;
    return r;
  }
  ByteView view_;
  std::uint64_t pos_ = 0;
};

}  // namespace common
