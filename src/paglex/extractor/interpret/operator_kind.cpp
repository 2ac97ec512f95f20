// One table of the operators, found by a hash of the name packed into a
// number.
#include "paglex/extractor/interpret/operator_kind.h"

#include <array>

#include "paglex/core/errors.h"
#include "paglex/extractor/interpret/text_object.h"

namespace paglex::extractor {
namespace {

const common::ErrorId errIncorrectParameterCount{"incorrect parameter count"};

// A name of at most three bytes as one number: its length, then its bytes.
constexpr std::uint32_t key(std::string_view name) {
  std::uint32_t k = static_cast<std::uint32_t>(name.size());
  for (char c : name) k = k << 8 | static_cast<unsigned char>(c);
  return k;
}

// Exactly n operands; text operators fault with "incorrect parameter count".
constexpr operatorInfo takes(opKind kind, std::size_t n,
                             const common::ErrorId* badCount = &errIncorrectParameterCount) {
  return {kind, n, n, badCount};
}

constexpr operatorInfo textNumber(double textState::*number) {
  return {opKind::textNumber, 1, 1, &errIncorrectParameterCount, number};
}

struct namedOperator {
  std::string_view name;
  operatorInfo info;
};

constexpr namedOperator kOperators[] = {
    {"BT", {opKind::BT}}, {"ET", {opKind::ET}}, {"q", {opKind::q}}, {"Q", {opKind::Q}}, {"cm", {opKind::cm}},
    {"CS", {opKind::strokeColor}}, {"SC", {opKind::strokeColor}}, {"SCN", {opKind::strokeColor}},
    {"G", {opKind::strokeColor}}, {"RG", {opKind::strokeColor}}, {"K", {opKind::strokeColor}},
    {"cs", {opKind::fillColor}}, {"sc", {opKind::fillColor}}, {"scn", {opKind::fillColor}},
    {"g", {opKind::fillColor}}, {"rg", {opKind::fillColor}}, {"k", {opKind::fillColor}},
    {"Tc", textNumber(&textState::charSpacing)}, {"Tw", textNumber(&textState::wordSpacing)},
    {"Tz", textNumber(&textState::horizScaling)}, {"TL", textNumber(&textState::leading)},
    {"Ts", textNumber(&textState::rise)}, {"Tr", takes(opKind::Tr, 1)},
    {"Tf", takes(opKind::Tf, 2)}, {"Td", takes(opKind::Td, 2)}, {"TD", takes(opKind::TD, 2)},
    {"Tm", takes(opKind::Tm, 6)}, {"T*", {opKind::Tstar}}, {"Tj", takes(opKind::Tj, 1)},
    {"'", takes(opKind::quote, 1)}, {"\"", takes(opKind::doubleQuote, 3)}, {"TJ", takes(opKind::TJ, 1)},
    // A move or a line with other operands is passed over.
    {"m", takes(opKind::m, 2, nullptr)}, {"l", takes(opKind::l, 2, nullptr)},
    {"c", takes(opKind::c, 6, &core::errRangeCheck)}, {"v", takes(opKind::v, 4, &core::errRangeCheck)},
    {"y", takes(opKind::y, 4, &core::errRangeCheck)}, {"re", takes(opKind::re, 4, &core::errRangeCheck)},
    {"h", {opKind::h}}, {"n", {opKind::n}}, {"S", {opKind::S}}, {"s", {opKind::s}},
    {"f", {opKind::f}}, {"f*", {opKind::f}}, {"F", {opKind::f}},
    {"B", {opKind::B}}, {"B*", {opKind::B}}, {"b", {opKind::b}}, {"b*", {opKind::b}},
    {"Do", {opKind::Do, 1, SIZE_MAX, &core::errRangeCheck}},
    {"BMC", {opKind::BMC}}, {"BDC", {opKind::BDC}}, {"EMC", {opKind::EMC}},
};

constexpr std::size_t kSlots = 256;

constexpr std::size_t slotOf(std::uint32_t k) { return (k * 0x9E3779B1u) >> 24; }

// Open addressing: slot -> 1 + index into kOperators, 0 for an empty slot.
constexpr auto kSlotTable = [] {
  std::array<std::uint8_t, kSlots> slots{};
  for (std::size_t i = 0; i < std::size(kOperators); ++i) {
    std::size_t s = slotOf(key(kOperators[i].name));
    while (slots[s] != 0) s = (s + 1) % kSlots;
    slots[s] = static_cast<std::uint8_t>(i + 1);
  }
  return slots;
}();

constexpr bool eachNameOnce() {
  for (std::size_t i = 0; i < std::size(kOperators); ++i) {
    for (std::size_t j = i + 1; j < std::size(kOperators); ++j) {
      if (kOperators[i].name == kOperators[j].name) return false;
    }
  }
  return true;
}
static_assert(eachNameOnce(), "one entry a name");

}  // namespace

operatorInfo classifyOperator(std::string_view name) {
  if (name.empty() || name.size() > 3) return {};
  for (std::size_t s = slotOf(key(name));; s = (s + 1) % kSlots) {
    if (kSlotTable[s] == 0) return {};
    const namedOperator& entry = kOperators[kSlotTable[s] - 1u];
    if (entry.name == name) return entry.info;
  }
}

}  // namespace paglex::extractor
