// Text of the pieces: characters decoded, field instructions dropped and
// control characters filtered.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/bytes.h"

namespace fileText::doc {

// The map of 8-bit piece bytes 0x80-0x9F that differ from their code point.
char32_t replaceCompressed(std::uint8_t b);

// Field state carried from piece to piece, so that a field whose instruction
// spans pieces still has its instruction dropped. Fields nest: each open
// field is either in its instruction (before 0x14) or in its result.
class FieldState {
 public:
  // Applies a field mark (0x13, 0x14, 0x15).
  void Mark(char32_t c);
  // True while some open field is still in its instruction.
  bool Hidden() const { return instructionDepth_ > 0; }

 private:
  std::vector<bool> inInstruction_;  // one per open field, innermost last
  std::size_t instructionDepth_ = 0;
};

// Appends the text of one piece to `out`.
void translateText(common::Bytes bytes, bool compressed, FieldState& fields, std::string& out);

}  // namespace fileText::doc
