/*
 * Runs real programs through PipeCmdWithTimeout and checks what comes back: both outputs, the exit
 * status and the timeout flag. Most cases use sh scripts, so the tests need a Unix system with the
 * usual tools. Some also count the process's open descriptors before and after a call, which needs
 * /proc, to show that failed and timed-out runs leave none behind.
 */
#include "pipeCmd/pipe_cmd.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

namespace pipeCmd {
namespace {

// The count includes "." and "..", and the descriptor of the directory stream itself. These are
// the same on each call, so only the difference between two counts means anything.
int openDescriptors() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  if (d == nullptr) return -1;
  while (readdir(d) != nullptr) ++n;
  closedir(d);
  return n;
}

TEST(PipeCmdWithTimeout, CollectsBothOutputsTrimmed) {
  auto r = PipeCmdWithTimeout(10000, "sh", {"-c", "echo '  word  '; echo ' oops ' >&2"});
  EXPECT_EQ(r.out, "word");
  EXPECT_EQ(r.err, "oops");
  EXPECT_FALSE(r.timedOut);
}

// printf repeats its format for each argument, so the bars mark where each one ends. A shell in
// between would have expanded $(id) and split at the semicolon.
TEST(PipeCmdWithTimeout, ArgumentsArriveWholeWithoutAShell) {
  auto r = PipeCmdWithTimeout(10000, "printf", {"%s|", "a b", "\"q\"", "$(id)", ";x"});
  EXPECT_EQ(r.out, "a b|\"q\"|$(id)|;x|");
}

TEST(PipeCmdWithTimeout, HostDescriptorsDoNotReachTheProgram) {
  int fd = ::open("/dev/null", O_RDONLY);  // no close-on-exec
  ASSERT_GE(fd, 3);
  auto r = PipeCmdWithTimeout(10000, "sh", {"-c", "test -e /proc/self/fd/" + std::to_string(fd) + " && echo leaked || echo closed"});
  EXPECT_EQ(r.out, "closed");
  ::close(fd);
}

// cat without arguments copies its input until the end, so it returns at once only if that input
// is empty.
TEST(PipeCmdWithTimeout, StandardInputIsEmpty) {
  auto r = PipeCmdWithTimeout(10000, "cat", {});
  EXPECT_EQ(r.out, "");
  EXPECT_FALSE(r.timedOut);
}

// -1 stands for a program without an exit status of its own, which keeps it apart from the real
// statuses 0 to 255.
TEST(PipeCmdWithTimeout, ExitStatusOnlyForAProgramThatExited) {
  struct Case {
    const char* script;
    int want;
  } cases[] = {
      {"exit 0", 0},
      {"echo out; exit 3", 3},
      {"exit 255", 255},
      {"kill -KILL $$", -1},  // ended by a signal
  };
  for (const auto& c : cases) EXPECT_EQ(PipeCmdWithTimeout(10000, "sh", {"-c", c.script}).exitStatus, c.want) << c.script;
}

TEST(PipeCmdWithTimeout, MissingProgramGivesNothing) {
  int before = openDescriptors();
  for (const char* name : {"no-such-program-vostrel", "/no/such/dir/prog", ""}) {
    auto r = PipeCmdWithTimeout(1000, name, {"x"});
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(r.err, "") << name;
    EXPECT_FALSE(r.timedOut) << name;
    EXPECT_EQ(r.exitStatus, -1) << name;
  }
  EXPECT_EQ(openDescriptors(), before);
}

// The sleeps last far longer than the 300 ms limit. The final waitpid returns -1 only when no
// child remains; a running child would give 0 and an unreaped one its process id.
TEST(PipeCmdWithTimeout, TimeLimitKillsTheGroupAndKeepsEarlierOutput) {
  int before = openDescriptors();
  // The child ignores the interrupt and starts a grandchild that holds the
  // pipes open: only killing the whole group ends the call.
  auto r = PipeCmdWithTimeout(300, "sh", {"-c", "trap '' INT; echo started; sleep 30 & sleep 30; echo never"});
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.exitStatus, -1);
  EXPECT_EQ(r.out, "started");
  EXPECT_EQ(openDescriptors(), before);
  // No zombie is left behind.
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
}

// The streams are written one after the other, so reading has to go on past the cap on the first
// before the second even starts.
TEST(PipeCmdWithTimeout, OutputIsCappedButDrained) {
  // 3 MiB on each stream: the program must not block on a full pipe.
  auto r = PipeCmdWithTimeout(20000, "sh", {"-c", "head -c 3145728 /dev/zero | tr '\\0' a; head -c 3145728 /dev/zero | tr '\\0' b >&2"});
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.out.size(), kMaxCapturedOutput);
  EXPECT_EQ(r.err.size(), kMaxCapturedOutput);
  EXPECT_EQ(r.out.find_first_not_of('a'), std::string::npos);
}

// Both pipes reach their end about 0.2 seconds before the shell exits, so end of output must not
// be taken for the end of the program or for a timeout.
TEST(PipeCmdWithTimeout, ProgramThatClosesItsOutputsEarlyIsAwaited) {
  auto r = PipeCmdWithTimeout(10000, "sh", {"-c", "echo hi; exec >&- 2>&-; sleep 0.2"});
  EXPECT_EQ(r.out, "hi");
  EXPECT_FALSE(r.timedOut);
}

}  // namespace
}  // namespace pipeCmd
