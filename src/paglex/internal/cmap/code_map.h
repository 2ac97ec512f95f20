// A map from 32-bit codes to 32-bit values in one of two forms. Sorted: the
// entries alone in one or two ascending runs, found by binary search; a map
// filled in ascending key order, or in two such passes (the predefined
// CMaps: bfchar lines, then bfrange lines; a CMap, then its usecmap
// parent's codes), stays in this form and only appends. Hashed: open
// addressing in one array, no allocation per entry; a key that would start
// a third run moves the map here. Once frozen a map is one sorted run in a
// table of its own size, so that the predefined CMaps kept for the whole
// process take 12 bytes per entry.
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
  iterator begin() const { return {slots_.get(), slots_.get() + filled()}; }
  iterator end() const { return {slots_.get() + filled(), slots_.get() + filled()}; }

  // The value of `key`, or nullptr.
  const std::uint32_t* find(std::uint32_t key) const {
    if (sorted_) {
      const slot* s = findSorted(key);
      return s != nullptr ? &s->value : nullptr;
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
    capacity_ = size_ = lastRun_ = 0;
    sorted_ = true;
  }
  // Sorts the entries into one run in a table of their own size.
  void Freeze() {
    if (sorted_ && lastRun_ == 0 && capacity_ == size_) return;
    std::unique_ptr<slot[]> packed(new slot[size_ > 0 ? size_ : 1]);
    std::size_t n = 0;
    if (sorted_) {
      // The runs share no key.
      n = size_;
      std::merge(slots_.get(), slots_.get() + lastRun_, slots_.get() + lastRun_, slots_.get() + size_, packed.get(),
                 byKey);
    } else {
      for (std::size_t i = 0; i < capacity_; ++i)
        if (slots_[i].used) packed[n++] = slots_[i];
      std::sort(packed.get(), packed.get() + n, byKey);
    }
    slots_ = std::move(packed);
    capacity_ = n;
    lastRun_ = 0;
    sorted_ = true;
  }
  // Room for `n` entries without growing.
  void reserve(std::size_t n) {
    if (sorted_) {
      if (n > capacity_) resizeSorted(n);
    } else if (n * 2 > capacity_) {
      rehash(n * 2);
    }
  }

 private:
  // Slots that may hold entries: the entries themselves when sorted.
  std::size_t filled() const { return sorted_ ? size_ : capacity_; }
  std::size_t mask() const { return capacity_ - 1; }
  static bool byKey(const slot& a, const slot& b) { return a.key < b.key; }
  std::size_t home(std::uint32_t key) const {
    return static_cast<std::size_t>((std::uint64_t{key} * 0x9E3779B97F4A7C15ull) >> 32) & mask();
  }
  slot* findIn(std::size_t from, std::size_t to, std::uint32_t key) const {
    slot* begin = slots_.get() + from;
    slot* end = slots_.get() + to;
    slot* it = std::lower_bound(begin, end, key, [](const slot& s, std::uint32_t k) { return s.key < k; });
    return it != end && it->key == key ? it : nullptr;
  }
  slot* findSorted(std::uint32_t key) const {
    if (slot* s = findIn(lastRun_, size_, key)) return s;
    return lastRun_ > 0 ? findIn(0, lastRun_, key) : nullptr;
  }
  std::pair<std::uint32_t*, bool> place(std::uint32_t key) {
    // The usual case, kept small enough to inline: a key after all others.
    if (sorted_ && lastRun_ == 0 && size_ < capacity_ && (size_ == 0 || slots_[size_ - 1].key < key)) {
      slots_[size_] = slot{key, 0, true};
      return {&slots_[size_++].value, true};
    }
    return placeSlow(key);
  }
  std::pair<std::uint32_t*, bool> placeSlow(std::uint32_t key) {
    if (sorted_) {
      bool extendsRun = size_ == 0 || slots_[size_ - 1].key < key;
      if (extendsRun && lastRun_ > 0) {
        // The keys of the second run come in ascending order: the first
        // run is walked once alongside them.
        while (firstRunAt_ < lastRun_ && slots_[firstRunAt_].key < key) ++firstRunAt_;
        if (firstRunAt_ < lastRun_ && slots_[firstRunAt_].key == key) return {&slots_[firstRunAt_].value, false};
      } else if (!extendsRun) {
        if (slot* s = findSorted(key)) return {&s->value, false};
        if (lastRun_ == 0) {
          lastRun_ = size_;
          firstRunAt_ = 0;
          extendsRun = true;
        }
      }
      if (extendsRun) {
        if (size_ == capacity_) resizeSorted(capacity_ < 8 ? 16 : capacity_ * 2);
        slots_[size_] = slot{key, 0, true};
        return {&slots_[size_++].value, true};
      }
      rehash(size_ * 2 + 2);
    }
    if ((size_ + 1) * 2 > capacity_) rehash(capacity_ * 2);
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
  // A sorted table of `capacity` slots with the same entries.
  void resizeSorted(std::size_t capacity) {
    std::unique_ptr<slot[]> grown(new slot[capacity]);
    if (size_ > 0) std::memcpy(static_cast<void*>(grown.get()), slots_.get(), size_ * sizeof(slot));
    slots_ = std::move(grown);
    capacity_ = capacity;
  }
  // Moves the entries into a hash table of at least `minCapacity` slots (a
  // power of two).
  void rehash(std::size_t minCapacity) {
    std::size_t capacity = 16;
    while (capacity < minCapacity) capacity *= 2;
    std::unique_ptr<slot[]> old = std::move(slots_);
    std::size_t oldFilled = filled();
    slots_.reset(new slot[capacity]);
    std::memset(static_cast<void*>(slots_.get()), 0, capacity * sizeof(slot));
    capacity_ = capacity;
    size_ = lastRun_ = 0;
    sorted_ = false;
    for (std::size_t i = 0; i < oldFilled; ++i)
      if (old[i].used) *place(old[i].key).first = old[i].value;
  }

  std::unique_ptr<slot[]> slots_;
  std::size_t capacity_ = 0;  // when hashed, a power of two
  std::size_t size_ = 0;
  std::size_t lastRun_ = 0;     // when sorted, where the second run starts (0: one run)
  std::size_t firstRunAt_ = 0;  // the first key of the first run not below the second run's last
  bool sorted_ = true;
};

}  // namespace paglex::internal::cmap
