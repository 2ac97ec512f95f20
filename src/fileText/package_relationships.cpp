#include "fileText/package_relationships.h"

#include "common/hex.h"
#include "common/quote.h"
#include "fileText/xml_pull.h"

namespace fileText {
namespace {

constexpr std::string_view kRelationshipsFolder = "_rels/";
constexpr std::string_view kRelationshipsSuffix = ".rels";
constexpr std::string_view kMainPartType = "officeDocument";
// Follows a target that can name no member of the package (an external
// one, one that climbs above the root).
constexpr std::string_view kNoMemberName = " (not a member of the package)";

// `segment` with each "%" and two hex digits turned into the byte they
// give; a "%" without two hex digits stays as written.
std::string percentDecoded(std::string_view segment) {
  std::string out;
  out.reserve(segment.size());
  for (std::size_t i = 0; i < segment.size(); ++i) {
    if (segment[i] == '%' && i + 2 < segment.size() && common::HexDigitValue(segment[i + 1]) >= 0 &&
        common::HexDigitValue(segment[i + 2]) >= 0) {
      out += static_cast<char>(common::HexDigitValue(segment[i + 1]) * 16 +
                               common::HexDigitValue(segment[i + 2]));
      i += 2;
    } else {
      out += segment[i];
    }
  }
  return out;
}

// Appends the segments of `path` (split at "/") to `segments`, resolving
// "." and ".."; false when a ".." finds no segment to take back.
bool appendSegments(std::string_view path, std::vector<std::string>& segments, bool decode) {
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view raw = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    std::string segment = decode ? percentDecoded(raw) : std::string(raw);
    if (segment.empty() || segment == ".") continue;
    if (segment == "..") {
      if (segments.empty()) return false;
      segments.pop_back();
      continue;
    }
    segments.push_back(std::move(segment));
  }
  return true;
}

// The local name of the root element of member `index`, read only as far
// as that; the read or XML error, or the end of input, when it has none.
common::Result<std::string> rootName(ZipPackage& package, std::size_t index) {
  auto reader = TRY(package.OpenReader(index));
  XmlPull xml([&reader] { return reader->Next(); });
  for (;;) {
    XmlToken tok = xml.Next();
    if (tok == XmlToken::kEof || tok == XmlToken::kError) return xml.error();
    if (tok == XmlToken::kStartElement) return std::string(xml.Local());
  }
}

// Whether the type of `rel` has `kind` as its last segment.
bool isOfType(const PackageRelationship& rel, std::string_view kind) {
  std::string_view type = rel.type;
  type.remove_prefix(type.rfind('/') + 1);  // npos + 1 is 0: a type without a slash is its own last segment
  return type == kind;
}

// "not find file of <name>", the name as a message may echo it, then
// `note`.
common::Error noMember(std::string_view name, std::string_view note = {}) {
  return common::Error(std::string(errZipNoMember.text) + common::EchoName(name) + std::string(note), errZipNoMember);
}

}  // namespace

std::string RelationshipsPartOf(std::string_view sourcePart) {
  std::size_t slash = sourcePart.rfind('/');
  std::string_view folder = slash == std::string_view::npos ? std::string_view() : sourcePart.substr(0, slash + 1);
  std::string_view name = slash == std::string_view::npos ? sourcePart : sourcePart.substr(slash + 1);
  std::string out(folder);
  out += kRelationshipsFolder;
  out += name;
  out += kRelationshipsSuffix;
  return out;
}

std::optional<std::string> ResolveRelationshipTarget(std::string_view sourcePart, std::string_view target) {
  // The segments are bounded by the target's and the source's lengths.
  if (target.empty()) return std::nullopt;  // the source part itself
  std::vector<std::string> segments;
  if (target.front() != '/') {
    std::size_t slash = sourcePart.rfind('/');
    if (slash != std::string_view::npos && !appendSegments(sourcePart.substr(0, slash), segments, false)) {
      return std::nullopt;
    }
  }
  if (!appendSegments(target, segments, true) || segments.empty()) return std::nullopt;
  std::string out;
  for (const std::string& segment : segments) {
    if (!out.empty()) out += '/';
    out += segment;
  }
  return out;
}

common::Status ReadRelationships(ZipPackage& package, std::string_view sourcePart,
                                 std::vector<PackageRelationship>& out) {
  std::string doc;
  TRY(package.ReadMember(RelationshipsPartOf(sourcePart), doc));
  XmlPull xml(doc);
  TRY(xml.ExpectRoot("Relationships"));
  for (;;) {
    XmlToken tok = xml.Next();
    if (tok == XmlToken::kEof) return common::Ok();
    if (tok == XmlToken::kError) return xml.error();
    if (tok != XmlToken::kStartElement || xml.Local() != "Relationship" || xml.Depth() != 2) continue;
    PackageRelationship rel;
    rel.id = xml.Attr("Id");
    rel.type = xml.Attr("Type");
    rel.target = xml.Attr("Target");
    if (xml.Attr("TargetMode") != "External") rel.part = ResolveRelationshipTarget(sourcePart, xml.Attr("Target"));
    out.push_back(std::move(rel));
  }
}

std::vector<PackageRelationship> ReadRelationshipsLeniently(ZipPackage& package, std::string_view sourcePart) {
  std::vector<PackageRelationship> rels;
  (void)ReadRelationships(package, sourcePart, rels);
  return rels;
}

const PackageRelationship* FirstRelationshipOfType(std::span<const PackageRelationship> rels, std::string_view kind) {
  for (const PackageRelationship& rel : rels) {
    if (rel.part && isOfType(rel, kind)) return &rel;
  }
  return nullptr;
}

std::unordered_map<std::string_view, const PackageRelationship*> RelationshipsById(
    const std::vector<PackageRelationship>& rels) {
  std::unordered_map<std::string_view, const PackageRelationship*> byId;
  for (const PackageRelationship& rel : rels) byId.try_emplace(rel.id, &rel);
  return byId;
}

std::optional<std::size_t> FindRelatedPart(const ZipPackage& package, const PackageRelationship* relationship,
                                           std::string_view usual) {
  if (relationship != nullptr && relationship->part) {
    if (auto index = package.Find(*relationship->part)) return index;
  }
  if (usual.empty()) return std::nullopt;
  return package.Find(usual);
}

common::Error PartError(std::string_view part, common::Error cause) {
  if (common::Is(cause, errZipNoMember) || common::Is(cause, errZipMemberTooLarge)) return cause;
  return common::Error::Prefix(std::move(cause), common::EchoName(part));
}

common::Error MovedPartError(std::string_view part, std::string_view usual, common::Error cause) {
  return part == usual ? cause : PartError(part, std::move(cause));
}

common::Result<std::optional<FoundPart>> FindPartOfRoot(ZipPackage& package, const PackageRelationship* related,
                                                       std::string_view usual, std::string_view root) {
  std::optional<std::size_t> usualIndex;
  if (!usual.empty()) usualIndex = package.Find(usual);
  std::optional<common::Error> relatedError;
  if (related != nullptr && related->part) {
    auto index = package.Find(*related->part);
    if (index && index != usualIndex) {
      if (auto name = rootName(package, *index); !name.ok()) {
        relatedError = PartError(*related->part, std::move(name).error());
      } else if (*name == root) {
        return std::optional<FoundPart>(FoundPart{*related->part, *index, true});
      }
    }
  }
  if (usualIndex) return std::optional<FoundPart>(FoundPart{std::string(usual), *usualIndex, false});
  if (relatedError) return std::move(*relatedError);
  return std::optional<FoundPart>();
}

common::Result<std::optional<PackagePart>> ReadRelatedPart(ZipPackage& package, const PackageRelationship* related,
                                                           std::string_view usual, std::string_view root) {
  auto found = TRY(FindPartOfRoot(package, related, usual, root));
  if (!found) return std::optional<PackagePart>();
  PackagePart part{found->name, {}};
  common::Status read = package.Read(found->index, part.doc);
  if (read.ok()) return std::optional<PackagePart>(std::move(part));
  // The usual part fails as it always did, with the reader's own error; a
  // related part that breaks only past its start gives way to it.
  if (!found->related) return std::move(read).error();
  if (auto fallback = TRY(FindPartOfRoot(package, nullptr, usual, root))) {
    PackagePart usualPart{fallback->name, {}};
    TRY(package.Read(fallback->index, usualPart.doc));
    return std::optional<PackagePart>(std::move(usualPart));
  }
  return PartError(part.name, std::move(read).error());
}

common::Result<PackagePart> ReadMainPart(ZipPackage& package, std::string_view usual, std::string_view root) {
  std::vector<PackageRelationship> rels = ReadRelationshipsLeniently(package, "");
  const PackageRelationship* related = FirstRelationshipOfType(rels, kMainPartType);
  auto part = TRY(ReadRelatedPart(package, related, usual, root));
  if (part) return std::move(*part);
  // The user looks for the part where the package says it is. A related
  // part that is there but of another kind says nothing of where the main
  // part went: the usual name stands.
  if (related != nullptr) return noMember(package.Find(*related->part) ? usual : *related->part);
  for (const PackageRelationship& rel : rels) {
    if (isOfType(rel, kMainPartType) && !rel.target.empty()) return noMember(rel.target, kNoMemberName);
  }
  return noMember(usual);
}

}  // namespace fileText
