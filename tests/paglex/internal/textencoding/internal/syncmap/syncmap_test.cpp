// Guarded maps: reads, writes, walks and concurrent readers.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "paglex/internal/textencoding/internal/syncmap/syncmap.h"

namespace paglex::internal::textencoding::internal::syncmap {
namespace {

TEST(Syncmap, ReadAbsentGivesZeroValue) {
  auto br = MakeByteRuneMap(4);
  // Key 7 was not written, so the pair holds a zero rune and false. The flag is what tells an
  // absent key from a stored 0.
  EXPECT_EQ(br->Read(7), (std::pair<std::int32_t, bool>{0, false}));
  auto rs = NewRuneStringMap({{65, "A"}});
  EXPECT_EQ(rs->Read(66), (std::pair<std::string, bool>{"", false}));
  EXPECT_EQ(rs->Read(65), (std::pair<std::string, bool>{"A", true}));
  auto sm = NewStringsMap({{"a", "b"}});
  EXPECT_EQ(sm->Read("x"), (std::pair<std::string, bool>{"", false}));
}

TEST(Syncmap, WriteReplacesWithoutGrowing) {
  auto rb = MakeRuneByteMap(2);
  rb->Write(0x2022, 0x95);
  rb->Write(0x2022, 0x7F);
  // The argument 2 given to the factory is not a length: after two writes of one key the map holds
  // one entry.
  EXPECT_EQ(rb->Length(), 1u);
  EXPECT_EQ(rb->Read(0x2022), (std::pair<std::uint8_t, bool>{0x7F, true}));
  auto sr = NewStringRuneMap({});
  sr->Write(std::string_view("space"), 0x20);
  EXPECT_EQ(sr->Read("space"), (std::pair<std::int32_t, bool>{0x20, true}));
}

TEST(Syncmap, RangeStopsWhenVisitSaysSo) {
  auto br = NewByteRuneMap({{1, 10}, {2, 20}, {3, 30}});
  int visits = 0;
  // Returning true ends the walk. Were true to mean "go on", the first call would continue and
  // visits would reach 2.
  br->Range([&](std::uint8_t, std::int32_t) { return ++visits == 1; });
  EXPECT_EQ(visits, 1);
  visits = 0;
  int sum = 0;
  // The sum 10 + 20 + 30 = 60 holds in whatever order the entries come.
  br->Range([&](std::uint8_t, std::int32_t r) { ++visits, sum += r; return false; });
  EXPECT_EQ(visits, 3);
  EXPECT_EQ(sum, 60);
  visits = 0;
  MakeByteRuneMap(0)->Range([&](std::uint8_t, std::int32_t) { return ++visits, false; });
  EXPECT_EQ(visits, 0);
}

TEST(Syncmap, LaterPairOfTheSameKeyWins) {
  auto sm = NewStringsMap({{"k", "first"}, {"j", "x"}, {"k", "second"}});
  EXPECT_EQ(sm->Read("k").first, "second");
  EXPECT_EQ(sm->Length(), 2u);
}

TEST(Syncmap, ManyReadersWithAWriter) {
  auto rb = MakeRuneByteMap(256);
  // Filled before any thread starts, so a reader must find each key in 0..255 with a value equal
  // to the key.
  for (int i = 0; i < 256; ++i) rb->Write(i, static_cast<std::uint8_t>(i));
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int n = 0; n < 2000; ++n) {
        auto [code, found] = rb->Read(n % 256);
        if (!found || code != n % 256) ++wrong;
      }
    });
  }
  threads.emplace_back([&] {
    // Keys 1000..2999 never overlap the readers' keys, so the inserts cannot change an expected
    // value.
    for (int n = 0; n < 2000; ++n) rb->Write(1000 + n, 1);
  });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
  // 256 initial keys plus 2000 new ones.
  EXPECT_EQ(rb->Length(), 2256u);
}

}  // namespace
}  // namespace paglex::internal::textencoding::internal::syncmap
