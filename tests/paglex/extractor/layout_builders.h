// Synthetic marks and words for the layout tests.
#pragma once

#include <deque>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/utf.h"
#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"
#include "paglex/extractor/text_page.h"

namespace paglex::extractor::testing {

// The page of the layout tests: 1000 units high, so depth = 1000 - Lly.
inline const PdfRectangle kPage{0, 0, 1000, 1000};

// Owns the marks of a synthetic page and hands them out in content order.
class markPage {
 public:
  // One mark per code point of `text`, the first at (x, y), each `advance`
  // wide and `fs` high, with `gap` between neighbours. Returns the x after
  // the last mark.
  double write(std::string_view text, double x, double y, double fs, double advance, double gap = 0,
               int orient = 0) {
    for (std::size_t pos = 0; pos < text.size();) {
      std::size_t start = pos;
      common::NextUtf8(text, pos);
      add(text.substr(start, pos - start), x, y, x + advance, y + fs, fs, orient);
      x += advance + gap;
    }
    return x - gap;
  }
  textMark* add(std::string_view text, double llx, double lly, double urx, double ury, double fs, int orient = 0) {
    textMark& m = store_.emplace_back();
    static_cast<PdfRectangle&>(m) = PdfRectangle{llx, lly, urx, ury};
    m.text = std::string(text);
    m.fontsize = fs;
    m.orient = orient;
    marks_.push_back(&m);
    return &m;
  }
  const std::vector<textMark*>& marks() const { return marks_; }

 private:
  std::deque<textMark> store_;
  std::vector<textMark*> marks_;
};

// A word with the given box, text and font size on the test page.
inline textWord* makeWord(layoutArena& arena, std::string_view text, double llx, double lly, double urx, double ury,
                          double fs) {
  textWord* w = arena.newWord();
  static_cast<PdfRectangle&>(*w) = PdfRectangle{llx, lly, urx, ury};
  w->text = std::string(text);
  w->fontsize = fs;
  w->depth = kPage.Ury - lly;
  return w;
}

// A paragraph with the given box and one line of font size fs (no line for
// fs < 0).
// A word 20 wide in font size 10 with its baseline box from y up, appended
// to `drawn` and numbered as the page's next drawn word.
inline textWord* drawWord(layoutArena& arena, std::vector<textWord*>& drawn, std::string_view text, double x,
                          double y) {
  textWord* w = makeWord(arena, text, x, y, x + 20, y + 10, 10);
  w->drawOrder = drawn.size();
  drawn.push_back(w);
  return w;
}

// A paragraph of one-word lines from baseline `top` down, 12 apart, in
// font size 10, each word `charWidth` wide a byte, starting at x.
inline textPara* oneWordLines(layoutArena& arena, double x, double top, const std::vector<std::string>& lines,
                              double charWidth = 5) {
  textPara* p = arena.newPara();
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const double y = top - 12 * static_cast<double>(k);
    textWord* w = makeWord(arena, lines[k], x, y, x + charWidth * static_cast<double>(lines[k].size()), y + 10, 10);
    textLine* line = arena.newLine();
    static_cast<PdfRectangle&>(*line) = w->bbox();
    line->appendWord(w);
    line->fontsize = 10;
    line->depth = w->depth;
    p->lines.push_back(line);
    static_cast<PdfRectangle&>(*p) = k == 0 ? w->bbox() : unionRect(*p, w->bbox());
  }
  return p;
}

inline textPara* makePara(layoutArena& arena, double llx, double lly, double urx, double ury, double fs = 10) {
  textPara* p = arena.newPara();
  static_cast<PdfRectangle&>(*p) = PdfRectangle{llx, lly, urx, ury};
  if (fs >= 0) {
    textLine* line = arena.newLine();
    static_cast<PdfRectangle&>(*line) = p->bbox();
    line->fontsize = fs;
    line->depth = kPage.Ury - lly;
    p->lines.push_back(line);
  }
  return p;
}

// Writes the words of `text` from x on baseline y: glyphs half a font size
// wide, words 0.3 font sizes apart.
inline void writePhrase(markPage& page, const std::string& text, double x, double y, double fs = 10) {
  std::istringstream in(text);
  for (std::string w; in >> w;) x = page.write(w, x, y, fs, fs / 2) + 0.3 * fs;
}

// Each paragraph as its lines joined by "/".
inline std::vector<std::string> paragraphTexts(const paraList& paras) {
  std::vector<std::string> out;
  for (const textPara* p : paras) {
    std::string s;
    for (const textLine* l : p->lines) s += (s.empty() ? "" : "/") + l->text();
    out.push_back(s);
  }
  return out;
}

// Lays out the page's marks; each paragraph as its lines joined by "/".
inline std::vector<std::string> layOut(const markPage& page, const rulingList& rulings = {}) {
  layoutArena arena;
  return paragraphTexts(makeTextPage(arena, page.marks(), kPage, rulings, {}));
}

}  // namespace paglex::extractor::testing
