// The code map in each of its forms (one sorted run, two, hashed, frozen)
// against std::map on random fills.
#include <gtest/gtest.h>

#include <map>
#include <random>

#include "paglex/internal/cmap/code_map.h"

namespace paglex::internal::cmap {
namespace {

// Tests the two ways of reading the map apart: the walk is copied into a std::map, so the order in
// which keys come out is not checked, and find is then asked for each wanted key. A failed ASSERT
// leaves this helper only; the calling test goes on.
void expectSame(const CodeMap& m, const std::map<std::uint32_t, std::uint32_t>& want, const char* label) {
  ASSERT_EQ(m.size(), want.size()) << label;
  std::map<std::uint32_t, std::uint32_t> got;
  for (const auto [k, v] : m) got[k] = v;
  EXPECT_EQ(got, want) << label;
  for (const auto& [k, v] : want) {
    const std::uint32_t* found = m.find(k);
    ASSERT_NE(found, nullptr) << label << " " << k;
    EXPECT_EQ(*found, v) << label;
  }
  // A key that was never stored must give null. The largest code serves because no fill here
  // reaches it, and the guard keeps the helper right for one that does.
  if (want.count(0xFFFFFFFFu) == 0) {
    EXPECT_EQ(m.find(0xFFFFFFFFu), nullptr) << label;
  }
}

TEST(CodeMap, FillsLikeAMap) {
  std::mt19937 rng(7);
  // Keys of each fill: ascending, two ascending passes (the second
  // partly over the first), three passes, random with repeats.
  auto ascending = [](std::uint32_t from, std::uint32_t n, std::uint32_t step) {
    std::vector<std::uint32_t> keys;
    for (std::uint32_t i = 0; i < n; ++i) keys.push_back(from + i * step);
    return keys;
  };
  auto concat = [](std::vector<std::vector<std::uint32_t>> parts) {
    std::vector<std::uint32_t> keys;
    for (auto& p : parts) keys.insert(keys.end(), p.begin(), p.end());
    return keys;
  };
  std::vector<std::uint32_t> randomKeys;
  // 3,000 draws from 1,000 possible keys force at least 2,000 repeats; the fixed seed gives the
  // same keys on every run.
  for (int i = 0; i < 3000; ++i) randomKeys.push_back(rng() % 1000);
  struct tc {
    const char* label;
    std::vector<std::uint32_t> keys;
  };
  std::vector<tc> cases = {
      {"ascending", ascending(5, 2000, 3)},
      {"two passes", concat({ascending(100, 500, 2), ascending(0, 700, 1)})},
      {"three passes", concat({ascending(100, 500, 2), ascending(0, 300, 3), ascending(50, 400, 1)})},
      {"random", randomKeys},
      {"empty", {}},
  };
  for (const auto& c : cases) {
    for (bool useTryInsert : {false, true}) {
      CodeMap m;
      std::map<std::uint32_t, std::uint32_t> want;
      for (std::size_t i = 0; i < c.keys.size(); ++i) {
        // The value is the position of the write, so a repeated key shows which write won: set
        // keeps the last, tryInsert the first.
        auto value = static_cast<std::uint32_t>(i);
        if (useTryInsert) {
          auto [slot, inserted] = m.tryInsert(c.keys[i], value);
          auto [it, wantInserted] = want.try_emplace(c.keys[i], value);
          ASSERT_EQ(inserted, wantInserted) << c.label;
          ASSERT_EQ(*slot, it->second) << c.label;
        } else {
          m.set(c.keys[i], value);
          want[c.keys[i]] = value;
        }
      }
      expectSame(m, want, c.label);
      m.Freeze();
      expectSame(m, want, c.label);
      // Inserts after freezing, above and below the frozen keys.
      for (std::uint32_t k : {0u, 7u, 5000u, 6000u, 1u}) {
        // Some of these keys are already frozen in some fills (5000 is 5 + 1665 * 3 in the
        // ascending one), so overwrites are covered too.
        m.set(k, k + 1);
        want[k] = k + 1;
      }
      expectSame(m, want, c.label);
      // A second freeze has to keep both the entries frozen before and those written since.
      m.Freeze();
      expectSame(m, want, c.label);
    }
  }
}

}  // namespace
}  // namespace paglex::internal::cmap
