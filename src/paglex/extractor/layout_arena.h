// The records of one page orientation's layout live as long as the layout:
// words, lines, paragraphs and tables are made here and handed out as plain
// pointers, which bags, lines and paragraphs share.
#pragma once

#include <deque>
#include <utility>

#include "paglex/extractor/para.h"
#include "paglex/extractor/text_line.h"
#include "paglex/extractor/text_table.h"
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
  textTable* newTable(textTable table) { return &tables_.emplace_back(std::move(table)); }

 private:
  std::deque<textWord> words_;
  std::deque<textLine> lines_;
  std::deque<textPara> paras_;
  std::deque<textTable> tables_;
};

}  // namespace paglex::extractor
