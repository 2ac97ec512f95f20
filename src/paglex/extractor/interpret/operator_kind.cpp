// One switch on the operator name's bytes packed into a number.
#include "paglex/extractor/interpret/operator_kind.h"

#include <cstdint>

namespace paglex::extractor {
namespace {

// A name of at most three bytes as one number: its length, then its bytes.
constexpr std::uint32_t key(std::string_view name) {
  std::uint32_t k = static_cast<std::uint32_t>(name.size());
  for (char c : name) k = k << 8 | static_cast<unsigned char>(c);
  return k;
}

}  // namespace

opKind classifyOperator(std::string_view name) {
  if (name.empty() || name.size() > 3) return opKind::other;
  switch (key(name)) {
    case key("BT"): return opKind::BT;
    case key("ET"): return opKind::ET;
    case key("q"): return opKind::q;
    case key("Q"): return opKind::Q;
    case key("cm"): return opKind::cm;
    case key("CS"): return opKind::strokeColor;
    case key("SC"): return opKind::strokeColor;
    case key("SCN"): return opKind::strokeColor;
    case key("G"): return opKind::strokeColor;
    case key("RG"): return opKind::strokeColor;
    case key("K"): return opKind::strokeColor;
    case key("cs"): return opKind::fillColor;
    case key("sc"): return opKind::fillColor;
    case key("scn"): return opKind::fillColor;
    case key("g"): return opKind::fillColor;
    case key("rg"): return opKind::fillColor;
    case key("k"): return opKind::fillColor;
    case key("Tc"): return opKind::Tc;
    case key("Tw"): return opKind::Tw;
    case key("Tz"): return opKind::Tz;
    case key("TL"): return opKind::TL;
    case key("Ts"): return opKind::Ts;
    case key("Tr"): return opKind::Tr;
    case key("Tf"): return opKind::Tf;
    case key("Td"): return opKind::Td;
    case key("TD"): return opKind::TD;
    case key("Tm"): return opKind::Tm;
    case key("T*"): return opKind::Tstar;
    case key("Tj"): return opKind::Tj;
    case key("'"): return opKind::quote;
    case key("\""): return opKind::doubleQuote;
    case key("TJ"): return opKind::TJ;
    case key("m"): return opKind::m;
    case key("l"): return opKind::l;
    case key("c"): return opKind::c;
    case key("v"): return opKind::v;
    case key("y"): return opKind::y;
    case key("re"): return opKind::re;
    case key("h"): return opKind::h;
    case key("n"): return opKind::n;
    case key("S"): return opKind::S;
    case key("s"): return opKind::s;
    case key("f"): return opKind::f;
    case key("f*"): return opKind::f;
    case key("F"): return opKind::f;
    case key("B"): return opKind::B;
    case key("B*"): return opKind::B;
    case key("b"): return opKind::b;
    case key("b*"): return opKind::b;
    case key("Do"): return opKind::Do;
    case key("BMC"): return opKind::BMC;
    case key("BDC"): return opKind::BDC;
    case key("EMC"): return opKind::EMC;
    default: return opKind::other;
  }
}

}  // namespace paglex::extractor
