// The values of the PostScript calculator. An object never changes once it
// is made, so a copy stands for the same value: a procedure held twice (in
// its program and on the stack, or twice on the stack) is shared, not copied.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/result.h"

namespace paglex::ps {

class PSProgram;
class PSStack;
using PSProgramRef = std::shared_ptr<const PSProgram>;

struct PSInteger {
  std::int32_t Val;
};
struct PSReal {
  double Val;
};
struct PSBoolean {
  bool Val;
};

// The 40 operators; Unknown for every other name.
enum class PSOp : std::uint8_t {
  Unknown,
  Abs, Add, And, Atan, Bitshift, Ceiling, Copy, Cos, Cvi, Cvr,
  Div, Dup, Eq, Exp, Exch, Floor, Ge, Gt, Idiv, If,
  Ifelse, Index, Le, Ln, Log, Lt, Mod, Mul, Ne, Neg,
  Not, Or, Pop, Roll, Round, Sin, Sqrt, Sub, Truncate, Xor,
};

// An operator name, with its operator looked up once when it is made.
class PSOperand {
 public:
  explicit PSOperand(std::string_view name);
  const std::string& Name() const { return name_; }
  PSOp Op() const { return op_; }
  // Carries out the operator on `stack`; a name outside the 40 fails with
  // "unsupported operand" and leaves the stack untouched.
  common::Status Exec(PSStack& stack) const;

 private:
  std::string name_;
  PSOp op_;
};

// One value of any kind: a number or a boolean held in place, an operator
// name or a procedure shared by reference. Copying one is cheap, which the
// executor's stack relies on.
class PSObject {
 public:
  enum class Kind : std::uint8_t { Integer, Real, Boolean, Operand, Program };

  PSObject(PSInteger v) : kind_(Kind::Integer) { scalar_.integer = v; }
  PSObject(PSReal v) : kind_(Kind::Real) { scalar_.real = v; }
  PSObject(PSBoolean v) : kind_(Kind::Boolean) { scalar_.boolean = v; }
  PSObject(PSOperand v);
  // A null reference stands for an empty program.
  PSObject(PSProgramRef program);
  PSObject(PSProgram program);

  Kind GetKind() const { return kind_; }
  // The value when it is of kind T (PSInteger, PSReal, PSBoolean or
  // PSOperand), else nullptr.
  template <typename T>
  const T* As() const;
  const PSProgram* AsProgram() const {
    return kind_ == Kind::Program ? static_cast<const PSProgram*>(ref_.get()) : nullptr;
  }
  PSProgramRef ProgramRef() const {
    return kind_ == Kind::Program ? std::static_pointer_cast<const PSProgram>(ref_) : nullptr;
  }

  // An object of the same kind and value (procedures are shared).
  PSObject Duplicate() const { return *this; }
  // Integers in decimal, reals with five decimals ("1.50000"),
  // "true"/"false", the operator name, or the program text "{ 1 2 add }".
  std::string String() const;
  void AppendString(std::string& out) const;
  // The kind and the text form, for diagnostics.
  std::string DebugString() const;

 private:
  union scalar {
    PSInteger integer;
    PSReal real;
    PSBoolean boolean;
  };
  scalar scalar_{PSInteger{0}};
  Kind kind_;
  std::shared_ptr<const void> ref_;  // the PSOperand or PSProgram
};

template <typename T>
const T* PSObject::As() const {
  if constexpr (std::is_same_v<T, PSInteger>) {
    return kind_ == Kind::Integer ? &scalar_.integer : nullptr;
  } else if constexpr (std::is_same_v<T, PSReal>) {
    return kind_ == Kind::Real ? &scalar_.real : nullptr;
  } else if constexpr (std::is_same_v<T, PSBoolean>) {
    return kind_ == Kind::Boolean ? &scalar_.boolean : nullptr;
  } else {
    static_assert(std::is_same_v<T, PSOperand>, "a kind of PSObject");
    return kind_ == Kind::Operand ? static_cast<const PSOperand*>(ref_.get()) : nullptr;
  }
}

PSObject MakeInteger(std::int32_t v);
PSObject MakeReal(double v);
PSObject MakeBool(bool v);
PSObject MakeOperand(std::string_view name);

// A procedure: objects in program order, nested procedures among them.
class PSProgram {
 public:
  PSProgram() = default;

  void Append(PSObject obj);
  std::span<const PSObject> Elements() const { return elements_; }
  // Elements here and in every nested procedure (saturating).
  std::uint64_t TotalElements() const { return total_; }

  // A program with a duplicate of each element, in order.
  PSProgram Duplicate() const;
  // "{ ", each element's text and a space, then "}"; "{ }" when empty.
  std::string String() const;
  void AppendString(std::string& out) const;
  std::string DebugString() const;

  // Runs the program on `stack`: operators are carried out, every other
  // element is pushed. The first error ends the run.
  common::Status Exec(PSStack& stack) const;

 private:
  std::vector<PSObject> elements_;
  std::uint64_t total_ = 0;
};

inline PSProgram NewPSProgram() { return PSProgram(); }

}  // namespace paglex::ps
