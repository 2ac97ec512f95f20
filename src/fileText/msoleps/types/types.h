// Typed values of OLE property sets: each decodes from its little-endian
// byte form and reports its encoded length and a text form.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "common/result.h"
#include "fileText/msoleps/types/guid.h"

namespace fileText::msoleps::types {

// Returned when the bytes are too few or do not form a valid value; errUnknownType below is for a
// type number that Evaluate has no decoder for.
inline const common::ErrorId errCoerce{"msoleps: error coercing byte stream to type"};
inline const common::ErrorId errUnknownType{"msoleps: unknown type error"};

using TypeID = std::uint16_t;
using CodePageID = std::uint16_t;

// Every decoded value. (The kind name is TypeName: a member cannot share the
// interface's own name in C++.)
class Type {
 public:
  // Values are owned and destroyed through TypePtr, a pointer to this base, so the destructor must
  // be virtual.
  virtual ~Type() = default;
  // Bytes the value occupies in its encoded form.
  virtual std::int64_t Length() const = 0;
  virtual std::string String() const = 0;
  virtual std::string TypeName() const = 0;
};

using TypePtr = std::unique_ptr<Type>;
// A decoder: bytes in, value out.
using MakeType = common::Result<TypePtr> (*)(common::Bytes);

// Integers of every width share one shape.
template <typename Int>
class IntValue final : public Type {
 public:
  // Only the pointer to the name is kept, so it must outlive the value; makeInt is given string
  // literals.
  IntValue(Int v, const char* name) : value(v), name_(name) {}
  std::int64_t Length() const override { return sizeof(Int); }
  // to_string takes 8-bit values as int, so they print as numbers and not as characters.
  std::string String() const override { return std::to_string(value); }
  std::string TypeName() const override { return name_; }
  Int value;

 private:
  const char* name_;
};
using I1 = IntValue<std::int8_t>;
using UI1 = IntValue<std::uint8_t>;
using I2 = IntValue<std::int16_t>;
using UI2 = IntValue<std::uint16_t>;
using I4 = IntValue<std::int32_t>;
using UI4 = IntValue<std::uint32_t>;
using I8 = IntValue<std::int64_t>;
using UI8 = IntValue<std::uint64_t>;

// Kept as a float so that String finds the shortest digits for that precision: a stored 0.1 prints
// as 0.1.
class R4 final : public Type {
 public:
  explicit R4(float v) : value(v) {}
  std::int64_t Length() const override { return 4; }
  std::string String() const override;
  std::string TypeName() const override { return "Float"; }
  float value;
};

// The 8-byte counterpart of R4, with String searching for the shortest digits at double precision.
class R8 final : public Type {
 public:
  explicit R8(double v) : value(v) {}
  std::int64_t Length() const override { return 8; }
  std::string String() const override;
  std::string TypeName() const override { return "Double"; }
  double value;
};

// A signed count of ten-thousandths.
class Currency final : public Type {
 public:
  explicit Currency(std::int64_t v) : value(v) {}
  std::int64_t Length() const override { return 8; }
  std::string String() const override;
  std::string TypeName() const override { return "Currency"; }
  std::int64_t value;
};

// Days since 1899-12-30 00:00 UTC; the fraction is the time of day.
class Date final : public Type {
 public:
  explicit Date(double v) : value(v) {}
  std::int64_t Length() const override { return 8; }
  std::string String() const override;
  std::string TypeName() const override { return "Date"; }
  double value;
};

// Keeps the bytes as stored, with any terminator, so that Length still matches the encoded form;
// String does the cutting and decoding.
class CodeString final : public Type {
 public:
  CodeString(std::string bytes, CodePageID codePage) : bytes(std::move(bytes)), id(codePage) {}
  // The 4 is the size field in front: four stored bytes report a length of 8.
  std::int64_t Length() const override { return static_cast<std::int64_t>(bytes.size()) + 4; }
  std::string String() const override;
  std::string TypeName() const override { return "CodeString"; }
  std::string bytes;
  // Only String consults this; Length and the stored bytes do not depend on it.
  CodePageID id;
};

class Bool final : public Type {
 public:
  explicit Bool(bool v) : value(v) {}
  // The encoded form is a 16-bit value, whatever size bool has in memory.
  std::int64_t Length() const override { return 2; }
  std::string String() const override { return value ? "true" : "false"; }
  std::string TypeName() const override { return "Boolean"; }
  bool value;
};

class Variant final : public Type {
 public:
  // inner must not be null, since Length and String both use it unchecked.
  explicit Variant(TypePtr inner) : inner(std::move(inner)) {}
  // The 4 covers the inner value's type number and flags, which Evaluate reads first: a variant
  // holding an Int32 takes 8 bytes.
  std::int64_t Length() const override { return inner->Length() + 4; }
  std::string String() const override { return "Typed Property Value containing " + inner->String(); }
  std::string TypeName() const override { return "Variant"; }
  TypePtr inner;
};

// The value is the 96-bit number high:low divided by 10^scale: low 12345 with scale 2 is 123.45,
// which String prints with twenty fraction digits.
class Decimal final : public Type {
 public:
  // Two more than the fields below add up to, because the encoded form begins with two bytes that
  // are not kept.
  std::int64_t Length() const override { return 16; }
  std::string String() const override;
  std::string TypeName() const override { return "Decimal"; }
  std::uint8_t scale = 0;
  // 0x80 marks a negative value; String shows any other value as positive.
  std::uint8_t sign = 0;
  std::uint32_t high = 0;
  std::uint64_t low = 0;
};

// Holds the units as stored, including a terminator and whatever follows it. String stops at the
// first zero unit, but Length counts them all: three units take 10 bytes.
class UnicodeString final : public Type {
 public:
  explicit UnicodeString(std::vector<std::uint16_t> units) : units(std::move(units)) {}
  std::int64_t Length() const override { return 2 * static_cast<std::int64_t>(units.size()) + 4; }
  std::string String() const override;
  std::string TypeName() const override { return "UnicodeString"; }
  std::vector<std::uint16_t> units;
};

// 100-ns intervals since 1601-01-01, as two 32-bit halves.
class FileTime final : public Type {
 public:
  FileTime(std::uint32_t low, std::uint32_t high) : Low(low), High(high) {}
  std::int64_t Length() const override { return 8; }
  std::string String() const override;
  std::string TypeName() const override { return "FileTime"; }
  // Low comes first, as in the encoded form. String joins the halves as High * 2^32 + Low.
  std::uint32_t Low;
  std::uint32_t High;
};

// Wraps a plain Guid, which has no virtual methods, so that it can be held as a TypePtr.
class GuidValue final : public Type {
 public:
  explicit GuidValue(Guid g) : value(g) {}
  std::int64_t Length() const override { return 16; }
  std::string String() const override { return value.String(); }
  std::string TypeName() const override { return "Guid"; }
  Guid value;
};

// Owns its elements, which MakeVector decodes with one decoder. String gives no text for them, so
// a caller that wants the contents must go through elements.
class Vector final : public Type {
 public:
  std::int64_t Length() const override;
  std::string String() const override { return {}; }
  std::string TypeName() const override { return "Vector"; }
  std::vector<TypePtr> elements;
};

class Array final : public Type {
 public:
  std::int64_t Length() const override { return 0; }
  std::string String() const override { return {}; }
  std::string TypeName() const override { return "Array"; }
};

// These decoders get the bytes from the value itself on, after the type number and flags, and
// ignore what follows it. Evaluate and MakeVector rely on that, as they pass all the remaining
// data.
common::Result<TypePtr> MakeI1(common::Bytes b);
common::Result<TypePtr> MakeUI1(common::Bytes b);
common::Result<TypePtr> MakeI2(common::Bytes b);
common::Result<TypePtr> MakeUI2(common::Bytes b);
common::Result<TypePtr> MakeI4(common::Bytes b);
common::Result<TypePtr> MakeUI4(common::Bytes b);
common::Result<TypePtr> MakeI8(common::Bytes b);
common::Result<TypePtr> MakeUI8(common::Bytes b);
common::Result<TypePtr> MakeR4(common::Bytes b);
common::Result<TypePtr> MakeR8(common::Bytes b);
common::Result<TypePtr> MakeCurrency(common::Bytes b);
common::Result<TypePtr> MakeDate(common::Bytes b);
// The stored size counts bytes. No code page is known here, so id is left at 0.
common::Result<TypePtr> MakeCodeString(common::Bytes b);
common::Result<TypePtr> MakeBool(common::Bytes b);
// Unlike its neighbours it expects a type number and flags at the start of its bytes, and it fails
// with errCoerce once variants nest too deep.
common::Result<TypePtr> MakeVariant(common::Bytes b);
common::Result<TypePtr> MakeDecimal(common::Bytes b);
// The stored count is in 16-bit units, where MakeCodeString's is in bytes.
common::Result<TypePtr> MakeUnicode(common::Bytes b);
common::Result<TypePtr> MakeFileTime(common::Bytes b);
// Reads the integer fields in little-endian order and needs all 16 bytes, although makeGuid would
// fill missing ones with zero.
common::Result<TypePtr> MakeGuid(common::Bytes b);
// A 32-bit element count, then the elements one after another.
common::Result<TypePtr> MakeVector(MakeType decoder, common::Bytes b);

// A typed value: 16-bit type number, 16-bit flags (1 vector, 2 array), value.
common::Result<TypePtr> Evaluate(common::Bytes b);

}  // namespace fileText::msoleps::types
