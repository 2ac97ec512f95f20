#include "libWinLinux/session.h"

#include <mutex>
#include <utility>
#include <vector>

#include "util/file_helper.h"
#include "util/platform_path.h"

namespace libWinLinux {

namespace {

std::mutex& lifecycleMutex() {  // serialises Load and Unload
  static std::mutex m;
  return m;
}
std::mutex& currentMutex() {  // guards the pointer swap only
  static std::mutex m;
  return m;
}
std::shared_ptr<const Session>& current() {
  static std::shared_ptr<const Session> s;
  return s;
}
std::vector<SessionHook>& hooks() {
  static std::vector<SessionHook> h;
  return h;
}

void setCurrent(std::shared_ptr<const Session> s) {
  std::shared_ptr<const Session> old;
  {
    std::lock_guard lock(currentMutex());
    old = std::exchange(current(), std::move(s));
  }
  // `old` is released here, outside the lock.
}

void endLocked() {
  std::shared_ptr<const Session> session = CurrentSession();
  if (session == nullptr) return;
  for (auto it = hooks().rbegin(); it != hooks().rend(); ++it) {
    if (it->stop != nullptr) it->stop();
  }
  setCurrent(nullptr);
  // Free the copy LastErr handed out now, even if a racing call still holds
  // a snapshot of the store.
  session->refs->setLastErrPointer(nullptr);
  config::SetCurrent(std::make_shared<const config::BaseConfig>());
}

}  // namespace

std::shared_ptr<const Session> CurrentSession() {
  std::lock_guard lock(currentMutex());
  return current();
}

void StartSession(const std::string& tempDirArgument) {
  std::lock_guard lock(lifecycleMutex());
  endLocked();

  auto cfg = std::make_shared<config::BaseConfig>(config::LoadBaseConfig());
  if (!tempDirArgument.empty()) cfg->TempPath = util::TempDirArgument(tempDirArgument);
  util::CreateDir(cfg->TempPath);  // failures show up later, when a file is written there

  auto session = std::make_shared<Session>();
  session->config = cfg;
  session->refs = std::make_shared<Refs>();
  config::SetCurrent(cfg);
  for (const SessionHook& hook : hooks()) {
    if (hook.start != nullptr) hook.start(*session);
  }
  setCurrent(std::move(session));
}

void EndSession() {
  std::lock_guard lock(lifecycleMutex());
  endLocked();
}

bool RegisterSessionHook(SessionHook hook) {
  hooks().push_back(hook);
  return true;
}

}  // namespace libWinLinux
