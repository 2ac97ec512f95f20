// The colour-space writers: each space back as the PDF object it is read
// from. Array results go into the space's container when it has one.
#include "common/debug.h"
#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/colorspace.h"
#include "paglex/model/colorspace_cie.h"
#include "paglex/model/colorspace_special.h"

namespace paglex::model {

namespace {

using core::PdfArena;
using core::PdfObject;

// Callers must pass on the returned object and not obj: with a container the result is the
// indirect object, so a parent refers to it and does not embed a second, direct copy. Whatever the
// container held before is replaced.
PdfObject* placeInContainer(core::PdfIndirectObject* container, PdfObject* obj) {
  if (container == nullptr) return obj;
  container->SetContent(obj);
  return container;
}

// An empty vector stands for an absent key, which leaves a reader to apply the default of the
// format. The number of values is not checked here.
void setFloatsWhenSet(core::PdfObjectDictionary* dict, PdfArena& arena, const char* key,
                      const std::vector<double>& values) {
  if (!values.empty()) dict->Set(key, arena.MakeArrayFromFloats(values));
}

// [/Family dict], in the container when there is one.
PdfObject* familyWithDict(PdfArena& arena, core::PdfIndirectObject* container, const char* family,
                          core::PdfObjectDictionary* dict) {
  // For the family "Lab" this gives [/Lab <<...>>], or the container that now holds that array.
  return placeInContainer(container, arena.MakeArray({arena.MakeName(family), dict}));
}

// A missing part (a record built in memory) is written as null.
PdfObject* orNull(PdfObject* obj) { return obj != nullptr ? obj : core::MakeNull(); }
// Nested spaces are written through this, so a base with a container of its own comes back as that
// container. The null for a missing space keeps the later array elements at their positions.
PdfObject* spaceObject(const PdfColorspacePtr& cs, PdfArena& arena) {
  return cs != nullptr ? cs->ToPdfObject(arena) : core::MakeNull();
}
PdfObject* functionObject(const PdfFunctionPtr& fn, PdfArena& arena) {
  return fn != nullptr ? fn->ToPdfObject(arena) : core::MakeNull();
}

// Only reports: the caller goes on, and setFloatsWhenSet then leaves the WhitePoint key out.
void logMissingWhitePoint(const char* family) {
  if (common::DebugEnabled()) common::DebugLog(std::string(family) + " written without a white point");
}

}  // namespace

// The device spaces have no parameters, so a bare name is the whole object and no container takes
// part.
PdfObject* PdfColorspaceDeviceGray::ToPdfObject(PdfArena& arena) const { return arena.MakeName("DeviceGray"); }
PdfObject* PdfColorspaceDeviceRGB::ToPdfObject(PdfArena& arena) const { return arena.MakeName("DeviceRGB"); }
PdfObject* PdfColorspaceDeviceCMYK::ToPdfObject(PdfArena& arena) const { return arena.MakeName("DeviceCMYK"); }

PdfObject* PdfColorspaceCalGray::ToPdfObject(PdfArena& arena) const {
  core::PdfObjectDictionary* dict = arena.MakeDict();
  setFloatsWhenSet(dict, arena, "WhitePoint", WhitePoint);
  setFloatsWhenSet(dict, arena, "BlackPoint", BlackPoint);
  // A single number here, written even at its default; CalRGB holds a list and leaves the key out
  // when the list is empty.
  dict->Set("Gamma", arena.MakeFloat(Gamma));
  return familyWithDict(arena, container, "CalGray", dict);
}

PdfObject* PdfColorspaceCalRGB::ToPdfObject(PdfArena& arena) const {
  core::PdfObjectDictionary* dict = arena.MakeDict();
  if (WhitePoint.empty()) logMissingWhitePoint("CalRGB");
  setFloatsWhenSet(dict, arena, "WhitePoint", WhitePoint);
  setFloatsWhenSet(dict, arena, "BlackPoint", BlackPoint);
  setFloatsWhenSet(dict, arena, "Gamma", Gamma);
  setFloatsWhenSet(dict, arena, "Matrix", Matrix);
  return familyWithDict(arena, container, "CalRGB", dict);
}

PdfObject* PdfColorspaceLab::ToPdfObject(PdfArena& arena) const {
  core::PdfObjectDictionary* dict = arena.MakeDict();
  if (WhitePoint.empty()) logMissingWhitePoint("Lab");
  setFloatsWhenSet(dict, arena, "WhitePoint", WhitePoint);
  setFloatsWhenSet(dict, arena, "BlackPoint", BlackPoint);
  setFloatsWhenSet(dict, arena, "Range", Range);
  return familyWithDict(arena, container, "Lab", dict);
}

// Builds a new dictionary on each call and pairs it with the decoded profile in Data. The
// dictionary and the bytes must change together, because Length and the lack of a filter describe
// exactly those bytes.
PdfObject* PdfColorspaceICCBased::ToPdfObject(PdfArena& arena) const {
  core::PdfObjectDictionary* dict = arena.MakeDict();
  dict->Set("N", arena.MakeInteger(N));
  // Dictionary keys can simply be left out, so a missing alternate needs no null, unlike the
  // elements of the array spaces below.
  if (Alternate != nullptr) dict->Set("Alternate", Alternate->ToPdfObject(arena));
  if (Metadata != nullptr) dict->Set("Metadata", Metadata);
  setFloatsWhenSet(dict, arena, "Range", Range);
  dict->Set("Length", arena.MakeInteger(static_cast<std::int64_t>(Data.size())));
  // The decoded profile is written, so the stream carries no filter.
  core::PdfObjectStream* stream = profileStream;
  // The new stream is not stored in profileStream, as the method is const; without a profile
  // stream, each call makes another one.
  if (stream == nullptr) stream = arena.MakeStreamObject(core::PdfReferencePart{}, dict, Data);
  // This matters for a stream that came with the space: its old dictionary, with any Filter and
  // the former Length, gives way to one that fits the plain bytes set next.
  stream->SetDict(dict);
  stream->SetStream(Data);
  return placeInContainer(container, arena.MakeArray({arena.MakeName("ICCBased"), stream}));
}

PdfObject* PdfColorspaceSpecialIndexed::ToPdfObject(PdfArena& arena) const {
  // Readers find the parts by position, so the order is fixed and a missing part still takes up
  // its slot.
  PdfObject* parts[] = {arena.MakeName("Indexed"), spaceObject(Base, arena), arena.MakeInteger(HiVal),
                        orNull(Lookup)};
  return placeInContainer(container, arena.MakeArray(parts));
}

PdfObject* PdfColorspaceSpecialSeparation::ToPdfObject(PdfArena& arena) const {
  // The tint transform has to stay the fourth element, which the nulls for missing parts ensure.
  PdfObject* parts[] = {arena.MakeName("Separation"), orNull(ColorantName), spaceObject(AlternateSpace, arena),
                        functionObject(TintTransform, arena)};
  return placeInContainer(container, arena.MakeArray(parts));
}

PdfObject* PdfColorspaceDeviceN::ToPdfObject(PdfArena& arena) const {
  core::PdfObjectArray* arr = arena.MakeArray({arena.MakeName("DeviceN"), orNull(ColorantNames),
                                               spaceObject(AlternateSpace, arena),
                                               functionObject(TintTransform, arena)});
  // Appended only when present, so the array has four or five elements and never a null in fifth
  // place.
  if (Attributes != nullptr) arr->Append(Attributes->ToPdfObject(arena));
  return placeInContainer(container, arr);
}

PdfObject* PdfColorspaceDeviceNAttributes::ToPdfObject(PdfArena& arena) const {
  core::PdfObjectDictionary* dict = arena.MakeDict();
  dict->SetIfNotNil("Subtype", Subtype);
  dict->SetIfNotNil("Colorants", Colorants);
  dict->SetIfNotNil("Process", Process);
  dict->SetIfNotNil("MixingHints", MixingHints);
  return placeInContainer(container, dict);
}

PdfObject* PdfColorspaceSpecialPattern::ToPdfObject(PdfArena& arena) const {
  // The bare name stands alone, even for a space read from an indirect object.
  if (UnderlyingCS == nullptr) return arena.MakeName("Pattern");
  // With DeviceRGB underneath this gives [/Pattern /DeviceRGB], the form for patterns that take
  // their colour from the operands.
  return placeInContainer(container, arena.MakeArray({arena.MakeName("Pattern"), UnderlyingCS->ToPdfObject(arena)}));
}

// Names decides which spaces are written and in what order they are set. Each value may be a
// container, in which case the entry refers to the indirect object.
PdfObject* PdfPageResourcesColorspaces::ToPdfObject(PdfArena& arena) const {
  core::PdfObjectDictionary* dict = arena.MakeDict();
  for (const std::string& name : Names) {
    // A name without a space is dropped and not written as null.
    if (PdfColorspacePtr cs = Get(name)) dict->Set(name, cs->ToPdfObject(arena));
  }
  // The container may be of another kind here. Only an indirect object gets the new dictionary as
  // its content; otherwise the dictionary is returned by itself and the container stays as it was.
  if (auto* ind = core::As<core::PdfIndirectObject>(container)) {
    ind->SetContent(dict);
    return ind;
  }
  return dict;
}

}  // namespace paglex::model
