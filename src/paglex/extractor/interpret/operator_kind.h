// The operators the page extractor acts on, told apart once per operation,
// with the operands each takes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/error.h"

namespace paglex::extractor {

struct textState;

enum class opKind : std::uint8_t {
  other,  // passed over
  BT, ET, q, Q, cm,
  strokeColor,  // CS SC SCN G RG K
  fillColor,    // cs sc scn g rg k
  textNumber,  // Tc Tw Tz TL Ts
  Tr, Tf, Td, TD, Tm, Tstar, Tj, quote, doubleQuote, TJ,
  m, l, c, v, y, re, h, n, S, s, f, B, b,  // paths
  Do,
  BMC, BDC, EMC,  // marked content
};

// An operator's kind and the number of operands it takes: an operation with
// fewer or more fails with `badCount`, or is passed over without a fault
// when that is null. A textNumber sets its `number` of the text state.
struct operatorInfo {
  opKind kind = opKind::other;
  std::size_t fewest = 0;
  std::size_t most = SIZE_MAX;
  const common::ErrorId* badCount = nullptr;
  double textState::*number = nullptr;
};

// One slot of a hash that parts every name and one compare of numbers: it
// is asked of every operation, twice where the page's shown text is sized
// first.
const operatorInfo& classifyOperator(std::string_view name);

}  // namespace paglex::extractor
