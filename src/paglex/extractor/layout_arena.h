// The records of one page orientation's layout live as long as the layout:
// words, lines and paragraphs are made here and handed out as plain
// pointers, which bags, lines and paragraphs share.
#pragma once

#include <deque>

#include "paglex/extractor/para.h"
#include "paglex/extractor/text_line.h"
#include "paglex/extractor/word.h"

namespace paglex::extractor {

class layoutArena {
 public:
  layoutArena() = default;
  layoutArena(const layoutArena&) = delete;
  layoutArena& operator=(const layoutArena&) = delete;

  textWord* newWord() { return &words_.emplace_back(); }
  textLine* newLine() { return &lines_.emplace_back(); }
  textPara* newPara() { return &paras_.emplace_back(); }

 private:
  std::deque<textWord> words_;
  std::deque<textLine> lines_;
  std::deque<textPara> paras_;
};

}  // namespace paglex::extractor
