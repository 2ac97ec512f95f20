#include "paglex/internal/jbig2/generic_region.h"

#include <array>
#include <cstring>

#include "common/debug.h"
#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/jbig2/mmr.h"

namespace paglex::internal::jbig2 {

using bitwise::ProcessError;
using bitwise::WrapProcessError;

namespace {

// One pixel of a context: its offset from the pixel being decoded and its
// bit in the context number.
struct Tap {
  int dx, dy, bit;
};

// The nominal pixels of each template, highest bit first.
constexpr Tap kTemplate0[] = {{-2, -2, 15}, {-1, -2, 14}, {0, -2, 13}, {1, -2, 12}, {2, -2, 11}, {-3, -1, 10},
                              {-2, -1, 9},  {-1, -1, 8},  {0, -1, 7},  {1, -1, 6},  {2, -1, 5},  {3, -1, 4},
                              {-4, 0, 3},   {-3, 0, 2},   {-2, 0, 1},  {-1, 0, 0}};
constexpr Tap kTemplate1[] = {{-1, -2, 12}, {0, -2, 11}, {1, -2, 10}, {2, -2, 9}, {-2, -1, 8}, {-1, -1, 7}, {0, -1, 6},
                              {1, -1, 5},   {2, -1, 4},  {3, -1, 3},  {-3, 0, 2}, {-2, 0, 1},  {-1, 0, 0}};
constexpr Tap kTemplate2[] = {{-1, -2, 9}, {0, -2, 8}, {1, -2, 7}, {-2, -1, 6}, {-1, -1, 5},
                              {0, -1, 4},  {1, -1, 3}, {2, -1, 2}, {-2, 0, 1},  {-1, 0, 0}};
constexpr Tap kTemplate3[] = {{-3, -1, 9}, {-2, -1, 8}, {-1, -1, 7}, {0, -1, 6}, {1, -1, 5},
                              {2, -1, 4},  {-4, 0, 3},  {-3, 0, 2},  {-2, 0, 1}, {-1, 0, 0}};

// The context bits of the AT pixels, in the order of the AT bytes.
constexpr int kAtBits0[] = {4, 10, 11, 15};
constexpr int kAtBitsExt[] = {1, 13, 9, 14, 12, 5, 2, 3, 11, 4, 15, 10};
constexpr int kAtBits1[] = {3};
constexpr int kAtBits23[] = {2};
constexpr int kAtBits3[] = {4};

// The pixels of each template as windows: on row y-2 from left2, count2
// pixels; on row y-1 from left1, count1; on row y the count0 pixels left
// of x. The context is the three windows side by side, row y-2 highest.
struct Window {
  int left2, count2, left1, count1, count0;
};
constexpr Window kWindows[] = {{-2, 5, -3, 7, 4}, {-1, 4, -2, 6, 3}, {-1, 3, -2, 5, 2}, {0, 0, -3, 6, 4}};

constexpr std::uint32_t kSltpContext[] = {0x9B25, 0x0795, 0x00E5, 0x0195};

struct TemplateShape {
  const Tap* taps;
  int count;
  const int* atBits;
  int atCount;
};

TemplateShape shapeOf(int gbTemplate, bool extended) {
  switch (gbTemplate) {
    case 0: return extended ? TemplateShape{kTemplate0, 16, kAtBitsExt, 12} : TemplateShape{kTemplate0, 16, kAtBits0, 4};
    case 1: return {kTemplate1, 13, kAtBits1, 1};
    case 2: return {kTemplate2, 10, kAtBits23, 1};
    default: return {kTemplate3, 10, kAtBits3, 1};
  }
}

// Row decoding a byte at a time for the nominal templates: the running
// context is shifted on after each pixel and fed from 8-pixel windows over
// the two rows above (the row y-2 window pre-shifted), as T.88 6.2.5.7 lays
// the templates out.
struct FastTemplate {
  std::uint32_t mask;  // context bits kept when shifting on
  std::uint32_t bit1;  // where the newest pixel of row y-1 enters
  std::uint32_t bit2;  // where the newest pixel of row y-2 enters (0: none)
  int base;            // window shift for the first pixel of a byte
  int preShift2;       // row y-2 window pre-shift
};
constexpr FastTemplate kFast[] = {
    {0x7BF7, 0x10, 0x800, 7, 6}, {0xEFB, 0x8, 0x200, 8, 5}, {0x1BD, 0x4, 0x80, 10, 4}, {0x1F7, 0x10, 0, 8, 0}};

// The context of a row's first pixel from the windows' first bytes.
template <int T>
std::uint32_t firstContext(std::uint32_t l1, std::uint32_t l2) {
  if constexpr (T == 0) return (l1 & 0x7F0) | (l2 & 0xF800);
  if constexpr (T == 1) return ((l1 >> 1) & 0x1F8) | ((l2 >> 1) & 0x1E00);
  if constexpr (T == 2) return ((l1 >> 3) & 0x7C) | ((l2 >> 3) & 0x380);
  return (l1 >> 1) & 0x3F0;
}

// Decodes one row of `width` pixels (row bytes clear on entry; up1, up2
// the rows above or null).
template <int T>
void decodeRowFast(ArithmeticDecoder& dec, DecoderStats& stats, std::uint8_t* row, const std::uint8_t* up1,
                   const std::uint8_t* up2, std::int64_t width) {
  constexpr FastTemplate f = kFast[T];
  const std::int64_t bytes = (width + 7) >> 3;
  std::uint32_t l1 = up1 != nullptr ? up1[0] : 0;
  std::uint32_t l2 = f.bit2 != 0 && up2 != nullptr ? static_cast<std::uint32_t>(up2[0]) << f.preShift2 : 0;
  std::uint32_t cx = firstContext<T>(l1, l2);
  for (std::int64_t b = 0; b < bytes; ++b) {
    const std::int64_t x = b << 3;
    const bool more = x + 8 < width;
    if (up1 != nullptr) l1 = (l1 << 8) | (more ? up1[b + 1] : 0u);
    if (f.bit2 != 0 && up2 != nullptr) l2 = (l2 << 8) | (more ? static_cast<std::uint32_t>(up2[b + 1]) << f.preShift2 : 0u);
    const int n = more ? 8 : static_cast<int>(width - x);
    std::uint32_t result = 0;
    for (int k = 0; k < n; ++k) {
      const auto d = static_cast<std::uint32_t>(dec.DecodeBit(stats, cx));
      result |= d << (7 - k);
      cx = ((cx & f.mask) << 1) | d | ((l1 >> (f.base - k)) & f.bit1);
      if constexpr (f.bit2 != 0) cx |= (l2 >> (f.base - k)) & f.bit2;
    }
    row[b] = static_cast<std::uint8_t>(result);
    // Very wide rows look for the end of data inside the row too.
    if ((b & 511) == 511 && dec.AtEnd()) return;
  }
}

// The first pixel at or after x (or width) whose skip bit is `value`;
// whole bytes of the other value are passed at once.
std::int64_t nextWithSkip(const std::uint8_t* skipRow, std::int64_t x, std::int64_t width, int value) {
  const std::uint8_t other = value != 0 ? 0x00 : 0xFF;
  while (x < width) {
    if ((x & 7) == 0) {
      while (x + 8 <= width && skipRow[x >> 3] == other) x += 8;
      if (x >= width) break;
    }
    if (((skipRow[x >> 3] >> (7 - (x & 7))) & 1) == value) return x;
    ++x;
  }
  return width;
}

std::string decodeProcess(int gbTemplate, bool extended) {
  switch (gbTemplate) {
    case 0: return extended ? "decodeTemplate0b" : "decodeTemplate0a";
    case 1: return "decodeTemplate1";
    case 2: return "decodeTemplate2";
    default: return "decodeTemplate3";
  }
}

}  // namespace

common::Status GenericRegion::Init(Header& header, std::shared_ptr<bitwise::StreamReader> reader) {
  streamReader = reader;
  RegionSegment_ = RegionSegment(reader);
  budget = header.budget;
  return parseHeader();
}

common::Status GenericRegion::parseHeader() {
  if (auto st = RegionSegment_.parseHeader(); !st.ok()) return WrapProcessError(st.error(), "parseHeader");
  bitwise::StreamReader& r = *streamReader;
  TRY(r.ReadBits(3));
  UseExtTemplates = TRY(r.ReadBit()) == 1;
  IsTPGDon = TRY(r.ReadBit()) == 1;
  GBTemplate = static_cast<std::uint8_t>(TRY(r.ReadBits(2)));
  IsMMREncoded = TRY(r.ReadBit()) == 1;
  if (!IsMMREncoded) {
    const int amount = GBTemplate == 0 ? (UseExtTemplates ? 12 : 4) : 1;
    TRY(readGBAtPixels(amount));
  }
  DataOffset = r.StreamPosition();
  DataHeaderLength = DataOffset - DataHeaderOffset;
  DataLength = static_cast<std::int64_t>(r.Length()) - DataHeaderLength;
  return common::Ok();
}

common::Status GenericRegion::readGBAtPixels(int amount) {
  GBAtX.assign(static_cast<std::size_t>(amount), 0);
  GBAtY.assign(static_cast<std::size_t>(amount), 0);
  for (int i = 0; i < amount; ++i) {
    auto x = streamReader->ReadByte();
    if (!x.ok()) return WrapProcessError(x.error(), "readGBAtPixels", "X at i: '" + std::to_string(i) + "'");
    GBAtX[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(*x);
    auto y = streamReader->ReadByte();
    if (!y.ok()) return WrapProcessError(y.error(), "readGBAtPixels", "Y at i: '" + std::to_string(i) + "'");
    GBAtY[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(*y);
  }
  return common::Ok();
}

common::Status GenericRegion::updateOverrideFlags() {
  if (GBAtX.empty() && GBAtY.empty()) return common::Ok();
  if (GBAtX.size() != GBAtY.size())
    return ProcessError("updateOverrideFlags", "incosistent AT pixel. Amount of 'x' pixels: " +
                                                   std::to_string(GBAtX.size()) +
                                                   ", Amount of 'y' pixels: " + std::to_string(GBAtY.size()));
  GBAtOverride.assign(GBAtX.size(), false);
  atOverride = false;
  const TemplateShape shape = shapeOf(GBTemplate, UseExtTemplates && GBTemplate == 0);
  for (int i = 0; i < shape.atCount && static_cast<std::size_t>(i) < GBAtX.size(); ++i) {
    for (int t = 0; t < shape.count; ++t) {
      if (shape.taps[t].bit != shape.atBits[i]) continue;
      if (GBAtX[static_cast<std::size_t>(i)] != shape.taps[t].dx || GBAtY[static_cast<std::size_t>(i)] != shape.taps[t].dy) {
        GBAtOverride[static_cast<std::size_t>(i)] = true;
        atOverride = true;
      }
    }
  }
  return common::Ok();
}

common::Result<std::shared_ptr<Bitmap>> GenericRegion::GetRegionBitmap() {
  if (Bitmap_) return Bitmap_;
  if (IsMMREncoded) return decodeMMR();
  return decodeArithmetic();
}

common::Result<std::shared_ptr<Bitmap>> GenericRegion::decodeArithmetic() {
  if (GBTemplate > 3) return ProcessError("decodeLine", "invalid GBTemplate provided: " + std::to_string(GBTemplate));
  TRY(updateOverrideFlags());
  const bool extended = UseExtTemplates && GBTemplate == 0;
  const TemplateShape shape = shapeOf(GBTemplate, extended);
  if (GBAtX.size() < static_cast<std::size_t>(shape.atCount) || GBAtY.size() < static_cast<std::size_t>(shape.atCount))
    return ProcessError("decodeLine", "too few AT pixels for the template");
  const std::string process = decodeProcess(GBTemplate, extended);

  const std::int64_t width = RegionSegment_.BitmapWidth;
  const std::int64_t height = RegionSegment_.BitmapHeight;
  auto bm = TRY(Bitmap::New(width, height, budget));
  if (budget != nullptr) TRY(budget->ChargePixels(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)));
  // An empty region has nothing to decode, however many rows it claims.
  if (width == 0 || height == 0) {
    Bitmap_ = bm;
    return bm;
  }
  if (!arithDecoder) {
    auto made = ArithmeticDecoder::New(*streamReader);
    if (!made.ok()) return WrapProcessError(made.error(), process);
    arithDecoder = std::move(made).value();
  }
  if (!contextStats) contextStats = NewStats(65536, 1);
  if (contextStats->contextSize < 65536) return ProcessError(process, "too few generic contexts");

  // The AT pixels that moved: their bit and actual offset.
  std::array<Tap, 12> moved{};
  int movedCount = 0;
  for (int i = 0; i < shape.atCount; ++i) {
    if (!GBAtOverride.empty() && GBAtOverride[static_cast<std::size_t>(i)])
      moved[static_cast<std::size_t>(movedCount++)] = {GBAtX[static_cast<std::size_t>(i)],
                                                      GBAtY[static_cast<std::size_t>(i)], shape.atBits[i]};
  }
  if (SkipBitmap && (SkipBitmap->Width != width || SkipBitmap->Height != height))
    return ProcessError(process, "skip bitmap size differs from the region's");
  const Window win = kWindows[GBTemplate];
  const std::uint32_t mask2 = (1u << win.count2) - 1, mask1 = (1u << win.count1) - 1, mask0 = (1u << win.count0) - 1;
  const int shift2 = win.count1 + win.count0;

  ArithmeticDecoder& dec = *arithDecoder;
  DecoderStats& stats = *contextStats;
  const std::int64_t stride = bm->RowStride;
  std::uint8_t* data = bm->bytes();
  // Pixels outside the bitmap, and those not decoded yet (still 0), count
  // as 0.
  auto pixel = [&](std::int64_t x, std::int64_t y) -> std::uint32_t {
    if (x < 0 || x >= width || y < 0 || y >= height) return 0;
    return (data[y * stride + (x >> 3)] >> (7 - (x & 7))) & 1;
  };
  auto rowPixel = [width](const std::uint8_t* row, std::int64_t x) -> std::uint32_t {
    if (row == nullptr || x < 0 || x >= width) return 0;
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
  };
  int ltp = 0;
  for (std::int64_t y = 0; y < height; ++y) {
    if (IsTPGDon) ltp ^= dec.DecodeBit(stats, kSltpContext[GBTemplate]);
    std::uint8_t* row = data + y * stride;
    const std::uint8_t* skipRow = SkipBitmap ? SkipBitmap->bytes() + y * stride : nullptr;
    if (ltp != 0) {
      if (y > 0) std::memcpy(row, row - stride, static_cast<std::size_t>(stride));
    } else if (movedCount == 0 && skipRow == nullptr) {
      const std::uint8_t* up2 = y >= 2 ? row - 2 * stride : nullptr;
      const std::uint8_t* up1 = y >= 1 ? row - stride : nullptr;
      switch (GBTemplate) {
        case 0: decodeRowFast<0>(dec, stats, row, up1, up2, width); break;
        case 1: decodeRowFast<1>(dec, stats, row, up1, up2, width); break;
        case 2: decodeRowFast<2>(dec, stats, row, up1, up2, width); break;
        default: decodeRowFast<3>(dec, stats, row, up1, up2, width); break;
      }
    } else {
      const std::uint8_t* up2 = y >= 2 ? row - 2 * stride : nullptr;
      const std::uint8_t* up1 = y >= 1 ? row - stride : nullptr;
      const std::int64_t next2 = win.left2 + win.count2 - 1, next1 = win.left1 + win.count1 - 1;
      // Runs of pixels to decode; skipped pixels between them stay 0 and
      // cost no decision.
      std::int64_t x = 0;
      while (x < width) {
        std::int64_t end = width;
        if (skipRow != nullptr) {
          x = nextWithSkip(skipRow, x, width, 0);
          if (x >= width) break;
          end = nextWithSkip(skipRow, x, width, 1);
        }
        // The windows at x, but for their newest pixel.
        std::uint32_t c2 = 0, c1 = 0, c0 = 0;
        for (int k = 0; k + 1 < win.count2; ++k) c2 = (c2 << 1) | rowPixel(up2, x + win.left2 + k);
        for (int k = 0; k + 1 < win.count1; ++k) c1 = (c1 << 1) | rowPixel(up1, x + win.left1 + k);
        for (int k = 0; k < win.count0; ++k) c0 = (c0 << 1) | rowPixel(row, x - win.count0 + k);
        for (; x < end; ++x) {
          c2 = ((c2 << 1) | rowPixel(up2, x + next2)) & mask2;
          c1 = ((c1 << 1) | rowPixel(up1, x + next1)) & mask1;
          std::uint32_t cx = (c2 << shift2) | (c1 << win.count0) | c0;
          for (int i = 0; i < movedCount; ++i) {
            const Tap& at = moved[static_cast<std::size_t>(i)];
            cx = (cx & ~(1u << at.bit)) | (pixel(x + at.dx, y + at.dy) << at.bit);
          }
          const int d = dec.DecodeBit(stats, cx);
          if (d != 0) row[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
          c0 = ((c0 << 1) | static_cast<std::uint32_t>(d)) & mask0;
          // Very wide rows look for the end of data inside the row too.
          if ((x & 0xFFF) == 0xFFF && dec.AtEnd()) {
            x = width;
            break;
          }
        }
      }
    }
    if (dec.AtEnd()) {
      // The data ran out: the rows decoded stay, the rest is white.
      std::memset(row, 0, static_cast<std::size_t>(stride * (height - y)));
      if (common::DebugEnabled())
        common::DebugLog("jbig2: generic region data ran out at row " + std::to_string(y) + " of " +
                         std::to_string(height) + "; the rest is left white");
      break;
    }
  }
  Bitmap_ = bm;
  return bm;
}

common::Result<std::shared_ptr<Bitmap>> GenericRegion::decodeMMR() {
  const std::int64_t width = RegionSegment_.BitmapWidth;
  const std::int64_t height = RegionSegment_.BitmapHeight;
  auto bm = TRY(Bitmap::New(width, height, budget));
  if (budget != nullptr) TRY(budget->ChargePixels(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height)));
  TRY(DecodeMMR(*streamReader, DataOffset, DataLength, *bm));
  Bitmap_ = bm;
  return bm;
}

void GenericRegion::setParametersMMR(bool isMMR, std::int64_t dataOffset, std::int64_t dataLength,
                                     std::uint32_t height, std::uint32_t width, std::uint8_t gbTemplate, bool isTPGDon,
                                     std::vector<std::int16_t> atX, std::vector<std::int16_t> atY) {
  DataOffset = dataOffset;
  DataLength = dataLength;
  GBTemplate = gbTemplate;
  IsMMREncoded = isMMR;
  IsTPGDon = isTPGDon;
  GBAtX = std::move(atX);
  GBAtY = std::move(atY);
  RegionSegment_ = RegionSegment();
  RegionSegment_.BitmapHeight = height;
  RegionSegment_.BitmapWidth = width;
}

void GenericRegion::setParametersWithAt(bool isMMR, std::uint8_t gbTemplate, bool isTPGDon, bool, std::vector<std::int16_t> atX,
                                        std::vector<std::int16_t> atY, std::uint32_t width, std::uint32_t height,
                                        std::shared_ptr<DecoderStats> stats, std::shared_ptr<ArithmeticDecoder> decoder) {
  IsMMREncoded = isMMR;
  GBTemplate = gbTemplate;
  IsTPGDon = isTPGDon;
  GBAtX = std::move(atX);
  GBAtY = std::move(atY);
  RegionSegment_.BitmapWidth = width;
  RegionSegment_.BitmapHeight = height;
  Bitmap_.reset();
  if (stats) contextStats = std::move(stats);
  if (decoder) arithDecoder = std::move(decoder);
}

std::string GenericRegion::String() const {
  std::string s = RegionSegment_.String();
  s += "\n[GENERIC REGION]\n\t- UseExtTemplates: " + std::string(UseExtTemplates ? "true" : "false");
  s += "\n\t- IsTPGDon: " + std::string(IsTPGDon ? "true" : "false");
  s += "\n\t- GBTemplate: " + std::to_string(GBTemplate);
  s += "\n\t- IsMMREncoded: " + std::string(IsMMREncoded ? "true" : "false");
  s += "\n\t- GBAtX: " + bitwise::FormatList(GBAtX) + "\n\t- GBAtY: " + bitwise::FormatList(GBAtY) + "\n";
  return s;
}

}  // namespace paglex::internal::jbig2
