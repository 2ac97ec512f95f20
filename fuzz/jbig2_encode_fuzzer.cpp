// The JBIG2 encoder against our decoder: a bitmap (size, template, typical
// prediction and form from the first bytes, pixels from the rest) must
// decode to itself, and so must a run of integers and symbol IDs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "paglex/internal/jbig2/arithmetic.h"
#include "paglex/internal/jbig2/jbig2.h"
#include "paglex/internal/jbig2/mq_encoder.h"

namespace jb = paglex::internal::jbig2;

namespace {

void bitmapRoundTrip(const std::uint8_t* data, std::size_t size) {
  const int width = data[0] % 131, height = data[1] % 65, flags = data[2];
  const int gbTemplate = flags & 3;
  const bool tpgdon = (flags & 4) != 0, file = (flags & 8) != 0;
  data += 3;
  size -= 3;
  auto bm = jb::Bitmap::New(width, height);
  if (!bm.ok()) std::abort();
  // Pixels from the input, rows repeated when bit 0x10 of the row's byte
  // says so, to reach the duplicate-row paths.
  std::string& pixels = (*bm)->Data;
  const std::size_t stride = static_cast<std::size_t>((*bm)->RowStride);
  for (std::size_t i = 0; i < pixels.size() && size > 0; ++i) {
    const std::size_t row = i / stride;
    if (row > 0 && (data[row % size] & 0x10) != 0)
      pixels[i] = pixels[i - stride];
    else
      pixels[i] = static_cast<char>(data[i % size]);
  }
  auto source = (*bm)->Copy();
  auto doc = jb::Document::InitEncodeDocument(file);
  if (!doc->AddGenericPage(*bm, tpgdon, gbTemplate).ok()) std::abort();
  auto out = doc->Encode();
  if (!out.ok()) std::abort();
  auto back = jb::DecodeBytes(common::Bytes(out->data(), out->size()), jb::DecodeParameters{}, nullptr);
  if (!back.ok() || back->size() != source->Data.size()) std::abort();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x / 8);
      const bool bit = ((static_cast<std::uint8_t>((*back)[i]) >> (7 - x % 8)) & 1) != 0;
      if (bit != source->GetPixel(x, y)) std::abort();
    }
}

void integerRoundTrip(const std::uint8_t* data, std::size_t size) {
  jb::ArithmeticEncoder e;
  std::vector<std::int64_t> values;
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    std::int64_t v = static_cast<std::int32_t>(data[i] | data[i + 1] << 8 | data[i + 2] << 16 |
                                               static_cast<std::uint32_t>(data[i + 3]) << 24);
    // Small magnitudes most of the time, the whole range now and then.
    if ((data[i] & 0xC0) != 0xC0) v %= 5000;
    const bool inRange = v >= -jb::ArithmeticEncoder::kMaxInteger && v <= jb::ArithmeticEncoder::kMaxInteger;
    if (e.EncodeInteger(jb::Class::IARDX, v).ok() != inRange) std::abort();
    if (!inRange) continue;
    values.push_back(v);
    if (!e.EncodeIAID(7, v & 127).ok()) std::abort();
  }
  e.Final();
  paglex::internal::bitwise::BufferedWriter w;
  if (!e.WriteTo(w).ok()) std::abort();
  auto dec = jb::ArithmeticDecoder::NewOver(w.Data().data(), w.Data().size());
  if (!dec.ok()) std::abort();
  auto ints = jb::NewStats(512, 1);
  auto ids = jb::NewStats(128, 1);
  for (std::int64_t v : values) {
    auto got = (*dec)->DecodeInt(ints.get());
    auto id = (*dec)->DecodeIAID(7, *ids);
    if (!got.ok() || *got != v || !id.ok() || *id != (v & 127)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  if ((data[3] & 1) != 0)
    integerRoundTrip(data + 4, size - 4);
  else
    bitmapRoundTrip(data, size);
  return 0;
}
