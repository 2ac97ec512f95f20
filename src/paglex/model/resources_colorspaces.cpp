// The colour spaces of a resource set.
#include "common/debug.h"
#include "paglex/core/access.h"
#include "paglex/core/object.h"
#include "paglex/model/colorspace.h"
#include "paglex/model/resources.h"

namespace paglex::model {

// Parses a resource set's colour spaces on demand and finds them by name. GetColorspaceByName goes
// through GetColorspaces, which parses the ColorSpace entry once and keeps either the record or
// the error for later calls. A space that cannot be built is left out of the record, so looking it
// up gives nullptr, as for an unknown name.
PdfColorspacePtr PdfPageResourcesColorspaces::Get(std::string_view name) const {
  auto it = Colorspaces.find(std::string(name));
  return it == Colorspaces.end() ? nullptr : it->second;
}

common::Result<std::shared_ptr<PdfPageResourcesColorspaces>> newPdfPageResourcesColorspacesFromPdfObject(
    core::PdfObject* object) {
  auto record = std::make_shared<PdfPageResourcesColorspaces>();
  if (core::As<core::PdfIndirectObject>(object) != nullptr) record->container = object;
  core::PdfObjectDictionary* dict = core::GetDict(object);
  if (dict == nullptr) return common::Error(errCSAttributeType);
  for (const auto& entry : dict->Entries()) {
    auto cs = NewPdfColorspaceFromPdfObject(entry.value);
    // One bad entry does not cost the others: if CS0 builds and CS1 fails, the record holds just
    // CS0.
    if (!cs.ok() || *cs == nullptr) {
      if (common::DebugEnabled())
        common::DebugLog("colour space /" + std::string(entry.key) + " left out: " +
                         (cs.ok() ? std::string("no object") : cs.error().Text()));
      continue;
    }
    // Names and Colorspaces are filled together and only on success, so each listed name has a
    // space in the map.
    record->Names.emplace_back(entry.key);
    record->Colorspaces[std::string(entry.key)] = std::move(*cs);
  }
  return record;
}

// After a successful parse, a new value in the ColorSpace field is not noticed, and ToPdfObject
// overwrites that field from the parsed record. A missing entry is not remembered, so one set
// later is still parsed.
common::Result<const PdfPageResourcesColorspaces*> PdfPageResources::GetColorspaces() {
  if (colorspaces) return colorspaces.get();
  if (colorspacesError) return *colorspacesError;
  if (ColorSpace == nullptr) return static_cast<const PdfPageResourcesColorspaces*>(nullptr);
  auto parsed = newPdfPageResourcesColorspacesFromPdfObject(ColorSpace);
  if (!parsed.ok()) {
    colorspacesError = std::make_shared<const common::Error>(parsed.error());
    return parsed.error();
  }
  colorspaces = std::move(*parsed);
  return colorspaces.get();
}

// Merges failure and absence into nullptr; call GetColorspaces to tell them apart.
std::shared_ptr<PdfColorspace> PdfPageResources::GetColorspaceByName(std::string_view name) {
  auto all = GetColorspaces();
  if (!all.ok() || *all == nullptr) return nullptr;
  return (*all)->Get(name);
}

}  // namespace paglex::model
