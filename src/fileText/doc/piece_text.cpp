#include "fileText/doc/piece_text.h"

#include "fileText/doc/utf16_text.h"

namespace fileText::doc {

char32_t replaceCompressed(std::uint8_t b) {
  static constexpr char32_t kHigh[32] = {
      0x0080, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F,  // 0x88
      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178,  // 0x98
  };
  if (b >= 0x80 && b <= 0x9F) return kHigh[b - 0x80];
  return b;
}

void FieldState::Mark(char32_t c) {
  if (c == 0x13) {
    inInstruction_.push_back(true);
    ++instructionDepth_;
  } else if (c == 0x14) {
    if (!inInstruction_.empty() && inInstruction_.back()) {
      inInstruction_.back() = false;
      --instructionDepth_;
    }
  } else if (c == 0x15) {
    if (!inInstruction_.empty()) {
      if (inInstruction_.back()) --instructionDepth_;
      inInstruction_.pop_back();
    }
  }
}

namespace {

// Applies the field and control-character rules to one character; returns
// the character to write, or kDropUnit for none.
inline std::uint32_t filter(std::uint32_t c, FieldState& fields) {
  if (c == 0x13 || c == 0x14 || c == 0x15) {
    fields.Mark(c);
    return kDropUnit;
  }
  if (fields.Hidden()) return kDropUnit;
  if (c == 0x07) return 0x20;
  // Line and page breaks end a line; a non-breaking hyphen is a hyphen. The
  // optional hyphen (0x1F) is dropped with the other controls.
  if (c == 0x0B || c == 0x0C) return 0x0A;
  if (c == 0x1E) return '-';
  if (c < 0x20 && c != 0x09 && c != 0x0A && c != 0x0D) return kDropUnit;
  return c;
}

}  // namespace

void translateText(common::Bytes bytes, bool compressed, FieldState& fields, std::string& out) {
  if (compressed) {
    // Through a block on the stack, like AppendUtf16.
    char block[8192];
    char* const flushAt = block + sizeof block - 3;
    char* p = block;
    for (std::uint8_t b : bytes) {
      if (p > flushAt) {
        out.append(block, static_cast<std::size_t>(p - block));
        p = block;
      }
      std::uint32_t c = filter(b, fields);
      if (c == kDropUnit) continue;
      p = PutUtf8Bmp(p, c < 0x80 ? c : replaceCompressed(static_cast<std::uint8_t>(c)));
    }
    out.append(block, static_cast<std::size_t>(p - block));
    return;
  }
  // Surrogate pairs are joined within the piece; a lone half is U+FFFD.
  AppendUtf16(out, bytes, [&](std::uint32_t u) { return filter(u, fields); });
}

}  // namespace fileText::doc
