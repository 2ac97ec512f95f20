// Operator names to kinds: a switch on the first byte, then exact compares.
#include "paglex/extractor/interpret/operator_kind.h"

namespace paglex::extractor {

opKind classifyOperator(std::string_view name) {
  if (name.empty() || name.size() > 3) return opKind::other;
  const std::string_view rest = name.substr(1);
  switch (name[0]) {
    case 'B':
      if (rest == "T") return opKind::BT;
      if (rest.empty() || rest == "*") return opKind::B;
      if (rest == "MC") return opKind::BMC;
      if (rest == "DC") return opKind::BDC;
      break;
    case 'E':
      if (rest == "T") return opKind::ET;
      if (rest == "MC") return opKind::EMC;
      break;
    case 'q':
      if (rest.empty()) return opKind::q;
      break;
    case 'Q':
      if (rest.empty()) return opKind::Q;
      break;
    case 'c':
      if (rest == "m") return opKind::cm;
      if (rest == "s") return opKind::fillColor;
      if (rest.empty()) return opKind::c;
      break;
    case 'C':
      if (rest == "S") return opKind::strokeColor;
      break;
    case 'S':
      if (rest.empty()) return opKind::S;
      if (rest == "C" || rest == "CN") return opKind::strokeColor;
      break;
    case 's':
      if (rest.empty()) return opKind::s;
      if (rest == "c" || rest == "cn") return opKind::fillColor;
      break;
    case 'G':
    case 'K':
      if (rest.empty()) return opKind::strokeColor;
      break;
    case 'g':
    case 'k':
      if (rest.empty()) return opKind::fillColor;
      break;
    case 'R':
      if (rest == "G") return opKind::strokeColor;
      break;
    case 'r':
      if (rest == "g") return opKind::fillColor;
      if (rest == "e") return opKind::re;
      break;
    case 'T':
      if (rest.size() != 1) break;
      switch (rest[0]) {
        case 'c': return opKind::Tc;
        case 'w': return opKind::Tw;
        case 'z': return opKind::Tz;
        case 'L': return opKind::TL;
        case 's': return opKind::Ts;
        case 'r': return opKind::Tr;
        case 'f': return opKind::Tf;
        case 'd': return opKind::Td;
        case 'D': return opKind::TD;
        case 'm': return opKind::Tm;
        case '*': return opKind::Tstar;
        case 'j': return opKind::Tj;
        case 'J': return opKind::TJ;
        default: break;
      }
      break;
    case '\'':
      if (rest.empty()) return opKind::quote;
      break;
    case '"':
      if (rest.empty()) return opKind::doubleQuote;
      break;
    case 'm':
      if (rest.empty()) return opKind::m;
      break;
    case 'l':
      if (rest.empty()) return opKind::l;
      break;
    case 'v':
      if (rest.empty()) return opKind::v;
      break;
    case 'y':
      if (rest.empty()) return opKind::y;
      break;
    case 'h':
      if (rest.empty()) return opKind::h;
      break;
    case 'n':
      if (rest.empty()) return opKind::n;
      break;
    case 'f':
      if (rest.empty() || rest == "*") return opKind::f;
      break;
    case 'F':
      if (rest.empty()) return opKind::f;
      break;
    case 'b':
      if (rest.empty() || rest == "*") return opKind::b;
      break;
    case 'D':
      if (rest == "o") return opKind::Do;
      break;
    default:
      break;
  }
  return opKind::other;
}

}  // namespace paglex::extractor
