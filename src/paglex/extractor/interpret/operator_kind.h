// The operators the page extractor acts on, told apart once per operation.
#pragma once

#include <string_view>

namespace paglex::extractor {

enum class opKind {
  other,  // passed over
  BT, ET, q, Q, cm,
  strokeColor,  // CS SC SCN G RG K
  fillColor,    // cs sc scn g rg k
  Tc, Tw, Tz, TL, Ts, Tr, Tf, Td, TD, Tm, Tstar, Tj, quote, doubleQuote, TJ,
  m, l, c, v, y, re, h, n, S, s, f, B, b,  // the path operators, m to b
  Do,
  BMC, BDC, EMC,  // marked content
};

opKind classifyOperator(std::string_view name);

inline bool isPathOperator(opKind kind) { return kind >= opKind::m && kind <= opKind::b; }

}  // namespace paglex::extractor
