// A map from 32-bit codes to texts (UTF-8): a CodeMap from each code to the
// index of its text in one vector, so that filling it allocates nothing per
// entry for short texts. A replaced text is overwritten in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "paglex/internal/cmap/code_map.h"

namespace paglex::internal::cmap {

class TextMap {
 public:
  class iterator {
   public:
    iterator(CodeMap::iterator at, const std::vector<std::string>* texts) : at_(at), texts_(texts) {}
    std::pair<std::uint32_t, std::string_view> operator*() const {
      auto [code, index] = *at_;
      return {code, (*texts_)[index]};
    }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const iterator& o) const { return at_ == o.at_; }

   private:
    CodeMap::iterator at_;
    const std::vector<std::string>* texts_;
  };

  std::size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }
  iterator begin() const { return {index_.begin(), &texts_}; }
  iterator end() const { return {index_.end(), &texts_}; }

  // The text of `code`, or nullptr.
  const std::string* find(std::uint32_t code) const {
    const std::uint32_t* index = index_.find(code);
    return index != nullptr ? &texts_[*index] : nullptr;
  }
  // Inserts or replaces.
  void set(std::uint32_t code, std::string text) {
    auto [index, inserted] = index_.tryInsert(code, static_cast<std::uint32_t>(texts_.size()));
    if (inserted) {
      texts_.emplace_back(std::move(text));
    } else {
      texts_[*index] = std::move(text);
    }
  }
  // Packs the map for a long life (see CodeMap::Freeze).
  void Freeze() {
    index_.Freeze();
    texts_.shrink_to_fit();
  }

  // The same codes with the same texts.
  bool operator==(const TextMap& o) const {
    if (size() != o.size()) return false;
    for (const auto [code, text] : *this) {
      const std::string* other = o.find(code);
      if (other == nullptr || *other != text) return false;
    }
    return true;
  }

 private:
  CodeMap index_;
  std::vector<std::string> texts_;
};

}  // namespace paglex::internal::cmap
