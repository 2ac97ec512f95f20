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

TextMark spacerMark(std::string_view text) {
  TextMark m;
  m.Text = std::string(text);
  m.Original = " ";
  m.Meta = true;
  m.FillColor = Color::White();
  m.StrokeColor = Color::White();
  return m;
}

// Lines as their marks, joins as spacers; `offset` is the byte position in
// the text view where the next mark goes.
class markWriter : public joinedPieces {
 public:
  markWriter(TextMarkArray& out, std::int64_t& offset) : out_(out), offset_(offset) {}

  void line(const textLine& line, std::size_t without, bool dropHyphen) override {
    const std::size_t lineStart = out_.size();
    if (line.holdsRightToLeft()) {
      // In the order of the line's text.
      for (const textMark* m : line.marksInReadingOrder()) append(m == nullptr ? spacerMark(" ") : exportedMark(*m));
    } else {
      // As textLine::text(without) writes it.
      for (std::size_t i = 0; i < line.words.size(); ++i) {
        if (i == without) continue;
        if (line.words[i]->spaceBefore && !(without == 0 && i == 1)) append(spacerMark(" "));
        word(*line.words[i]);
      }
    }
    if (dropHyphen) dropTrailingHyphen(lineStart);
  }
  void linePart(const textLine& line, std::size_t without, std::size_t from, std::size_t to,
                bool dropHyphen) override {
    const std::size_t partStart = out_.size();
    bool written = false;
    for (std::size_t i = from; i < to && i < line.words.size(); ++i) {
      if (i == without) continue;
      if (written && line.words[i]->spaceBefore) append(spacerMark(" "));
      word(*line.words[i]);
      written = true;
    }
    if (dropHyphen) dropTrailingHyphen(partStart);
  }
  void word(const textWord& word) override {
    for (const textMark* m : word.marks) append(exportedMark(*m));
  }
  void join(std::string_view text) override { append(spacerMark(text)); }

 private:
  void append(TextMark mark) {
    mark.Offset = offsetValue(offset_);
    offset_ += static_cast<std::int64_t>(mark.Text.size());
    out_.push_back(std::move(mark));
  }

  // The hyphen is the last code point of the line's text, that of its last
  // mark with any text: a one-character mark is dropped, a longer one loses
  // its last code point.
  void dropTrailingHyphen(std::size_t lineStart) {
    std::size_t last = out_.size();
    while (last > lineStart && out_[last - 1].Text.empty()) --last;
    if (last == lineStart) return;
    TextMark& mark = out_[last - 1];
    if (codePointCount(mark.Text) == 1) {
      offset_ = mark.Offset;
      out_.erase(out_.begin() + static_cast<std::ptrdiff_t>(last - 1));
    } else {
      const std::size_t cut = lastCodePointLength(mark.Text);
      mark.Text.resize(mark.Text.size() - cut);
      offset_ -= static_cast<std::int64_t>(cut);
    }
    // Empty marks after it sit at the line's new end.
    for (std::size_t i = last - 1; i < out_.size(); ++i) {
      if (out_[i].Text.empty()) out_[i].Offset = offsetValue(offset_);
    }
  }

  TextMarkArray& out_;
  std::int64_t& offset_;
};

}  // namespace

TextMarkArray toTextMarks(const paraList& paras, const wordSpellings& spellings) {
  TextMarkArray out;
  std::int64_t offset = 0;
  markWriter writer(out, offset);
  joinParagraphs(writer, paras, spellings);
  return out;
}

TextMarkArray toTextMarks(const paraList& paras) { return toTextMarks(paras, spellingsOf(paras)); }

void toTextMarks(const textPara& para, std::int64_t& offset, TextMarkArray& out, const wordSpellings& spellings) {
  markWriter writer(out, offset);
  joinParagraph(writer, para, spellings);
}

}  // namespace paglex::extractor
