// The predefined CMaps, each parsed once per process on first use and
// completed from its usecmap parents; shared read-only afterwards.
#include <array>
#include <mutex>

#include "paglex/internal/cmap/bcmaps/bcmaps.h"
#include "common/quote.h"
#include "paglex/internal/cmap/cmap_internal.h"

namespace paglex::internal::cmap {
namespace {

// Loads CMaps from the embedded assets and merges in the entries of the CMaps they name through
// usecmap. A name becomes an asset index, and each index owns one slot, filled once with either a
// finished CMap or an error. completeFromParent and loadPredefined call each other up the parent
// chain and share the list of indexes being built, so that a loop is caught before it reaches a
// slot's once flag. A CMap parsed from a caller's data takes the same merge step but is not kept
// in a slot.
constexpr const char* kUseCMapLoop = "usecmap chain loops or is too long";

struct predefinedSlot {
  std::once_flag once;
  CMapPtr cmap;
  common::Error error;
};

std::array<predefinedSlot, bcmaps::kAssetCount>& slots() {
  static std::array<predefinedSlot, bcmaps::kAssetCount> table;
  return table;
}

}  // namespace

common::Status completeFromParent(CMap& cmap, std::vector<std::size_t>& chain) {
  if (!cmap.usecmap_.empty()) {
    auto parentIndex = bcmaps::AssetIndex(cmap.usecmap_);
    if (!parentIndex) return common::Error("Asset " + common::EchoName(cmap.usecmap_) + " not found");
    // The parent comes back already merged with its own parents, so one merge here covers the
    // whole chain.
    CMapPtr parent = TRY(loadPredefined(*parentIndex, chain));
    // Entries of the nearer CMap win; the parent's codespaces follow.
    cmap.codeToCID_.reserve(cmap.codeToCID_.size() + parent->codeToCID_.size());
    for (const auto [code, cid] : parent->codeToCID_) cmap.codeToCID_.tryInsert(code, cid);
    cmap.codespaces_.insert(cmap.codespaces_.end(), parent->codespaces_.begin(), parent->codespaces_.end());
  }
  cmap.finish();
  return common::Ok();
}

common::Result<CMapPtr> loadPredefined(std::size_t index, std::vector<std::size_t>& chain) {
  if (index >= slots().size()) return common::Error("Asset not found");
  // A name already being completed on this chain would wait for itself.
  for (std::size_t i : chain)
    if (i == index) return common::Error(kUseCMapLoop);
  if (chain.size() >= kMaxUseCMapChain) return common::Error(kUseCMapLoop);
  predefinedSlot& slot = slots()[index];
  auto build = [&]() -> common::Result<CMapPtr> {
    std::string text = TRY(bcmaps::Asset(bcmaps::AssetName(index)));
    CMap cmap = TRY(loadCMapText(text, false, false));
    TRY(completeFromParent(cmap, chain));
    return CMapPtr(std::make_shared<const CMap>(std::move(cmap)));
  };
  std::call_once(slot.once, [&] {
    // The index stays on the chain while its parents load. Without it a loop would enter call_once
    // again on the same flag and hang.
    chain.push_back(index);
    auto built = build();
    chain.pop_back();
    if (built.ok()) {
      slot.cmap = std::move(built).value();
    } else {
      // A failed build completes the flag too, so later calls get this error without parsing
      // again.
      slot.error = std::move(built).error();
    }
  });
  if (slot.cmap == nullptr) return slot.error;
  return slot.cmap;
}

common::Result<CMapPtr> LoadPredefinedCMap(std::string_view name) {
  auto index = bcmaps::AssetIndex(name);
  if (!index) return bcmaps::Asset(name).error();
  std::vector<std::size_t> chain;
  return loadPredefined(*index, chain);
}

bool IsPredefinedCMap(std::string_view name) { return bcmaps::AssetExists(name); }

common::Result<CMapPtr> LoadEmbeddedCMap(std::string_view data) {
  CMap cmap = TRY(loadCMapText(data, false, false));
  std::vector<std::size_t> chain;
  TRY(completeFromParent(cmap, chain));
  if (cmap.Codespaces().empty()) return common::Error(errBadCMap);
  return CMapPtr(std::make_shared<const CMap>(std::move(cmap)));
}

}  // namespace paglex::internal::cmap
