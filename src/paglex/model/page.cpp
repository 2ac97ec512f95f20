// Pages: their Parent walks (resources at open, the media box on request)
// and their content streams.
#include "paglex/model/page.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "common/debug.h"
#include "common/limits.h"
#include "paglex/core/access.h"
#include "paglex/core/arena.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/model/errors.h"

namespace paglex::model {

using core::As;
using core::PdfObject;
using core::PdfObjectDictionary;

namespace {

// Steps up a Parent chain, at most kMaxPageTreeDepth nodes; a node met
// again ends it. Loops are found by Brent's method (the node saved at each
// power of two is compared with the ones after it), so a walk allocates
// nothing: it runs for every page at open.
class parentChain {
 public:
  explicit parentChain(PdfObject* start) : next_(start) {}
  // The next node to look at (untraced), nullptr at the end.
  PdfObject* Next() {
    PdfObject* node = next_;
    next_ = nullptr;
    return node;
  }
  // Whether the traced node is new and within the bound.
  bool Enter(const PdfObjectDictionary* dict) {
    if (dict == saved_ || ++steps_ > common::limits::kMaxPageTreeDepth) return false;
    if (steps_ == power_) {
      saved_ = dict;
      power_ *= 2;
    }
    return true;
  }
  void Continue(PdfObject* parent) { next_ = parent; }

 private:
  PdfObject* next_;
  int steps_ = 0;
  int power_ = 1;
  const PdfObjectDictionary* saved_ = nullptr;
};

}  // namespace

std::unique_ptr<PdfPage> NewPdfPage(core::PdfArena& arena) {
  auto page = std::make_unique<PdfPage>();
  page->pageDict = arena.MakeDict();
  page->Resources = NewPdfPageResources(&arena);
  page->container = arena.MakeIndirectObject(page->pageDict);
  return page;
}

void PdfPage::setContainer(core::PdfIndirectObject* node) {
  node->SetContent(pageDict);
  container = node;
}

common::Result<std::unique_ptr<PdfPageResources>> PdfPage::getParentResources() const {
  parentChain chain(Parent);
  while (PdfObject* node = chain.Next()) {
    PdfObjectDictionary* dict = core::GetDict(node);
    if (dict == nullptr) return errInvalidParent;
    if (!chain.Enter(dict)) break;
    if (PdfObject* res = dict->Get("Resources")) {
      PdfObjectDictionary* resDict = core::GetDict(res);
      if (resDict == nullptr) return errInvalidParentResources;
      return NewPdfPageResourcesFromDict(resDict);
    }
    chain.Continue(dict->Get("Parent"));
  }
  return std::unique_ptr<PdfPageResources>();
}

common::Result<PdfRectangle> PdfPage::GetMediaBox() const {
  if (MediaBox) return *MediaBox;
  parentChain chain(Parent);
  while (PdfObject* node = chain.Next()) {
    PdfObjectDictionary* dict = core::GetDict(node);
    if (dict == nullptr) return errInvalidParentDict;
    if (!chain.Enter(dict)) break;
    if (PdfObject* box = dict->Get("MediaBox")) {
      core::PdfObjectArray* arr = core::GetArray(box);
      if (arr == nullptr) return errInvalidMediaBox;
      return NewPdfRectangle(arr->Elements());
    }
    chain.Continue(dict->Get("Parent"));
  }
  return errMediaBoxNotDefined;
}

std::vector<PdfObject*> PdfPage::GetContentStreamObjs() const {
  std::vector<PdfObject*> items;
  if (Contents == nullptr) return items;
  PdfObject* traced = core::TraceToDirectObject(Contents);
  if (auto* arr = As<core::PdfObjectArray>(traced)) {
    items.assign(arr->Elements().begin(), arr->Elements().end());
  } else {
    items.push_back(traced);
  }
  return items;
}

common::Result<std::string> contentStreamText(PdfObject* item) {
  PdfObject* traced = core::TraceToDirectObject(item);
  if (auto* s = As<core::PdfObjectString>(traced)) return s->Bytes();
  if (auto* stream = As<core::PdfObjectStream>(traced)) return core::DecodeStream(*stream);
  // A null item (or one naming a missing object) holds no content.
  if (As<core::PdfObjectNull>(traced) != nullptr) return std::string();
  return common::Error(FormatMessage(kInvalidContentHolder, core::TypeName(traced)));
}

common::Result<std::vector<std::string>> PdfPage::GetContentStreams() const {
  std::vector<std::string> texts;
  for (PdfObject* item : GetContentStreamObjs()) texts.push_back(TRY(contentStreamText(item)));
  return texts;
}

common::Result<std::string> PdfPage::GetAllContentStreams() const {
  std::string joined;
  // A stream named again is decoded once: where its bytes first went.
  std::vector<std::pair<PdfObject*, std::pair<std::size_t, std::size_t>>> seen;
  bool first = true;
  for (PdfObject* item : GetContentStreamObjs()) {
    PdfObject* traced = core::TraceToDirectObject(item);
    std::string text;
    std::string_view bytes;
    auto again = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == traced; });
    if (again != seen.end()) {
      bytes = std::string_view(joined).substr(again->second.first, again->second.second);
    } else {
      text = TRY(contentStreamText(item));
      bytes = text;
    }
    const std::size_t separator = first ? 0 : 1;
    first = false;
    if (joined.size() + separator + bytes.size() > common::limits::kMaxPageContentBytes) {
      if (common::DebugEnabled()) common::DebugLog("page: content past the page's size cap is left out");
      break;
    }
    if (separator != 0) joined += ' ';
    const std::size_t at = joined.size();
    if (again != seen.end()) {
      joined.append(joined, again->second.first, again->second.second);
    } else {
      joined += text;
      if (traced != nullptr && seen.size() < 1024) seen.push_back({traced, {at, text.size()}});
    }
  }
  return joined;
}

}  // namespace paglex::model
