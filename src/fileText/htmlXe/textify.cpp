#include "fileText/htmlXe/textify.h"

#include <algorithm>
#include <utility>

#include "common/limits.h"
#include "common/utf.h"
#include "fileText/htmlXe/tablewriter/table.h"
#include "fileText/htmlXe/tablewriter/text.h"

namespace fileText::htmlXe {
namespace {

// Quotation lines are broken before they pass this many characters.
constexpr std::int64_t kQuoteLineLimit = 74;

// Text of the document never carries the marks the table writer reads at
// the start of cell lines.
std::string documentText(std::string_view s) {
  std::string out(s);
  tablewriter::DropLineMarks(out);
  return out;
}

// Each line of `text` with `mark` before it, unless it is empty or already
// marked.
std::string markLines(std::string_view text, char mark) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 1);
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && c != '\n' && !tablewriter::IsLineMark(c)) out += mark;
    out += c;
    lineStart = c == '\n';
  }
  return out;
}

const TextifyOptions kDefaultOptions{};

const GumboVector* childrenOf(const GumboNode* node) {
  switch (node->type) {
    case GUMBO_NODE_DOCUMENT: return &node->v.document.children;
    case GUMBO_NODE_ELEMENT:
    case GUMBO_NODE_TEMPLATE: return &node->v.element.children;
    default: return nullptr;
  }
}

const GumboNode* childAt(const GumboVector* children, unsigned i) {
  return static_cast<const GumboNode*>(children->data[i]);
}

bool isText(const GumboNode* node) {
  return node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE || node->type == GUMBO_NODE_CDATA;
}

bool isElement(const GumboNode* node) {
  return node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE;
}

// Elements whose content is never text.
bool isSkipped(GumboTag tag) { return tag == GUMBO_TAG_SCRIPT || tag == GUMBO_TAG_STYLE || tag == GUMBO_TAG_HEAD; }

// The first attribute named exactly `name`, else null.
const GumboAttribute* findAttr(const GumboNode* node, std::string_view name) {
  if (!isElement(node)) return nullptr;
  const GumboVector& attrs = node->v.element.attributes;
  for (unsigned i = 0; i < attrs.length; ++i) {
    const auto* attr = static_cast<const GumboAttribute*>(attrs.data[i]);
    if (name == attr->name) return attr;
  }
  return nullptr;
}

// The value of the first attribute named exactly `name`, else "".
std::string_view getAttrVal(const GumboNode* node, std::string_view name) {
  const GumboAttribute* attr = findAttr(node, name);
  return attr != nullptr ? std::string_view(attr->value) : std::string_view();
}

std::string normalizeHrefLink(std::string_view link) {
  link = common::TrimUnicodeSpace(link);
  if (link.starts_with("mailto:")) link.remove_prefix(7);
  return std::string(link);
}

char32_t firstCodePoint(std::string_view s) {
  std::size_t pos = 0;
  return common::NextUtf8(s, pos);
}

char32_t lastCodePoint(std::string_view s) {
  std::size_t start = s.size() - 1;
  while (start > 0 && s.size() - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
  std::size_t pos = start;
  char32_t c = common::NextUtf8(s, pos);
  return pos == s.size() ? c : common::kReplacementChar;
}

std::size_t codePointCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < s.size(); ++n) common::NextUtf8(s, pos);
  return n;
}

}  // namespace

std::string CleanUp(std::string_view text) {
  // "\n " becomes "\n" (left to right, without overlap), then runs of line
  // feeds become one: both in one pass.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      if (i + 1 < text.size() && text[i + 1] == ' ') ++i;
      if (!out.empty() && out.back() == '\n') continue;
    }
    out += c;
  }
  std::string_view trimmed = common::TrimUnicodeSpace(out);
  return std::string(trimmed);
}

common::Result<std::string> FromHTMLNodeIn(const GumboNode* node, const TextifyOptions& options,
                                           ConversionBudget& budget) {
  TextifyTraverseContext ctx(options, budget);
  TRY(ctx.traverse(node));
  return CleanUp(ctx.out());
}

common::Status TextifyTraverseContext::traverse(const GumboNode* node) {
  if (isText(node)) return handleText(node->v.text.text);
  if (!isElement(node)) return traverseChildren(node);
  // Deeper elements give their content without further nesting of the walk.
  if (budget_.depth >= common::limits::kMaxHtmlDepth) return flatContent(node);
  ++budget_.depth;
  common::Status status = handleElement(node);
  --budget_.depth;
  return status;
}

common::Status TextifyTraverseContext::traverseChildren(const GumboNode* node) {
  const GumboVector* children = childrenOf(node);
  if (children == nullptr) return common::Ok();
  for (unsigned i = 0; i < children->length; ++i) TRY(traverse(childAt(children, i)));
  return common::Ok();
}

common::Status TextifyTraverseContext::flatContent(const GumboNode* node) {
  divJustClosed_ = false;
  if (isSkipped(node->v.element.tag)) return common::Ok();
  struct Frame {
    const GumboNode* node;
    unsigned next;
  };
  std::vector<Frame> stack{{node, 0}};
  while (!stack.empty()) {
    const GumboVector* children = childrenOf(stack.back().node);
    if (children == nullptr || stack.back().next >= children->length) {
      stack.pop_back();
      continue;
    }
    const GumboNode* child = childAt(children, stack.back().next++);
    if (isText(child)) {
      TRY(handleText(child->v.text.text));
    } else if (isElement(child) && !isSkipped(child->v.element.tag)) {
      stack.push_back({child, 0});
    }
  }
  return common::Ok();
}

common::Status TextifyTraverseContext::handleText(std::string_view text) {
  if (inPre_) return emit(documentText(text));
  // Runs of space, CR, LF and TAB become one space; the table writer's
  // marks go. Both are control bytes or the space: other bytes are copied
  // a run at a time.
  std::string collapsed;
  collapsed.reserve(text.size());
  bool inRun = false;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = i;
    while (j < text.size() && static_cast<unsigned char>(text[j]) > ' ') ++j;
    if (j > i) {
      collapsed.append(text.data() + i, j - i);
      inRun = false;
      i = j;
      continue;
    }
    const char c = text[i++];
    if (tablewriter::IsLineMark(c)) continue;
    const bool white = c == ' ' || c == '\r' || c == '\n' || c == '\t';
    if (!white) collapsed += c;
    else if (!inRun) collapsed += ' ';
    inRun = white;
  }
  return emit(common::TrimUnicodeSpace(collapsed));
}

common::Status TextifyTraverseContext::handleElement(const GumboNode* node) {
  divJustClosed_ = false;
  GumboTag tag = node->v.element.tag;
  switch (tag) {
    case GUMBO_TAG_A: return handleLink(node);
    case GUMBO_TAG_B:
    case GUMBO_TAG_STRONG:
      if (budget_.subRenderings >= common::limits::kMaxHtmlSubRenderings) return traverseChildren(node);
      return handleEmphasis(node);
    case GUMBO_TAG_P:
    case GUMBO_TAG_UL: return paragraphHandler(node);
    case GUMBO_TAG_LI:
      TRY(emit("* "));
      TRY(traverseChildren(node));
      return emit("\n");
    case GUMBO_TAG_BR: return emit("\n");
    case GUMBO_TAG_H1:
    case GUMBO_TAG_H2:
    case GUMBO_TAG_H3:
      // Each nested sub-rendering copies all the text inside it once more.
      if (budget_.subRenderings >= common::limits::kMaxHtmlSubRenderings) return traverseChildren(node);
      return handleHeading(node, tag);
    case GUMBO_TAG_DIV: return handleDiv(node);
    case GUMBO_TAG_BLOCKQUOTE: return handleBlockquote(node);
    case GUMBO_TAG_PRE: {
      inPre_ = true;
      common::Status status = traverseChildren(node);
      inPre_ = false;
      return status;
    }
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_HEAD: return common::Ok();
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_TFOOT:
      if (options_.PrettyTables && budget_.flatTables == 0) {
        if (tag != GUMBO_TAG_TABLE || budget_.tableNesting < common::limits::kMaxHtmlTableNesting) {
          return handleTableElement(node, tag);
        }
        // Each level of grids inside grid cells multiplies the lines of the
        // text inside it; tables nested deeper give their content.
        ++budget_.flatTables;
        common::Status status = paragraphHandler(node);
        --budget_.flatTables;
        return status;
      }
      if (tag == GUMBO_TAG_TABLE) return paragraphHandler(node);
      return traverseChildren(node);
    default: return traverseChildren(node);
  }
}

common::Status TextifyTraverseContext::paragraphHandler(const GumboNode* node) {
  TRY(emit("\n\n"));
  TRY(traverseChildren(node));
  return emit("\n\n");
}

common::Status TextifyTraverseContext::handleLink(const GumboNode* node) {
  const GumboVector* children = childrenOf(node);
  const GumboNode* only = children->length == 1 ? childAt(children, 0) : nullptr;
  std::string_view linkText;
  if (only != nullptr && isText(only)) linkText = only->v.text.text;
  if (only != nullptr && only->type == GUMBO_NODE_ELEMENT && only->v.element.tag == GUMBO_TAG_IMG) {
    // An image alone in a link stands for it by its alternative text.
    std::string alt = documentText(getAttrVal(only, "alt"));
    if (!alt.empty()) TRY(emit(alt));
  } else {
    TRY(traverseChildren(node));
  }
  std::string hrefLink;
  std::string_view href = getAttrVal(node, "href");
  if (!href.empty()) {
    std::string target = documentText(normalizeHrefLink(href));
    if (!options_.HideLinkTargets && !target.empty() && target != linkText) hrefLink = "( " + target + " )";
  }
  return emit(hrefLink);
}

common::Result<std::string> TextifyTraverseContext::subRendering(const GumboNode* node, bool startInSpace) {
  TextifyTraverseContext sub(kDefaultOptions, budget_);
  sub.lastEndedInSpace_ = startInSpace;
  ++budget_.subRenderings;
  common::Status walked = sub.traverseChildren(node);
  --budget_.subRenderings;
  TRY(std::move(walked));
  return std::move(sub.out_);
}

common::Status TextifyTraverseContext::handleEmphasis(const GumboNode* node) {
  std::string text = TRY(subRendering(node, true));
  return emit("*" + text + "*");
}

common::Status TextifyTraverseContext::handleHeading(const GumboNode* node, GumboTag tag) {
  std::string text = TRY(subRendering(node, false));
  std::size_t dividerLen = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      std::size_t chars = codePointCount(std::string_view(text).substr(start, i - start));
      if (chars > 0) dividerLen = std::max(dividerLen, chars - 1);
      start = i + 1;
    }
  }
  std::string divider(dividerLen, tag == GUMBO_TAG_H1 ? '*' : '-');
  if (tag == GUMBO_TAG_H3) return emit("\n\n" + text + "\n" + divider + "\n\n");
  return emit("\n\n" + divider + "\n" + text + "\n" + divider + "\n\n");
}

common::Status TextifyTraverseContext::handleDiv(const GumboNode* node) {
  if (column_ > 0) TRY(emit("\n"));
  TRY(traverseChildren(node));
  if (!divJustClosed_) TRY(emit("\n"));
  divJustClosed_ = true;
  return common::Ok();
}

common::Status TextifyTraverseContext::handleBlockquote(const GumboNode* node) {
  ++quoteDepth_;
  linePrefix_ = std::string(static_cast<std::size_t>(quoteDepth_), '>') + " ";
  TRY(emit("\n"));
  if (quoteDepth_ == 1) TRY(emit("\n"));
  TRY(traverseChildren(node));
  --quoteDepth_;
  linePrefix_ = std::string(static_cast<std::size_t>(quoteDepth_), '>');
  if (quoteDepth_ > 0) linePrefix_ += ' ';
  return emit("\n\n");
}

common::Status TextifyTraverseContext::handleTableElement(const GumboNode* node, GumboTag tag) {
  if (!options_.PrettyTables) return common::Error(errTablesNotActive);
  switch (tag) {
    case GUMBO_TAG_TABLE: return handleTable(node);
    case GUMBO_TAG_TR:
      // Cells met outside any row had a row of their own: it is done.
      if (table_.bodyRows.size() > table_.rowIndex) table_.rowIndex = table_.bodyRows.size();
      table_.bodyRows.emplace_back();
      TRY(traverseChildren(node));
      ++table_.rowIndex;
      return common::Ok();
    case GUMBO_TAG_TD: {
      std::string text = TRY(cellText(node));
      if (table_.inFooter) {
        table_.footerCells.push_back(std::move(text));
      } else {
        if (table_.rowIndex >= table_.bodyRows.size()) table_.bodyRows.resize(table_.rowIndex + 1);
        table_.bodyRows[table_.rowIndex].push_back(std::move(text));
      }
      return common::Ok();
    }
    case GUMBO_TAG_TH: {
      std::string text = TRY(cellText(node));
      table_.headerCells.push_back(std::move(text));
      return common::Ok();
    }
    case GUMBO_TAG_TFOOT: {
      table_.inFooter = true;
      common::Status status = traverseChildren(node);
      table_.inFooter = false;
      return status;
    }
    default: return traverseChildren(node);
  }
}

void TextifyTraverseContext::styleTable(tablewriter::Table& writer) const {
  if (!options_.TableStyle) return;
  const TableStyle& s = *options_.TableStyle;
  writer.SetAutoFormatHeaders(s.AutoFormatHeaders);
  writer.SetAutoWrapText(s.AutoWrapText);
  writer.SetReflowDuringAutoWrap(s.ReflowDuringAutoWrap);
  writer.SetColWidth(s.ColWidth);
  writer.SetColumnSeparator(s.ColumnSeparator);
  writer.SetRowSeparator(s.RowSeparator);
  writer.SetCenterSeparator(s.CenterSeparator);
  writer.SetHeaderAlignment(s.HeaderAlignment);
  writer.SetFooterAlignment(s.FooterAlignment);
  writer.SetAlignment(s.Alignment);
  writer.SetColumnAlignment(s.ColumnAlignment);
  writer.SetNewLine(s.NewLine);
  writer.SetHeaderLine(s.HeaderLine);
  writer.SetRowLine(s.RowLine);
  writer.SetAutoMergeCells(s.AutoMergeCells);
  writer.SetBorders(s.Borders);
}

common::Status TextifyTraverseContext::handleTable(const GumboNode* node) {
  TRY(emit("\n\n"));
  // A table met while another is collected (in its caption, say) is drawn
  // on its own; the outer table's cells are kept for it.
  TableTraverseContext outer = std::exchange(table_, TableTraverseContext{});
  ++budget_.tableNesting;
  common::Status walked = traverseChildren(node);
  --budget_.tableNesting;
  TRY(std::move(walked));
  TableTraverseContext cells = std::exchange(table_, std::move(outer));
  auto fill = [&](tablewriter::Table& writer) {
    styleTable(writer);
    writer.SetNestedTables(&budget_.nested);
    writer.SetHeader(std::move(cells.headerCells));
    writer.SetFooter(std::move(cells.footerCells));
    writer.AppendBulk(std::move(cells.bodyRows));
  };
  std::string grid;
  if (budget_.cellDepth > 0) {
    // Inside a cell of another table the table is laid out once that table
    // knows the width its column gets, and is charged with it.
    auto writer = std::make_unique<tablewriter::Table>();
    fill(*writer);
    grid = budget_.nested.Keep(std::move(writer));
  } else {
    tablewriter::Table writer(grid);
    fill(writer);
    drawTable(writer, budget_, grid);
    // No table is being collected around this one: no reference is left.
    if (budget_.tableNesting == 0) budget_.nested.Clear();
  }
  TRY(emit(grid));
  return emit("\n\n");
}

void drawTable(tablewriter::Table& table, ConversionBudget& budget, std::string& out) {
  // A grid takes what it writes from the document's budget, the grids
  // inside its cells with it.
  // A table surely beyond what is left is not laid out further.
  const std::uint64_t needed = table.RenderedBytes(budget.grid.Left());
  if (budget.grid.Take(needed)) {
    table.Render();
    return;
  }
  // Beyond the budget (a tall cell beside thousands of others fills lines
  // of padding) a table is written cell by cell.
  const tablewriter::Table::Dimensions size = table.Size();
  budget.grid.SayRefused(needed, std::to_string(size.rows) + " rows and " + std::to_string(size.columns) + " columns");
  table.WriteCells(out);
}

common::Result<std::string> TextifyTraverseContext::cellText(const GumboNode* node) {
  ++budget_.cellDepth;
  common::Result<std::string> text = renderEachChild(node);
  --budget_.cellDepth;
  if (!text.ok()) return text;
  // A cell that asks not to wrap keeps its lines whole while they fit.
  if (findAttr(node, "nowrap") != nullptr) return markLines(*text, tablewriter::kNoWrapLine);
  return text;
}

common::Result<std::string> TextifyTraverseContext::renderEachChild(const GumboNode* node) {
  std::string text;
  const GumboVector* children = childrenOf(node);
  for (unsigned i = 0; i < children->length; ++i) {
    text += TRY(FromHTMLNodeIn(childAt(children, i), options_, budget_));
    if (i + 1 < children->length) text += '\n';
  }
  return text;
}

common::Status TextifyTraverseContext::emit(std::string_view data) {
  if (data.empty()) return common::Ok();
  auto put = [&](std::string_view piece) {
    if (!common::IsUnicodeSpace(firstCodePoint(piece)) && !lastEndedInSpace_ && !data.starts_with(".")) {
      out_ += ' ';
      ++column_;
    }
    lastEndedInSpace_ = common::IsUnicodeSpace(lastCodePoint(piece));
    writePiece(piece);
  };
  if (quoteDepth_ == 0) {
    put(data);
  } else {
    for (const auto& piece : breakLongLines(data)) put(piece);
  }
  return common::Ok();
}

void TextifyTraverseContext::writePiece(std::string_view piece) {
  std::size_t i = 0;
  while (i < piece.size()) {
    auto b = static_cast<unsigned char>(piece[i]);
    if (b == '\n') {
      out_ += '\n';
      column_ = 0;
      out_ += linePrefix_;
      ++i;
    } else if (b < 0x80) {
      std::size_t j = i;
      while (j < piece.size() && static_cast<unsigned char>(piece[j]) < 0x80 && piece[j] != '\n') ++j;
      out_.append(piece.substr(i, j - i));
      column_ += static_cast<std::int64_t>(j - i);
      i = j;
    } else {
      // A byte that is not part of valid UTF-8 is written as U+FFFD.
      common::AppendUtf8(out_, common::NextUtf8(piece, i));
      ++column_;
    }
  }
}

std::vector<std::string> TextifyTraverseContext::breakLongLines(std::string_view data) const {
  std::u32string r;
  for (std::size_t pos = 0; pos < data.size();) r.push_back(common::NextUtf8(data, pos));
  std::vector<std::string> pieces;
  auto piece = [&](std::size_t from, std::size_t to, bool lineFeed) {
    std::string s;
    for (std::size_t k = from; k < to; ++k) common::AppendUtf8(s, r[k]);
    if (lineFeed) s += '\n';
    pieces.push_back(std::move(s));
  };
  std::int64_t e = column_;
  if (e >= kQuoteLineLimit) {
    pieces.emplace_back("\n");
    e = 0;
  }
  std::size_t start = 0;
  auto space = [&](std::size_t k) { return common::IsUnicodeSpace(r[k]); };
  while (static_cast<std::int64_t>(r.size() - start) + e > kQuoteLineLimit) {
    const std::size_t len = r.size() - start;
    const auto limit = static_cast<std::size_t>(kQuoteLineLimit - e);  // < len
    // The last white space at or before the limit, else the first after it.
    std::size_t i = limit + 1;
    while (i > 0 && !space(start + i - 1)) --i;
    if (i > 0) {
      i -= 1;
    } else {
      i = limit;
      while (i < len && !space(start + i)) ++i;
    }
    piece(start, start + i, true);
    std::size_t next = start + i;
    while (next < r.size() && space(next)) ++next;
    start = next;
    e = 0;
  }
  if (start < r.size()) piece(start, r.size(), false);
  return pieces;
}

}  // namespace fileText::htmlXe
