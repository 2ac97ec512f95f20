// XrefEntries against a plain ordered map on random operations: numbers
// that arrive ascending, out of order, and often enough to merge the
// waiting ones several times.
#include "paglex/core/xref_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <stdexcept>

namespace paglex::core {
namespace {

XrefObject entryFor(std::int32_t n, std::int64_t offset) { return {XrefTypeTableEntry, n, 0, offset, 0, 0}; }

void expectSame(const XrefEntries& table, const std::map<std::int32_t, std::int64_t>& want) {
  ASSERT_EQ(table.size(), want.size());
  std::map<std::int32_t, std::int64_t> seen;
  for (const auto& [number, entry] : table) {
    ASSERT_EQ(number, entry.ObjectNumber);
    ASSERT_TRUE(seen.emplace(number, entry.Offset).second) << "twice: " << number;
  }
  EXPECT_EQ(seen, want);
}

TEST(XrefEntries, AgreesWithAnOrderedMap) {
  std::mt19937 rnd(7);
  for (int round = 0; round < 4; ++round) {
    XrefEntries table;
    std::map<std::int32_t, std::int64_t> want;
    std::int32_t next = 0;
    for (int op = 0; op < 60'000; ++op) {
      const int kind = static_cast<int>(rnd() % 10);
      // Mostly ascending numbers (as a table section lists them), some
      // anywhere below (an older section, a re-keyed table).
      const std::int32_t n = kind < 5 ? (next += 1 + static_cast<std::int32_t>(rnd() % 3))
                                      : static_cast<std::int32_t>(rnd() % static_cast<std::uint32_t>(next + 1));
      const std::int64_t offset = op + 1;
      if (kind % 2 == 0) {
        ASSERT_EQ(table.TryAdd(entryFor(n, offset)), want.emplace(n, offset).second) << op;
      } else if (kind < 9) {
        table.Set(entryFor(n, offset));
        want[n] = offset;
      } else {
        const std::int32_t probe = static_cast<std::int32_t>(rnd() % static_cast<std::uint32_t>(next + 10));
        const XrefObject* found = table.find(probe);
        auto it = want.find(probe);
        ASSERT_EQ(found != nullptr, it != want.end()) << op;
        if (found != nullptr) {
          ASSERT_EQ(found->Offset, it->second) << op;
        }
      }
    }
    expectSame(table, want);

    // Another table's entries for the numbers this one lacks.
    std::vector<XrefObject> sorted;
    std::map<std::int32_t, std::int64_t> merged = want;
    for (std::int32_t n = 0; n < next + 500; n += 7) {
      sorted.push_back(entryFor(n, -n));
      merged.emplace(n, -n);
    }
    const std::size_t missing = merged.size() - want.size();
    EXPECT_EQ(table.AddMissing(XrefEntries::FromSorted(std::move(sorted))), missing);
    expectSame(table, merged);
  }
}

TEST(XrefEntries, AtOfAMissingNumberThrows) {
  XrefEntries table;
  table.TryAdd(entryFor(5, 10));
  EXPECT_EQ(table.at(5).Offset, 10);
  EXPECT_THROW((void)table.at(4), std::out_of_range);
  EXPECT_FALSE(table.contains(6));
}

}  // namespace
}  // namespace paglex::core
