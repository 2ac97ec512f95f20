/*
 * Reads JPEG headers, decodes JPEG data to interleaved samples and encodes samples to JPEG through
 * a C-style interface. Header reading and decoding both go through PaglexJpegRun with the same
 * limits; only decoding passes allocatePixels, which checks the size and supplies the output
 * memory. An OutputRequest carries the buffer and the cap to that callback and brings back the
 * reason for a refusal. statusError turns a failed status into the library's error values.
 */
#include "paglex/core/filters/dct_codec.h"

#include <new>
#include <string>

#include "common/limits.h"
#include "paglex/core/filters/jpeg_guard.h"

namespace paglex::core {
namespace {

struct OutputRequest {
  ByteBuffer* out;
  std::uint64_t maxOut;
  // The callback can only return null, so this flag tells a size refusal from a failed allocation.
  bool tooLarge = false;
};

extern "C" unsigned char* allocatePixels(void* ctx, const PaglexJpegInfo* info) {
  auto* req = static_cast<OutputRequest*>(ctx);
  // Widened before multiplying: 40000 x 40000 x 3 is 4.8 billion, too much for 32 bits. The layout
  // value serves as the number of samples per pixel.
  std::uint64_t samples = std::uint64_t(info->width) * std::uint64_t(info->height) * std::uint64_t(info->layout);
  if (samples > common::limits::kMaxImageSamples || samples > req->maxOut) {
    req->tooLarge = true;
    return nullptr;
  }
  // An exception must not pass through the C interface into the caller, so a failed allocation
  // becomes a null pointer.
  try {
    req->out->resize(static_cast<std::size_t>(samples));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Points into the string owned by DecodeJpeg, which must not be resized while the decoder writes
  // to it.
  return MutableBytes(*req->out);
}

common::Error statusError(int status, const char* message, bool tooLarge, std::uint64_t samplesLimit) {
  switch (status) {
    case kPaglexJpegTooManyScans: return common::Error(errJpegTooManyScans);
    case kPaglexJpegBadLayout: return common::Error(errUnsupportedColorModel);
    case kPaglexJpegTooLarge: return common::Error(errImageTooLarge);
    case kPaglexJpegRefused:
      if (!tooLarge) return common::Error("jpeg: out of memory");
      // samplesLimit is the image's sample count. Above the library's own limit the image itself
      // is too large; otherwise the caller's maxOut was the limit exceeded.
      return samplesLimit > common::limits::kMaxImageSamples ? common::Error(errImageTooLarge)
                                                           : common::Error(errDecodedTooLarge);
    default: return common::Error(std::string(message));
  }
}

}  // namespace

common::Result<JpegHeader> ReadJpegHeader(common::Bytes in) {
  PaglexJpegInfo info;
  char message[PAGLEX_JPEG_MESSAGE_MAX];
  int status = PaglexJpegRun(in.data(), in.size(), common::limits::kMaxJpegMemory, common::limits::kMaxJpegScans,
                             common::limits::kMaxJpegScanWork, common::limits::kMaxImageSamples, nullptr, nullptr,
                             &info, message);
  // No allocator was passed, so there is no size refusal to report and the last two arguments are
  // neutral.
  if (status != kPaglexJpegOk) return statusError(status, message, false, 0);
  JpegHeader h;
  h.width = info.width;
  h.height = info.height;
  h.colorComponents = info.layout;
  return h;
}

common::Result<ByteBuffer> DecodeJpeg(common::Bytes in, std::uint64_t maxOut) {
  ByteBuffer out;
  OutputRequest req{&out, maxOut};
  PaglexJpegInfo info;
  char message[PAGLEX_JPEG_MESSAGE_MAX];
  int status = PaglexJpegRun(in.data(), in.size(), common::limits::kMaxJpegMemory, common::limits::kMaxJpegScans,
                             common::limits::kMaxJpegScanWork, common::limits::kMaxImageSamples, allocatePixels,
                             &req, &info, message);
  if (status != kPaglexJpegOk) {
    // Repeats the callback's product, so that statusError can tell which of the two limits was
    // exceeded.
    std::uint64_t samples = std::uint64_t(info.width) * std::uint64_t(info.height) * std::uint64_t(info.layout);
    return statusError(status, message, req.tooLarge, samples);
  }
  // libjpeg gives CMYK as stored. Adobe files store inverted inks, so the
  // stored byte already is 255 minus the ink; other files store the inks.
  if (info.layout == kPaglexJpegCmyk && !info.adobeMarker) {
    // Brings both kinds of file to 255 minus the ink: a stored ink of 200 becomes 55, and no ink
    // becomes 255.
    for (auto& b : out) b = static_cast<char>(255 - static_cast<std::uint8_t>(b));
  }
  return out;
}

common::Result<ByteBuffer> EncodeJpeg(common::Bytes pixels, std::int32_t width, std::int32_t height,
                                      int components, std::int32_t quality) {
  // The signs are tested first because a negative value cast to unsigned would become huge. A
  // buffer longer than the image is accepted.
  if (width < 0 || height < 0 ||
      std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(components) > pixels.size())
    return common::Error("jpeg: pixel data shorter than the image");
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  char message[PAGLEX_JPEG_MESSAGE_MAX];
  int status = PaglexJpegEncode(pixels.data(), width, height, components, quality, &out, &outSize, message);
  if (status != kPaglexJpegOk) return common::Error(std::string(message));
  // The bytes are copied before the encoder's buffer is released, so the result doesn't depend on
  // that memory.
  ByteBuffer encoded(reinterpret_cast<const char*>(out), outSize);
  PaglexJpegFree(out);
  return encoded;
}

}  // namespace paglex::core
