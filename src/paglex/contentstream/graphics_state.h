// The part of the graphics state that text extraction needs: the stroking
// and non-stroking colour spaces and colours, the non-stroking alpha and the
// current transformation matrix. Colour spaces and colours are immutable once made,
// so copies of a state share them.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "paglex/internal/transform/matrix.h"
#include "paglex/model/colorspace.h"

namespace paglex::contentstream {

using ColorspacePtr = std::shared_ptr<const model::PdfColorspace>;
using ColorPtr = std::shared_ptr<const model::PdfColor>;

struct GraphicsState {
  ColorspacePtr ColorspaceStroking;
  ColorspacePtr ColorspaceNonStroking;
  ColorPtr ColorStroking;  // empty for a pattern space's initial colour
  ColorPtr ColorNonStroking;
  // The alpha of fills, 0 (unseen) to 1 (opaque), set by "gs" from the
  // named parameters' "ca".
  double FillAlpha = 1;
  internal::transform::Matrix CTM;
};

// The state every content stream starts with: DeviceGray and gray 0 for
// both pairs, opaque fills, and the identity CTM.
GraphicsState InitialGraphicsState();

class GraphicStateStack {
 public:
  void Push(const GraphicsState& gs) { states_.push_back(gs); }
  // The last state pushed; the stack must not be empty.
  GraphicsState Pop() {
    GraphicsState gs = std::move(states_.back());
    states_.pop_back();
    return gs;
  }
  bool Empty() const { return states_.empty(); }
  std::size_t Size() const { return states_.size(); }

 private:
  std::vector<GraphicsState> states_;
};

}  // namespace paglex::contentstream
