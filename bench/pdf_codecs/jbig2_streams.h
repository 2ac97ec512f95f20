// Embedded JBIG2 streams of one page for bench_jbig2: a bilevel image as
// one MQ-coded generic region (template 0 to 3 with nominal AT pixels,
// TPGDON on or off; T.88 E.2's encoder) or one MMR region from T.6 data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "paglex/internal/jbig2/arithmetic.h"

namespace jbig2bench {

// Rows of 1-byte pixels, 1 black.
struct Image {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;
  // Pixels outside the image read as white, so template pixels above the first row or beyond the
  // sides need no special case in mqPage.
  int at(int x, int y) const {
    return x < 0 || y < 0 || x >= width || y >= height ? 0 : pixels[static_cast<std::size_t>(y) * width + x];
  }
};

// An adaptive binary coder that keeps, per context, a row index into the decoder's own kQe table
// and the more probable symbol. Using that table keeps both sides on the same probabilities. Call
// encode() for each decision in decoding order, then flush() once, since it uses up the registers.
class MqEncoder {
 public:
  // Template 0 has the widest context, 16 pixels, hence 65536 entries.
  MqEncoder() : state_(65536), mps_(65536) {}

  // Splits interval a_ by qe and renormalises when it falls below 0x8000. With a_ = 0x8000 and qe
  // = 0x5601, 0x29FF is left. As that is smaller than qe, the probable symbol takes the qe part
  // (a_ = 0x5601, c_ unchanged), while the other adds qe to c_ and keeps 0x29FF.
  void encode(std::uint32_t cx, int d) {
    using paglex::internal::jbig2::ArithmeticDecoder;
    const auto& row = ArithmeticDecoder::kQe[state_[cx]];
    const std::uint32_t qe = row.qe;
    a_ -= qe;
    if (d == mps_[cx]) {
      if ((a_ & 0x8000) == 0) {
        if (a_ < qe) a_ = qe; else c_ += qe;
        state_[cx] = row.nmps;
        renorm();
      } else {
        c_ += qe;
      }
    } else {
      if (a_ < qe) c_ += qe; else a_ = qe;
      if (row.swtch) mps_[cx] = static_cast<std::uint8_t>(1 - mps_[cx]);
      state_[cx] = row.nlps;
      renorm();
    }
  }

  // The coded bytes with the final 0xFF 0xAC marker.
  std::string flush() {
    // Picks a value inside the final interval that ends in one bits. For c_ = 0x12345 and a_ =
    // 0x8000 the end is 0x1A345; 0x1FFFF is too high, so 0x17FFF is used.
    const std::uint32_t temp = c_ + a_;
    c_ |= 0xFFFF;
    if (c_ >= temp) c_ -= 0x8000;
    c_ <<= ct_;
    byteOut();
    c_ <<= ct_;
    byteOut();
    std::string s(out_.begin() + 1, out_.end());
    // A trailing 0xFF already forms the first half of the marker and is not doubled.
    if (s.empty() || static_cast<std::uint8_t>(s.back()) != 0xFF) s += '\xFF';
    return s + '\xAC';
  }

 private:
  // Shifts at least once, until bit 15 of a_ is set again; ct_ counts the shifts left before a
  // byte is due.
  void renorm() {
    do {
      a_ = (a_ << 1) & 0xFFFF;
      c_ <<= 1;
      if (--ct_ == 0) byteOut();
    } while ((a_ & 0x8000) == 0);
  }
  // After a 0xFF just 7 new bits go out, leaving the top bit of the next byte free for a carry.
  // Otherwise 8 bits go out, and a carry in bit 27 is first added to the byte already stored.
  void byteOut() {
    if (out_.back() == 0xFF) return put(c_ >> 20, 0xFFFFF, 7);
    if (c_ < 0x8000000) return put(c_ >> 19, 0x7FFFF, 8);
    // If the carry makes that byte 0xFF, the carry bit is cleared and the 7-bit form follows. If
    // not, the cast in put() drops it.
    if (++out_.back() == 0xFF) {
      c_ &= 0x7FFFFFF;
      return put(c_ >> 20, 0xFFFFF, 7);
    }
    put(c_ >> 19, 0x7FFFF, 8);
  }
  void put(std::uint32_t b, std::uint32_t mask, int ct) {
    out_.push_back(static_cast<std::uint8_t>(b));
    c_ &= mask;
    ct_ = ct;
  }

  std::uint32_t a_ = 0x8000, c_ = 0;
  int ct_ = 12;
  std::vector<std::uint8_t> out_{0};  // a byte before the start, dropped
  std::vector<std::uint8_t> state_, mps_;
};

inline std::string be32(std::uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

// An 11-byte header precedes the data: number, type, no referred-to segments, page 1 and data
// length.
inline std::string segment(std::uint32_t number, int type, const std::string& data) {
  return be32(number) + static_cast<char>(type) + '\0' + '\1' + be32(static_cast<std::uint32_t>(data.size())) + data;
}

// Page information, one immediate generic region, end of page.
inline std::string pageWith(int width, int height, const std::string& region) {
  // 19 bytes: the size, two unknown resolutions, then zero flags and striping.
  const std::string info = be32(width) + be32(height) + be32(0) + be32(0) + std::string(3, '\0');
  return segment(0, 48, info) + segment(1, 38, region) + segment(2, 49, "");
}

// Places the region at 0,0 with combination operator 0, which is OR.
inline std::string regionInfo(int width, int height) { return be32(width) + be32(height) + be32(0) + be32(0) + '\0'; }

// Flag bit 0 selects MMR, so no AT bytes follow it.
inline std::string mmrPage(int width, int height, const std::string& t6) {
  return pageWith(width, height, regionInfo(width, height) + '\x01' + t6);
}

// The image as a generic region of `gbTemplate`, nominal AT pixels.
inline std::string mqPage(const Image& img, int gbTemplate, bool tpgdon) {
  struct Tap {
    int dx, dy;
  };
  // Each template's pixels, highest context bit first.
  static const std::vector<Tap> taps[4] = {
      {{-2, -2}, {-1, -2}, {0, -2}, {1, -2}, {2, -2}, {-3, -1}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1},
       {3, -1}, {-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}},
      {{-1, -2}, {0, -2}, {1, -2}, {2, -2}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {3, -1}, {-3, 0},
       {-2, 0}, {-1, 0}},
      {{-1, -2}, {0, -2}, {1, -2}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {-2, 0}, {-1, 0}},
      {{-3, -1}, {-2, -1}, {-1, -1}, {0, -1}, {1, -1}, {2, -1}, {-4, 0}, {-3, 0}, {-2, 0}, {-1, 0}}};
  // Signed x,y byte pairs: 03 FF is (3, -1) and FD FF is (-3, -1). They must agree with the
  // matching entries in taps.
  static const char* at[4] = {"\x03\xFF\xFD\xFF\x02\xFE\xFE\xFE", "\x03\xFF", "\x02\xFF", "\x02\xFF"};
  static const std::uint32_t sltp[4] = {0x9B25, 0x0795, 0x00E5, 0x0195};
  MqEncoder mq;
  int ltp = 0;
  const auto& t = taps[gbTemplate];
  for (int y = 0; y < img.height; ++y) {
    if (tpgdon) {
      bool same = true;
      for (int x = 0; x < img.width && same; ++x) same = img.at(x, y) == img.at(x, y - 1);
      // Codes whether the "same as the row above" state changed, not the state itself. Rows that
      // are same, same, different code 1, 0, 1. Row 0 is compared with white.
      mq.encode(sltp[gbTemplate], (same ? 1 : 0) ^ ltp);
      ltp = same ? 1 : 0;
      if (ltp) continue;
    }
    for (int x = 0; x < img.width; ++x) {
      std::uint32_t cx = 0;
      // The left neighbour comes last in each list, so if it alone is black, cx is 1.
      for (const Tap& p : t) cx = (cx << 1) | static_cast<std::uint32_t>(img.at(x + p.dx, y + p.dy));
      mq.encode(cx, img.at(x, y));
    }
  }
  // Bit 3 is TPGDON and bits 1 and 2 the template: template 2 without prediction gives 0x04.
  const char flags = static_cast<char>((tpgdon ? 0x08 : 0) | (gbTemplate << 1));
  const std::string atBytes(at[gbTemplate], gbTemplate == 0 ? 8 : 2);
  return pageWith(img.width, img.height, regionInfo(img.width, img.height) + flags + atBytes + mq.flush());
}

}  // namespace jbig2bench
