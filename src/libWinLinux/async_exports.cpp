// The exports of the background task queue, and the queue's place in the
// loaded period: Load makes an idle, empty queue (and reads the download
// settings); Unload stops a running queue, waits for its runner and drops it.
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "httpClient/http_client_config.h"
#include "libWinLinux/async_task.h"
#include "libWinLinux/c_strings.h"
#include "libWinLinux/export_guard.h"
#include "libWinLinux/session.h"
#include "util/platform_path.h"
#include "vostrel.h"

using libWinLinux::ArgString;
using libWinLinux::AsyncTask;
using libWinLinux::Guarded;
using libWinLinux::GuardedVoid;

namespace {

std::mutex& queueMutex() {  // guards the pointer swap only
  static std::mutex m;
  return m;
}
std::shared_ptr<AsyncTask>& queueSlot() {
  static std::shared_ptr<AsyncTask> q;
  return q;
}

// The queue of the current loaded period, or null.
std::shared_ptr<AsyncTask> currentQueue() {
  std::lock_guard lock(queueMutex());
  return queueSlot();
}

void startQueue(const libWinLinux::Session& session) {
  httpClient::SetCurrent(std::make_shared<const httpClient::HttpClientConfig>(httpClient::LoadConfig()));
  auto queue = std::make_shared<AsyncTask>(session.config, session.refs);
  std::lock_guard lock(queueMutex());
  queueSlot() = std::move(queue);
}

void stopQueue() {
  std::shared_ptr<AsyncTask> queue;
  {
    std::lock_guard lock(queueMutex());
    queue = std::exchange(queueSlot(), nullptr);
  }
  if (queue != nullptr) queue->StopAndJoin();  // the waiting tasks go with the queue
  httpClient::SetCurrent(nullptr);
}

const bool registered = libWinLinux::RegisterSessionHook({&startQueue, &stopQueue});

}  // namespace

extern "C" {

void AddTask(const char* path, const char* outPath) noexcept {
  GuardedVoid("AddTask", [&] {
    auto queue = currentQueue();
    if (queue == nullptr) return;
    libWinLinux::FileTask task;
    task.inFile = util::NormalizePath(ArgString(path));
    task.outText = util::NormalizePath(ArgString(outPath));
    queue->addTaskBase(std::move(task));
  });
}

void AddHttpTask(const char* url, const char* ext, const char* outPath, int timeoutMs, const char* params) noexcept {
  GuardedVoid("AddHttpTask", [&] {
    auto queue = currentQueue();
    if (queue == nullptr) return;
    libWinLinux::FileTask task;
    task.inFile = ArgString(url);
    task.fileExt = ArgString(ext);
    task.outText = util::NormalizePath(ArgString(outPath));
    task.timeout = static_cast<std::uint32_t>(timeoutMs);  // -1 is 4294967295 ms
    task.isUrl = true;
    task.params = ArgString(params);
    queue->addTaskBase(std::move(task));
  });
}

int AsyncMaxProcs(int count) noexcept {
  return Guarded<int>("AsyncMaxProcs", VOSTREL_NOT_LOADED, [&]() -> int {
    auto queue = currentQueue();
    return queue == nullptr ? VOSTREL_NOT_LOADED : queue->SetMaxProcs(count);
  });
}

int AsyncStart() noexcept {
  return Guarded<int>("AsyncStart", VOSTREL_NOT_LOADED, []() -> int {
    auto queue = currentQueue();
    return queue == nullptr ? VOSTREL_NOT_LOADED : queue->Start();
  });
}

void AsyncStop() noexcept {
  GuardedVoid("AsyncStop", [] {
    if (auto queue = currentQueue()) queue->Stop();
  });
}

int AsyncState() noexcept {
  return Guarded<int>("AsyncState", VOSTREL_NOT_LOADED, []() -> int {
    auto queue = currentQueue();
    return queue == nullptr ? VOSTREL_NOT_LOADED : static_cast<int>(queue->State());
  });
}

void AsyncWait() noexcept {
  GuardedVoid("AsyncWait", [] {
    if (auto queue = currentQueue()) queue->Wait();
  });
}

}  // extern "C"
