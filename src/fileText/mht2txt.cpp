#include "fileText/mht2txt.h"

#include "fileText/eml/charset.h"
#include "fileText/htmlXe/html_xe.h"
#include "fileText/mht/mht.h"
#include "util/file_helper.h"

namespace fileText {
namespace {

// The lower-cased text after the last "." of a location, when no "/"
// follows it.
std::string locationExtension(std::string_view location) {
  std::size_t dot = location.rfind('.');
  if (dot == std::string_view::npos || location.find('/', dot) != std::string_view::npos) return "";
  std::string ext(location.substr(dot + 1));
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  }
  return ext;
}

}  // namespace

common::Result<std::string> MhtText::ToText(const std::string& path) {
  std::string data = TRY(util::ReadWholeFile(path));
  mht::ParsedMht mht = TRY(mht::ParseBody(data));
  std::string out;
  // The parts are pieces of the archive: their table grids share its
  // budget.
  htmlXe::GridBudget ownBudget = htmlXe::GridBudget::ForDocument(data.size());
  htmlXe::GridBudget& gridBudget = documentBudget_ != nullptr ? *documentBudget_ : ownBudget;
  if (!mht.Subject.empty()) out += mht.Subject + "\n\n";
  for (const auto& part : mht.Parts) {
    if (part.media.type == "text/plain") {
      std::string ext = locationExtension(eml::FirstValue(part.Headers, "Content-Location"));
      // Style sheets and scripts saved as text are no page text.
      if (!ext.empty() && ext != "txt") continue;
      out += eml::DecodeCharset(part.Charset, part.Data);
      out += "\n\n\r";
    } else if (part.media.type == "text/html") {
      auto text = htmlXe::HtmlReader(gridBudget).ByteToText(eml::DecodeCharset(part.Charset, part.Data),
                                                           htmlXe::kCharsetUtf8);
      if (!text.ok()) continue;
      out += *text + "\n\n";
    }
  }
  return out;
}

}  // namespace fileText
