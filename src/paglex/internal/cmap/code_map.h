// A map from 32-bit codes to 32-bit values: while it is filled, a hash table
// with open addressing (one array, no allocation per entry); once frozen, the
// entries alone sorted by key and found by binary search, so that the
// predefined CMaps kept for the whole process take 12 bytes per entry.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace paglex::internal::cmap {

class CodeMap {
  // Trivial: a new table is cleared as a whole with memset.
  struct slot {
    std::uint32_t key;
    std::uint32_t value;
    bool used;
  };

 public:
  class iterator {
   public:
    iterator(const slot* at, const slot* end) : at_(at), end_(end) { skip(); }
    std::pair<std::uint32_t, std::uint32_t> operator*() const { return {at_->key, at_->value}; }
    iterator& operator++() {
      ++at_;
      skip();
      return *this;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    void skip() {
      while (at_ != end_ && !at_->used) ++at_;
    }
    const slot* at_;
    const slot* end_;
  };

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  iterator begin() const { return {slots_.get(), slots_.get() + capacity_}; }
  iterator end() const { return {slots_.get() + capacity_, slots_.get() + capacity_}; }

  // The value of `key`, or nullptr.
  const std::uint32_t* find(std::uint32_t key) const {
    if (capacity_ == 0) return nullptr;
    if (frozen_) {
      const slot* begin = slots_.get();
      const slot* end = begin + size_;
      const slot* it = std::lower_bound(begin, end, key, [](const slot& s, std::uint32_t k) { return s.key < k; });
      return it != end && it->key == key ? &it->value : nullptr;
    }
    for (std::size_t i = home(key);; i = (i + 1) & mask()) {
      const slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  // Inserts or replaces.
  void set(std::uint32_t key, std::uint32_t value) { *place(key).first = value; }
  // Inserts when absent; the entry's value slot and whether it was inserted.
  std::pair<std::uint32_t*, bool> tryInsert(std::uint32_t key, std::uint32_t value) {
    auto placed = place(key);
    if (placed.second) *placed.first = value;
    return placed;
  }
  void clear() {
    slots_.reset();
    capacity_ = size_ = 0;
    frozen_ = false;
  }
  // Packs the entries sorted by key; later inserts unpack them again.
  void Freeze() {
    if (frozen_) return;
    std::unique_ptr<slot[]> packed(new slot[size_ > 0 ? size_ : 1]);
    std::size_t n = 0;
    for (std::size_t i = 0; i < capacity_; ++i)
      if (slots_[i].used) packed[n++] = slots_[i];
    std::sort(packed.get(), packed.get() + n, [](const slot& a, const slot& b) { return a.key < b.key; });
    slots_ = std::move(packed);
    capacity_ = n;
    frozen_ = true;
  }
  // Room for `n` entries without growing.
  void reserve(std::size_t n) {
    if (frozen_ || n * 2 > capacity_) rehash(n * 2);
  }

 private:
  std::size_t mask() const { return capacity_ - 1; }
  std::size_t home(std::uint32_t key) const {
    return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15ull) >> 32) & mask();
  }
  std::pair<std::uint32_t*, bool> place(std::uint32_t key) {
    if (frozen_) rehash(size_ * 2 + 2);
    if ((size_ + 1) * 2 > capacity_) rehash(capacity_ == 0 ? 16 : capacity_ * 2);
    for (std::size_t i = home(key);; i = (i + 1) & mask()) {
      slot& s = slots_[i];
      if (!s.used) {
        s.used = true;
        s.key = key;
        ++size_;
        return {&s.value, true};
      }
      if (s.key == key) return {&s.value, false};
    }
  }
  // Moves the entries into a table of at least `minCapacity` slots (a power of two).
  void rehash(std::size_t minCapacity) {
    std::size_t capacity = 16;
    while (capacity < minCapacity) capacity *= 2;
    std::unique_ptr<slot[]> old = std::move(slots_);
    std::size_t oldCapacity = capacity_;
    slots_.reset(new slot[capacity]);
    std::memset(static_cast<void*>(slots_.get()), 0, capacity * sizeof(slot));
    capacity_ = capacity;
    size_ = 0;
    frozen_ = false;
    for (std::size_t i = 0; i < oldCapacity; ++i)
      if (old[i].used) *place(old[i].key).first = old[i].value;
  }

  std::unique_ptr<slot[]> slots_;
  std::size_t capacity_ = 0;  // 0 or a power of two while not frozen
  bool frozen_ = false;
  std::size_t size_ = 0;
};

}  // namespace paglex::internal::cmap
