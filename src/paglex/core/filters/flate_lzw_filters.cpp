/*
 * Connects the zlib and LZW codecs to the predictor step. The builders fill an encoder's fields
 * from parameters a chain hands in or from the stream's DecodeParms. DecodeDataWithin then checks
 * the bit depth, decompresses under the output cap and undoes the predictor, in that order, while
 * DecodeBytesWithin stops after decompression. On the encoding side the same fields choose the
 * compression path and are written back as dictionary entries.
 */
#include "paglex/core/filters/flate_lzw_filters.h"

#include <string>

#include "paglex/core/access.h"
#include "paglex/core/filters/flate_codec.h"
#include "paglex/core/filters/lzw_codec.h"
#include "paglex/core/filters/predictor.h"

namespace paglex::core {
namespace {

// Predictor, BitsPerComponent, and with a predictor Columns and Colors.
common::Result<PredictorParams> readPredictorParams(PdfObjectDictionary* dict) {
  // Starts from the defaults 1, 8, 1 and 1; an absent entry or a null dict leaves them in place.
  PredictorParams p;
  if (auto v = TRY(DirectIntParam(dict, "Predictor", "invalid Predictor"))) p.Predictor = *v;
  if (auto v = TRY(DirectIntParam(dict, "BitsPerComponent", "invalid BitsPerComponent"))) p.BitsPerComponent = *v;
  // Up to Predictor 1 the other two entries are not even looked at, so a malformed Columns is an
  // error only when a predictor would use it.
  if (p.Predictor > 1) {
    if (auto v = TRY(DirectIntParam(dict, "Columns", "predictor column invalid"))) p.Columns = *v;
    if (auto v = TRY(DirectIntParam(dict, "Colors", "predictor colors not an integer"))) p.Colors = *v;
  }
  return p;
}

// Only the predictor step needs one byte per component; without it any
// BitsPerComponent decodes.
common::Status checkBitsForPredictor(std::int32_t predictor, std::int32_t bits) {
  // Predictor 15 with 16 bits is refused; Predictor 1 with 16 bits passes.
  if (predictor >= 2 && bits != 8)
    return common::Error("invalid BitsPerComponent=" + std::to_string(bits) + " (only 8 supported)");
  return common::Ok();
}

}  // namespace

common::Result<ByteBuffer> FlateEncoder::DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) {
  return InflateZlib(encoded, maxOut);
}

common::Result<ByteBuffer> FlateEncoder::postDecodePredict(ByteBuffer data) const {
  return ApplyPredictor(std::move(data), Predictor, Colors, Columns);
}

common::Result<ByteBuffer> FlateEncoder::DecodeDataWithin(common::Bytes stored, std::uint64_t maxOut) {
  // Runs before inflating, so an unsupported layout costs no decompression.
  TRY(checkBitsForPredictor(Predictor, BitsPerComponent));
  return postDecodePredict(TRY(InflateZlib(stored, maxOut)));
}

common::Result<ByteBuffer> LZWEncoder::DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) {
  return LzwDecode(encoded, EarlyChange, maxOut);
}

common::Result<ByteBuffer> LZWEncoder::DecodeDataWithin(common::Bytes stored, std::uint64_t maxOut) {
  TRY(checkBitsForPredictor(Predictor, BitsPerComponent));
  return ApplyPredictor(TRY(LzwDecode(stored, EarlyChange, maxOut)), Predictor, Colors, Columns);
}

common::Result<std::unique_ptr<FlateEncoder>> newFlateDecoderFromStream(const PdfObjectStream& stream,
                                                                       std::optional<HandedParams> handed) {
  auto enc = NewFlateEncoder();
  // A handed value with a null dict still counts as handed: it gives defaults and the stream's
  // DecodeParms is not consulted.
  PdfObjectDictionary* dict = handed ? handed->dict : TRY(FlateDecodeParms(stream));
  // Assigning through the base replaces just the four predictor fields and leaves the encoder's
  // own members alone.
  static_cast<PredictorParams&>(*enc) = TRY(readPredictorParams(dict));
  return enc;
}

common::Result<std::unique_ptr<LZWEncoder>> newLZWDecoderFromStream(const PdfObjectStream& stream,
                                                                   std::optional<HandedParams> handed) {
  auto enc = NewLZWEncoder();
  PdfObjectDictionary* dict = handed ? handed->dict : TRY(LzwDecodeParms(stream));

  // EarlyChange of the stream dictionary itself, then of DecodeParms.
  if (PdfObject* v = stream.Get("EarlyChange")) {
    // Strict here: a value of the wrong type or range in the stream dictionary fails the build.
    auto* ec = As<PdfObjectInteger>(v);
    if (ec == nullptr) return common::Error("invalid EarlyChange");
    if (ec->Value() != 0 && ec->Value() != 1) return common::Error("invalid EarlyChange value (not 0 or 1)");
    enc->EarlyChange = static_cast<std::int32_t>(ec->Value());
  }
  // DecodeParms has the last word but is read leniently. With 0 in the stream dictionary, a 1 here
  // gives 1, while a 5 is ignored and leaves 0.
  if (dict != nullptr) {
    if (auto* ec = GetInt(dict->Get("EarlyChange")); ec != nullptr && (ec->Value() == 0 || ec->Value() == 1))
      enc->EarlyChange = static_cast<std::int32_t>(ec->Value());
  }

  // EarlyChange survives this assignment because it is not part of PredictorParams.
  static_cast<PredictorParams&>(*enc) = TRY(readPredictorParams(dict));
  return enc;
}

// Predictor 15 with 8 bits, 5 columns and 1 colour yields Predictor and Columns only.
PdfObjectDictionary* PredictorParams::makePredictorParams(PdfArena& arena) const {
  if (Predictor < 2) return nullptr;
  PdfObjectDictionary* dict = arena.MakeDict();
  dict->Set("Predictor", arena.MakeInteger(Predictor));
  if (BitsPerComponent != 8) dict->Set("BitsPerComponent", arena.MakeInteger(BitsPerComponent));
  if (Columns != 1) dict->Set("Columns", arena.MakeInteger(Columns));
  if (Colors != 1) dict->Set("Colors", arena.MakeInteger(Colors));
  return dict;
}

common::Result<ByteBuffer> FlateEncoder::EncodeBytes(common::Bytes data) {
  if (Predictor == 1) return DeflateZlib(data);
  if (Predictor == 11) {
    // Columns is used as the row length in bytes; Colors plays no part in encoding.
    ByteBuffer rows = TRY(EncodePngSubRows(data, Columns));
    return DeflateZlib(common::AsBytes(rows));
  }
  return errUnsupportedEncodingParameters;
}

common::Result<ByteBuffer> LZWEncoder::EncodeBytes(common::Bytes data) {
  if (Predictor != 1) return errLzwPredictor;
  // A new LZWEncoder starts with EarlyChange 1, so callers must set it to 0 before encoding.
  if (EarlyChange != 0) return errLzwEarlyChange;
  return LzwEncode(data);
}

PdfObject* LZWEncoder::MakeDecodeParams(PdfArena& arena) const {
  PdfObjectDictionary* dict = makePredictorParams(arena);
  if (EarlyChange == 0) {
    // EarlyChange 0 differs from the default of 1, so it needs a dictionary even when no predictor
    // does.
    if (dict == nullptr) dict = arena.MakeDict();
    dict->Set("EarlyChange", arena.MakeInteger(0));
  }
  return dict;
}

PdfObjectDictionary* LZWEncoder::MakeStreamDict(PdfArena& arena) const {
  PdfObjectDictionary* dict = StreamEncoder::MakeStreamDict(arena);
  dict->Set("EarlyChange", arena.MakeInteger(EarlyChange));
  return dict;
}

}  // namespace paglex::core
