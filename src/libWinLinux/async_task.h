// The background task queue: tasks wait in `tasks`; one run is carried out
// by a runner thread that starts at most `rn` worker threads, which take the
// tasks in queue order. Each task is converted and its text, or an error
// line, written to the task's output file.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "config/base_config.h"
#include "fileText/file_text.h"
#include "libWinLinux/refs.h"

namespace libWinLinux {

struct FileTask {
  std::string inFile;   // local path, or the URL of a download task
  std::string outText;  // output path
  std::string fileExt;  // download task: the extension given by the host
  std::uint32_t timeout = 0;  // download task: milliseconds, 0 = none
  std::uint32_t code = 0;     // the result code once run
  bool isUrl = false;
  std::string params;  // download task: request parameters (JSON)
};

enum QueueState : std::uint32_t {
  kStateIdle = 0,
  kStateRunning = 1,
  kStateStopAsked = 2,
  kStateFinished = 99,
};

// Writes EF BB BF, "@ErrCode:", the code, ", ErrMessage:" and the message to
// `path`; a failure to write is ignored.
void saveErr(const std::string& path, int code, const std::string& message);

// Runs one task and writes its output file. A failing download also stores
// its message in `refs`; a failing file task stores nothing.
void doOneTask(FileTask& task, const config::BaseConfig& cfg, Refs& refs);

class AsyncTask {
 public:
  AsyncTask(std::shared_ptr<const config::BaseConfig> cfg, std::shared_ptr<Refs> refs);
  ~AsyncTask();  // stops and joins a run still going
  AsyncTask(const AsyncTask&) = delete;
  AsyncTask& operator=(const AsyncTask&) = delete;

  void addTaskBase(FileTask task);
  // Sets the worker limit for the next run (below 1 becomes 1); returns it.
  int SetMaxProcs(int count);
  // 1 started, 3 nothing waiting, 4 already running. While a stopped run's
  // runner still waits for its workers (state 2 with a runner alive), a new
  // start is refused with 4 too: poll AsyncState until it reads 99.
  int Start();
  // States 0 and 1 become 2; 2 and 99 stay.
  void Stop();
  std::uint32_t State() const { return state.load(); }
  // Returns as soon as the state is not 1.
  void Wait() const;
  // For Unload: asks a running run to stop and waits until its runner (and
  // so every worker) has finished. Never waits when no runner exists.
  void StopAndJoin();
  // Tasks finished in the current (or last) run.
  std::int32_t Overed() const { return overed.load(); }

 private:
  std::optional<FileTask> getTask();
  void runAllTask(int limit);
  void setState(std::uint32_t s);

  const std::shared_ptr<const config::BaseConfig> cfg_;
  const std::shared_ptr<Refs> refs_;

  std::mutex m;  // guards `tasks`
  std::deque<FileTask> tasks;
  std::atomic<std::int32_t> rn{1};
  std::atomic<std::int32_t> overed{0};
  std::atomic<std::uint32_t> state{kStateIdle};

  std::mutex runnerMutex_;  // Start and StopAndJoin decide under it
  std::thread runner_;
  std::atomic<bool> runnerAlive_{false};

  mutable std::mutex waitMutex_;  // wakes Wait on every state change
  mutable std::condition_variable stateChanged_;
};

}  // namespace libWinLinux
