// Marks read from the input (a text of up to 7 bytes, then box and font
// size as small integers or, after a marker, raw doubles) grouped into
// words, put in a word bag with one vertical and one horizontal ruling, and
// arranged into lines.
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "paglex/extractor/layout_arena.h"
#include "paglex/extractor/text_line.h"
#include "paglex/extractor/word_bag.h"

namespace {

using namespace paglex::extractor;

class input {
 public:
  input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return pos_ < size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  double number() {
    std::uint8_t b = byte();
    if (b != 0xFF) return static_cast<double>(static_cast<std::int8_t>(b)) / 2;
    double d = 0;
    if (size_ - pos_ >= sizeof d) {
      std::memcpy(&d, data_ + pos_, sizeof d);
      pos_ += sizeof d;
    }
    return d;
  }
  std::string text() {
    std::size_t n = byte() % 8;
    std::string s;
    while (n-- > 0 && more()) s += static_cast<char>(byte());
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  input in(data, size);
  const PdfRectangle pageBox{0, 0, 100, 100};
  std::deque<textMark> store;
  std::vector<textMark*> marks;
  while (in.more() && marks.size() < 4096) {
    textMark& m = store.emplace_back();
    m.text = in.text();
    double x = in.number(), y = in.number();
    static_cast<PdfRectangle&>(m) = PdfRectangle{x, y, x + in.number(), y + in.number()};
    m.fontsize = in.number();
    marks.push_back(&m);
  }
  layoutArena arena;
  std::vector<textWord*> words = groupMarksIntoWords(arena, marks, pageBox);
  rulingList verts{std::make_shared<ruling>(ruling{rulingKind::vertical, markKind::stroke, {}, 50, 0, 100, 0})};
  rulingList horzs{std::make_shared<ruling>(ruling{rulingKind::horizontal, markKind::stroke, {}, 50, 0, 100, 0})};
  sortedRulings v(verts), h(horzs);
  wordBag page = buildWordBag(words, pageBox.Ury, &v, &h);
  if (!page.empty()) {
    // One paragraph grown by a scan, the rest arranged as one bag.
    int first = page.depthIndexes().front();
    textWord* seed = page.firstWord(first);
    wordBag para = buildWordBag({seed}, pageBox.Ury, &v, &h);
    page.removeWord(seed, first);
    page.scanBand("", para, [](const wordBag& p, const textWord& w) { return w.Llx < p.Urx + 1 && w.Urx > p.Llx - 1; },
                  para.topDepth(), para.bottomDepth(), 0.5, false, false);
    para.absorb(page);
    if (textPara* arranged = arrangeText(arena, para)) {
      for (const textLine* line : arranged->lines) {
        (void)line->text();
        (void)line->endsInHyphen();
      }
    }
  }
  return 0;
}
