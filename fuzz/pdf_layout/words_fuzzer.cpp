// Marks read from the input (a text of up to 7 bytes, then box and font
// size as small integers or, after a marker, raw doubles) grouped into
// words, put in a word bag with one vertical and one horizontal ruling, and
// arranged into lines.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/lines_from_bag.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word_bag.h"
#include "paglex/extractor/layout/words_from_marks.h"

using namespace paglex::extractor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  layoutfuzz::input in(data, size);
  const PdfRectangle pageBox{0, 0, 100, 100};
  std::deque<textMark> store;
  std::vector<textMark*> marks = layoutfuzz::readMarks(in, store, 4096);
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
    page.scanBand(para, {.overlaps = [](const wordBag& p, const textWord& w) { return w.Llx < p.Urx + 1 && w.Urx > p.Llx - 1; },
                         .minDepth = para.topDepth(),
                         .maxDepth = para.bottomDepth(),
                         .fontTol = 0.5});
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
