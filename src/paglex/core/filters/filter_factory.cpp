/*
 * Turns a stream's Filter entry into an encoder object and decodes through it. A single name, or
 * an array of one, goes to encoderForName, whose builders look up DecodeParms by their own rules.
 * A longer array goes to newMultiDecoderFromStream, which splits DecodeParms first and hands each
 * Flate or LZW member its share. Both paths meet in NewEncoderFromStream, the one step
 * DecodeStream needs before decoding.
 */
#include "paglex/core/filters/filter_factory.h"

#include <string>
#include <vector>

#include "common/quote.h"
#include "paglex/core/access.h"
#include "paglex/core/filters/ascii_filters.h"
#include "paglex/core/filters/flate_lzw_filters.h"
#include "paglex/core/filters/image_filters.h"

namespace paglex::core {
namespace {

// Upcast of a builder's result.
template <typename T>
common::Result<StreamEncoderPtr> asEncoder(common::Result<std::unique_ptr<T>> built) {
  if (!built.ok()) return std::move(built).error();
  return StreamEncoderPtr(std::move(built).value());
}

// The nullopt arguments tell a builder that no chain supplied parameters, so it must consult the
// stream itself.
common::Result<StreamEncoderPtr> encoderForName(const PdfObjectStream& stream, std::string_view name) {
  if (name == "FlateDecode") return asEncoder(newFlateDecoderFromStream(stream, std::nullopt));
  if (name == "LZWDecode") return asEncoder(newLZWDecoderFromStream(stream, std::nullopt));
  if (name == "DCTDecode") return asEncoder(newDCTDecoderFromStream(stream, nullptr));
  if (name == "RunLengthDecode") return StreamEncoderPtr(std::make_unique<RunLengthEncoder>());
  if (name == "ASCIIHexDecode") return StreamEncoderPtr(std::make_unique<ASCIIHexEncoder>());
  if (name == "ASCII85Decode" || name == "A85") return StreamEncoderPtr(std::make_unique<ASCII85Encoder>());
  if (name == "CCITTFaxDecode") return asEncoder(newCCITTFaxDecoderFromStream(stream, std::nullopt));
  if (name == "JBIG2Decode") return asEncoder(newJBIG2DecoderFromStream(stream, std::nullopt));
  if (name == "JPXDecode") return StreamEncoderPtr(std::make_unique<JPXEncoder>());
  return common::Error("unsupported encoding method (" + common::EchoName(name) + ")");
}

// The parameters handed to the chain's members, from DecodeParms as stored:
// one dictionary for all, or one entry per array element.
struct ChainParams {
  PdfObjectDictionary* shared = nullptr;
  std::vector<HandedParams> perMember;
};

// When the entry is neither a dictionary nor an array, both fields stay empty and the chain's
// builders fall back on their own lookup.
ChainParams chainParams(const PdfObjectStream& stream) {
  ChainParams p;
  PdfObject* parms = stream.Get("DecodeParms");
  if (auto* dict = As<PdfObjectDictionary>(parms)) {
    p.shared = dict;
  } else if (auto* arr = As<PdfObjectArray>(parms)) {
    // An element that is no dictionary still takes a slot, with a null dict, so that index j keeps
    // matching filter j.
    for (PdfObject* e : arr->Elements())
      p.perMember.push_back(HandedParams{As<PdfObjectDictionary>(TraceToDirectObject(e))});
  }
  return p;
}

}  // namespace

common::Result<std::unique_ptr<MultiEncoder>> newMultiDecoderFromStream(const PdfObjectStream& stream) {
  auto chain = NewMultiEncoder();
  ChainParams params = chainParams(stream);
  auto* filters = As<PdfObjectArray>(TraceToDirectObject(stream.Get("Filter")));
  // Without an array the result is an empty chain, not an error; NewEncoderFromStream calls this
  // only for arrays of two or more.
  if (filters == nullptr) return chain;
  for (std::size_t j = 0; j < filters->Len(); ++j) {
    auto* name = As<PdfObjectName>(filters->Get(j));
    if (name == nullptr) return common::Error("multi filter array element not a name");
    // Three states reach the builders: nullopt (read the stream), a null dict (defaults) and a
    // dictionary. With filters [ASCII85Decode FlateDecode] and parameters [null, D], Flate gets D.
    std::optional<HandedParams> handed;
    if (params.shared != nullptr) {
      handed = HandedParams{params.shared};
    } else if (!params.perMember.empty()) {
      // Checked before the filter name, so even filters without parameters need an entry: three
      // filters with two entries fail at j = 2. Surplus entries are ignored.
      if (j >= params.perMember.size()) return common::Error("missing elements in decode params array");
      handed = params.perMember[j];
    }
    std::string_view n = name->Text();
    common::Result<StreamEncoderPtr> member = common::Error("");
    if (n == "FlateDecode") {
      member = asEncoder(newFlateDecoderFromStream(stream, handed));
    } else if (n == "LZWDecode") {
      member = asEncoder(newLZWDecoderFromStream(stream, handed));
    } else if (n == "ASCIIHexDecode") {
      member = StreamEncoderPtr(std::make_unique<ASCIIHexEncoder>());
    } else if (n == "ASCII85Decode") {
      member = StreamEncoderPtr(std::make_unique<ASCII85Encoder>());
    } else if (n == "DCTDecode") {
      // The DCT builder sees the chain as built so far, holding only the filters ahead of it, so
      // members must be added in array order.
      member = asEncoder(newDCTDecoderFromStream(stream, chain.get()));
    } else {
      // RunLengthDecode, CCITTFaxDecode, JBIG2Decode, JPXDecode and the short name A85 are
      // accepted only as a sole filter.
      return common::Error("invalid filter in multi filter array");
    }
    chain->AddEncoder(TRY(std::move(member)));
  }
  return chain;
}

common::Result<StreamEncoderPtr> NewEncoderFromStream(const PdfObjectStream& stream) {
  PdfObject* filter = TraceToDirectObject(stream.Get("Filter"));
  // A missing or null Filter means the data is stored as is; an empty array below is treated the
  // same way.
  if (filter == nullptr || As<PdfObjectNull>(filter) != nullptr) return NewRawEncoder();
  if (auto* name = As<PdfObjectName>(filter)) return encoderForName(stream, name->Text());
  if (auto* arr = As<PdfObjectArray>(filter)) {
    if (arr->Len() == 0) return NewRawEncoder();
    if (arr->Len() == 1) {
      auto* only = As<PdfObjectName>(arr->Get(0));
      if (only == nullptr) return common::Error("filter array member not a Name object");
      return encoderForName(stream, only->Text());
    }
    return asEncoder(newMultiDecoderFromStream(stream));
  }
  return common::Error("filter not a Name or Array object");
}

common::Result<ByteBuffer> DecodeStream(const PdfObjectStream& stream) {
  StreamEncoderPtr encoder = TRY(NewEncoderFromStream(stream));
  return encoder->DecodeStream(stream);
}

}  // namespace paglex::core
