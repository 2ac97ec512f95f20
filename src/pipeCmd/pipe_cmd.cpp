/*
 * Runs one external program without a shell and returns its trimmed output, error text and exit
 * status within a time limit. Two pipes are opened, the child is spawned with their write ends as
 * descriptors 1 and 2, and a single loop then polls the read ends and checks for the exit. The
 * loop ends when the child has exited and both pipes are at their end, when time runs out, or when
 * polling fails. Afterwards the child is reaped and the remaining output collected.
 */
#include "pipeCmd/pipe_cmd.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace pipeCmd {
namespace {

using Clock = std::chrono::steady_clock;

// An end of -1 is closed or was never opened, which keeps the destructor from closing a descriptor
// twice.
struct Pipe {
  int read = -1;
  int write = -1;
  ~Pipe() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
  }
  bool open() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  void closeWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
  void closeRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
};

// Reads what is available; false at end of stream or on an error.
bool drain(int fd, std::string& into) {
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      // Bytes beyond the cap are still read but dropped, so the child does not block on a full
      // pipe. The inner min keeps the unsigned subtraction from wrapping.
      std::size_t room = kMaxCapturedOutput - std::min(into.size(), kMaxCapturedOutput);
      into.append(buf, std::min(static_cast<std::size_t>(n), room));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The pipe is empty for now but still open. This depends on the read ends being non-blocking;
    // otherwise the loop would hang here.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    return false;
  }
}

std::string trimmed(const std::string& s) {
  const char* space = " \t\n\v\f\r";
  std::size_t first = s.find_first_not_of(space);
  // Text of white space alone gives an empty string; past this point a last character is sure to
  // exist.
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Owns the spawn attributes and file actions for one call.
struct SpawnSetup {
  posix_spawnattr_t attr;
  posix_spawn_file_actions_t actions;
  SpawnSetup() {
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_init(&actions);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
};

}  // namespace

PipeResult PipeCmdWithTimeout(std::int32_t timeoutMs, const std::string& name, const std::vector<std::string>& args) {
  PipeResult result;
  Pipe out, err;
  if (name.empty() || !out.open() || !err.open()) return result;

  SpawnSetup setup;
  // The program leads a process group of its own, so the time limit ends its
  // children too; signals start from their defaults and unblocked.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  for (int sig : {SIGINT, SIGPIPE, SIGTERM, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  // Group 0 means the child's own pid becomes its group id, which is what makes kill(-pid) reach
  // the whole group.
  posix_spawnattr_setpgroup(&setup.attr, 0);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawn_file_actions_addopen(&setup.actions, 0, "/dev/null", O_RDONLY, 0);
  // The copies made by dup2 lose close-on-exec and survive into the program. They must come before
  // the close of everything from 3 up, which includes the originals.
  posix_spawn_file_actions_adddup2(&setup.actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&setup.actions, err.write, 2);
  // The host's descriptors opened without close-on-exec stay with the host.
  posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);

  std::vector<std::string> argvStore;
  argvStore.reserve(args.size() + 1);
  argvStore.push_back(name);
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers look into argvStore, which must not change from here until the spawn.
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = -1;
  if (::posix_spawnp(&pid, name.c_str(), &setup.actions, &setup.attr, argv.data(), environ) != 0) return result;
  // The parent's write ends must go, or the pipes would never report their end after the child
  // exits.
  out.closeWrite();
  err.closeWrite();
  ::fcntl(out.read, F_SETFL, O_NONBLOCK);
  ::fcntl(err.read, F_SETFL, O_NONBLOCK);

  // A limit of 0 or less is already reached, so the first turn of the loop ends as timed out.
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
  bool exited = false;
  for (;;) {
    if (!exited) {
      int status = 0;
      pid_t r = ::waitpid(pid, &status, WNOHANG);
      // A waitpid error other than an interruption also counts as exited, since there is nothing
      // left to wait for. An end by signal leaves exitStatus at its initial value.
      exited = r == pid || (r < 0 && errno != EINTR);
      if (r == pid && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
    }
    // Exit alone is not enough: a grandchild that still holds a pipe keeps the loop reading until
    // the deadline.
    if (exited && out.read < 0 && err.read < 0) break;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      result.timedOut = true;
      break;
    }
    // With both pipes closed, only the exit is awaited: poll in short steps.
    int wait = static_cast<int>(std::min<long long>(left, (out.read < 0 && err.read < 0) || exited ? 10 : 100));
    pollfd fds[2];
    int n = 0;
    if (out.read >= 0) fds[n++] = {out.read, POLLIN, 0};
    if (err.read >= 0) fds[n++] = {err.read, POLLIN, 0};
    if (n == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
      continue;
    }
    if (::poll(fds, n, wait) < 0 && errno != EINTR) {
      ::kill(-pid, SIGKILL);  // cannot watch it any more: end it rather than wait blind
      break;
    }
    if (out.read >= 0 && !drain(out.read, result.out)) out.closeRead();
    if (err.read >= 0 && !drain(err.read, result.err)) err.closeRead();
  }

  if (result.timedOut) {
    ::kill(-pid, SIGINT);
    // Gives the group time to stop on SIGINT before SIGKILL, which cannot be ignored.
    std::this_thread::sleep_for(std::chrono::milliseconds(kKillGraceMs));
    ::kill(-pid, SIGKILL);
  }
  if (!exited) {
    // Reaps the killed child so that no zombie remains; its status is not recorded.
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  // What the program wrote before it ended is kept.
  if (out.read >= 0) drain(out.read, result.out);
  if (err.read >= 0) drain(err.read, result.err);
  result.out = trimmed(result.out);
  result.err = trimmed(result.err);
  return result;
}

}  // namespace pipeCmd
