// Many host threads converting at once get exactly what one thread gets.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "library.h"

namespace accept {
namespace {

// With the ten inputs of the fixture, 16 threads and 4 rounds make 640 conversions.
constexpr int kThreads = 16;
constexpr int kRounds = 4;

class Threads : public LibraryTest {
 protected:
  void SetUp() override {
    // The base SetUp must run first, since dir() is empty until it has made the directory.
    LibraryTest::SetUp();
    Lib().Load((dir() + "tmp").c_str());
    std::string big;
    // Stops at the first size of 600000 bytes or more. The running number makes each line
    // different, so a lost, repeated or swapped piece changes the text.
    for (int i = 0; big.size() < 600000; ++i) big += "line " + std::to_string(i) + " \xC3\xA9t\xC3\xA9\n";
    // The UTF-16 entry gives its length, 10, because it contains zero bytes; built from the bare
    // literal, the string would end at the first of them.
    const std::pair<const char*, std::string> files[] = {
        {"ascii.txt", "plain ascii text\n"},
        {"bom8.txt", "\xEF\xBB\xBFwith a UTF-8 mark \xE2\x82\xAC"},
        {"bom16.txt", std::string("\xFF\xFEh\0i\0 \0\xAC\x20", 10)},
        {"latin1.c", "int caf\xE9 = 1; /* windows-1252 */\n"},
        {"meta.htm.txt", "<meta charset=\"gbk\"><p>\xD6\xD0\xCE\xC4</p>"},
        {"big.py", big},
        {"empty.txt", ""},
        {"data.unknown", "no reader"},
    };
    for (const auto& [name, bytes] : files) {
      WriteFile(dir() + name, bytes);
      inputs_.push_back(dir() + name);
    }
    inputs_.push_back(dir() + "missing.txt");
    // This path must stay last in inputs_: the first test checks expected.back() against the
    // result for it.
    inputs_.push_back(dir() + "missing/dir/file.txt");
  }
  std::vector<std::string> inputs_;
};

TEST_F(Threads, SixteenThreadsAgreeWithOne) {
  std::vector<std::string> expected;
  // The reference results are made on one thread before the others start. From then on expected
  // and inputs_ are only read, so the threads share them without a lock.
  for (const std::string& path : inputs_) expected.push_back(ToStdString(path.c_str()));
  // ToString reports this failure as ordinary text, not as null, so failing inputs are compared
  // just like good ones.
  EXPECT_EQ(expected.back(), "@ErrCode:2");

  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < kRounds; ++round) {
        for (size_t k = 0; k < inputs_.size(); ++k) {
          // With ten inputs, thread 3 starts at index 3 and wraps to 0 at k = 7, so different
          // files are converted at the same moment.
          size_t i = (k + static_cast<size_t>(t)) % inputs_.size();  // each thread its own order
          if (ToStdString(inputs_[i].c_str()) != expected[i]) ++mismatches;
        }
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_NE(Lib().LastErr(), nullptr);
}

TEST_F(Threads, ConcurrentToTextFileWritesEveryFileWhole) {
  std::vector<std::string> expected;
  for (const std::string& path : inputs_) {
    std::string out = path + ".single.out";
    int code = Lib().ToTextFile(path.c_str(), out.c_str());
    // Code and content are joined into one string, so a single comparison covers both. For a
    // nonzero code the output file is not read and only the code and colon remain.
    expected.push_back(std::to_string(code) + ":" + (code == 0 ? ReadFile(out) : ""));
  }
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (size_t i = 0; i < inputs_.size(); ++i) {
        // Thread and input number are both in the name, such as t3-7.out, so no two conversions
        // write to the same file.
        std::string out = dir() + "t" + std::to_string(t) + "-" + std::to_string(i) + ".out";
        int code = Lib().ToTextFile(inputs_[i].c_str(), out.c_str());
        if (std::to_string(code) + ":" + (code == 0 ? ReadFile(out) : "") != expected[i]) ++mismatches;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
}

// Hosts must not do this, but a server that gets it wrong must not crash:
// a conversion racing with Unload/Load either works or reports "not loaded".
TEST_F(Threads, ConversionsRacingWithReloadNeverCrash) {
  const std::string path = inputs_[0];
  const std::string expected = ToStdString(path.c_str());
  std::atomic<bool> done{false};
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      while (!done) {
        std::string got = ToStdString(path.c_str());
        // A null result, seen here as "<null>", is the accepted outcome while the library is
        // unloaded; other text that differs from the reference counts as wrong.
        if (got != expected && got != "<null>") ++wrong;
      }
    });
  }
  for (int i = 0; i < 50; ++i) {
    Lib().Unload();
    Lib().Load((dir() + "tmp").c_str());
  }
  // Must come before the joins, since the workers loop until they see it.
  done = true;
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
}  // namespace accept
