/*
 * Builds stream objects with their dictionaries and runs a chain of filters as if it were one.
 * MakeStream takes the dictionary from the encoder, encodes the data and then adds Length.
 * MultiEncoder holds its members in Filter order: decoding walks them forwards through `run`, each
 * output becoming the next input, while encoding walks them backwards. The dictionaries, arrays
 * and names are made in the arena the caller passes.
 */
#include "paglex/core/filters/stream_encoder.h"

namespace paglex::core {

PdfObjectDictionary* StreamEncoder::MakeStreamDict(PdfArena& arena) const {
  PdfObjectDictionary* dict = arena.MakeDict();
  dict->Set("Filter", arena.MakeName(GetFilterName()));
  if (PdfObject* parms = MakeDecodeParams(arena)) dict->Set("DecodeParms", parms);
  return dict;
}

std::string MultiEncoder::GetFilterName() const {
  std::string name;
  for (const auto& e : encoders_) {
    if (!name.empty()) name += ' ';
    name += e->GetFilterName();
  }
  return name;
}

PdfObjectArray* MultiEncoder::GetFilterArray(PdfArena& arena) const {
  PdfObjectArray* arr = arena.MakeArray();
  for (const auto& e : encoders_) arr->Append(arena.MakeName(e->GetFilterName()));
  return arr;
}

common::Result<ByteBuffer> MultiEncoder::run(common::Bytes input, std::uint64_t maxOut, bool withPredictors) {
  if (encoders_.empty()) return ByteBuffer(common::AsStringView(input));
  ByteBuffer data;
  common::Bytes in = input;
  std::uint64_t left = maxOut;
  for (const auto& e : encoders_) {
    // Each member is given what earlier outputs left of the cap: with maxOut 100 and a first
    // output of 60, the second gets 40.
    ByteBuffer out = withPredictors ? TRY(e->DecodeDataWithin(in, left)) : TRY(e->DecodeBytesWithin(in, left));
    left -= out.size();  // each stage stayed within `left`
    // Only now may `data` be replaced, because `in` viewed its old bytes while the member was
    // decoding.
    data = std::move(out);
    in = common::AsBytes(data);
  }
  return data;
}

common::Result<ByteBuffer> MultiEncoder::DecodeBytesWithin(common::Bytes encoded, std::uint64_t maxOut) {
  return run(encoded, maxOut, false);
}

common::Result<ByteBuffer> MultiEncoder::DecodeDataWithin(common::Bytes stored, std::uint64_t maxOut) {
  return run(stored, maxOut, true);
}

common::Result<ByteBuffer> MultiEncoder::EncodeBytes(common::Bytes data) {
  ByteBuffer encoded(common::AsStringView(data));
  // Member 0 is undone first, so it has to be applied last: for members A and B, B encodes the
  // data and A encodes B's output.
  for (auto it = encoders_.rbegin(); it != encoders_.rend(); ++it) encoded = TRY((*it)->EncodeBytes(common::AsBytes(encoded)));
  return encoded;
}

PdfObject* MultiEncoder::MakeDecodeParams(PdfArena& arena) const {
  if (encoders_.empty()) return nullptr;
  // A single member's parameters stand bare, although MakeStreamDict writes Filter as an array
  // even then.
  if (encoders_.size() == 1) return encoders_.front()->MakeDecodeParams(arena);
  PdfObjectArray* arr = arena.MakeArray();
  bool any = false;
  for (const auto& e : encoders_) {
    PdfObject* parms = e->MakeDecodeParams(arena);
    any = any || parms != nullptr;
    // The null keeps positions aligned, so entry i belongs to filter i.
    arr->Append(parms != nullptr ? parms : arena.MakeNull());
  }
  return any ? arr : nullptr;
}

PdfObjectDictionary* MultiEncoder::MakeStreamDict(PdfArena& arena) const {
  PdfObjectDictionary* dict = arena.MakeDict();
  dict->Set("Filter", GetFilterArray(arena));
  for (const auto& e : encoders_) {
    for (const auto& entry : e->MakeStreamDict(arena)->Entries()) {
      // These two keys describe one member alone; copied over, they would replace the chain's own
      // Filter.
      if (entry.key != "Filter" && entry.key != "DecodeParms") dict->Set(entry.key, entry.value);
    }
  }
  if (PdfObject* parms = MakeDecodeParams(arena)) dict->Set("DecodeParms", parms);
  return dict;
}

common::Result<PdfObjectStream*> MakeStream(PdfArena& arena, common::Bytes data, StreamEncoder* encoder) {
  RawEncoder raw;
  if (encoder == nullptr) encoder = &raw;
  PdfObjectDictionary* dict = encoder->MakeStreamDict(arena);
  ByteBuffer encoded = TRY(encoder->EncodeBytes(data));
  // Has to wait for the encoding, and has to read the size before the buffer is moved into the
  // stream object.
  dict->Set("Length", arena.MakeInteger(static_cast<std::int64_t>(encoded.size())));
  return arena.MakeStreamObject(PdfReferencePart{}, dict, std::move(encoded));
}

}  // namespace paglex::core
