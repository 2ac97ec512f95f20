// Containers, strings and references of the object model.
#include "paglex/core/object.h"

#include <algorithm>
#include <new>

#include "paglex/core/arena.h"

namespace paglex::core {

PdfObjectNull* MakeNull() {
  // No state at all, so sharing one instance between threads is safe.
  static PdfObjectNull null;
  return &null;
}

// Only the view is replaced; `isHex_` keeps its value, so a string read as hex stays marked as
// hex.
void PdfObjectString::SetBytes(std::string_view bytes) { bytes_ = arena_->CopyBytes(bytes); }

PdfObjectArray::PdfObjectArray(PdfArena* arena) : PdfObject(kKind), elements_(arena->Resource()) {}

PdfObjectDictionary::PdfObjectDictionary(PdfArena* arena)
    : PdfObject(kKind), arena_(arena), entries_(arena->Resource()) {}

// Gives the position in `entries_`, or -1. An empty index counts as no index, so small
// dictionaries fall through to the linear scan.
std::ptrdiff_t PdfObjectDictionary::find(std::string_view key) const {
  if (indexed()) {
    auto it = index_->find(key);
    return it == index_->end() ? -1 : static_cast<std::ptrdiff_t>(it->second);
  }
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].key == key) return static_cast<std::ptrdiff_t>(i);
  }
  return -1;
}

void PdfObjectDictionary::rebuildIndex() {
  // Clearing comes before the size check: when a removal takes 17 keys down to 16, the index must
  // end up empty, or `find` would go on using outdated positions.
  if (index_ != nullptr) index_->clear();
  if (entries_.size() <= kIndexThreshold) return;
  if (index_ == nullptr) {
    // Lives in the arena like the entries; nothing of it is on the heap.
    void* mem = arena_->Resource()->allocate(sizeof(keyIndex), alignof(keyIndex));
    index_ = ::new (mem) keyIndex(arena_->Resource());
  }
  index_->reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i) index_->emplace(entries_[i].key, i);
}

PdfObject* PdfObjectDictionary::Get(std::string_view key) const {
  std::ptrdiff_t i = find(key);
  return i < 0 ? nullptr : entries_[static_cast<std::size_t>(i)].value;
}

void PdfObjectDictionary::Set(std::string_view key, PdfObject* value) { setEntry(key, value, false); }

void PdfObjectDictionary::setEntry(std::string_view key, PdfObject* value, bool keyInArena) {
  if (value == nullptr) return;
  std::ptrdiff_t i = find(key);
  if (i >= 0) {
    entries_[static_cast<std::size_t>(i)].value = value;
    return;
  }
  // The entry and the index both keep only a view of the key, so a key from elsewhere is copied
  // into the arena first.
  entries_.push_back(Entry{keyInArena ? key : arena_->CopyBytes(key), value});
  if (indexed()) {
    index_->emplace(entries_.back().key, entries_.size() - 1);
  } else if (entries_.size() > kIndexThreshold) {
    // Reached when the 17th key arrives; later keys are added to the index one at a time.
    rebuildIndex();
  }
}

void PdfObjectDictionary::SetIfNotNil(std::string_view key, PdfObject* value) {
  // The PDF null object has kind Null, not Other, so it is stored; only a null pointer or a
  // foreign kind is dropped.
  if (value == nullptr || value->Kind() == PdfKind::Other) return;
  Set(key, value);
}

void PdfObjectDictionary::Remove(std::string_view key) {
  std::ptrdiff_t i = find(key);
  if (i < 0) return;
  entries_.erase(entries_.begin() + i);
  // Erasing moves each later entry down by one, which makes their indexed positions wrong.
  rebuildIndex();
}

void PdfObjectDictionary::Clear() {
  entries_.clear();
  // An emptied index sends `find` back to the scan, and `rebuildIndex` can reuse it later.
  if (index_ != nullptr) index_->clear();
}

// The list is separate from `entries_`, so the dictionary may be changed while a caller walks it.
std::vector<std::string_view> PdfObjectDictionary::Keys() const {
  std::vector<std::string_view> keys;
  keys.reserve(entries_.size());
  for (const Entry& e : entries_) keys.push_back(e.key);
  return keys;
}

std::optional<std::string_view> PdfObjectDictionary::GetString(std::string_view key) const {
  if (auto* s = As<PdfObjectString>(Get(key))) return s->Str();
  return std::nullopt;
}

PdfObject* PdfObjectReference::Resolve() const {
  if (part_.resolver == nullptr) return MakeNull();
  PdfObject* obj = part_.resolver->Resolve(*this);
  // A nullptr from the resolver becomes the null object, so callers can test the kind without a
  // pointer check.
  return obj != nullptr ? obj : MakeNull();
}

}  // namespace paglex::core
