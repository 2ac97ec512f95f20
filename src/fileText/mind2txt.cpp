#include "fileText/mind2txt.h"

#include <optional>

#include "fileText/file_text.h"
#include "fileText/json2txt.h"
#include "fileText/xml2txt.h"
#include "fileText/zip_package.h"

namespace fileText {
namespace {

// What one format takes: members whose name contains `word` (exact case)
// and whose lower-cased extension is `ext`, read from `start` (XML) with the
// actions of `table`.
struct MindFormat {
  std::string_view word;
  std::string_view ext;
  bool json;
  std::string_view start;
  const ActionTable* table;
};

const ActionTable& emmxTable() {
  static const ActionTable t{{"tp", "*"}, {"title", "*"}, {"Text", "\n\r"}};
  return t;
}
const ActionTable& xmindTable() {
  static const ActionTable t{{"title", "*"}, {"topic", "\n\r"}};
  return t;
}
const ActionTable& gmindTable() {
  static const ActionTable t{{"text", "*"}, {"data", "\n\r"}};
  return t;
}

// Errors that come from opening a member (which end the conversion), not
// from reading its bytes (which are dropped, keeping what was read). A
// member over the size cap ends the conversion too.
bool endsConversion(const common::Error& err) {
  return common::Is(err, errZipAlgorithm) || common::Is(err, errZipEncrypted) || common::Is(err, errZipNotValid) ||
         common::Is(err, errZipMemberTooLarge);
}

}  // namespace

common::Result<std::string> MindText::ToText(const std::string& path) {
  std::string ext = Extension(path);
  std::optional<MindFormat> format;
  if (ext == ".emmx") format = MindFormat{"page", ".xml", false, "page", &emmxTable()};
  if (ext == ".xmind") format = MindFormat{"content", ".xml", false, "sheet", &xmindTable()};
  if (ext == ".gmind") format = MindFormat{"content", ".json", true, "", &gmindTable()};
  if (!format) return common::Error(errMindExtension);

  std::string builder;
  auto visit = [&](const ZipEntry& entry, ZipPackage& package, std::size_t index) -> common::Result<bool> {
    if (entry.name.find(format->word) == std::string::npos || Extension(entry.name) != format->ext) return true;
    std::string bytes;
    common::Status read = package.Read(index, bytes);
    if (!read.ok() && endsConversion(read.error())) return std::move(read).error();
    if (format->json) {
      JsonText reader(entry.name, *format->table);
      (void)reader.Parse(bytes);
      builder += reader.Text();
    } else {
      XmlText reader(std::string(format->start), *format->table);
      (void)reader.ParseBody(bytes);
      builder += reader.Text();
    }
    return true;
  };
  TRY(ListZipFile(path, visit, maxMemberBytes_));
  return builder;
}

}  // namespace fileText
