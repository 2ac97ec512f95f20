/*
 * Resolves relationship ids to package members, using one set of member indexes both to record
 * what was read and to refuse repeats.
 */
#include "fileText/listed_parts.h"

namespace fileText {

ListedParts::ListedParts(ZipPackage& package, const PackagePart& main) : package_(package) {
  whole_ = ReadRelationships(package, main.name, rels_).ok();
  // The map points into rels_, so rels_ must not change after this.
  byId_ = RelationshipsById(rels_);
  if (auto index = package.Find(main.name)) read_.insert(*index);
}

std::optional<std::size_t> ListedParts::Take(std::string_view id, std::string_view usual) {
  std::optional<std::size_t> index;
  auto found = id.empty() ? byId_.end() : byId_.find(id);
  if (found != byId_.end()) {
    if (found->second->part) index = package_.Find(*found->second->part);
  } else if (!whole_) {
    index = package_.Find(usual);
  }
  if (!index || !read_.insert(*index).second) return std::nullopt;
  return index;
}

}  // namespace fileText
