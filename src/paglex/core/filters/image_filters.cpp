/*
 * Builds the image-only stream filters from PDF parameters and runs their decoders under an output
 * limit. The functions that take a stream create an encoder object and fill its fields from the
 * JPEG header or a parameter dictionary; DecodeBytesWithin later hands the encoded bytes to the
 * codec, with those settings where the codec takes them. A handed-in dictionary replaces the
 * stream's own parameters, and a missing one leaves the constructed values in force. JPX data gets
 * a fixed error instead of a decode.
 */
#include "paglex/core/filters/image_filters.h"

#include <string>

#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/core/filters/dct_codec.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/internal/bitwise/process_error.h"

namespace paglex::core {
namespace {

// A direct integer, or a direct real truncated toward zero; the low 32 bits.
std::optional<std::int32_t> directNumber(PdfObjectDictionary* dict, std::string_view key) {
  auto v = GetNumberAsInt64(dict->Get(key));
  if (!v.ok()) return std::nullopt;
  return static_cast<std::int32_t>(*v);
}

// A number above 0 gives true (the whole value, not its low 32 bits); else
// a (resolved) boolean; else nullopt.
std::optional<bool> flagParam(PdfObjectDictionary* dict, std::string_view key) {
  // A number settles the flag alone: 0 or -1 gives false with no look for a boolean.
  if (auto n = GetNumberAsInt64(dict->Get(key)); n.ok()) return *n > 0;
  return GetBoolVal(dict->Get(key));
}

}  // namespace

common::Error Jbig2ProcessError(std::string_view process, std::string_view message, const common::Error* cause) {
  if (cause == nullptr) return internal::bitwise::ProcessError(process, message);
  return internal::bitwise::WrapProcessError(*cause, process, message);
}

common::Result<ByteBuffer> DCTEncoder::DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) {
  return DecodeJpeg(encoded, maxOut);
}

common::Result<std::unique_ptr<DCTEncoder>> newDCTDecoderFromStream(const PdfObjectStream& stream,
                                                                   StreamEncoder* preceding) {
  auto enc = NewDCTEncoder();
  common::Bytes data = common::AsBytes(stream.Stream());
  // Declared outside the if because data refers to these bytes until the header has been read.
  ByteBuffer decoded;
  if (preceding != nullptr) {
    decoded = TRY(preceding->DecodeBytes(data));
    data = common::AsBytes(decoded);
  }
  // Size and sample layout come from the JPEG itself; the stream's dictionary is not consulted for
  // them.
  JpegHeader h = TRY(ReadJpegHeader(data));
  enc->Width = h.width;
  enc->Height = h.height;
  enc->ColorComponents = h.colorComponents;
  enc->BitsPerComponent = h.bitsPerComponent;
  return enc;
}

common::Result<ByteBuffer> CCITTFaxEncoder::DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) {
  // The codec packs its rows itself, byte for byte what PackFaxRows would
  // make of its unpacked rows.
  const internal::ccittfax::Encoder& options = *this;
  return options.DecodePacked(encoded, maxOut);
}

// Sums the packed row sizes first, so an oversized result is refused before the buffer is
// allocated. Rows may differ in length; one of 10 pixels takes (10 + 7) / 8 = 2 bytes.
common::Result<ByteBuffer> PackFaxRows(const std::vector<std::vector<std::uint8_t>>& rows, std::uint64_t maxOut) {
  std::uint64_t total = 0;
  for (const auto& row : rows) total += (row.size() + 7) / 8;
  if (total > maxOut) return errDecodedTooLarge;
  // The zero fill matters: the loop below sets bits for nonzero pixels and never clears one.
  ByteBuffer out(static_cast<std::size_t>(total), '\0');
  std::uint8_t* dst = MutableBytes(out);
  for (const auto& row : rows) {
    // Pixel 9 lands in byte 9 / 8 = 1 under the mask 0x80 >> 1 = 0x40.
    for (std::size_t i = 0; i < row.size(); ++i)
      if (row[i] != 0) dst[i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
    // The same rounding as in the sum keeps dst inside the buffer; an empty row moves it by 0.
    dst += (row.size() + 7) / 8;
  }
  return out;
}

common::Result<std::unique_ptr<CCITTFaxEncoder>> newCCITTFaxDecoderFromStream(const PdfObjectStream& stream,
                                                                             std::optional<HandedParams> handed) {
  auto enc = NewCCITTFaxEncoder();
  PdfObjectDictionary* dict = handed ? handed->dict : TRY(CcittDecodeParms(stream));
  // Returns before the Columns and EndOfBlock fallbacks below, so the encoder keeps its
  // constructed values.
  if (dict == nullptr) return enc;  // an empty dictionary handed in

  if (auto v = directNumber(dict, "K")) enc->K = *v;
  // Columns and EndOfBlock are assigned even when their keys are absent; the other fields change
  // only when a usable value is found.
  enc->Columns = directNumber(dict, "Columns").value_or(1728);
  // BlackIs1 wins over Decode even when it is false; Decode is read only if BlackIs1 gives no
  // flag.
  if (auto v = flagParam(dict, "BlackIs1")) {
    enc->BlackIs1 = *v;
  } else if (auto* decode = GetArray(dict->Get("Decode"))) {
    // [1 0] inverts the image; an array shorter than two leaves the flag off.
    auto values = ToIntegerArray(decode);
    if (values.ok() && values->size() >= 2) enc->BlackIs1 = (*values)[0] == 1 && (*values)[1] == 0;
  }
  if (auto v = flagParam(dict, "EncodedByteAlign")) enc->EncodedByteAlign = *v;
  if (auto v = flagParam(dict, "EndOfLine")) enc->EndOfLine = *v;
  if (auto v = directNumber(dict, "Rows")) enc->Rows = *v;
  enc->EndOfBlock = flagParam(dict, "EndOfBlock").value_or(true);
  if (auto v = directNumber(dict, "DamagedRowsBeforeError")) enc->DamagedRowsBeforeError = *v;
  return enc;
}

// A key that is absent or not a number leaves its field as it was, so repeated calls merge their
// values.
void JBIG2Encoder::UpdateParams(PdfObjectDictionary* params) {
  if (params == nullptr) return;
  if (auto v = directNumber(params, "BitsPerComponent")) BitsPerComponent = *v;
  if (auto v = directNumber(params, "Width")) Width = *v;
  if (auto v = directNumber(params, "Height")) Height = *v;
  if (auto v = directNumber(params, "ColorComponents")) ColorComponents = *v;
}

common::Result<ByteBuffer> JBIG2Encoder::DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) {
  internal::jbig2::DecodeParameters params{false, 0};
  ByteBuffer out = TRY(internal::jbig2::DecodeBytes(encoded, params, Globals.empty() ? nullptr : &Globals));
  // The limit is compared with the size of the finished bitmap.
  if (out.size() > maxOut) return errDecodedTooLarge;
  return out;
}

common::Result<std::unique_ptr<JBIG2Encoder>> newJBIG2DecoderFromStream(const PdfObjectStream& stream,
                                                                       std::optional<HandedParams> handed) {
  constexpr std::string_view kProcess = "newJBIG2DecoderFromStream";
  auto enc = NewJBIG2Encoder();
  PdfObjectDictionary* dict = nullptr;
  if (handed) {
    dict = handed->dict;
  } else if (PdfObject* stored = stream.Get("DecodeParms")) {
    // An indirect dictionary or array serves as well as a direct one.
    PdfObject* parms = stored;
    if (As<PdfObjectReference>(stored) != nullptr) {
      PdfObject* direct = TraceToDirectObject(stored);
      // A reference to anything else leaves parms at the stored object, and the error below names
      // that object's type.
      if (As<PdfObjectDictionary>(direct) != nullptr || As<PdfObjectArray>(direct) != nullptr) parms = direct;
    }
    if (auto* d = As<PdfObjectDictionary>(parms)) {
      dict = d;
    } else if (auto* arr = As<PdfObjectArray>(parms)) {
      // An array of any other length leaves dict null, which yields an encoder without parameters
      // rather than an error.
      if (arr->Len() == 1) dict = As<PdfObjectDictionary>(TraceToDirectObject(arr->Get(0)));
    } else {
      return Jbig2ProcessError(kProcess, "invalid DecodeParms type: " + TypeName(parms));
    }
  }
  if (dict == nullptr) return enc;

  enc->UpdateParams(dict);
  if (PdfObjectStream* globals = GetStream(dict->Get("JBIG2Globals"))) {
    // The globals stream goes through its own filters first; a globals
    // stream that is itself JBIG2 with globals would only loop.
    thread_local int globalsDepth = 0;
    // DecodeStream can lead back into this function on the same thread. The outer call has then
    // raised the depth to 1, so the inner one stops here instead of recursing.
    if (globalsDepth > 0) return Jbig2ProcessError(kProcess, "nested JBIG2Globals");
    ++globalsDepth;
    auto bytes = DecodeStream(*globals);
    // Lowered before the result is checked, so a failed decode does not block later streams on
    // this thread.
    --globalsDepth;
    // Failure of the stream's filters and failure to parse the globals share one message; the
    // attached cause tells them apart.
    if (!bytes.ok()) return Jbig2ProcessError(kProcess, "corrupted jbig2 encoded data", &bytes.error());
    auto decoded = internal::jbig2::DecodeGlobals(common::AsBytes(*bytes));
    if (!decoded.ok()) return Jbig2ProcessError(kProcess, "corrupted jbig2 encoded data", &decoded.error());
    enc->Globals = std::move(decoded).value();
  }
  return enc;
}

common::Result<ByteBuffer> JPXEncoder::DecodeBytesWithin(common::Bytes, std::uint64_t) { return errNoJPXDecode; }

}  // namespace paglex::core
