// Encoding of rows into T.4 / T.6 data.
#include <algorithm>
#include <cstdlib>

#include "paglex/internal/ccittfax/ccittfax.h"
#include "paglex/internal/ccittfax/codes.h"

namespace paglex::internal::ccittfax {
namespace {

// Appends codes most significant bit first.
class BitWriter {
 public:
  // Codes sit left-aligned in 16 bits, so the next bits to write are the top ones. Each turn fills
  // what is left of the current byte: a 13-bit code starting at bit 5 goes out as 3, 8 and 2 bits.
  void Append(code c) {
    std::uint32_t bits = c.Code;
    int n = c.BitsWritten;
    while (n > 0) {
      std::size_t byte = static_cast<std::size_t>(bit_ >> 3);
      int off = static_cast<int>(bit_ & 7);
      if (byte >= out_.size()) out_.push_back(0);
      int take = std::min(8 - off, n);
      std::uint8_t piece = static_cast<std::uint8_t>((bits >> 8) >> off);
      out_[byte] |= piece & static_cast<std::uint8_t>(byteMasks[8 - take] >> off);
      bits = (bits << take) & 0xFFFF;
      n -= take;
      bit_ += static_cast<std::uint64_t>(take);
    }
  }
  // Skipped bits stay 0 because bytes enter out_ as 0. Position 13 moves to 16, and 16 stays where
  // it is.
  void Align() { bit_ = (bit_ + 7) & ~std::uint64_t{7}; }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
  std::uint64_t bit_ = 0;
};

// A row as the encoder reads it: a pixel is white when it equals `white`.
struct RowView {
  const std::uint8_t* px;
  std::int64_t len;
  std::uint8_t white;
  bool Black(std::int64_t i) const { return px[i] != white; }
  // The first position from `from` whose colour is not `black`, or len.
  std::int64_t FirstNot(std::int64_t from, bool black) const {
    std::int64_t i = std::max<std::int64_t>(from, 0);
    while (i < len && Black(i) == black) ++i;
    return i;
  }
  // The first position after x whose pixel differs from the pixel at x
  // (from 0, compared with white, when x is -1), or len.
  std::int64_t NextChange(std::int64_t x) const {
    return FirstNot(x + 1, x < 0 ? false : Black(x));
  }
};

class RowCoder {
 public:
  RowCoder(BitWriter& w) : w_(w) {}

  // Writes make-up codes and then a terminating code, even for a remainder of 0. A run of 5300
  // gives 2560 twice, then 128 (m = 2) and 52. The loop leaves at most 2623, so m - 28 is at most
  // 12.
  void Run(std::int64_t r, bool black) {
    while (r >= 2624) {
      w_.Append(commonMakeupCodes[12]);
      r -= 2560;
    }
    if (r >= 64) {
      std::int64_t m = r / 64;
      w_.Append(m >= 28 ? commonMakeupCodes[m - 28] : (black ? blackMakeupCodes : whiteMakeupCodes)[m - 1]);
      r -= m * 64;
    }
    w_.Append((black ? blackTermCodes : whiteTermCodes)[r]);
  }

  void Row1D(const RowView& row, code leading) {
    w_.Append(leading);
    bool black = false;
    for (std::int64_t pos = 0; pos < row.len;) {
      // Runs alternate from white, so a row that starts black gets a white run of 0 first: end
      // equals pos and only the colour flips.
      std::int64_t end = row.FirstNot(pos, black);
      Run(end - pos, black);
      pos = end;
      black = !black;
    }
  }

  void Row2D(const RowView& cur, const RowView& ref) {
    std::int64_t a0 = -1;
    while (a0 < cur.len) {
      std::int64_t a1 = cur.NextChange(a0);
      std::int64_t b1;
      if (a0 >= ref.len) {
        b1 = a0;
      } else {
        std::int64_t c1 = ref.NextChange(a0);
        // b1 must be a change to the colour opposite to a0's. If c1 turns to a0's own colour, the
        // change after it is taken. Testing for ref.len first keeps Black(c1) inside the row.
        if (c1 == ref.len || a0 < 0 || ref.Black(c1) != cur.Black(a0)) {
          b1 = c1;
        } else {
          b1 = ref.NextChange(c1);
        }
      }
      std::int64_t b2 = b1 >= ref.len ? b1 : ref.NextChange(b1);
      // Past the reference row's end b2 is a0 itself: a pass would not move.
      if (b2 < a1 && b2 > a0) {
        w_.Append(pCode);
        // The pixel at b2 still has a0's colour, as b2 lies before a1, so the run simply goes on
        // from there.
        a0 = b2;
      } else if (std::abs(b1 - a1) > 3) {
        std::int64_t a2 = a1 >= cur.len ? a1 : cur.NextChange(a1);
        bool firstBlack = a0 >= 0 && cur.Black(a0);
        w_.Append(hCode);
        // From the start of the row the run is a1 pixels long, not a1 + 1, because position -1 is
        // no real pixel.
        Run(a0 < 0 ? a1 : a1 - a0, firstBlack);
        Run(a2 - a1, !firstBlack);
        a0 = a2;
      } else {
        static constexpr code kVertical[] = {vl3Code, vl2Code, vl1Code, v0Code, vr1Code, vr2Code, vr3Code};
        // The distance is within -3 to 3 here, so the index is 0 to 6: a1 = 10 with b1 = 12 gives
        // 1, vl2Code.
        w_.Append(kVertical[a1 - b1 + 3]);
        a0 = a1;
      }
    }
  }

 private:
  BitWriter& w_;
};

}  // namespace

std::vector<std::uint8_t> Encoder::Encode(const std::vector<Row>& rows) const {
  const std::uint8_t white = BlackIs1 ? 0 : 1;
  std::size_t count = rows.size();
  // Rows caps the output only when no end-of-block codes are written.
  if (Rows > 0 && !EndOfBlock) count = std::min(count, static_cast<std::size_t>(Rows));
  auto view = [&](const Row& r) { return RowView{r.data(), static_cast<std::int64_t>(r.size()), white}; };

  BitWriter w;
  RowCoder coder(w);
  auto startRow = [&] {
    if (EncodedByteAlign) w.Align();
  };
  if (K == 0) {
    for (std::size_t i = 0; i < count; ++i) {
      startRow();
      coder.Row1D(view(rows[i]), eolCode);
    }
    if (EndOfBlock) {
      startRow();
      for (int i = 0; i < 6; ++i) w.Append(eolCode);
    }
  } else if (K > 0) {
    for (std::size_t i = 0; i < count; ++i) {
      startRow();
      // With K = 4, rows 0, 4 and 8 are coded alone and the others against the row above. Row 0 is
      // never 2-D, so rows[i - 1] exists.
      if (i % static_cast<std::size_t>(K) == 0) {
        coder.Row1D(view(rows[i]), eol1Code);
      } else {
        w.Append(eol0Code);
        coder.Row2D(view(rows[i]), view(rows[i - 1]));
      }
    }
    if (EndOfBlock) {
      startRow();
      for (int i = 0; i < 6; ++i) w.Append(eol1Code);
    }
  } else {
    // The first row has no row above it and is coded against an all-white one of its own length.
    Row imaginary(count > 0 ? rows[0].size() : 0, white);
    for (std::size_t i = 0; i < count; ++i) {
      startRow();
      coder.Row2D(view(rows[i]), view(i == 0 ? imaginary : rows[i - 1]));
    }
    if (EndOfBlock) {
      startRow();
      w.Append(eolCode);
      w.Append(eolCode);
    }
  }
  return w.Take();
}

}  // namespace paglex::internal::ccittfax
