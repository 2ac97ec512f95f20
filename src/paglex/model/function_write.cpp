// The function writers: each function back as a PDF dictionary or stream.
#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/function.h"

namespace paglex::model {

namespace {

core::PdfObjectArray* integers(core::PdfArena& arena, const std::vector<int>& values) {
  core::PdfObjectArray* arr = arena.MakeArray();
  for (int v : values) arr->Append(arena.MakeInteger(v));
  return arr;
}

// Leaving out an empty array keeps an absent entry absent, so the reader falls back to the same
// defaults when it reads the function again.
void setFloatsWhenSet(core::PdfObjectDictionary* dict, core::PdfArena& arena, const char* key,
                      const std::vector<double>& values) {
  if (!values.empty()) dict->Set(key, arena.MakeArrayFromFloats(values));
}

// Types 2 and 3: the dictionary goes into the container when there is one.
core::PdfObject* placeDict(core::PdfIndirectObject* container, core::PdfObjectDictionary* dict) {
  // With a container, the result is the container itself, so its old content is replaced in place.
  // Without one, the bare dictionary goes back to the caller.
  if (container == nullptr) return dict;
  container->SetContent(dict);
  return container;
}

// Types 0 and 4: the container stream (made when missing) gets the new
// dictionary and the data, unencoded.
core::PdfObjectStream* placeStream(core::PdfObjectStream*& container, core::PdfArena& arena,
                                   core::PdfObjectDictionary* dict, const std::string& data) {
  // The length is that of the plain data. The dictionary is a new one with no Filter entry, which
  // has to stay so while the data is written undecoded by any filter.
  dict->Set("Length", arena.MakeInteger(static_cast<std::int64_t>(data.size())));
  // `container` is a reference to the function's own field, so a stream made here is remembered
  // and the next write reuses it.
  if (container == nullptr) container = arena.MakeStreamObject(core::PdfReferencePart{}, dict, data);
  // An existing stream still holds its old dictionary and data; both must be replaced together so
  // that Length and the missing filter describe the bytes.
  container->SetDict(dict);
  container->SetStream(data);
  return container;
}

}  // namespace

core::PdfObject* PdfFunctionType0::ToPdfObject(core::PdfArena& arena) {
  core::PdfObjectDictionary* dict = arena.MakeDict();
  dict->Set("FunctionType", arena.MakeInteger(0));
  dict->Set("Domain", arena.MakeArrayFromFloats(Domain));
  // Written even when empty, because the type 0 reader fails without a Range.
  dict->Set("Range", arena.MakeArrayFromFloats(Range));
  dict->Set("Size", integers(arena, Size));
  dict->Set("BitsPerSample", arena.MakeInteger(BitsPerSample));
  // The reader takes a missing Order as 1, so only another value needs writing.
  if (Order != 1) dict->Set("Order", arena.MakeInteger(Order));
  // Without them a function read with Encode or Decode would mean another.
  setFloatsWhenSet(dict, arena, "Encode", Encode);
  setFloatsWhenSet(dict, arena, "Decode", Decode);
  return placeStream(container, arena, dict, rawData);
}

core::PdfObject* PdfFunctionType2::ToPdfObject(core::PdfArena& arena) {
  core::PdfObjectDictionary* dict = arena.MakeDict();
  dict->Set("FunctionType", arena.MakeInteger(2));
  dict->Set("Domain", arena.MakeArrayFromFloats(Domain));
  setFloatsWhenSet(dict, arena, "Range", Range);
  setFloatsWhenSet(dict, arena, "C0", C0);
  setFloatsWhenSet(dict, arena, "C1", C1);
  // N may have been read from an integer; it is written as a real, and the reader accepts both.
  dict->Set("N", arena.MakeFloat(N));
  return placeDict(container, dict);
}

core::PdfObject* PdfFunctionType3::ToPdfObject(core::PdfArena& arena) {
  core::PdfObjectDictionary* dict = arena.MakeDict();
  dict->Set("FunctionType", arena.MakeInteger(3));
  dict->Set("Domain", arena.MakeArrayFromFloats(Domain));
  setFloatsWhenSet(dict, arena, "Range", Range);
  if (!Functions.empty()) {
    core::PdfObjectArray* parts = arena.MakeArray();
    // Each part writes itself, recursively and into its own container if it has one. The order
    // must be kept, since Bounds and Encode match parts by position.
    for (const PdfFunctionPtr& part : Functions) parts->Append(part->ToPdfObject(arena));
    dict->Set("Functions", parts);
    // A single part has empty Bounds, which the reader still requires.
    dict->Set("Bounds", arena.MakeArrayFromFloats(Bounds));
  } else {
    setFloatsWhenSet(dict, arena, "Bounds", Bounds);
  }
  setFloatsWhenSet(dict, arena, "Encode", Encode);
  return placeDict(container, dict);
}

core::PdfObject* PdfFunctionType4::ToPdfObject(core::PdfArena& arena) {
  // Source text that was read is written unchanged. Only a function without it gets text made from
  // its parsed program, and that text is stored, so later writes use it even if Program has been
  // replaced.
  if (programData.empty() && Program != nullptr) programData = Program->String();
  core::PdfObjectDictionary* dict = arena.MakeDict();
  dict->Set("FunctionType", arena.MakeInteger(4));
  dict->Set("Domain", arena.MakeArrayFromFloats(Domain));
  dict->Set("Range", arena.MakeArrayFromFloats(Range));
  return placeStream(container, arena, dict, programData);
}

}  // namespace paglex::model
