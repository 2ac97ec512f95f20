// Tables of a page: an n x n ruled grid with a number in every tile (n = 25
// to 200), and n paragraphs in a borderless grid 10 wide (n = 250 to
// 2,000). Time per item should stay nearly flat.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "paglex/extractor/layout/layout_arena.h"
#include "paglex/extractor/tables/text_table.h"

namespace {

using namespace paglex::extractor;

// Times table extraction on two synthetic pages, one with ruled tiles and one with paragraphs
// alone. The helper makes a one-line paragraph in the caller's arena, its line sharing the
// paragraph's box and its depth growing down the page from 1e5. Both benchmarks rebuild arena and
// paragraphs for each pass with the clock paused, then time the extraction.
textPara* cellPara(layoutArena& arena, double x, double y, double w, double h) {
  textPara* p = arena.newPara();
  static_cast<PdfRectangle&>(*p) = PdfRectangle{x, y, x + w, y + h};
  textLine* l = arena.newLine();
  static_cast<PdfRectangle&>(*l) = p->bbox();
  l->fontsize = h;
  l->depth = 1e5 - y;
  p->lines.push_back(l);
  return p;
}

// Tiles 40 x 20 from the top left.
gridTiling ruledGrid(int n) {
  gridTiling t;
  for (int r = 0; r < n; ++r) {
    // Lower edge of the row, which is also its key in the tiling: row 0 spans 99980 to 100000, row
    // 1 lies 20 below.
    const double y = 1e5 - 20.0 * (r + 1);
    tileRow& row = t.tiles[y];
    for (int c = 0; c < n; ++c) {
      gridTile tile;
      static_cast<PdfRectangle&>(tile) = PdfRectangle{40.0 * c, y, 40.0 * (c + 1), y + 20};
      tile.top = tile.left = tile.bottom = tile.right = true;
      row[40.0 * c] = tile;
    }
  }
  // Both coordinate lists are derived from the tiles, so they are taken after the grid is filled.
  t.xs = tileColumnXs(t.tiles);
  t.ys = tileRowYs(t.tiles);
  return t;
}

void BM_RuledGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<gridTiling> tilings{ruledGrid(n)};
  std::size_t tables = 0;
  for (auto _ : state) {
    state.PauseTiming();
    layoutArena arena;
    paraList paras;
    for (int r = 0; r < n; ++r) {
      // Inset by 5 from the tile's lower left corner: for r = 0, c = 1 the paragraph covers 45 to
      // 65 by 99985 to 99995, inside the tile 40 to 80 by 99980 to 100000.
      for (int c = 0; c < n; ++c) paras.push_back(cellPara(arena, 40.0 * c + 5, 1e5 - 20.0 * (r + 1) + 5, 20, 10));
    }
    state.ResumeTiming();
    tables += extractTables(arena, paras, tilings).size();
  }
  benchmark::DoNotOptimize(tables);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * n * n);
}
BENCHMARK(BM_RuledGrid)->Arg(25)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_BorderlessGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::size_t tables = 0;
  for (auto _ : state) {
    state.PauseTiming();
    layoutArena arena;
    paraList paras;
    // Index 23 lands in column 3 of row 2, at x = 180, y = 99960. Gaps are 20 across and 10 down.
    for (int i = 0; i < n; ++i) paras.push_back(cellPara(arena, 60.0 * (i % 10), 1e5 - 20.0 * (i / 10), 40, 10));
    state.ResumeTiming();
    tables += extractTables(arena, paras, {}).size();
  }
  benchmark::DoNotOptimize(tables);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_BorderlessGrid)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
