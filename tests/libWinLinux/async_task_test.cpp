// The background queue through its exports: the state table, many tasks over
// several workers, and Unload while a run is going.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "fileText/result_messages.h"
#include "http_fixture.h"

namespace libWinLinux_test {
namespace {

class Queue : public LoadedLibrary {
 protected:
  // Polls until the runner has ended (the run's last step writes 99).
  void WaitFinished() {
    while (AsyncState() != 99) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::string Good(const std::string& name) {
    std::string path = dir_ + name + ".txt";
    WriteFile(path, "text of " + name);
    return path;
  }
};

TEST_F(Queue, StateTable) {
  RequireServer();
  std::string out1 = dir_ + "out1", out2 = dir_ + "out2", outHold = dir_ + "hold.out";
  struct Step {
    const char* what;
    std::function<int()> action;  // returns the export's result, or -2 for none
    int result;
    int stateAfter;
  };
  auto none = [](auto f) { return [f] { f(); return -2; }; };
  std::vector<Step> steps = {
      {"idle after Load", [] { return -2; }, -2, 0},
      {"start with nothing queued", [] { return AsyncStart(); }, 3, 0},
      {"max procs 0", [] { return AsyncMaxProcs(0); }, 1, 0},
      {"max procs -5", [] { return AsyncMaxProcs(-5); }, 1, 0},
      {"stop when idle", none([] { AsyncStop(); }), -2, 2},
      {"wait returns at once in 2", none([] { AsyncWait(); }), -2, 2},
      {"start, still nothing", [] { return AsyncStart(); }, 3, 2},
      {"queue one", none([&] { AddTask(Good("a").c_str(), out1.c_str()); }), -2, 2},
      {"start from 2 without a runner", [] { return AsyncStart(); }, 1, -1},
      {"run ends", none([&] { WaitFinished(); }), -2, 99},
      {"stop keeps 99", none([] { AsyncStop(); }), -2, 99},
      {"start, queue empty", [] { return AsyncStart(); }, 3, 99},
      {"queue a held download", none([&] {
         AddHttpTask(server_->Http("/hold/s1").c_str(), ".txt", outHold.c_str(), 0, nullptr);
       }), -2, 99},
      {"queue one more", none([&] { AddTask(Good("b").c_str(), out2.c_str()); }), -2, 99},
      {"start with one worker", [] { return AsyncStart(); }, 1, 1},
      {"the worker took the first", none([&] { AwaitHold("s1"); }), -2, 1},
      {"start while tasks wait", [] { return AsyncStart(); }, 4, 1},
      {"stop while running", none([] { AsyncStop(); }), -2, 2},
      {"wait returns in 2 while a worker works", none([] { AsyncWait(); }), -2, 2},
      {"start, old runner still alive", [] { return AsyncStart(); }, 4, 2},
      {"release the held download", none([&] { Release("s1"); WaitFinished(); }), -2, 99},
      {"the task not taken is still queued", [&] { return std::filesystem::exists(out2) ? 1 : 0; }, 0, 99},
      {"start the rest", [] { return AsyncStart(); }, 1, -1},
      {"run ends again", none([&] { WaitFinished(); }), -2, 99},
      {"queue a held download", none([&] {
         AddHttpTask(server_->Http("/hold/s2").c_str(), ".txt", outHold.c_str(), 0, nullptr);
       }), -2, 99},
      {"start", [] { return AsyncStart(); }, 1, 1},
      {"the worker took it", none([&] { AwaitHold("s2"); }), -2, 1},
      {"every task handed out: empty first", [] { return AsyncStart(); }, 3, 1},
      {"release", none([&] { Release("s2"); AsyncWait(); }), -2, 99},
  };
  for (const auto& s : steps) {
    int r = s.action();
    EXPECT_EQ(r, s.result) << s.what;
    if (s.stateAfter >= 0) {
      EXPECT_EQ(AsyncState(), s.stateAfter) << s.what;
    }
  }
  EXPECT_EQ(ReadFile(out1), kBom + "text of a");
  EXPECT_EQ(ReadFile(out2), kBom + "text of b");
  EXPECT_EQ(ReadFile(outHold), kBom + "held text\n");
}

TEST_F(Queue, ManyTasksOverEightWorkers) {
  RequireServer();
  struct Expect {
    std::string out;
    std::string content;
  };
  std::vector<Expect> expected;
  for (int i = 0; i < 200; ++i) {
    std::string out = dir_ + "out" + std::to_string(i) + ".txt";
    std::string name = "in" + std::to_string(i);
    switch (i % 5) {
      case 0:
      case 1:
        AddTask(Good(name).c_str(), out.c_str());
        expected.push_back({out, kBom + "text of " + name});
        break;
      case 2: {
        std::string missing = dir_ + "missing" + std::to_string(i) + ".txt";
        AddTask(missing.c_str(), out.c_str());
        expected.push_back({out, kBom + "@ErrCode:2, ErrMessage:" + fileText::OpenErrorMessage(missing)});
        break;
      }
      case 3: {
        std::string odd = dir_ + name + ".xyz";
        WriteFile(odd, "whatever");
        AddTask(odd.c_str(), out.c_str());
        expected.push_back({out, kBom + "@ErrCode:5, ErrMessage:" + std::string(fileText::kMsgUnsupported)});
        break;
      }
      case 4:
        AddHttpTask(server_->Http("/ok").c_str(), ".txt", out.c_str(), 0, nullptr);
        expected.push_back({out, kBom + "hello from the test server\n"});
        break;
    }
  }
  EXPECT_EQ(AsyncMaxProcs(8), 8);
  ASSERT_EQ(AsyncStart(), 1);
  AsyncWait();
  EXPECT_EQ(AsyncState(), 99);
  for (const auto& e : expected) EXPECT_EQ(ReadFile(e.out), e.content) << e.out;
  // Failing file tasks leave nothing in the last-error store ...
  EXPECT_EQ(LastErr(), nullptr);
  // ... a failing download task does.
  std::string out = dir_ + "empty.out";
  AddHttpTask(server_->Http("/empty").c_str(), ".txt", out.c_str(), 0, nullptr);
  ASSERT_EQ(AsyncStart(), 1);
  AsyncWait();
  EXPECT_EQ(ReadFile(out), kBom + "@ErrCode:8, ErrMessage:http file is null");
  ASSERT_NE(LastErr(), nullptr);
  EXPECT_STREQ(LastErr(), "http file is null");
}

TEST_F(Queue, AtMostTheLimitRunAtOnceInQueueOrder) {
  RequireServer();
  for (const char* name : {"w1", "w2", "w3"}) {
    AddHttpTask(server_->Http(std::string("/hold/") + name).c_str(), ".txt", (dir_ + name).c_str(), 0, nullptr);
  }
  ASSERT_EQ(AsyncMaxProcs(2), 2);
  ASSERT_EQ(AsyncStart(), 1);
  AwaitHold("w1");
  AwaitHold("w2");
  EXPECT_FALSE(HoldArrived("w3"));  // both workers are busy
  Release("w1");
  AwaitHold("w3");  // the third starts once one finished
  EXPECT_EQ(AsyncState(), 1);
  Release("w2");
  Release("w3");
  AsyncWait();
  EXPECT_EQ(AsyncState(), 99);
  for (const char* name : {"w1", "w2", "w3"}) EXPECT_EQ(ReadFile(dir_ + name), kBom + "held text\n");
}

TEST_F(Queue, UnloadWaitsForTheRunnerAndDropsWaitingTasks) {
  RequireServer();
  std::string held = dir_ + "held.out", dropped = dir_ + "dropped.out";
  AddHttpTask(server_->Http("/hold/u1").c_str(), ".txt", held.c_str(), 0, nullptr);
  AddTask(Good("d").c_str(), dropped.c_str());
  ASSERT_EQ(AsyncStart(), 1);
  AwaitHold("u1");
  std::thread releaser([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Release("u1");
  });
  Unload();  // asks the run to stop and waits for its worker
  loaded_ = false;
  EXPECT_EQ(ReadFile(held), kBom + "held text\n");  // the started worker finished before Unload returned
  EXPECT_FALSE(std::filesystem::exists(dropped));
  releaser.join();
  EXPECT_EQ(AsyncState(), VOSTREL_NOT_LOADED);
  EXPECT_EQ(AsyncStart(), VOSTREL_NOT_LOADED);
  AddTask("x", "y");  // harmless when not loaded
  AsyncWait();
}

TEST_F(Queue, UnloadAfterStopOnAnIdleQueueReturns) {
  AsyncStop();
  EXPECT_EQ(AsyncState(), 2);
  Unload();  // no runner exists: nothing to wait for
  Load((dir_ + "tmp").c_str());  // a fresh queue
  EXPECT_EQ(AsyncState(), 0);
  EXPECT_EQ(AsyncMaxProcs(3), 3);
}

TEST_F(Queue, RacingStartsLaunchOneRunner) {
  for (int round = 0; round < 20; ++round) {
    std::string out = dir_ + "r" + std::to_string(round);
    AddTask(Good("r").c_str(), out.c_str());
    std::vector<int> results(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&results, i] { results[i] = AsyncStart(); });
    for (auto& t : threads) t.join();
    AsyncWait();
    WaitFinished();
    EXPECT_EQ(std::count(results.begin(), results.end(), 1), 1) << "round " << round;
    EXPECT_EQ(ReadFile(out), kBom + "text of r");
  }
}

}  // namespace
}  // namespace libWinLinux_test
