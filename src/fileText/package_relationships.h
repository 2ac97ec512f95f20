// The relationships of a part of an Office package, as the Word, Excel and
// PowerPoint package readers follow them: read from the part's relationships
// part, each target resolved once to the member name it means ("." and ".."
// segments, percent escapes), targets that climb above the package root
// refused. The parts they lead to are read with the member of the usual name
// standing in when a relationship leads nowhere useful (the slides and
// sheets a main part lists go by listed_parts.h instead). A target is only
// ever a member name looked up in the package.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"
#include "fileText/zip_package.h"

namespace fileText {

struct PackageRelationship {
  std::string id;      // attribute Id
  std::string type;    // attribute Type, whole
  std::string target;  // attribute Target, as written
  // The member the target names; nothing for an external target and for
  // one that climbs above the package root.
  std::optional<std::string> part;
};

// The relationships part of `sourcePart`: "word/document.xml" has
// "word/_rels/document.xml.rels"; the package itself (an empty name) has
// "_rels/.rels".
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

// The relationships of `sourcePart` as far as they can be read: none when
// the part is missing, unreadable or of another root, those before the
// break when its XML breaks off.
std::vector<PackageRelationship> ReadRelationshipsLeniently(ZipPackage& package, std::string_view sourcePart);

// The first relationship whose type has `kind` as its last segment (the
// transitional and the strict type spellings alike) and whose target names
// a member; null when none.
const PackageRelationship* FirstRelationshipOfType(std::span<const PackageRelationship> rels, std::string_view kind);

// The relationships by id, the first of each id; the views and pointers
// are into `rels`.
std::unordered_map<std::string_view, const PackageRelationship*> RelationshipsById(
    const std::vector<PackageRelationship>& rels);

// The member to read for a relationship: its part when the package holds
// it, else the member of the usual name `usual` (none when empty), else
// nothing. `relationship` may be null.
std::optional<std::size_t> FindRelatedPart(const ZipPackage& package, const PackageRelationship* relationship,
                                           std::string_view usual);

// A part read whole, under the name it was found by.
struct PackagePart {
  std::string name;
  std::string doc;
};

// `cause`, met in `part`, as an error that names the part ("<part>:
// <cause>"); errors whose text names the member already are kept as they
// are.
common::Error PartError(std::string_view part, common::Error cause);
// PartError for a part found under another name than its usual one; the
// usual part keeps the error its reader gives, as callers have always seen.
common::Error MovedPartError(std::string_view part, std::string_view usual, common::Error cause);

// A member found for a relationship: its name, its index, and whether the
// relationship led to it (rather than the usual name).
struct FoundPart {
  std::string name;
  std::size_t index = 0;
  bool related = false;
};

// The part `related` leads to when the package holds it (not as the member
// of the usual name `usual`) and its root element, read as far as that, has
// the local name `root`; else the member of the usual name (none when
// empty). A related part that cannot be read or breaks before its root gives
// its error only when no member of the usual name stands in. Nothing when
// the package holds neither.
common::Result<std::optional<FoundPart>> FindPartOfRoot(ZipPackage& package, const PackageRelationship* related,
                                                       std::string_view usual, std::string_view root);

// The part `related` leads to when the package holds it, it reads whole and
// its root element has the local name `root`; else the member of the usual
// name `usual` (none when empty), read as it is. A related part of another
// root is passed over as another kind of part; one that cannot be read or
// breaks before its root gives its error only when no member of the usual
// name stands in. Nothing when the package holds neither. At most two
// members are read.
common::Result<std::optional<PackagePart>> ReadRelatedPart(ZipPackage& package, const PackageRelationship* related,
                                                           std::string_view usual, std::string_view root);

// The main part of the package, found as ReadRelatedPart finds it through
// the first relationship of type "officeDocument" in "_rels/.rels". When
// the package holds neither, "not find file of <name>" names the member
// that relationship points at when the package lacks it, the target as
// written when it can name no member (an external one, one that climbs
// above the root), else the usual name.
common::Result<PackagePart> ReadMainPart(ZipPackage& package, std::string_view usual, std::string_view root);

}  // namespace fileText
