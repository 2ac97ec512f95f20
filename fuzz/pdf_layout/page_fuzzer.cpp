// The whole layout of one page orientation: marks read from the input (as
// the words target reads them), after a first byte that gives the number of
// rulings, each kind, position and extent; then the reading order is taken
// again with neighbour links, and the paragraphs merged.
#include <cstdint>
#include <deque>
#include <vector>

#include "fuzz_input.h"
#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/layout/text_line.h"
#include "paglex/extractor/text_page.h"

using namespace paglex::extractor;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  layoutfuzz::input in(data, size);
  const PdfRectangle pageBox{0, 0, 100, 100};
  rulingList rulings;
  for (int n = in.byte() % 16; n > 0; --n) {
    auto r = std::make_shared<ruling>();
    r->kind = (in.byte() & 1) != 0 ? rulingKind::vertical : rulingKind::horizontal;
    r->primary = in.number();
    r->secMin = in.number();
    r->secMax = in.number();
    rulings.push_back(r);
  }
  std::deque<textMark> store;
  std::vector<textMark*> marks = layoutfuzz::readMarks(in, store, 4096);
  auto [tidy, tilings] = toTilings(rulings);
  layoutArena arena;
  paraList paras = makeTextPage(arena, marks, pageBox, tidy, tilings);
  paras.addNeighbours();
  for (const textPara* p : paras) {
    for (const textLine* line : p->lines) (void)line->text();
  }
  return 0;
}
