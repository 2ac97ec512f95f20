// The relationships of a part of an Office package, as the Word, Excel and
// PowerPoint package readers follow them: read from the part's relationships
// part, each target resolved once to the member name it means ("." and ".."
// segments, percent escapes), targets that climb above the package root
// refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "fileText/zip_package.h"

namespace fileText {

struct PackageRelationship {
  std::string id;    // attribute Id
  std::string type;  // attribute Type, whole
  // The member the target names; nothing for an external target and for
  // one that climbs above the package root.
  std::optional<std::string> part;
};

// The relationships part of `sourcePart`: "word/document.xml" has
// "word/_rels/document.xml.rels".
std::string RelationshipsPartOf(std::string_view sourcePart);

// The member that `target`, written in a relationship of `sourcePart`,
// names: from the package root when it starts with "/", else from the
// source part's folder; "." segments and empty ones dropped, ".." taking
// back the segment before it, percent escapes decoded in each segment.
// Nothing for an empty target, and when a ".." would climb above the root
// or no name is left.
std::optional<std::string> ResolveRelationshipTarget(std::string_view sourcePart, std::string_view target);

// Appends the relationships of `sourcePart` to `out`, in document order.
// Fails when the relationships part is missing or unreadable, its root is
// not `Relationships`, or its XML breaks off; those read before stay in
// `out`, so a lenient reader can use them.
common::Status ReadRelationships(ZipPackage& package, std::string_view sourcePart,
                                 std::vector<PackageRelationship>& out);

// The relationships by id, the first of each id; the views and pointers
// are into `rels`.
std::unordered_map<std::string_view, const PackageRelationship*> RelationshipsById(
    const std::vector<PackageRelationship>& rels);

// The member to read for a relationship: its part when the package holds
// it, else the member of the usual name `usual` (none when empty), else
// nothing. `relationship` may be null.
std::optional<std::size_t> FindRelatedPart(const ZipPackage& package, const PackageRelationship* relationship,
                                           std::string_view usual);

}  // namespace fileText
