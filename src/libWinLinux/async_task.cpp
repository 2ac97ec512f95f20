#include "libWinLinux/async_task.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "common/debug.h"
#include "httpClient/http_client_config.h"
#include "libWinLinux/url_conversion.h"

namespace libWinLinux {
namespace {

// Reports from workers to the runner: the slot of the worker that finished.
class CompletionQueue {
 public:
  void post(size_t slot) {
    {
      std::lock_guard lock(m_);
      done_.push_back(slot);
    }
    cv_.notify_one();
  }
  size_t wait() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return !done_.empty(); });
    size_t slot = done_.front();
    done_.pop_front();
    return slot;
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::deque<size_t> done_;
};

}  // namespace

void saveErr(const std::string& path, int code, const std::string& message) {
  (void)fileText::SaveToUtf8Text(path, "@ErrCode:" + std::to_string(code) + ", ErrMessage:" + message);
}

void doOneTask(FileTask& task, const config::BaseConfig& cfg, Refs& refs) {
  fileText::Conversion result;
  if (task.isUrl) {
    auto settings = httpClient::Current();
    result = httpFileToString(task.inFile, task.fileExt, task.timeout, task.params, cfg, *settings, refs);
  } else {
    result = fileText::CheckAndToString(task.inFile, cfg);
  }
  task.code = static_cast<std::uint32_t>(result.code);
  if (result.code != fileText::kCodeOk) {
    saveErr(task.outText, result.code, result.error.Text());
    return;
  }
  common::Status saved = fileText::SaveToUtf8Text(task.outText, result.text);
  if (!saved.ok()) {
    task.code = fileText::kCodeCannotWrite;
    saveErr(task.outText, fileText::kCodeCannotWrite, saved.error().Text());
  }
}

AsyncTask::AsyncTask(std::shared_ptr<const config::BaseConfig> cfg, std::shared_ptr<Refs> refs)
    : cfg_(std::move(cfg)), refs_(std::move(refs)) {}

AsyncTask::~AsyncTask() { StopAndJoin(); }

void AsyncTask::addTaskBase(FileTask task) {
  std::lock_guard lock(m);
  tasks.push_back(std::move(task));
}

std::optional<FileTask> AsyncTask::getTask() {
  std::lock_guard lock(m);
  if (tasks.empty()) return std::nullopt;
  FileTask t = std::move(tasks.front());
  tasks.pop_front();
  return t;
}

int AsyncTask::SetMaxProcs(int count) {
  int n = std::max(count, 1);
  rn.store(n);
  return n;
}

void AsyncTask::setState(std::uint32_t s) {
  {
    std::lock_guard lock(waitMutex_);
    state.store(s);
  }
  stateChanged_.notify_all();
}

int AsyncTask::Start() {
  std::lock_guard lock(runnerMutex_);
  {
    std::lock_guard tasksLock(m);
    if (tasks.empty()) return 3;
  }
  std::uint32_t s = state.load();
  if (s == kStateRunning) return 4;
  // A stopped run whose runner still waits for its workers: two runners
  // must never work on the queue at once.
  if (s == kStateStopAsked && runnerAlive_.load()) return 4;
  if (runner_.joinable()) runner_.join();  // the last run's runner, past its final step
  setState(kStateRunning);
  runnerAlive_.store(true);
  int limit = rn.load();
  try {
    runner_ = std::thread([this, limit] { runAllTask(limit); });
  } catch (...) {
    runnerAlive_.store(false);
    setState(kStateFinished);
    throw;  // the export turns it into a failure for the host
  }
  return 1;
}

void AsyncTask::Stop() {
  std::uint32_t s = state.load();
  while (s == kStateIdle || s == kStateRunning) {
    std::lock_guard lock(waitMutex_);
    if (state.compare_exchange_weak(s, kStateStopAsked)) break;
  }
  stateChanged_.notify_all();
}

void AsyncTask::Wait() const {
  std::unique_lock lock(waitMutex_);
  while (state.load() == kStateRunning) stateChanged_.wait_for(lock, std::chrono::milliseconds(100));
}

void AsyncTask::StopAndJoin() {
  std::lock_guard lock(runnerMutex_);
  std::uint32_t running = kStateRunning;
  {
    std::lock_guard waitLock(waitMutex_);
    state.compare_exchange_strong(running, kStateStopAsked);
  }
  stateChanged_.notify_all();
  if (runner_.joinable()) {
    runner_.join();
    setState(kStateFinished);
  }
}

void AsyncTask::runAllTask(int limit) {
  auto stopAsked = [this] { return state.load() > kStateRunning; };
  size_t waiting;
  {
    std::lock_guard lock(m);
    waiting = tasks.size();
  }
  if (!stopAsked() && waiting > 0) {
    overed.store(0);
    CompletionQueue completion;
    std::vector<std::thread> workers;  // one slot per worker running at once
    size_t runningCount = 0;
    auto startWorker = [&](FileTask task, size_t slot) {
      ++runningCount;
      auto work = [this, &completion, slot](FileTask t) {
        try {
          doOneTask(t, *cfg_, *refs_);
        } catch (...) {
          common::DebugLog("queue worker: exception stopped in the worker");
        }
        completion.post(slot);
      };
      try {
        workers[slot] = std::thread(work, std::move(task));
      } catch (...) {
        work(std::move(task));  // no thread to be had: run it here
      }
    };
    auto awaitOne = [&]() -> size_t {
      size_t slot = completion.wait();
      --runningCount;
      overed.fetch_add(1);
      if (workers[slot].joinable()) workers[slot].join();
      return slot;
    };

    size_t n = std::min(static_cast<size_t>(limit), waiting);
    try {
      workers.reserve(n);  // slots never move while workers use them
    } catch (...) {
      n = 0;  // out of memory: the tasks stay queued
    }
    for (size_t i = 0; i < n; ++i) {
      if (stopAsked()) break;
      auto task = getTask();
      if (!task) break;
      workers.emplace_back();
      startWorker(std::move(*task), workers.size() - 1);
    }
    // A stop takes effect before the runner waits for a report and before it
    // starts a worker: tasks not taken stay queued for the next start.
    while (runningCount > 0 && !stopAsked()) {
      size_t slot = awaitOne();
      if (stopAsked()) break;
      auto task = getTask();
      if (!task) break;
      startWorker(std::move(*task), slot);
    }
    while (runningCount > 0) awaitOne();
  }
  // On every way out: the run is over.
  setState(kStateFinished);
  runnerAlive_.store(false);
}

}  // namespace libWinLinux
