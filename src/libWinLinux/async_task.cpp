#include "libWinLinux/async_task.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "common/debug.h"
#include "httpClient/http_client_config.h"
#include "libWinLinux/url_conversion.h"

namespace libWinLinux {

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

// The runner starts min(rn, waiting) workers; each worker takes the front
// task, converts it, and takes the next, until the queue is empty or a stop
// was asked. So at most `rn` tasks run at once, tasks start in queue order,
// tasks added during the run are taken, and a stop leaves the tasks not yet
// taken in the queue. (A worker thread per task, handed over by the runner,
// behaves the same but measured 2-8x slower on small files: every task paid
// a thread start and two wake-ups.)
void AsyncTask::runAllTask(int limit) {
  auto stopAsked = [this] { return state.load() > kStateRunning; };
  size_t waiting;
  {
    std::lock_guard lock(m);
    waiting = tasks.size();
  }
  if (!stopAsked() && waiting > 0) {
    overed.store(0);
    auto work = [this, stopAsked] {
      while (!stopAsked()) {
        auto task = getTask();
        if (!task) break;
        try {
          doOneTask(*task, *cfg_, *refs_);
        } catch (...) {
          common::DebugLog("queue worker: exception stopped in the worker");
        }
        overed.fetch_add(1);
      }
    };
    std::vector<std::thread> workers;
    size_t n = std::min(static_cast<size_t>(limit), waiting);
    try {
      workers.reserve(n);
      for (size_t i = 0; i < n && !stopAsked(); ++i) workers.emplace_back(work);
    } catch (...) {
      // No (more) threads to be had: the runner works itself if nobody does.
      if (workers.empty()) work();
    }
    for (auto& w : workers) w.join();
  }
  // On every way out: the run is over.
  setState(kStateFinished);
  runnerAlive_.store(false);
}

}  // namespace libWinLinux
