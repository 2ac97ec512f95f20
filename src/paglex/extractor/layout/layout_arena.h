// The records of one page orientation's layout live as long as the layout:
// words, lines, paragraphs and tables are made here and handed out as plain
// pointers, which bags, lines and paragraphs share. Tables are the table
// search's records: the arena only keeps them, and newTable is defined with
// the search, where a table is a complete type.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

struct textTable;

class layoutArena {
 public:
  layoutArena() = default;
  layoutArena(const layoutArena&) = delete;
  layoutArena& operator=(const layoutArena&) = delete;

  textWord* newWord() { return &words_.emplace_back(); }
  textLine* newLine() { return &lines_.emplace_back(); }
  textPara* newPara() { return &paras_.emplace_back(); }
  textTable* newTable(textTable table);

 private:
  std::deque<textWord> words_;
  std::deque<textLine> lines_;
  std::deque<textPara> paras_;
  std::vector<std::shared_ptr<textTable>> tables_;
};

}  // namespace paglex::extractor
