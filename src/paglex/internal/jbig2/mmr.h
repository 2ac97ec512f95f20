// MMR-coded bitmaps (the two-dimensional coding of T.6 as JBIG2 uses it).
// Each row is decoded as the list of positions where its colour changes,
// against the row above, with at most two table lookups on a 24-bit window
// per code; the row is then painted into the bitmap, clipped to its width.
// One decoder can decode several bitmaps one after another (the bit planes
// of a halftone region): each starts at the byte after the previous one.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/result.h"
#include "paglex/internal/bitwise/bitwise.h"
#include "paglex/internal/jbig2/bitmap.h"

namespace paglex::internal::jbig2 {

// A row recording more changes than its width + 5: only broken data does.
inline const common::ErrorId errMmrTooManyChanges{"MMR row has more changes than its width allows"};

class MmrDecoder {
 public:
  // A decoder for bitmaps of width x height over `length` bytes at
  // `offset` of `reader` (copied once; a length past the reader's end is
  // cut there). Past the end of the data zero bits are read.
  static common::Result<std::unique_ptr<MmrDecoder>> New(bitwise::StreamReader& reader, std::int64_t width,
                                                         std::int64_t height, std::int64_t offset,
                                                         std::int64_t length);

  // Decodes the next bitmap into `bitmap` (width x height, clear on
  // entry). A row that cannot be decoded ends the bitmap: it and the rows
  // after it stay white. Afterwards the decoder stands at the byte after
  // the bitmap's data and any end-of-line codes that follow it.
  common::Status UncompressMMR(Bitmap& bitmap);

  // Bit position of the next code, from the first bit of the data.
  std::uint64_t Offset() const { return offset_; }

 private:
  MmrDecoder() = default;
  // The 24 bits from offset_ on, in bits 23 to 0 (zeros past the data).
  std::uint32_t window() const;
  // Decodes one row against `ref` (refCount positions) into `cur`; returns
  // the number of positions, or -1 when the row cannot be decoded.
  common::Result<int> uncompress2d(std::int32_t* ref, int refCount, std::int32_t* cur);
  common::Result<int> uncompress1d(std::int32_t* list);
  void fillRow(std::uint8_t* row, const std::int32_t* list, int count) const;
  void detectAndSkipEOL();

  std::int64_t width_ = 0;
  std::int64_t height_ = 0;
  std::vector<std::uint8_t> data_;  // the coded bytes and 4 zero bytes
  std::uint64_t size_ = 0;          // coded bytes
  std::uint64_t offset_ = 0;
  // Changes a row may record (width + 5, or fewer when the data is too
  // short to code more), and the two position lists.
  std::int64_t maxChanges_ = 0;
  std::vector<std::int32_t> reference_;
  std::vector<std::int32_t> current_;
};

// Decodes `length` bytes at `offset` of `reader` into `bitmap` (clear on
// entry) as one MMR bitmap of the bitmap's size.
common::Status DecodeMMR(bitwise::StreamReader& reader, std::int64_t offset, std::int64_t length, Bitmap& bitmap);

}  // namespace paglex::internal::jbig2
