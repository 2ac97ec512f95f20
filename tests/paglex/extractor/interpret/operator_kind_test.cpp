// The operator table's lookup: every operator found with its kind and
// operand counts, and no other name of one to three bytes found at all.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "paglex/extractor/interpret/operator_kind.h"

namespace paglex::extractor {
namespace {

struct namedKind {
  const char* name;
  opKind kind;
};

const namedKind kOperators[] = {
    {"BT", opKind::BT}, {"ET", opKind::ET}, {"q", opKind::q}, {"Q", opKind::Q}, {"cm", opKind::cm},
    {"CS", opKind::strokeColor}, {"SC", opKind::strokeColor}, {"SCN", opKind::strokeColor},
    {"G", opKind::strokeColor}, {"RG", opKind::strokeColor}, {"K", opKind::strokeColor},
    {"cs", opKind::fillColor}, {"sc", opKind::fillColor}, {"scn", opKind::fillColor},
    {"g", opKind::fillColor}, {"rg", opKind::fillColor}, {"k", opKind::fillColor},
    {"Tc", opKind::textNumber}, {"Tw", opKind::textNumber}, {"Tz", opKind::textNumber},
    {"TL", opKind::textNumber}, {"Ts", opKind::textNumber}, {"Tr", opKind::Tr}, {"Tf", opKind::Tf},
    {"Td", opKind::Td}, {"TD", opKind::TD}, {"Tm", opKind::Tm}, {"T*", opKind::Tstar}, {"Tj", opKind::Tj},
    {"'", opKind::quote}, {"\"", opKind::doubleQuote}, {"TJ", opKind::TJ},
    {"m", opKind::m}, {"l", opKind::l}, {"c", opKind::c}, {"v", opKind::v}, {"y", opKind::y},
    {"re", opKind::re}, {"h", opKind::h}, {"n", opKind::n}, {"S", opKind::S}, {"s", opKind::s},
    {"f", opKind::f}, {"f*", opKind::f}, {"F", opKind::f}, {"B", opKind::B}, {"B*", opKind::B},
    {"b", opKind::b}, {"b*", opKind::b}, {"Do", opKind::Do},
    {"BMC", opKind::BMC}, {"BDC", opKind::BDC}, {"EMC", opKind::EMC},
};

TEST(OperatorKind, EveryOperatorFoundWithItsKind) {
  for (const namedKind& op : kOperators) EXPECT_EQ(classifyOperator(op.name).kind, op.kind) << op.name;
  EXPECT_EQ(classifyOperator("Tm").fewest, 6u);
  EXPECT_EQ(classifyOperator("Tm").most, 6u);
  EXPECT_NE(classifyOperator("Tm").badCount, nullptr);
  EXPECT_EQ(classifyOperator("m").badCount, nullptr);  // a move with other operands is passed over
  EXPECT_EQ(classifyOperator("Do").fewest, 1u);
  EXPECT_NE(classifyOperator("Tc").number, nullptr);
}

// Every name of one or two bytes and many of three, the table's names with
// a byte changed, added or taken away among them: only the table's are
// found (a slot shared, or a key that two names pack to, would show here).
TEST(OperatorKind, NoOtherNameIsFound) {
  std::set<std::string> known;
  for (const namedKind& op : kOperators) known.insert(op.name);
  auto check = [&](const std::string& name) {
    if (known.count(name) == 0) {
      EXPECT_EQ(classifyOperator(name).kind, opKind::other) << "name of " << name.size() << " bytes";
    }
  };
  check("");
  for (int a = 0; a < 256; ++a) {
    check(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) check(std::string{static_cast<char>(a), static_cast<char>(b)});
  }
  for (const std::string& name : known) {
    for (int c = 0; c < 256; ++c) {
      check(name + static_cast<char>(c));
      check(static_cast<char>(c) + name);
      for (std::size_t i = 0; i < name.size(); ++i) {
        std::string changed = name;
        changed[i] = static_cast<char>(c);
        check(changed);
      }
    }
    check(name + name);
  }
  std::mt19937 rng(7);
  for (int k = 0; k < 200000; ++k) {
    const std::uint32_t r = rng();
    check(std::string{static_cast<char>(r), static_cast<char>(r >> 8), static_cast<char>(r >> 16)});
  }
  check("Tjxx");
  check(std::string("T\0j", 3));
}

}  // namespace
}  // namespace paglex::extractor
