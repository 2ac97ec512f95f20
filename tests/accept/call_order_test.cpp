// The life cycle: what the exports do outside a loaded period, what Load
// sets up, and that a second Load starts afresh.
#include <sys/stat.h>

#include <filesystem>

#include "library.h"

namespace accept {
namespace {

using CallOrder = LibraryTest;

// Exports other than Load before Load (and after Unload) fail harmlessly.
void expectNotLoaded(const std::string& dir) {
  const Api& lib = Lib();
  WriteFile(dir + "in.txt", "text");
  EXPECT_EQ(lib.ToString((dir + "in.txt").c_str()), nullptr);
  EXPECT_EQ(lib.ToString(nullptr), nullptr);
  EXPECT_EQ(lib.ToTextFile((dir + "in.txt").c_str(), (dir + "out.txt").c_str()), VOSTREL_NOT_LOADED);
  EXPECT_FALSE(std::filesystem::exists(dir + "out.txt"));
  EXPECT_EQ(lib.LastErr(), nullptr);
  lib.FreeString(nullptr);
  lib.Unload();
  // The URL and queue exports, where the library has them.
  if (auto http = reinterpret_cast<VostrelHttpToStringFn>(LibSymbol("HttpToString"))) {
    EXPECT_EQ(http("http://127.0.0.1:1/x.txt", ".txt", 100, nullptr), nullptr);
  }
  if (auto httpFile = reinterpret_cast<VostrelHttpToTextFileFn>(LibSymbol("HttpToTextFile"))) {
    EXPECT_NE(httpFile("http://127.0.0.1:1/x.txt", ".txt", (dir + "out.txt").c_str(), 100, nullptr), 0);
  }
  if (auto addTask = reinterpret_cast<VostrelAddTaskFn>(LibSymbol("AddTask"))) {
    addTask((dir + "in.txt").c_str(), (dir + "out.txt").c_str());
  }
  if (auto start = reinterpret_cast<VostrelAsyncStartFn>(LibSymbol("AsyncStart"))) {
    EXPECT_NE(start(), 1);
  }
  if (auto stop = reinterpret_cast<VostrelAsyncStopFn>(LibSymbol("AsyncStop"))) stop();
  if (auto wait = reinterpret_cast<VostrelAsyncWaitFn>(LibSymbol("AsyncWait"))) wait();
  EXPECT_FALSE(std::filesystem::exists(dir + "out.txt"));
}

TEST_F(CallOrder, BeforeLoadAndAfterUnloadFailHarmlessly) {
  expectNotLoaded(dir());
  Lib().Load((dir() + "tmp").c_str());
  EXPECT_EQ(ToStdString((dir() + "missing.txt").c_str()), "@ErrCode:2");
  const char* handedOut = Lib().LastErr();
  ASSERT_NE(handedOut, nullptr);
  char* version = Lib().Ver();
  Lib().Unload();  // frees the LastErr copy (ASan reports a leak otherwise)
  expectNotLoaded(dir());
  // A string handed out during the loaded period is still the host's.
  EXPECT_STREQ(version, "Ver:2.1.0");
  Lib().FreeString(version);
}

TEST_F(CallOrder, VerFreeStringAndLogTestNeedNoLoad) {
  char* version = Lib().Ver();
  ASSERT_NE(version, nullptr);
  EXPECT_STREQ(version, "Ver:2.1.0");
  Lib().FreeString(version);
  Lib().LogTest("before.log", "x");
  EXPECT_EQ(ReadFile(dir() + "before.log"), "\xEF\xBB\xBFx");
}

TEST_F(CallOrder, LoadCreatesTheTemporaryDirectoryPrivately) {
  Lib().Load((dir() + "work").c_str());
  struct stat st {};
  ASSERT_EQ(stat((dir() + "work").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // An argument that ends in "/" is used as it is.
  Lib().Load((dir() + "work2/").c_str());
  EXPECT_TRUE(std::filesystem::is_directory(dir() + "work2"));
}

TEST_F(CallOrder, EmptyLoadArgumentKeepsTheConfiguredDirectory) {
  Lib().Load(nullptr);
  EXPECT_TRUE(std::filesystem::is_directory(dir() + "temp"));
  WriteFile(dir() + "baseconfig.json", R"({"tempPath": "fromconfig/"})");
  Lib().Load("");
  EXPECT_TRUE(std::filesystem::is_directory(dir() + "fromconfig"));
}

TEST_F(CallOrder, EveryLoadRereadsTheConfiguration) {
  WriteFile(dir() + "big.txt", std::string(2 * 1048576 + 10, 'a'));
  Lib().Load((dir() + "tmp").c_str());
  EXPECT_EQ(ToStdString((dir() + "big.txt").c_str()).size(), 2u * 1048576 + 10);

  WriteFile(dir() + "baseconfig.json", R"({"maxSizeOfFileText": 1048576})");
  Lib().Load((dir() + "tmp").c_str());
  EXPECT_EQ(ToStdString((dir() + "big.txt").c_str()), "@ErrCode:4");
  EXPECT_EQ(LastErrText(), "The file 2M out of system Max size(1M)!");
}

TEST_F(CallOrder, SecondLoadStartsWithAnEmptyStore) {
  Lib().Load((dir() + "tmp").c_str());
  EXPECT_EQ(ToStdString("missing.txt"), "@ErrCode:2");
  ASSERT_NE(Lib().LastErr(), nullptr);  // a copy the second Load must free
  Lib().Load((dir() + "tmp").c_str());
  EXPECT_EQ(Lib().LastErr(), nullptr);
  WriteFile(dir() + "a.txt", "still works");
  EXPECT_EQ(ToStdString((dir() + "a.txt").c_str()), "still works");
}

}  // namespace
}  // namespace accept
