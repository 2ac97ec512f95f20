// The mark view: the marks of the page's words with spacers between them,
// each at its byte offset in the text view.
#include <algorithm>
#include <limits>

#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/text_props.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/views/joins.h"
#include "paglex/extractor/views/page_views.h"

namespace paglex::extractor {
namespace {

int offsetValue(std::int64_t offset) {
  return static_cast<int>(std::min<std::int64_t>(offset, std::numeric_limits<int>::max()));
}

void append(TextMarkArray& out, TextMark mark, std::int64_t& offset) {
  mark.Offset = offsetValue(offset);
  offset += static_cast<std::int64_t>(mark.Text.size());
  out.push_back(std::move(mark));
}

// A copy of the spacer template with the given text.
void appendSpacer(TextMarkArray& out, std::string_view text, std::int64_t& offset) {
  static const TextMark kTemplate = [] {
    TextMark m;
    m.Text = "[X]";
    m.Original = " ";
    m.Meta = true;
    m.FillColor = Color::White();
    m.StrokeColor = Color::White();
    return m;
  }();
  TextMark m = kTemplate;
  m.Text = std::string(text);
  append(out, std::move(m), offset);
}

TextMark exportedMark(const textMark& m) {
  TextMark tm;
  tm.Text = m.text;
  tm.Original = m.original;
  tm.BBox = m.deviceBBox;
  tm.Font = m.font;
  tm.FontSize = m.fontsize;
  tm.FillColor = m.fillColor;
  tm.StrokeColor = m.strokeColor;
  tm.Orientation = m.orient;
  return tm;
}

void appendLine(const textLine& line, std::int64_t& offset, TextMarkArray& out) {
  if (line.holdsRightToLeft()) {
    // In the order of the line's text.
    for (const textMark* m : line.marksInReadingOrder()) {
      if (m == nullptr) {
        appendSpacer(out, " ", offset);
      } else {
        append(out, exportedMark(*m), offset);
      }
    }
    return;
  }
  for (const textWord* word : line.words) {
    if (word->spaceBefore) appendSpacer(out, " ", offset);
    for (const textMark* m : word->marks) append(out, exportedMark(*m), offset);
  }
}

// Takes the hyphen off the line whose marks are out[lineStart, end): a
// one-character last mark is dropped, a longer one loses its last code
// point; `offset` follows.
void dropTrailingHyphenMark(TextMarkArray& out, std::size_t lineStart, std::int64_t& offset) {
  // The hyphen is the last code point of the line's text: that of the last
  // mark with any text (marks after it, if any, carry none).
  std::size_t last = out.size();
  while (last > lineStart && out[last - 1].Text.empty()) --last;
  if (last == lineStart) return;
  TextMark& mark = out[last - 1];
  if (codePointCount(mark.Text) == 1) {
    offset = mark.Offset;
    out.erase(out.begin() + static_cast<std::ptrdiff_t>(last - 1));
  } else {
    const std::size_t cut = lastCodePointLength(mark.Text);
    mark.Text.resize(mark.Text.size() - cut);
    offset -= static_cast<std::int64_t>(cut);
  }
  // Empty marks after it sit at the line's new end.
  for (std::size_t i = last - 1; i < out.size(); ++i) {
    if (out[i].Text.empty()) out[i].Offset = offsetValue(offset);
  }
}

// Lines as their marks, joins as spacers.
class markWriter : public joinedPieces {
 public:
  markWriter(TextMarkArray& out, std::int64_t& offset) : out_(out), offset_(offset) {}

  void line(const textLine& line, bool hyphenJoined) override {
    const std::size_t lineStart = out_.size();
    appendLine(line, offset_, out_);
    if (hyphenJoined) dropTrailingHyphenMark(out_, lineStart, offset_);
  }
  void join(std::string_view text) override { appendSpacer(out_, text, offset_); }

 private:
  TextMarkArray& out_;
  std::int64_t& offset_;
};

}  // namespace

TextMarkArray toTextMarks(const paraList& paras) {
  TextMarkArray out;
  std::int64_t offset = 0;
  markWriter writer(out, offset);
  joinParagraphs(writer, paras);
  return out;
}

void toTextMarks(const textPara& para, std::int64_t& offset, TextMarkArray& out) {
  markWriter writer(out, offset);
  joinParagraph(writer, para);
}

}  // namespace paglex::extractor
