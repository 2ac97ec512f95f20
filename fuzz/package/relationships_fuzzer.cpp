// The package relationship reader: the input as the relationships part of
// "word/document.xml" in a stored ZIP, and, split at its first line feed,
// as a source part and a target to resolve. A resolved name never holds an
// empty, "." or ".." segment, never starts with "/" and is never longer than
// the source and the target together.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fileText/package_relationships.h"

namespace {

void put(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A ZIP of one stored member.
std::string storedZip(std::string_view name, std::string_view data) {
  auto crc = static_cast<std::uint32_t>(
      ::crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  auto size = static_cast<std::uint32_t>(data.size());
  std::string out;
  put(out, 0x04034B50, 4);
  put(out, 20, 2);
  put(out, 0, 2);  // flags
  put(out, 0, 2);  // stored
  put(out, 0, 4);  // time and date
  put(out, crc, 4);
  put(out, size, 4);
  put(out, size, 4);
  put(out, static_cast<std::uint32_t>(name.size()), 2);
  put(out, 0, 2);
  out += name;
  out += data;
  auto directory = static_cast<std::uint32_t>(out.size());
  put(out, 0x02014B50, 4);
  put(out, 20, 2);
  put(out, 20, 2);
  put(out, 0, 2);
  put(out, 0, 2);
  put(out, 0, 4);
  put(out, crc, 4);
  put(out, size, 4);
  put(out, size, 4);
  put(out, static_cast<std::uint32_t>(name.size()), 2);
  put(out, 0, 2);
  put(out, 0, 2);
  put(out, 0, 2);
  put(out, 0, 2);
  put(out, 0, 4);
  put(out, 0, 4);  // local header at 0
  out += name;
  auto directorySize = static_cast<std::uint32_t>(out.size()) - directory;
  put(out, 0x06054B50, 4);
  put(out, 0, 4);
  put(out, 1, 2);
  put(out, 1, 2);
  put(out, directorySize, 4);
  put(out, directory, 4);
  put(out, 0, 2);
  return out;
}

void checkName(std::string_view source, std::string_view target) {
  auto name = fileText::ResolveRelationshipTarget(source, target);
  if (!name) return;
  if (name->empty() || name->front() == '/' || name->size() > source.size() + target.size()) std::abort();
  std::string_view rest = *name;
  for (;;) {
    std::size_t slash = rest.find('/');
    std::string_view segment = rest.substr(0, slash);
    if (segment.empty() || segment == "." || segment == "..") std::abort();
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::size_t feed = input.find('\n');
  if (feed != std::string_view::npos) checkName(input.substr(0, feed), input.substr(feed + 1));
  checkName("word/document.xml", input);

  const std::string zip = storedZip("word/_rels/document.xml.rels", input);
  auto package = fileText::ZipPackage::OpenMemory(zip, 1 << 22);
  if (!package.ok()) return 0;
  std::vector<fileText::PackageRelationship> rels;
  (void)fileText::ReadRelationships(**package, "word/document.xml", rels);
  auto byId = fileText::RelationshipsById(rels);
  for (const auto& rel : rels) {
    if (byId.find(rel.id) == byId.end()) std::abort();
    (void)fileText::FindRelatedPart(**package, &rel, "word/footnotes.xml");
  }
  return 0;
}
