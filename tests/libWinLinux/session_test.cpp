// The loaded period's contract with the parts that join it (the task queue
// registers a hook) and the last-error store under concurrent use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "libWinLinux/c_strings.h"
#include "libWinLinux/session.h"

namespace libWinLinux {
namespace {

std::vector<std::string>& events() {
  static std::vector<std::string> e;
  return e;
}

void startPart(const Session& s) {
  events().push_back("start");
  // The store exists when parts start, and the period is not yet current.
  EXPECT_NE(s.refs, nullptr);
  EXPECT_EQ(CurrentSession(), nullptr);
}
void stopPart() {
  events().push_back("stop");
  // Parts stop while the period is still current (a last failure can still be stored).
  EXPECT_NE(CurrentSession(), nullptr);
}
const bool registered = RegisterSessionHook({&startPart, &stopPart});

TEST(Session, PartsStartWithLoadAndStopBeforeTheNextLoadAndUnload) {
  ASSERT_TRUE(registered);
  events().clear();
  EndSession();  // not loaded: nothing to stop
  EXPECT_TRUE(events().empty());

  const std::string tmp = ::testing::TempDir() + "vostrel-session-test";
  StartSession(tmp);
  auto first = CurrentSession();
  ASSERT_NE(first, nullptr);
  first->refs->setLasthErr("old failure");
  StartSession(tmp);  // acts as Unload then Load
  auto second = CurrentSession();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first.get(), second.get());
  EXPECT_EQ(second->refs->getLastErr(), "");
  EndSession();
  EXPECT_EQ(CurrentSession(), nullptr);
  EXPECT_EQ(events(), (std::vector<std::string>{"start", "stop", "start", "stop"}));
  // A snapshot taken before Unload stays usable.
  EXPECT_EQ(first->refs->getLastErr(), "old failure");
  std::filesystem::remove(tmp);
}

TEST(Refs, ConcurrentStoresReadsAndHandOutsStayWhole) {
  Refs refs;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&refs, t] {
      const std::string mine(100 + t, static_cast<char>('a' + t));
      for (int i = 0; i < 2000; ++i) {
        refs.setLasthErr(mine);
        std::string seen = refs.getLastErr();
        // Whatever thread stored it last, it is one whole message.
        ASSERT_FALSE(seen.empty());
        ASSERT_EQ(seen, std::string(seen.size(), seen[0]));
        refs.setLastErrPointer(NewCString(seen));  // frees the previous copy
      }
    });
  }
  for (auto& th : threads) th.join();
  // The last copy is freed with the store (ASan reports a leak otherwise).
}

}  // namespace
}  // namespace libWinLinux
