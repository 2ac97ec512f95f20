// Evaluate and the decoder table: type number to decoder.
#include <unordered_map>

#include "common/limits.h"

#include "fileText/msoleps/types/types.h"

namespace fileText::msoleps::types {

namespace {

// Variants nest through Evaluate; this bounds the nesting.
constexpr int kMaxVariantDepth = common::limits::kMaxPropertyVariantNesting;
// Each thread counts its own nesting, so decoding on one thread does not use up the depth of
// another.
thread_local int variantDepth = 0;

const std::unordered_map<TypeID, MakeType>& decoders() {
  // Built once, on the first call, and only read after that. Several numbers may share a decoder:
  // 3 and 22 both give an Int32.
  static const std::unordered_map<TypeID, MakeType> table = {
      {2, MakeI2},          {3, MakeI4},        {22, MakeI4},    {4, MakeR4},       {5, MakeR8},
      {6, MakeCurrency},    {7, MakeDate},      {8, MakeCodeString}, {30, MakeCodeString},
      {11, MakeBool},       {12, MakeVariant},  {14, MakeDecimal},   {16, MakeI1},   {17, MakeUI1},
      {18, MakeUI2},        {19, MakeUI4},      {23, MakeUI4},   {20, MakeI8},      {21, MakeUI8},
      {31, MakeUnicode},    {64, MakeFileTime}, {72, MakeGuid},
  };
  return table;
}

}  // namespace

// Bytes 03 00 00 00 2A 00 00 00 give id 3 and flags 0, so MakeI4 gets the last four bytes and
// yields 42. The type number is looked up first, so an unlisted one fails whatever the flags say.
common::Result<TypePtr> Evaluate(common::Bytes b) {
  if (b.size() < 4) return errCoerce;
  auto id = static_cast<TypeID>(b[0] | b[1] << 8);
  auto flags = static_cast<std::uint16_t>(b[2] | b[3] << 8);
  auto it = decoders().find(id);
  if (it == decoders().end()) return errUnknownType;
  switch (flags) {
    case 1: return MakeVector(it->second, b.subspan(4));
    case 2: return TypePtr(std::make_unique<Array>());
    default: return it->second(b.subspan(4));
  }
}

common::Result<TypePtr> MakeVariant(common::Bytes b) {
  if (variantDepth >= kMaxVariantDepth) return errCoerce;
  ++variantDepth;
  auto inner = Evaluate(b);
  // Undone before the result is checked, so a failed decode leaves the count as it found it.
  --variantDepth;
  if (!inner.ok()) return std::move(inner).error();
  return TypePtr(std::make_unique<Variant>(std::move(*inner)));
}

}  // namespace fileText::msoleps::types
