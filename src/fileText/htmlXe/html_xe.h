// HtmlReader: HTML to plain text. Bytes are decoded to UTF-8, parsed into a
// tree and walked, writing text with light markup (emphasis stars, heading
// underlines, list bullets, quotation prefixes) and tables as grids.
#pragma once

#include <gumbo.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "fileText/htmlXe/grid_budget.h"
#include "fileText/htmlXe/html_charset.h"
#include "fileText/htmlXe/tablewriter/table.h"
#include "fileText/text_reader.h"

namespace fileText::htmlXe {

// Settings of the table writer, applied to every table when given.
struct TableStyle {
  bool AutoFormatHeaders = true;
  bool AutoWrapText = true;
  bool ReflowDuringAutoWrap = true;
  int ColWidth = 30;
  std::string ColumnSeparator = "|";
  std::string RowSeparator = "-";
  std::string CenterSeparator = "+";
  int HeaderAlignment = tablewriter::ALIGN_DEFAULT;
  int FooterAlignment = tablewriter::ALIGN_DEFAULT;
  int Alignment = tablewriter::ALIGN_DEFAULT;
  std::vector<int> ColumnAlignment;
  std::string NewLine = "\n";
  bool HeaderLine = true;
  bool RowLine = false;
  bool AutoMergeCells = false;
  tablewriter::Border Borders;
};

struct TextifyOptions {
  bool PrettyTables = false;              // tables are collected and drawn as grids
  std::optional<fileText::htmlXe::TableStyle> TableStyle;  // writer settings for those grids
  bool HideLinkTargets = false;           // link targets are not written
};

inline constexpr common::ErrorId errTablesNotActive{"handleTableElement invoked when PrettyTables not active"};

class HtmlReader final : public TextReader {
 public:
  // A document of its own: its grids get the budget of its bytes.
  HtmlReader() = default;
  // A piece of a larger document (a page of a help file, a part of a web
  // archive): its grids draw on that document's budget.
  explicit HtmlReader(GridBudget& documentBudget) : documentBudget_(&documentBudget) {}
  void JoinDocument(GridBudget& documentBudget) override { documentBudget_ = &documentBudget; }

  // The file's text: ByteToText of its bytes with the charset detected.
  common::Result<std::string> ToText(const std::string& path) override;
  // Decodes `bytes` by charset `code` (0: detect), converts them with
  // tables drawn and link targets hidden, and removes every "|".
  common::Result<std::string> ByteToText(std::string_view bytes, int code) const;

 private:
  GridBudget* documentBudget_ = nullptr;
};

// UTF-8 HTML to text: a leading byte-order mark is dropped, the rest parsed
// and converted by FromHTMLNode. Its grids draw on the document's `grid`
// budget, or on the budget of a document of these bytes.
common::Result<std::string> FromReader(std::string_view utf8, const TextifyOptions& options);
common::Result<std::string> FromReader(std::string_view utf8, const TextifyOptions& options, GridBudget& grid);

// The text of one node of a parsed tree (its grids get only the base budget
// of a document: the node's bytes are not known here).
common::Result<std::string> FromHTMLNode(const GumboNode* node, const TextifyOptions& options);

}  // namespace fileText::htmlXe
