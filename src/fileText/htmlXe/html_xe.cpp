#include "fileText/htmlXe/html_xe.h"

#include <algorithm>

#include "fileText/htmlXe/html_parse.h"
#include "fileText/htmlXe/textify.h"
#include "util/file_helper.h"

namespace fileText::htmlXe {

common::Result<std::string> HtmlReader::ToText(const std::string& path) {
  std::string bytes = TRY(util::ReadWholeFile(path));
  if (documentBudget_ != nullptr) return ByteToText(bytes, kCharsetUndetermined);
  // A page read alone is its own document, named by its path.
  GridBudget budget = GridBudget::ForDocument(bytes.size(), path);
  return HtmlReader(budget).ByteToText(bytes, kCharsetUndetermined);
}

common::Result<std::string> HtmlReader::ByteToText(std::string_view bytes, int code) const {
  std::string utf8 = TRY(DecodeHtmlBytes(bytes, code));
  TextifyOptions options;
  options.PrettyTables = true;
  options.HideLinkTargets = true;
  GridBudget ownBudget = GridBudget::ForDocument(bytes.size());
  GridBudget& budget = documentBudget_ != nullptr ? *documentBudget_ : ownBudget;
  std::string text = TRY(FromReader(utf8, options, budget));
  // Vertical bars go everywhere: the grid's column separators and the text's.
  text.erase(std::remove(text.begin(), text.end(), '|'), text.end());
  return text;
}

common::Result<std::string> FromReader(std::string_view utf8, const TextifyOptions& options) {
  GridBudget budget = GridBudget::ForDocument(utf8.size());
  return FromReader(utf8, options, budget);
}

common::Result<std::string> FromReader(std::string_view utf8, const TextifyOptions& options, GridBudget& grid) {
  // Also the mark that a UTF-16 decoding turned into EF BB BF.
  if (utf8.size() >= 3 && utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  ParsedHtml parsed = TRY(ParseHtml(utf8));
  ConversionBudget budget(grid);
  return FromHTMLNodeIn(parsed.Document(), options, budget);
}

common::Result<std::string> FromHTMLNode(const GumboNode* node, const TextifyOptions& options) {
  GridBudget grid = GridBudget::ForDocument(0);
  ConversionBudget budget(grid);
  return FromHTMLNodeIn(node, options, budget);
}

}  // namespace fileText::htmlXe
