// Row kernels of the PNG predictor: Sub, Average and Paeth undone in place,
// with SSE2 loops for 1 to 8 bytes per pixel and a portable scalar loop.
// Internal to predictor.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace paglex::core::pngrows {

// The PNG Paeth choice: the nearest of left, up and upper-left to
// left + up - upLeft, ties in that order. Written with masks instead of
// branches, which noisy image data would mispredict.
inline std::uint8_t paeth(std::uint8_t left, std::uint8_t up, std::uint8_t upLeft) {
  int a = left, b = up, c = upLeft;
  int p = b - c, q = a - c;
  int pa = std::abs(p), pb = std::abs(q), pc = std::abs(p + q);
  int takeB = -static_cast<int>(pb < pa);
  pa = (pb & takeB) | (pa & ~takeB);
  a = (b & takeB) | (a & ~takeB);
  int takeC = -static_cast<int>(pc < pa);
  return static_cast<std::uint8_t>((c & takeC) | (a & ~takeC));
}

// Each row loop reads the filtered row at `src` and writes the restored one
// at `dst`, which is either `src` or lies below it: every byte is read
// before a store can reach it. `prev` is the restored row above (zeros for
// the first row), `n` the bytes of a row.

// Scalar loops for any distance (bytes per pixel) >= 1.
inline void subRowScalar(const std::uint8_t* src, std::uint8_t* dst, std::size_t n, std::size_t dist) {
  for (std::size_t i = 0; i < dist && i < n; ++i) dst[i] = src[i];
  for (std::size_t i = dist; i < n; ++i) dst[i] = static_cast<std::uint8_t>(src[i] + dst[i - dist]);
}

inline void averageRowScalar(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* __restrict prev,
                             std::size_t n, std::size_t dist) {
  for (std::size_t i = 0; i < dist && i < n; ++i) dst[i] = static_cast<std::uint8_t>(src[i] + prev[i] / 2);
  for (std::size_t i = dist; i < n; ++i)
    dst[i] = static_cast<std::uint8_t>(src[i] + (unsigned{dst[i - dist]} + prev[i]) / 2);
}

inline void paethRowScalar(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* __restrict prev,
                           std::size_t n, std::size_t dist) {
  for (std::size_t i = 0; i < dist && i < n; ++i) dst[i] = static_cast<std::uint8_t>(src[i] + prev[i]);
  for (std::size_t i = dist; i < n; ++i)
    dst[i] = static_cast<std::uint8_t>(src[i] + paeth(dst[i - dist], prev[i], prev[i - dist]));
}

#if defined(__SSE2__)

// One pixel at a time, each byte in a 16-bit lane: lanes 0..B-1 hold the
// pixel, the lanes above hold the bytes after it, computed along but never
// stored.
// Rows are walked with 8-byte loads while 8 bytes remain; the last pixels go
// through a zero-padded copy, so no load or store leaves the row. Stores
// write exactly the pixel: a wider one would overlap the next pixel's load
// and stall it until the store retires.
template <int B>
struct PixelIo {
  static_assert(B >= 1 && B <= 8);
  static __m128i load(const std::uint8_t* p) {
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
  }
  static void store(std::uint8_t* p, __m128i value) {
    __m128i packed = _mm_packus_epi16(value, value);
    if constexpr (B == 8) {
      _mm_storel_epi64(reinterpret_cast<__m128i*>(p), packed);
    } else if constexpr (B <= 4) {
      auto v = static_cast<std::uint32_t>(_mm_cvtsi128_si32(packed));
      std::memcpy(p, &v, B);
    } else {
      std::uint64_t v;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(&v), packed);
      std::memcpy(p, &v, B);
    }
  }
};

// Walks a row pixel by pixel from byte `x` with `step(d, b) -> restored`,
// where d is the filtered pixel and b the one above (zero without `prev`);
// the step keeps its own left state.
template <int B, typename Step>
inline void walkRow(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* __restrict prev, std::size_t n,
                    Step step, std::size_t x = 0) {
  for (; x + 8 <= n; x += B) {
    __m128i d = PixelIo<B>::load(src + x);
    PixelIo<B>::store(dst + x, step(d, prev ? PixelIo<B>::load(prev + x) : _mm_setzero_si128()));
  }
  if (x == n) return;
  std::uint8_t tailRow[16] = {}, tailPrev[16] = {};
  std::size_t left = n - x;  // below 8
  std::memcpy(tailRow, src + x, left);
  if (prev) std::memcpy(tailPrev, prev + x, left);
  for (std::size_t t = 0; t < left; t += B) {
    __m128i d = PixelIo<B>::load(tailRow + t);
    PixelIo<B>::store(tailRow + t, step(d, PixelIo<B>::load(tailPrev + t)));
  }
  std::memcpy(dst + x, tailRow, left);
}

template <int B>
void subRow(const std::uint8_t* src, std::uint8_t* dst, std::size_t n) {
  __m128i a = _mm_setzero_si128();
  walkRow<B>(src, dst, nullptr, n, [&a](__m128i d, __m128i) {
    a = _mm_add_epi8(d, a);
    return a;
  });
}

template <int B>
void averageRow(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* __restrict prev, std::size_t n) {
  __m128i a = _mm_setzero_si128();
  walkRow<B>(src, dst, prev, n, [&a](__m128i d, __m128i b) {
    a = _mm_add_epi8(d, _mm_srli_epi16(_mm_add_epi16(a, b), 1));
    return a;
  });
}

// Paeth as a function of the left value a, for the b (up) and c (upper
// left) of the pixel: with e = b - c, the choice is a when a lies beyond
// two thresholds, otherwise b or c by a third one. The thresholds and both
// candidate sums depend on the row above only, so the chain from one pixel
// to the next is three compares, and/xor and one select.
//   e >= 0: a if a >= b or a <= c - 2e; else b if a >= c - floor(e/2); else c.
//   e <  0: a if a <= b or a >= c - 2e; else b if a <= c + floor(-e/2); else c.
// Each condition is written as a > T (or its negation, s marking e < 0).
struct PaethPlan {
  __m128i tLo, tHi, tB;  // thresholds on a
  __m128i base, flip;    // d + (e < 0 ? b : c), and that xor the other sum
  __m128i d;
};

inline PaethPlan planPaeth(__m128i d, __m128i b, __m128i c) {
  const __m128i zero = _mm_setzero_si128(), minusOne = _mm_set1_epi16(-1);
  __m128i e = _mm_sub_epi16(b, c);
  __m128i s = _mm_cmpgt_epi16(zero, e), ns = _mm_cmpgt_epi16(e, minusOne);
  __m128i half = _mm_srli_epi16(_mm_sub_epi16(_mm_xor_si128(e, s), s), 1);  // floor(|e| / 2)
  PaethPlan plan;
  plan.tHi = _mm_add_epi16(b, ns);                                      // b - 1, or b
  plan.tLo = _mm_sub_epi16(_mm_add_epi16(c, s), _mm_add_epi16(e, e));  // c - 2e, or c - 2e - 1
  plan.tB = _mm_add_epi16(c, _mm_xor_si128(half, ns));                 // c - half - 1, or c + half
  __m128i db = _mm_add_epi8(d, b), dc = _mm_add_epi8(d, c);
  plan.flip = _mm_xor_si128(db, dc);
  plan.base = _mm_xor_si128(_mm_and_si128(s, plan.flip), dc);
  plan.d = d;
  return plan;
}

// The restored pixel, d + Paeth(a, b, c).
inline __m128i pickPaeth(__m128i a, const PaethPlan& plan) {
  // The masks beyond tLo and tHi nest, so "not a" is their difference.
  __m128i notA = _mm_xor_si128(_mm_cmpgt_epi16(a, plan.tLo), _mm_cmpgt_epi16(a, plan.tHi));
  __m128i withBC = _mm_xor_si128(_mm_and_si128(_mm_cmpgt_epi16(a, plan.tB), plan.flip), plan.base);
  return _mm_or_si128(_mm_and_si128(notA, withBC), _mm_andnot_si128(notA, _mm_add_epi8(plan.d, a)));
}

template <int B>
void paethRow(const std::uint8_t* src, std::uint8_t* dst, const std::uint8_t* __restrict prev, std::size_t n) {
  __m128i a = _mm_setzero_si128(), c = _mm_setzero_si128();  // left and upper left, lanes 0..B-1
  std::size_t x = 0;
  if constexpr (2 * B <= 8) {
    // Two pixels a round: one plan serves both (lanes 0..2B-1), which
    // halves the work beside the chain; the second pixel runs B lanes up.
    alignas(16) static const std::int16_t firstLanes[8] = {-1, B > 1 ? -1 : 0, B > 2 ? -1 : 0, B > 3 ? -1 : 0};
    const __m128i first = _mm_load_si128(reinterpret_cast<const __m128i*>(firstLanes));
    __m128i b = _mm_setzero_si128();
    for (; x + 8 <= n; x += 2 * B) {
      __m128i d = PixelIo<B>::load(src + x);
      b = PixelIo<B>::load(prev + x);
      __m128i upLeft = x == 0 ? _mm_slli_si128(b, 2 * B) : PixelIo<B>::load(prev + x - B);
      PaethPlan plan = planPaeth(d, b, upLeft);
      __m128i one = pickPaeth(a, plan);
      __m128i two = pickPaeth(_mm_slli_si128(one, 2 * B), plan);
      PixelIo<2 * B>::store(dst + x, _mm_or_si128(_mm_and_si128(first, one), _mm_andnot_si128(first, two)));
      a = _mm_srli_si128(two, 2 * B);
    }
    c = _mm_srli_si128(b, 2 * B);
  }
  walkRow<B>(
      src, dst, prev, n,
      [&](__m128i d, __m128i b) {
        PaethPlan plan = planPaeth(d, b, c);
        c = b;
        a = pickPaeth(a, plan);
        return a;
      },
      x);
}

#endif  // __SSE2__

}  // namespace paglex::core::pngrows
