// Reading order of right-to-left text, through ICU's bidirectional algorithm.
#include "paglex/extractor/layout/bidi_order.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

#include "common/utf.h"

namespace paglex::extractor {
namespace {

// UTF-8 lead byte of U+0590, the first right-to-left letter block.
constexpr unsigned char kFirstRightToLeftLead = 0xD6;

// The blocks of right-to-left letters: Hebrew to Arabic Extended, their
// presentation forms, the historic scripts of plane 1.
bool inRightToLeftBlock(char32_t cp) {
  return (cp >= 0x0590 && cp <= 0x08FF) || (cp >= 0xFB1D && cp <= 0xFDFF) || (cp >= 0xFE70 && cp <= 0xFEFF) ||
         (cp >= 0x10800 && cp <= 0x10FFF) || (cp >= 0x1E800 && cp <= 0x1EFFF);
}

enum class strong { none, left, right };

strong strongDirection(char32_t cp) {
  const UCharDirection d = u_charDirection(static_cast<UChar32>(cp));
  if (d == U_LEFT_TO_RIGHT) return strong::left;
  return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC ? strong::right : strong::none;
}

// A line reads from the end its outermost strong letters agree on; where
// they disagree (Latin at one end, Hebrew at the other) the script of most
// strong letters decides, right to left on a tie.
UBiDiLevel paragraphLevel(strong leftmost, strong rightmost, std::size_t lefts, std::size_t rights) {
  if (leftmost == rightmost) return leftmost == strong::right ? 1 : 0;
  return rights >= lefts ? 1 : 0;
}

}  // namespace

bool holdsRightToLeft(std::string_view utf8) {
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (static_cast<unsigned char>(utf8[i]) < kFirstRightToLeftLead) continue;
    std::size_t pos = i;
    const char32_t cp = common::NextUtf8(utf8, pos);
    if (inRightToLeftBlock(cp) && strongDirection(cp) == strong::right) return true;
    i = pos - 1;
  }
  return false;
}

std::vector<std::size_t> readingOrder(std::span<const std::string_view> pieces) {
  std::vector<std::size_t> order(pieces.size());
  std::iota(order.begin(), order.end(), std::size_t{0});

  // The line as UTF-16, with where each piece starts, and its strong letters.
  std::vector<UChar> units;
  std::vector<std::size_t> starts;
  starts.reserve(pieces.size() + 1);
  strong leftmost = strong::none, rightmost = strong::none;
  std::size_t lefts = 0, rights = 0;
  for (std::string_view piece : pieces) {
    starts.push_back(units.size());
    for (std::size_t pos = 0; pos < piece.size();) {
      const char32_t cp = common::NextUtf8(piece, pos);
      UChar unitsOfCp[2];
      int32_t n = 0;
      U16_APPEND_UNSAFE(unitsOfCp, n, cp);
      units.insert(units.end(), unitsOfCp, unitsOfCp + n);
      const strong dir = strongDirection(cp);
      if (dir == strong::none) continue;
      (dir == strong::left ? lefts : rights) += 1;
      if (leftmost == strong::none) leftmost = dir;
      rightmost = dir;
    }
  }
  starts.push_back(units.size());
  if (rights == 0 || !std::in_range<int32_t>(units.size()) || !std::in_range<int32_t>(pieces.size())) return order;

  // Levels of the text as it lies on the page: the runs the regular
  // algorithm would turn round are those that were.
  UErrorCode err = U_ZERO_ERROR;
  const auto length = static_cast<int32_t>(units.size());
  icu::LocalUBiDiPointer bidi(ubidi_openSized(length, 0, &err));
  if (U_FAILURE(err)) return order;
  ubidi_setReorderingMode(bidi.getAlias(), UBIDI_REORDER_INVERSE_LIKE_DIRECT);
  const UBiDiLevel paraLevel = paragraphLevel(leftmost, rightmost, lefts, rights);
  ubidi_setPara(bidi.getAlias(), units.data(), length, paraLevel, nullptr, &err);
  if (U_FAILURE(err)) return order;
  const UBiDiLevel* levels = ubidi_getLevels(bidi.getAlias(), &err);
  if (U_FAILURE(err) || levels == nullptr) return order;

  // A piece moves whole at its units' highest level, an empty one with the piece before.
  const UBiDiLevel base = ubidi_getParaLevel(bidi.getAlias());
  std::vector<UBiDiLevel> pieceLevels(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    UBiDiLevel level = i > 0 ? pieceLevels[i - 1] : base;
    if (starts[i] < starts[i + 1]) level = *std::max_element(levels + starts[i], levels + starts[i + 1]);
    pieceLevels[i] = level;
  }
  std::vector<int32_t> map(pieces.size());
  ubidi_reorderVisual(pieceLevels.data(), static_cast<int32_t>(pieces.size()), map.data());
  for (std::size_t i = 0; i < pieces.size(); ++i) order[i] = static_cast<std::size_t>(map[i]);
  return order;
}

}  // namespace paglex::extractor
