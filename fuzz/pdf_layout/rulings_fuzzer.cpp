// Path operations read from the input (an operator byte, then its operands
// as small integers or, after a marker, raw doubles) drawn through the path
// state; the painted paths become rulings, grids and tilings, and the cleaned
// rulings answer a few blocks queries. Every coordinate must stay finite.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "paglex/extractor/interpret/shapes.h"
#include "paglex/extractor/layout/path_rulings.h"
#include "paglex/extractor/tables/tiling.h"

namespace {

using namespace paglex::extractor;

// Reads past the end give 0, so an operator cut short still gets all its operands.
class input {
 public:
  input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return pos_ < size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  double number() {
    std::uint8_t b = byte();
    // The byte is taken as signed and scaled by 4: 0x10 gives 64, 0x80 gives -512. 0xFF is the
    // marker, so -4 has no one-byte form.
    if (b != 0xFF) return static_cast<double>(static_cast<std::int8_t>(b)) * 4;
    double d = 0;
    // With fewer than eight bytes left the result is 0 and the position stays put, so those bytes
    // are read again as ordinary values. A raw double can be NaN or infinite.
    if (size_ - pos_ >= sizeof d) {
      std::memcpy(&d, data_ + pos_, sizeof d);
      pos_ += sizeof d;
    }
    return d;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// The abort is what makes the fuzzer record a failure; isfinite rejects NaN as well as both
// infinities.
void checkFinite(const rulingList& list) {
  for (const rulingPtr& r : list) {
    if (!std::isfinite(r->primary) || !std::isfinite(r->secMin) || !std::isfinite(r->secMax)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  input in(data, size);
  shapesState state;
  std::vector<pathSection> strokes, fills;
  const Color color = Color::FromRGBA(1, 2, 3, 255);
  // Every turn takes at least the operator byte, so the loop ends.
  while (in.more()) {
    switch (in.byte() % 10) {
      case 0: {
        // Operands are read in separate declarators because C++ leaves the order of calls within
        // an argument list open, and the same input must always give the same path.
        double x = in.number(), y = in.number();
        state.moveTo(x, y);
        break;
      }
      case 1: {
        double x = in.number(), y = in.number();
        state.lineTo(x, y);
        break;
      }
      case 2: {
        double v[6];
        for (double& d : v) d = in.number();
        state.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        break;
      }
      case 3: {
        double v[4];
        for (double& d : v) d = in.number();
        state.quadraticTo(v[0], v[1], v[2], v[3]);
        break;
      }
      case 4:
        state.closePath();
        break;
      case 5: {
        double v[4];
        for (double& d : v) d = in.number();
        state.drawRectangle(v[0], v[1], v[2], v[3]);
        state.closePath();
        break;
      }
      case 6:
        state.stroke(strokes, color);
        // Cleared after painting so that later operators start a new path and don't paint this one
        // twice.
        state.clearPath();
        break;
      case 7:
        state.closePath();
        state.fill(fills, color);
        state.clearPath();
        break;
      case 8: {
        double v[6];
        for (double& d : v) d = in.number();
        // The current path is kept here, so the matrix can change between two segments of one
        // path.
        state.setCTM(paglex::internal::transform::NewMatrix(v[0], v[1], v[2], v[3], v[4], v[5]));
        break;
      }
      default:
        state.clearPath();
        break;
    }
  }
  rulingList rulings = rulingsFromStrokes(strokes);
  rulingList fromFills = rulingsFromFills(fills);
  rulings.insert(rulings.end(), fromFills.begin(), fromFills.end());
  // Checked before and after toTilings, so a failure shows which stage produced the bad
  // coordinate.
  checkFinite(rulings);
  auto [cleaned, tilings] = toTilings(rulings);
  checkFinite(cleaned);
  auto [verts, horzs] = cleaned.vertsHorzs();
  sortedRulings sortedV(verts), sortedH(horzs);
  // Neighbouring rulings are paired from index 1, so a list of none or one makes no query, and a
  // long one makes at most 49.
  for (std::size_t i = 1; i < verts.size() && i < 50; ++i) (void)sortedV.blocks(*verts[i - 1], *verts[i]);
  for (std::size_t i = 1; i < horzs.size() && i < 50; ++i) (void)sortedH.blocks(*horzs[i - 1], *horzs[i]);
  for (const gridTiling& t : tilings) {
    for (const auto& [y, row] : t.tiles) {
      for (const auto& [x, tile] : row) (void)tile.contains(t);
    }
  }
  return 0;
}
