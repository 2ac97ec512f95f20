// Test helpers: objects as "int:5 real:0.25 bool:true op:add {int:2}", reals
// with every digit, so kinds and exact values are compared at once.
#pragma once

#include <cmath>
#include <cstdio>
#include <span>
#include <string>

#include "paglex/ps/object.h"

namespace paglex::ps::testing {

inline std::string Describe(std::span<const PSObject> objects);

inline std::string Describe(const PSObject& obj) {
  char buf[64];
  if (const auto* i = obj.As<PSInteger>()) {
    std::snprintf(buf, sizeof buf, "int:%d", i->Val);
  } else if (const auto* r = obj.As<PSReal>()) {
    if (std::isnan(r->Val)) return "real:nan";
    std::snprintf(buf, sizeof buf, "real:%.17g", r->Val);
  } else if (const auto* b = obj.As<PSBoolean>()) {
    return b->Val ? "bool:true" : "bool:false";
  } else if (const auto* o = obj.As<PSOperand>()) {
    return "op:" + o->Name();
  } else {
    return "{" + Describe(obj.AsProgram()->Elements()) + "}";
  }
  return buf;
}

inline std::string Describe(std::span<const PSObject> objects) {
  std::string out;
  for (const PSObject& obj : objects) {
    if (!out.empty()) out += ' ';
    out += Describe(obj);
  }
  return out;
}

}  // namespace paglex::ps::testing
