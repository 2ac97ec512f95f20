// Small typed hash maps, each beside its own reader-writer lock: any number
// of threads may read one at once while writers wait for them. Built for
// tables that are filled once and then only read by many conversions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace paglex::internal::textencoding::internal::syncmap {

// Hashes std::string and std::string_view alike, so string-keyed maps are
// read with a view and no allocation.
struct stringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A hash map guarded by a reader-writer lock. Always handled by pointer;
// Read, Length and Range take the lock shared, Write exclusively.
template <typename K, typename V>
class GuardedMap {
 public:
  using Map = std::conditional_t<std::is_same_v<K, std::string>,
                                 std::unordered_map<K, V, stringHash, std::equal_to<>>,
                                 std::unordered_map<K, V>>;
  using KeyArg = std::conditional_t<std::is_same_v<K, std::string>, std::string_view, K>;

  explicit GuardedMap(std::size_t sizeHint) { entries_.reserve(sizeHint); }
  explicit GuardedMap(Map entries) : entries_(std::move(entries)) {}
  GuardedMap(const GuardedMap&) = delete;
  GuardedMap& operator=(const GuardedMap&) = delete;

  // The value and true, or the zero value and false.
  std::pair<V, bool> Read(KeyArg key) const {
    std::shared_lock lock(lock_);
    auto it = entries_.find(key);
    if (it == entries_.end()) return {V{}, false};
    return {it->second, true};
  }

  // Inserts the entry or replaces its value.
  void Write(KeyArg key, V value) {
    std::unique_lock lock(lock_);
    auto it = entries_.find(key);
    if (it != entries_.end()) {
      it->second = std::move(value);
    } else {
      entries_.emplace(K(key), std::move(value));
    }
  }

  std::size_t Length() const {
    std::shared_lock lock(lock_);
    return entries_.size();
  }

  // Calls visit(key, value) for every entry in no fixed order, under the
  // shared lock for the whole walk; stops when visit returns true. visit
  // must not Write this map (it would wait on its own shared lock).
  template <typename Visit>
  void Range(Visit&& visit) const {
    std::shared_lock lock(lock_);
    for (const auto& [key, value] : entries_) {
      if (visit(key, value)) return;
    }
  }

 private:
  Map entries_;
  mutable std::shared_mutex lock_;
};

using ByteRuneMap = GuardedMap<std::uint8_t, std::int32_t>;
using RuneByteMap = GuardedMap<std::int32_t, std::uint8_t>;
using RuneStringMap = GuardedMap<std::int32_t, std::string>;
using StringRuneMap = GuardedMap<std::string, std::int32_t>;
using StringsMap = GuardedMap<std::string, std::string>;

// Empty maps sized for `size` entries (a capacity hint only).
inline std::unique_ptr<ByteRuneMap> MakeByteRuneMap(std::size_t size) { return std::make_unique<ByteRuneMap>(size); }
inline std::unique_ptr<RuneByteMap> MakeRuneByteMap(std::size_t size) { return std::make_unique<RuneByteMap>(size); }

// Maps that take over the given hash map.
inline std::unique_ptr<ByteRuneMap> NewByteRuneMap(ByteRuneMap::Map m) { return std::make_unique<ByteRuneMap>(std::move(m)); }
inline std::unique_ptr<RuneStringMap> NewRuneStringMap(RuneStringMap::Map m) { return std::make_unique<RuneStringMap>(std::move(m)); }
inline std::unique_ptr<StringRuneMap> NewStringRuneMap(StringRuneMap::Map m) { return std::make_unique<StringRuneMap>(std::move(m)); }

// A map of the pairs, inserted in order: a later pair replaces an earlier
// one with the same key.
inline std::unique_ptr<StringsMap> NewStringsMap(const std::vector<std::pair<std::string, std::string>>& pairs) {
  StringsMap::Map m;
  m.reserve(pairs.size());
  for (const auto& [key, value] : pairs) m.insert_or_assign(key, value);
  return std::make_unique<StringsMap>(std::move(m));
}

}  // namespace paglex::internal::textencoding::internal::syncmap
