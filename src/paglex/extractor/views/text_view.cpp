// The text view: the page's paragraphs written out as its text.
#include <cmath>
#include <limits>

#include "paglex/extractor/interpret/format_text.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/tables/text_table.h"
#include "paglex/extractor/views/page_views.h"

namespace paglex::extractor {
namespace {

// The depth of the first line; a table's depth for a table paragraph.
double firstLineDepth(const textPara& p) {
  if (!p.lines.empty()) return p.lines.front()->depth;
  if (p.table != nullptr) return p.table->depth();
  return std::numeric_limits<double>::quiet_NaN();  // on no line with anything
}

// The depth of the last line; for a table, the lowest last line of its
// bottom row's cells, the row the table's text ends with. NaN when there is
// none, which stands level with nothing.
double lastLineDepth(const textPara& p, int nesting = 0) {
  if (!p.lines.empty()) return p.lines.back()->depth;
  double depth = std::numeric_limits<double>::quiet_NaN();
  if (p.table == nullptr || nesting >= kMaxTableNesting || p.table->h <= 0) return depth;
  const textTable& t = *p.table;
  for (int x = 0; x < t.w; ++x) {
    const textPara* cell = t.get(x, t.h - 1);
    if (cell == nullptr) continue;
    const double d = lastLineDepth(*cell, nesting + 1);
    if (!std::isnan(d) && (std::isnan(depth) || d > depth)) depth = d;
  }
  return depth;
}

}  // namespace

bool onSameLine(const textPara& p, const textPara& q) {
  return std::fabs(lastLineDepth(p) - firstLineDepth(q)) < kEqualPositionTolerance;
}

void writeText(std::string& out, const paraList& paras) {
  for (std::size_t i = 0; i < paras.size(); ++i) {
    writeText(out, *paras[i]);
    if (i + 1 < paras.size()) out += onSameLine(*paras[i], *paras[i + 1]) ? " " : "\n\n";
  }
  out += "\n\n";
}

void writeText(std::string& out, const textPara& para) {
  if (para.table == nullptr) {
    writeCellText(out, para);
    return;
  }
  const textTable& t = *para.table;
  for (int y = 0; y < t.h; ++y) {
    for (int x = 0; x < t.w; ++x) {
      if (const textPara* cell = t.get(x, y)) {
        writeCellText(out, *cell);
      } else {
        out += '\t';
      }
      out += ' ';
    }
    if (y + 1 < t.h) out += '\n';
  }
}

void writeCellText(std::string& out, const textPara& para) {
  const std::size_t n = para.lines.size();
  for (std::size_t i = 0; i < n; ++i) {
    const textLine& line = *para.lines[i];
    const bool last = i + 1 == n;
    std::string text = line.text();
    if (!last && line.endsInHyphen()) {
      text.resize(text.size() - lastCodePointLength(text));
      out += text;
      continue;
    }
    out += text;
    if (!last) out += std::fabs(para.lines[i + 1]->depth - line.depth) < kEqualPositionTolerance ? " " : "\n";
  }
}

std::string text(const textPara& para) {
  std::string out;
  writeText(out, para);
  return out;
}

std::string String(const textPara& para) {
  std::string s;
  if (para.table != nullptr) s = formatText("[%dx%d] ", para.table->w, para.table->h);
  std::string t = text(para);
  if (t.size() > 50) t.resize(50);
  return s + formatText("{%6.2f %6.2f %6.2f %6.2f} %d lines \"%s\"", para.Llx, para.Lly, para.Urx, para.Ury,
                        static_cast<int>(para.lines.size()), t.c_str());
}

}  // namespace paglex::extractor
