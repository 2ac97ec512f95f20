// One table of the operators, found by a perfect hash of the name packed
// into a number.
#include "paglex/extractor/interpret/operator_kind.h"

#include <array>

#include "paglex/core/errors.h"
#include "paglex/extractor/interpret/text_object.h"

namespace paglex::extractor {
namespace {

const common::ErrorId errIncorrectParameterCount{"incorrect parameter count"};

// A name of at most three bytes as one number: its bytes, first lowest, and
// its length above them (so no two names share one, and a name's bytes load
// as they lie); 0 for any other name.
constexpr std::uint32_t key(std::string_view name) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(name[i])); };
  switch (name.size()) {
    case 1: return 1u << 8 | byte(0);
    case 2: return 2u << 16 | byte(1) << 8 | byte(0);
    case 3: return 3u << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
    default: return 0;
  }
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

// Slots of the hash: with the fifty-odd names here a multiplier parting them
// turns up after 624 tries in 256 slots, after 11472 in 128; fewer slots
// fail the build through kMultiplierTries, more only take memory.
constexpr std::size_t kSlots = 256;
// Multipliers tried before the build gives up: fewer and a name added to
// the table may leave none found; more only cost compile time.
constexpr std::uint32_t kMultiplierTries = 4096;

constexpr std::size_t slotOf(std::uint32_t k, std::uint32_t multiplier) { return (k * multiplier) >> 24; }

// Does the multiplier give every name a slot of its own?
constexpr bool perfect(std::uint32_t multiplier) {
  std::array<bool, kSlots> taken{};
  for (const namedOperator& entry : kOperators) {
    const std::size_t s = slotOf(key(entry.name), multiplier);
    if (taken[s]) return false;
    taken[s] = true;
  }
  return true;
}

// The first odd multiplier from the golden ratio's on that parts every
// name: a lookup is one slot and one compare of numbers, no probing.
constexpr std::uint32_t kMultiplier = [] {
  for (std::uint32_t m = 0x9E3779B1u, tries = 0; tries < kMultiplierTries; m += 2, ++tries) {
    if (perfect(m)) return m;
  }
  return 0u;
}();
// A name listed twice takes one slot under every multiplier, so fails here too.
static_assert(kMultiplier != 0, "no multiplier parts the operator names");

// Each slot's name key (one no name has where the slot is empty) and, in a
// table beside it, its entry.
constexpr auto kSlotKeys = [] {
  std::array<std::uint32_t, kSlots> keys{};
  keys.fill(UINT32_MAX);
  for (const namedOperator& entry : kOperators) keys[slotOf(key(entry.name), kMultiplier)] = key(entry.name);
  return keys;
}();

constexpr auto kSlotEntries = [] {
  std::array<const operatorInfo*, kSlots> entries{};
  for (const namedOperator& entry : kOperators) entries[slotOf(key(entry.name), kMultiplier)] = &entry.info;
  return entries;
}();

constexpr operatorInfo kOther{};

}  // namespace

const operatorInfo& classifyOperator(std::string_view name) {
  // A name of another length (key 0) meets no slot's key either.
  const std::uint32_t k = key(name);
  const std::size_t s = slotOf(k, kMultiplier);
  return kSlotKeys[s] == k ? *kSlotEntries[s] : kOther;
}

}  // namespace paglex::extractor
