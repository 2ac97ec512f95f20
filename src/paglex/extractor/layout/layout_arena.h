// The records of one page orientation's layout (words, lines, paragraphs,
// tables), handed out as plain pointers that live as long as the layout.
// newTable and the paragraph of a table are defined with the table search,
// where a table is a complete type.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "paglex/extractor/layout/para.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/layout/word.h"

namespace paglex::extractor {

struct textTable;

// Records that keep their places, made in blocks of 16 growing to 1,024:
// one allocation per block, not per record.
template <typename T>
class stableStore {
 public:
  stableStore() = default;
  stableStore(const stableStore&) = delete;
  stableStore& operator=(const stableStore&) = delete;
  ~stableStore() {
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      const std::size_t made = b + 1 == blocks_.size() ? used_ : blockSize(b);
      for (std::size_t i = 0; i < made; ++i) blocks_[b][i].~T();
      ::operator delete(static_cast<void*>(blocks_[b]), std::align_val_t{alignof(T)});
    }
  }

  T* make() {
    if (blocks_.empty() || used_ == blockSize(blocks_.size() - 1)) {
      const std::size_t size = blockSize(blocks_.size());
      blocks_.push_back(static_cast<T*>(::operator new(size * sizeof(T), std::align_val_t{alignof(T)})));
      used_ = 0;
    }
    T* item = ::new (static_cast<void*>(blocks_.back() + used_)) T();
    ++used_;
    return item;
  }

 private:
  static constexpr std::size_t kFirstBlock = 16, kLargestBlock = 1024;
  static std::size_t blockSize(std::size_t b) { return b >= 6 ? kLargestBlock : kFirstBlock << b; }
  std::vector<T*> blocks_;
  std::size_t used_ = 0;  // records made in the last block
};

class layoutArena {
 public:
  layoutArena() = default;
  layoutArena(const layoutArena&) = delete;
  layoutArena& operator=(const layoutArena&) = delete;

  textWord* newWord() { return words_.make(); }
  textLine* newLine() { return lines_.make(); }
  // A line started at `first`: its box, font size and depth first's.
  textLine* newLine(const textWord& first) {
    textLine* line = lines_.make();
    static_cast<PdfRectangle&>(*line) = first.bbox();
    line->fontsize = first.fontsize;
    line->depth = first.depth;
    return line;
  }
  textPara* newPara() { return paras_.make(); }
  // A paragraph of `lines` (a non-empty span), its box theirs.
  textPara* newPara(std::span<textLine* const> lines) {
    textPara* para = paras_.make();
    para->lines.assign(lines.begin(), lines.end());
    static_cast<PdfRectangle&>(*para) = boxOf(lines);
    return para;
  }
  textTable* newTable(textTable table);
  // A paragraph holding `table`, its box (and extended box) the table's.
  textPara* newPara(textTable* table);

 private:
  stableStore<textWord> words_;
  stableStore<textLine> lines_;
  stableStore<textPara> paras_;
  std::vector<std::shared_ptr<textTable>> tables_;
};

}  // namespace paglex::extractor
