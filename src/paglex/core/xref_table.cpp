// The entries of a cross-reference table: a vector sorted by number and a
// small map of numbers that arrived out of order.
#include "paglex/core/xref_table.h"

#include <algorithm>
#include <stdexcept>

namespace paglex::core {
namespace {

// The waiting map is merged once it holds more than this, or more than a
// quarter of the sorted entries: each merge costs about as much as the
// entries that waited for it.
constexpr std::size_t kLateEntriesKept = 4096;

bool numberBefore(const XrefObject& a, const XrefObject& b) { return a.ObjectNumber < b.ObjectNumber; }

}  // namespace

XrefEntries XrefEntries::FromSorted(std::vector<XrefObject> sorted) {
  XrefEntries out;
  out.sorted_ = std::move(sorted);
  return out;
}

XrefObject* XrefEntries::findSorted(std::int32_t n) {
  auto it = std::lower_bound(sorted_.begin(), sorted_.end(), n,
                             [](const XrefObject& e, std::int32_t k) { return e.ObjectNumber < k; });
  return it != sorted_.end() && it->ObjectNumber == n ? &*it : nullptr;
}

XrefObject* XrefEntries::find(std::int32_t n) {
  // Every waiting number is below the last sorted one.
  if (sorted_.empty() || sorted_.back().ObjectNumber < n) return nullptr;
  if (XrefObject* e = findSorted(n)) return e;
  auto it = late_.find(n);
  return it != late_.end() ? &it->second : nullptr;
}

const XrefObject* XrefEntries::find(std::int32_t n) const { return const_cast<XrefEntries*>(this)->find(n); }

const XrefObject& XrefEntries::at(std::int32_t n) const {
  const XrefObject* e = find(n);
  if (e == nullptr) throw std::out_of_range("no cross-reference entry for the number");
  return *e;
}

bool XrefEntries::TryAdd(const XrefObject& entry) {
  // Every waiting number is below the last sorted one.
  if (sorted_.empty() || sorted_.back().ObjectNumber < entry.ObjectNumber) {
    sorted_.push_back(entry);
    return true;
  }
  if (findSorted(entry.ObjectNumber) != nullptr) return false;
  if (!late_.try_emplace(entry.ObjectNumber, entry).second) return false;
  settleIfLarge();
  return true;
}

void XrefEntries::Set(const XrefObject& entry) {
  if (XrefObject* e = find(entry.ObjectNumber)) {
    *e = entry;
  } else {
    TryAdd(entry);
  }
}

std::size_t XrefEntries::AddMissing(const XrefEntries& other) {
  settle();
  std::vector<XrefObject> theirs;
  theirs.reserve(other.size());
  for (const auto& [number, entry] : other) {
    if (!std::binary_search(sorted_.begin(), sorted_.end(), entry, numberBefore)) theirs.push_back(entry);
  }
  if (theirs.empty()) return 0;
  std::sort(theirs.begin(), theirs.end(), numberBefore);
  std::vector<XrefObject> merged;
  merged.reserve(sorted_.size() + theirs.size());
  std::merge(sorted_.begin(), sorted_.end(), theirs.begin(), theirs.end(), std::back_inserter(merged), numberBefore);
  sorted_ = std::move(merged);
  return theirs.size();
}

void XrefEntries::settleIfLarge() {
  if (late_.size() > std::max(kLateEntriesKept, sorted_.size() / 4)) settle();
}

void XrefEntries::settle() {
  if (late_.empty()) return;
  std::vector<XrefObject> waiting;
  waiting.reserve(late_.size());
  for (const auto& [number, entry] : late_) waiting.push_back(entry);
  std::unordered_map<std::int32_t, XrefObject>().swap(late_);  // its buckets too
  std::sort(waiting.begin(), waiting.end(), numberBefore);
  std::vector<XrefObject> merged;
  merged.reserve(sorted_.size() + waiting.size());
  std::merge(sorted_.begin(), sorted_.end(), waiting.begin(), waiting.end(), std::back_inserter(merged), numberBefore);
  sorted_ = std::move(merged);
}

}  // namespace paglex::core
