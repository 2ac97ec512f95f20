// Makers, duplicates and text forms of the calculator's objects.
#include "paglex/ps/object.h"

#include <cmath>
#include <cstdio>

#include "paglex/ps/operators.h"

namespace paglex::ps {
namespace {

void appendInteger(std::int32_t v, std::string& out) {
  // The longest text, "-2147483648", takes 11 characters and the terminator.
  char buf[16];
  int n = std::snprintf(buf, sizeof buf, "%d", v);
  out.append(buf, static_cast<std::size_t>(n));
}

// Fixed point with five decimals; NaN and the infinities as "NaN", "+Inf"
// and "-Inf".
void appendReal(double v, std::string& out) {
  // Handled before snprintf, whose text for NaN and infinities differs between C libraries.
  if (std::isnan(v)) {
    out += "NaN";
    return;
  }
  if (std::isinf(v)) {
    out += v > 0 ? "+Inf" : "-Inf";
    return;
  }
  char buf[400];  // the largest double has 309 integer digits
  // Rounds, so the text may lose the value: 0.000001 gives "0.00000".
  int n = std::snprintf(buf, sizeof buf, "%.5f", v);
  out.append(buf, static_cast<std::size_t>(n));
}

// Every kind but a program.
void appendScalar(const PSObject& obj, std::string& out) {
  if (const auto* i = obj.As<PSInteger>()) {
    appendInteger(i->Val, out);
  } else if (const auto* r = obj.As<PSReal>()) {
    appendReal(r->Val, out);
  } else if (const auto* b = obj.As<PSBoolean>()) {
    out += b->Val ? "true" : "false";
  } else if (const auto* o = obj.As<PSOperand>()) {
    out += o->Name();
  }
}

}  // namespace

// The name is kept even when the lookup finds no operator, so the object can still be printed; the
// failure waits until it is run.
PSOperand::PSOperand(std::string_view name) : name_(name), op_(detail::LookupOperator(name)) {}

PSObject::PSObject(PSOperand v) : kind_(Kind::Operand), ref_(std::make_shared<const PSOperand>(std::move(v))) {}

// Without the empty program put in for null, AsProgram would give nullptr for an object of kind
// Program, and AppendString would take it for a scalar and print nothing.
PSObject::PSObject(PSProgramRef program)
    : kind_(Kind::Program), ref_(program != nullptr ? std::move(program) : std::make_shared<const PSProgram>()) {}

PSObject::PSObject(PSProgram program)
    : kind_(Kind::Program), ref_(std::make_shared<const PSProgram>(std::move(program))) {}

PSObject MakeInteger(std::int32_t v) { return PSObject(PSInteger{v}); }
PSObject MakeReal(double v) { return PSObject(PSReal{v}); }
PSObject MakeBool(bool v) { return PSObject(PSBoolean{v}); }
PSObject MakeOperand(std::string_view name) { return PSObject(PSOperand(name)); }

void PSObject::AppendString(std::string& out) const {
  if (const PSProgram* p = AsProgram()) {
    p->AppendString(out);
  } else {
    appendScalar(*this, out);
  }
}

std::string PSObject::String() const {
  std::string out;
  AppendString(out);
  return out;
}

std::string PSObject::DebugString() const {
  // Indexed by Kind, so the order must follow that enum; the integer 5 gives "int:5".
  static constexpr const char* kKinds[] = {"int", "real", "bool", "op", "program"};
  std::string out = kKinds[static_cast<int>(kind_)];
  out += ':';
  AppendString(out);
  return out;
}

void PSProgram::Append(PSObject obj) {
  std::uint64_t add = 1;
  // A nested program counts as one element plus its own total: "{ 1 { 2 3 } }" holds 4. The total
  // is read here because `obj` is moved from below.
  if (const PSProgram* p = obj.AsProgram()) add += p->TotalElements();
  total_ = total_ + add < total_ ? UINT64_MAX : total_ + add;
  elements_.push_back(std::move(obj));
}

PSProgram PSProgram::Duplicate() const {
  PSProgram copy;
  copy.elements_.reserve(elements_.size());
  // Each element's duplicate shares its nested procedure, so this costs one level, however deep
  // the nesting.
  for (const PSObject& e : elements_) copy.elements_.push_back(e.Duplicate());
  copy.total_ = total_;
  return copy;
}

// Walks nested procedures with an explicit stack: programs built through
// Append may nest deeper than the parser allows.
void PSProgram::AppendString(std::string& out) const {
  struct frame {
    const PSProgram* program;
    std::size_t next;
  };
  std::vector<frame> open{{this, 0}};
  out += "{ ";
  while (!open.empty()) {
    frame& top = open.back();
    if (top.next == top.program->elements_.size()) {
      out += '}';
      open.pop_back();
      // Just a nested procedure is followed by a space; the outermost one ends the text at its
      // brace.
      if (!open.empty()) out += ' ';
      continue;
    }
    // `next` moves on before a nested program is pushed: the push may reallocate `open` and leave
    // `top` dangling, and the outer program must resume after the nested one.
    const PSObject& e = top.program->elements_[top.next++];
    if (const PSProgram* nested = e.AsProgram()) {
      out += "{ ";
      open.push_back({nested, 0});  // `top` is not used after this
    } else {
      appendScalar(e, out);
      out += ' ';
    }
  }
}

std::string PSProgram::String() const {
  std::string out;
  AppendString(out);
  return out;
}

std::string PSProgram::DebugString() const { return "program:" + String(); }

}  // namespace paglex::ps
