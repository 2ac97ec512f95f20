// The image-only filters: DCTDecode (JPEG), CCITTFaxDecode, JBIG2Decode and
// JPXDecode (refused).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "paglex/core/filters/decode_params.h"
#include "paglex/core/filters/stream_encoder.h"
#include "paglex/internal/ccittfax/ccittfax.h"
#include "paglex/internal/jbig2/jbig2.h"

namespace paglex::core {

inline const common::ErrorId errColorType{"color type error"};

class DCTEncoder final : public StreamEncoder {
 public:
  std::int32_t ColorComponents = 3;
  std::int32_t BitsPerComponent = 8;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Quality = 75;

  std::string GetFilterName() const override { return "DCTDecode"; }
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) override;
  // A JPEG at Quality of the Width x Height image the data holds.
  common::Result<ByteBuffer> EncodeBytes(common::Bytes data) override;
};

// The fields (K, EndOfLine, EncodedByteAlign, Columns, Rows, EndOfBlock,
// BlackIs1, DamagedRowsBeforeError) are the fax codec's option record itself,
// so the filter hands them to the codec as they are.
class CCITTFaxEncoder final : public StreamEncoder, public internal::ccittfax::Encoder {
 public:
  std::string GetFilterName() const override { return "CCITTFaxDecode"; }
  // The fax codec's rows packed into bits, each row starting on a new byte.
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) override;
  // The image (8-bit gray when the data holds Rows x Columns bytes, else
  // 1-bit rows padded to whole bytes) through the fax codec's encoder.
  common::Result<ByteBuffer> EncodeBytes(common::Bytes data) override;
  // Always a dictionary: K and Columns, then the flags and counts that
  // differ from what a reader assumes.
  PdfObject* MakeDecodeParams(PdfArena& arena) const override;
};

// The page settings of the JBIG2 encoder.
struct JBIG2EncoderSettings {
  bool FileMode = false;  // a complete JBIG2 file rather than the embedded form
  std::int32_t Compression = 0;  // 0: generic-region encoding, the only one
  bool DuplicatedLinesRemoval = false;
  std::uint8_t DefaultPixelValue = 0;  // 0 or 1
  std::int32_t ResolutionX = 0;
  std::int32_t ResolutionY = 0;
  double Threshold = 0.0;  // 0.0 to 1.0

  // The first failing check as a "validateEncoder" process error.
  common::Status Validate() const;
};

class JBIG2Encoder final : public StreamEncoder {
 public:
  std::int32_t ColorComponents = 0;
  std::int32_t BitsPerComponent = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // The document EncodeBytes writes into, made on first use.
  std::shared_ptr<internal::jbig2::Document> document;
  internal::jbig2::Globals Globals;  // empty: none
  bool IsChocolateData = false;
  JBIG2EncoderSettings DefaultPageSettings;

  std::string GetFilterName() const override { return "JBIG2Decode"; }
  // Sets the image keys that hold direct numbers.
  void UpdateParams(PdfObjectDictionary* params) override;
  // The first page's bitmap, rows padded to whole bytes, a 1 bit white.
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) override;
  // A 1-bit image (ColorComponents and BitsPerComponent 1) as one generic
  // page; the settings are validated first.
  common::Result<ByteBuffer> EncodeBytes(common::Bytes data) override;
  // Encodes the document EncodeBytes filled.
  common::Result<ByteBuffer> Encode();
  // A new empty dictionary.
  PdfObject* MakeDecodeParams(PdfArena& arena) const override { return arena.MakeDict(); }
  // Filter only.
  PdfObjectDictionary* MakeStreamDict(PdfArena& arena) const override;
};

class JPXEncoder final : public StreamEncoder {
 public:
  std::string GetFilterName() const override { return "JPXDecode"; }
  common::Result<ByteBuffer> DecodeBytesWithin(common::Bytes, std::uint64_t) override;
  // Refused like decoding: "JPXDecode encoding is not yet implemented".
  common::Result<ByteBuffer> EncodeBytes(common::Bytes) override { return errNoJPXDecode; }
  PdfObjectDictionary* MakeStreamDict(PdfArena& arena) const override { return arena.MakeDict(); }
};

inline std::unique_ptr<DCTEncoder> NewDCTEncoder() { return std::make_unique<DCTEncoder>(); }
inline std::unique_ptr<CCITTFaxEncoder> NewCCITTFaxEncoder() { return std::make_unique<CCITTFaxEncoder>(); }
inline std::unique_ptr<JBIG2Encoder> NewJBIG2Encoder() { return std::make_unique<JBIG2Encoder>(); }

// Reads the JPEG header of the stream's bytes, decoded first through
// `preceding` (the chain before this filter) when given.
common::Result<std::unique_ptr<DCTEncoder>> newDCTDecoderFromStream(const PdfObjectStream& stream,
                                                                   StreamEncoder* preceding);
common::Result<std::unique_ptr<CCITTFaxEncoder>> newCCITTFaxDecoderFromStream(const PdfObjectStream& stream,
                                                                             std::optional<HandedParams> handed);
common::Result<std::unique_ptr<JBIG2Encoder>> newJBIG2DecoderFromStream(const PdfObjectStream& stream,
                                                                       std::optional<HandedParams> handed);

// Packs fax rows of one byte per pixel (0 or 1) into bits, most significant
// first, each row starting on a new byte.
common::Result<ByteBuffer> PackFaxRows(const std::vector<std::vector<std::uint8_t>>& rows, std::uint64_t maxOut);

// A JBIG2 process error: "[PagLex]Process: <process> Message: <message>",
// then ". " and the cause's text (without its own header) when given.
common::Error Jbig2ProcessError(std::string_view process, std::string_view message,
                                const common::Error* cause = nullptr);

}  // namespace paglex::core
