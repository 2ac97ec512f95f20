/*
 * Turns a ZIP archive into one text. It opens the package, walks the directory entries in order
 * and, for each accepted one, writes a bar line with the name followed by what MemberText makes of
 * the bytes streamed from ReadTo. A member that fails costs only its own text: the error goes to
 * the debug log and the walk goes on.
 */
#include "fileText/zip2txt.h"

#include <cstdint>

#include "common/debug.h"
#include "common/utf.h"
#include "fileText/htmlXe/grid_budget.h"
#include "fileText/member_text.h"
#include "fileText/zip_package.h"
#include "util/hz_code.h"

namespace fileText {
namespace {

const std::string kMemberBar(17, '+');

}  // namespace

std::string ZipMemberName(const std::string& raw) {
  return common::IsValidUtf8(raw) ? raw : util::GbkToUtf8(raw);
}

common::Result<std::string> ZipText::ToText(const std::string& path) {
  const std::int64_t maxSize = cfg_.MaxSizeOfFileText > 0 ? cfg_.MaxSizeOfFileText : 0;
  auto package = TRY(ZipPackage::Open(path, static_cast<std::uint64_t>(maxSize)));
  const std::size_t limit = static_cast<std::size_t>(cfg_.ZipItemsCount > 0 ? cfg_.ZipItemsCount : 0);
  const auto& entries = package->Entries();
  std::string out;
  // The members are pieces of the archive: their table grids share the
  // budget of its bytes.
  auto gridBudget = htmlXe::GridBudget::ForFile(path);
  // Every entry counts towards the position limit, directories included.
  for (std::size_t i = 0; i < entries.size() && i < limit; ++i) {
    const ZipEntry& entry = entries[i];
    // A skipped entry leaves no header line but still uses up a position. With a maxSize of 0,
    // only entries that declare no bytes pass.
    if (entry.IsDir() || entry.uncompressedSize > static_cast<std::uint64_t>(maxSize)) continue;
    std::string name = ZipMemberName(entry.name);
    out += kMemberBar + name + kMemberBar + "\n";
    auto fetch = [&package, i](const ByteSink& sink) { return package->ReadTo(i, sink); };
    auto text = MemberText(name, fetch, cfg_.TempPath, "_" + std::to_string(i), cfg_, gridBudget);
    if (!text.ok()) {
      common::DebugLog("zip member " + name + ": " + text.error().Text());
    } else if (!text->empty()) {
      out += *text + "\n";
    }
    // Ends the member's block even when it gave no text.
    out += "\n";
  }
  return out;
}

}  // namespace fileText
