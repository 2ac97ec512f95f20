// Words drawn at an angle that is no right angle, read apart.
#include "paglex/extractor/layout/slanted_words.h"

#include <algorithm>

#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/words_from_marks.h"

namespace paglex::extractor {

// The upright words part one run from the next, so the walk needs them still in place: each clears
// `previous`, and the next slanted word then closes the paragraph before it. Each word must hold
// at least one mark, as the first one's slant decides for the whole word.
paraList takeSlantedWords(layoutArena& arena, std::vector<textWord*>& words) {
  paraList paras;
  std::vector<textLine*> lines;
  const auto close = [&] {
    paras.push_back(arena.newPara(lines));
    paras.back()->drawOrder = lines.front()->words.front()->drawOrder;
    lines.clear();
  };
  textWord* previous = nullptr;
  for (textWord* w : words) {
    const textMark& first = *w->marks.front();
    if (first.slant == 0) {
      previous = nullptr;
      continue;
    }
    const bool samePara = previous != nullptr;
    if (!samePara && !lines.empty()) close();
    if (samePara && goesOnSlanted(*previous->marks.back(), first, w->fontsize, kMinJoinGap, kMaxLineGap,
                                  kLineDepthTolerance)) {
      w->spaceBefore = true;
      lines.back()->appendWord(w);
    } else {
      lines.push_back(arena.newLine(*w));
      lines.back()->appendWord(w);
    }
    previous = w;
  }
  if (!lines.empty()) close();
  // Erased only after the walk, by the same test on the first mark; the upright words left keep
  // their order.
  if (!paras.empty()) std::erase_if(words, [](const textWord* w) { return w->marks.front()->slant != 0; });
  return paras;
}

}  // namespace paglex::extractor
