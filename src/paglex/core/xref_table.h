// The cross-reference table of a PDF file: one entry per object number,
// telling where the object lies (at an offset of the file, or inside an
// object stream). A large table is held compactly: its entries sit in one
// vector sorted by number, and the offsets for the search of the next object
// in a second vector of offsets alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <utility>
#include <vector>

namespace paglex::core {

using xrefType = std::int32_t;
inline constexpr xrefType XrefTypeTableEntry = 0;    // at Offset in the file
inline constexpr xrefType XrefTypeObjectStream = 1;  // inside an object stream

struct XrefObject {
  xrefType XType = XrefTypeTableEntry;
  std::int32_t ObjectNumber = 0;
  std::int32_t Generation = 0;
  std::int64_t Offset = 0;
  std::int32_t OsObjNumber = 0;
  std::int32_t OsObjIndex = 0;
};

// The entries by object number, at most one per number. Numbers that arrive
// in ascending order are appended to the sorted vector; others wait in a
// small map that is merged into the vector once it grows. Iteration visits
// every entry once, in no promised order.
class XrefEntries {
 public:
  XrefEntries() = default;
  // Entries sorted by ObjectNumber, one per number.
  static XrefEntries FromSorted(std::vector<XrefObject> sorted);

  const XrefObject* find(std::int32_t n) const;
  XrefObject* find(std::int32_t n);
  bool contains(std::int32_t n) const { return find(n) != nullptr; }
  // The entry of n, which must be there (std::out_of_range otherwise).
  const XrefObject& at(std::int32_t n) const;
  std::size_t size() const { return sorted_.size() + late_.size(); }
  bool empty() const { return size() == 0; }

  // Adds the entry when its number has none; whether it was added.
  bool TryAdd(const XrefObject& entry);
  // Adds the entry, or replaces the one its number has.
  void Set(const XrefObject& entry);
  // The entries of `other` whose numbers this table lacks; how many.
  std::size_t AddMissing(const XrefEntries& other);

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::pair<std::int32_t, const XrefObject&>;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = value_type;

    value_type operator*() const {
      const XrefObject& e = at_ < table_->sorted_.size() ? table_->sorted_[at_] : late_->second;
      return {e.ObjectNumber, e};
    }
    const_iterator& operator++() {
      if (at_ < table_->sorted_.size()) {
        ++at_;
      } else {
        ++late_;
      }
      return *this;
    }
    bool operator==(const const_iterator& o) const { return at_ == o.at_ && late_ == o.late_; }

   private:
    friend class XrefEntries;
    using lateIterator = std::unordered_map<std::int32_t, XrefObject>::const_iterator;
    const_iterator(const XrefEntries* table, std::size_t at, lateIterator late) : table_(table), at_(at), late_(late) {}
    const XrefEntries* table_;
    std::size_t at_;  // in sorted_; its size once there
    lateIterator late_;
  };
  const_iterator begin() const { return {this, 0, late_.begin()}; }
  const_iterator end() const { return {this, sorted_.size(), late_.end()}; }

 private:
  XrefObject* findSorted(std::int32_t n);
  // Merges the waiting entries into the sorted vector when they are many.
  void settleIfLarge();
  void settle();

  std::vector<XrefObject> sorted_;
  std::unordered_map<std::int32_t, XrefObject> late_;
};

struct XrefTable {
  XrefEntries ObjectMap;
  // The offsets above 0 of the entries, ascending; built on first need.
  std::vector<std::int64_t> byOffset;
};

}  // namespace paglex::core
