// The text state of one content stream (Tc, Tw, Tz, TL, Tf, Ts and the
// character counters), shared by every text object of the stream, and its
// save stack for q/Q.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/limits.h"

namespace paglex::model {
class PdfFont;
}

namespace paglex::extractor {

struct textState {
  double charSpacing = 0;   // Tc, unscaled text space units
  double wordSpacing = 0;   // Tw
  double horizScaling = 100;  // Tz, percent
  double leading = 0;       // TL
  double fontSize = 0;      // Tfs
  double rise = 0;          // Ts
  const model::PdfFont* font = nullptr;  // none until a Tf succeeds
  // The last Tf named a font that is missing or cannot be built: text is
  // not shown until the next Tf.
  bool fontUnusable = false;
  std::int64_t numChars = 0;   // codes decoded so far
  std::int64_t numMisses = 0;  // codes without text so far
};

// Saved copies of the text state. Like the processor's graphics-state
// stack, saves beyond common::limits::kMaxGraphicsStateDepth are only
// counted, so every "Q" the processor shows has its save here.
class stateStack {
 public:
  void push(const textState& ts) {
    if (saved_.size() < common::limits::kMaxGraphicsStateDepth) {
      saved_.push_back(ts);
    } else {
      ++uncounted_;
    }
  }
  // Copies the latest save over `ts`; nothing when the save was only
  // counted or the stack is empty.
  void pop(textState& ts) {
    if (uncounted_ > 0) {
      --uncounted_;
      return;
    }
    if (saved_.empty()) return;
    ts = saved_.back();
    saved_.pop_back();
  }

 private:
  std::vector<textState> saved_;
  std::size_t uncounted_ = 0;
};

}  // namespace paglex::extractor
