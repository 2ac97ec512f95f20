// The encoding side of the image filters: DCT through libjpeg-turbo, and the
// CCITTFax and JBIG2 records, dictionaries and checks in front of their
// codecs' encoders.
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "common/numeric.h"
#include "paglex/core/filters/dct_codec.h"
#include "paglex/core/filters/image_filters.h"
#include "paglex/internal/imageutil/image.h"

namespace paglex::core {
namespace {

namespace iu = internal::imageutil;

// Labels for Jbig2ProcessError: the first marks failures while checking the input and adding a
// page, the second those of encoding the document.
constexpr std::string_view kJbig2EncodeProcess = "JBIG2Encoder.EncodeBytes";
constexpr std::string_view kJbig2DocumentProcess = "JBIG2Document.Encode";
const common::ErrorId errCcittInvalidInput{"provided invalid input data"};

// A raster image of the layout over `data`, refused when the data is shorter
// than its rows.
common::Result<std::unique_ptr<iu::Image>> rasterOf(int width, int height, int bits, int components,
                                                    common::Bytes data) {
  // The bytes are copied into the image, so it does not depend on the caller's buffer.
  auto img = TRY(iu::NewImage(width, height, bits, components, std::vector<std::uint8_t>(data.begin(), data.end())));
  TRY(img->Validate());
  return img;
}

// The rows coded by the fax encoder with the image's options.
ByteBuffer encodeFaxRows(const internal::ccittfax::Encoder& options, const std::vector<internal::ccittfax::Row>& rows) {
  std::vector<std::uint8_t> coded = options.Encode(rows);
  return ByteBuffer(coded.begin(), coded.end());
}

// A real number as the shortest text that reads back the same.
std::string formatReal(double v) {
  // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308, so
  // 32 bytes suffice and to_chars cannot run out of room.
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

// width x height as a size, or nullopt for negative dimensions or overflow.
std::optional<std::uint64_t> pixelCount(std::int32_t width, std::int32_t height) {
  // Two factors of at most 2^31 - 1 multiply to less than 2^62, so the 64-bit product fits for
  // every pair that passes this test.
  if (width < 0 || height < 0) return std::nullopt;
  return std::uint64_t(std::uint32_t(width)) * std::uint64_t(std::uint32_t(height));
}

}  // namespace

common::Result<ByteBuffer> DCTEncoder::EncodeBytes(common::Bytes data) {
  // 8-bit gray samples already have the layout EncodeJpeg takes, so they skip the raster and its
  // copy. Surplus bytes are cut off: a 10 x 10 image given 120 bytes encodes the first 100.
  if (ColorComponents == 1 && BitsPerComponent == 8) {
    auto count = pixelCount(Width, Height);
    if (!count || *count > data.size()) return iu::errInvalidImage;
    return EncodeJpeg(data.first(static_cast<std::size_t>(*count)), Width, Height, 1, Quality);
  }
  auto img = TRY(rasterOf(Width, Height, BitsPerComponent, ColorComponents, data));
  // An empty image is libjpeg's to refuse, without walking its rows.
  if (Width == 0 || Height == 0) return EncodeJpeg(common::Bytes(), Width, Height, 3, Quality);
  // Gray images stay gray, CMYK stays CMYK; every other kind becomes RGB.
  const int outComponents = ColorComponents == 1 ? 1 : ColorComponents == 4 ? 4 : 3;
  // EncodeJpeg wants tightly packed rows of one byte per component, so samples of other depths are
  // unpacked pixel by pixel; 100 x 50 in RGB fills 15000 bytes.
  std::vector<std::uint8_t> pixels;
  pixels.reserve(static_cast<std::size_t>(*pixelCount(Width, Height)) * outComponents);
  for (int y = 0; y < Height; ++y) {
    for (int x = 0; x < Width; ++x) {
      iu::Color c = img->At(x, y);
      if (outComponents == 1) {
        pixels.push_back(iu::ToGray(c).Y);
      } else if (const auto* cmyk = std::get_if<iu::CMYKColor>(&c); cmyk != nullptr && outComponents == 4) {
        // Ink values go in unchanged and in C, M, Y, K order; passing them through RGB would lose
        // the separate black.
        pixels.insert(pixels.end(), {cmyk->C, cmyk->M, cmyk->Y, cmyk->K});
      } else {
        // Only three of the four channels are written, because the output has no place for alpha.
        iu::NRGBAColor rgb = iu::ToNRGBA(c);
        pixels.insert(pixels.end(), {rgb.R, rgb.G, rgb.B});
      }
    }
  }
  return EncodeJpeg(common::Bytes(pixels.data(), pixels.size()), Width, Height, outComponents, Quality);
}

common::Result<ByteBuffer> CCITTFaxEncoder::EncodeBytes(common::Bytes data) {
  auto count = pixelCount(Columns, Rows);
  // A negative size or zero columns is refused, while zero rows passes this test.
  if (!count || Columns < 1) return errCcittInvalidInput;
  std::unique_ptr<iu::Image> img;
  // The data's length alone picks the layout: one byte per pixel is read as 8-bit gray, anything
  // else as packed bits. For 16 x 2 pixels, 32 bytes are gray samples and 4 bytes are packed rows.
  if (*count == data.size()) {
    img = TRY(rasterOf(Columns, Rows, 8, 1, data));
  } else {
    // Each packed row is rounded up to whole bytes: 17 columns take (17 + 7) / 8 = 3 bytes, so 10
    // rows need 30. Longer data passes this check.
    std::uint64_t padded = std::uint64_t(std::uint32_t(Rows)) * ((std::uint64_t(std::uint32_t(Columns)) + 7) / 8);
    if (data.size() < padded) return errCcittInvalidInput;
    img = TRY(rasterOf(Columns, Rows, 1, 1, data));
  }
  // Both branches ask for one component at 1 or 8 bits, and the loop relies on getting a Gray for
  // them; a new layout above must keep that, or the cast gives null.
  auto* gray = dynamic_cast<iu::Gray*>(img.get());
  std::vector<internal::ccittfax::Row> rows(static_cast<std::size_t>(Rows));
  for (int y = 0; y < Rows; ++y) {
    rows[static_cast<std::size_t>(y)].resize(static_cast<std::size_t>(Columns));
    // Gray samples become bits at the midpoint: 127 gives 0 and 128 gives 1.
    for (int x = 0; x < Columns; ++x) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = gray->GrayAt(x, y).Y >= 128 ? 1 : 0;
  }
  return encodeFaxRows(*this, rows);
}

// Always returns a dictionary, which CcittDecodeParms requires when the stream is read back. K and
// Columns are written whatever their value, the other entries only under the conditions below.
PdfObject* CCITTFaxEncoder::MakeDecodeParams(PdfArena& arena) const {
  PdfObjectDictionary* dict = arena.MakeDict();
  dict->Set("K", arena.MakeInteger(K));
  dict->Set("Columns", arena.MakeInteger(Columns));
  if (BlackIs1) dict->Set("BlackIs1", arena.MakeBool(true));
  if (EncodedByteAlign) dict->Set("EncodedByteAlign", arena.MakeBool(true));
  // A negative K selects pure two-dimensional (Group 4) coding, which has no end-of-line codes to
  // announce.
  if (EndOfLine && K >= 0) dict->Set("EndOfLine", arena.MakeBool(true));
  // Without an end-of-block mark a reader needs the row count to know where the data stops; with
  // one, the count is left out.
  if (Rows != 0 && !EndOfBlock) dict->Set("Rows", arena.MakeInteger(Rows));
  if (!EndOfBlock) dict->Set("EndOfBlock", arena.MakeBool(false));
  if (DamagedRowsBeforeError != 0) dict->Set("DamagedRowsBeforeError", arena.MakeInteger(DamagedRowsBeforeError));
  return dict;
}

// Checks run in order and the first failure is returned, so one call reports one problem.
common::Status JBIG2EncoderSettings::Validate() const {
  constexpr std::string_view kProcess = "validateEncoder";
  // NaN compares false with both bounds; only the self-comparison catches it.
  if (Threshold < 0.0 || Threshold > 1.0 || Threshold != Threshold)
    return Jbig2ProcessError(kProcess, "provided threshold value: '" + formatReal(Threshold) +
                                           "' must be in range [0.0, 1.0]");
  if (ResolutionX < 0)
    return Jbig2ProcessError(kProcess, "provided x resolution: '" + std::to_string(ResolutionX) +
                                           "' must be positive or zero value");
  if (ResolutionY < 0)
    return Jbig2ProcessError(kProcess, "provided y resolution: '" + std::to_string(ResolutionY) +
                                           "' must be positive or zero value");
  if (DefaultPixelValue != 0 && DefaultPixelValue != 1)
    return Jbig2ProcessError(kProcess, "default pixel value: '" + std::to_string(DefaultPixelValue) +
                                           "' must be a value for the bit: {0,1}");
  if (Compression != 0) return Jbig2ProcessError(kProcess, "provided compression is not implemented yet");
  return common::Ok();
}

common::Result<ByteBuffer> JBIG2Encoder::EncodeBytes(common::Bytes data) {
  if (ColorComponents != 1 || BitsPerComponent != 1)
    return Jbig2ProcessError(kJbig2EncodeProcess,
                             "provided invalid input image. JBIG2 Encoder requires binary images data");
  // Data of exactly Width x Height bytes is taken as bits without row
  // padding, any other length as rows padded to whole bytes.
  namespace jb = internal::jbig2;
  const auto count = pixelCount(Width, Height);
  std::string bytes(data.begin(), data.end());
  std::shared_ptr<jb::Bitmap> bm;
  if (count && *count == data.size())
    bm = TRY(jb::Bitmap::NewWithUnpaddedData(Width, Height, std::move(bytes)));
  else
    bm = TRY(jb::Bitmap::NewWithData(Width, Height, std::move(bytes)));
  // Settings are checked before the document is touched, so bad ones neither create it nor add a
  // page.
  if (auto st = DefaultPageSettings.Validate(); !st.ok())
    return Jbig2ProcessError(kJbig2EncodeProcess, "", &st.error());
  // The document is created on first use and kept, so calls accumulate: a second EncodeBytes on
  // the same encoder adds its page to the first one's document and encodes that document again.
  if (!document) document = jb::Document::InitEncodeDocument(DefaultPageSettings.FileMode);
  if (auto st = document->AddGenericPage(bm, DefaultPageSettings.DuplicatedLinesRemoval); !st.ok())
    return Jbig2ProcessError(kJbig2EncodeProcess, "", &st.error());
  return Encode();
}

common::Result<ByteBuffer> JBIG2Encoder::Encode() {
  // Reached when Encode is called directly before there is a document; EncodeBytes has one by this
  // point.
  if (!document) return Jbig2ProcessError(kJbig2DocumentProcess, "document input data not defined");
  // Set on every call, so the headers follow the current FileMode even if the document was created
  // under another setting.
  document->FullHeaders = DefaultPageSettings.FileMode;
  auto out = document->Encode();
  if (!out.ok()) return Jbig2ProcessError(kJbig2DocumentProcess, "", &out.error());
  return ByteBuffer(out->begin(), out->end());
}

PdfObjectDictionary* JBIG2Encoder::MakeStreamDict(PdfArena& arena) const {
  // Built from scratch rather than through the base class, so Filter is the only entry.
  PdfObjectDictionary* dict = arena.MakeDict();
  dict->Set("Filter", arena.MakeName(GetFilterName()));
  return dict;
}

}  // namespace paglex::core
