#include "fileText/rtf/johab.h"

#include <array>
#include <cstdint>

#include "common/utf.h"

namespace fileText::rtf {
namespace {

constexpr int kFill = -2;  // the letter is left out
constexpr int kBad = -1;

// Letter index of each five-bit field value.
constexpr std::array<std::int8_t, 32> kInitial = {kBad, kFill, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13,
                                                   14, 15, 16, 17, 18, kBad, kBad, kBad, kBad, kBad, kBad,
                                                   kBad, kBad, kBad, kBad, kBad};
constexpr std::array<std::int8_t, 32> kMedial = {kBad, kBad, kFill, 0,  1,  2,  3,  4,  kBad, kBad, 5,
                                                  6,    7,    8,     9,  10, kBad, kBad, 11, 12, 13, 14,
                                                  15,   16,   kBad,  kBad, 17, 18, 19, 20, kBad, kBad};
constexpr std::array<std::int8_t, 32> kFinal = {kBad, kFill, 1,  2,  3,  4,  5,  6,  7,  8,  9,
                                                10,   11,    12, 13, 14, 15, 16, kBad, 17, 18, 19,
                                                20,   21,    22, 23, 24, 25, 26, 27, kBad, kBad};

// Hangul compatibility letters, for a code that holds one letter alone.
constexpr std::array<char16_t, 19> kInitialLetters = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141,
                                                      0x3142, 0x3143, 0x3145, 0x3146, 0x3147, 0x3148, 0x3149,
                                                      0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr std::array<char16_t, 27> kFinalLetters = {0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137,
                                                    0x3139, 0x313A, 0x313B, 0x313C, 0x313D, 0x313E, 0x313F,
                                                    0x3140, 0x3141, 0x3142, 0x3144, 0x3145, 0x3146, 0x3147,
                                                    0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};

bool isHangulLead(std::uint8_t b) { return b >= 0x84 && b <= 0xD3; }
bool isHangulTrail(std::uint8_t b) { return (b >= 0x41 && b <= 0x7E) || (b >= 0x81 && b <= 0xFE); }
bool isSymbolTrail(std::uint8_t b) { return (b >= 0x31 && b <= 0x7E) || (b >= 0x91 && b <= 0xFE); }

// The character of a Hangul code, or 0 when its letters make none.
char32_t hangul(std::uint16_t code) {
  int i = kInitial[(code >> 10) & 31];
  int m = kMedial[(code >> 5) & 31];
  int f = kFinal[code & 31];
  if (i == kBad || m == kBad || f == kBad) return 0;
  if (i >= 0 && m >= 0) return 0xAC00 + static_cast<char32_t>((i * 21 + m) * 28 + (f == kFill ? 0 : f));
  if (f != kFill) {
    return i == kFill && m == kFill ? kFinalLetters[static_cast<std::size_t>(f - 1)] : 0;
  }
  if (i >= 0) return kInitialLetters[static_cast<std::size_t>(i)];
  if (m >= 0) return 0x314F + static_cast<char32_t>(m);
  return 0x3164;  // all three left out: the Hangul filler
}

class JohabPage final : public CodePage {
 public:
  explicit JohabPage(CodePage& wansung) : wansung_(wansung) {}

  // Hangul, then the rows of symbols, the user-defined row and the rows of
  // Hanja.
  bool IsLead(std::uint8_t b) const override {
    return isHangulLead(b) || (b >= 0xD8 && b <= 0xDE) || (b >= 0xE0 && b <= 0xF9);
  }

  void Single(std::uint8_t b, std::string& out) override {
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else {
      common::AppendUtf8(out, common::kReplacementChar);
    }
  }

  void Pair(std::uint8_t lead, std::uint8_t trail, std::string& out) override {
    if (isHangulLead(lead)) {
      char32_t c = isHangulTrail(trail) ? hangul(static_cast<std::uint16_t>(lead << 8 | trail)) : 0;
      common::AppendUtf8(out, c != 0 ? c : common::kReplacementChar);
      return;
    }
    if (lead == 0xD8 || !isSymbolTrail(trail)) {
      common::AppendUtf8(out, common::kReplacementChar);
      return;
    }
    // Each lead byte holds two rows of 94 of KS X 1001: D9..DE the symbol
    // rows from 0x21, E0..F9 the Hanja rows from 0x4A.
    int row = lead <= 0xDE ? 0x21 + (lead - 0xD9) * 2 : 0x4A + (lead - 0xE0) * 2;
    int index = trail <= 0x7E ? trail - 0x31 : trail - 0x91 + 78;
    if (index >= 94) {
      ++row;
      index -= 94;
    }
    wansung_.Pair(static_cast<std::uint8_t>(row | 0x80), static_cast<std::uint8_t>((0x21 + index) | 0x80), out);
  }

 private:
  CodePage& wansung_;
};

}  // namespace

std::unique_ptr<CodePage> MakeJohabPage(CodePage& wansung) { return std::make_unique<JohabPage>(wansung); }

}  // namespace fileText::rtf
