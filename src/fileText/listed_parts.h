// The parts a main part lists in order, each by the id of its relationship:
// a deck's slides, a workbook's sheets. No member is given twice in one
// conversion, nor the main part itself, however many ids, targets or usual
// names lead to it. The usual names stand in only for ids whose
// relationship could not be read, the relationships part being missing,
// unreadable or broken off before it; an id that relationships read whole
// do not name, or whose target the package lacks or keeps outside, has no
// part.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "fileText/package_relationships.h"
#include "fileText/zip_package.h"

namespace fileText {

class ListedParts {
 public:
  // Reads the relationships of `main`.
  ListedParts(ZipPackage& package, const PackagePart& main);
  ListedParts(const ListedParts&) = delete;
  ListedParts& operator=(const ListedParts&) = delete;

  // The relationships read, in document order.
  const std::vector<PackageRelationship>& Relationships() const { return rels_; }
  // Marks a member read by other means, so that it is never given.
  void MarkRead(std::size_t index) { read_.insert(index); }
  // The member of the part listed with relationship id `id` (none when
  // empty), whose usual name is `usual`, marked as read; nothing when it
  // has none or it was taken or read before.
  std::optional<std::size_t> Take(std::string_view id, std::string_view usual);

 private:
  const ZipPackage& package_;  // for lookups only
  std::vector<PackageRelationship> rels_;
  bool whole_ = false;  // the relationships part was read to its end
  std::unordered_map<std::string_view, const PackageRelationship*> byId_;  // into rels_
  std::unordered_set<std::size_t> read_;
};

}  // namespace fileText
