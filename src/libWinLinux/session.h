// The loaded period: what Load creates and Unload drops. Exports take a
// snapshot with CurrentSession() (null when not loaded), so a call that races
// with Unload still works on live records and never crashes.
//
// Other parts of the loaded period (the task queue, the download settings)
// live in their own files and join through RegisterSessionHook: `start` runs
// at the end of Load, `stop` at the start of Unload (and of a second Load),
// before the last-error store is dropped. A hook's `stop` must return only
// once nothing of its part is running any more.
#pragma once

#include <memory>
#include <string>

#include "config/base_config.h"
#include "libWinLinux/refs.h"

namespace libWinLinux {

struct Session {
  std::shared_ptr<const config::BaseConfig> config;  // never null
  std::shared_ptr<Refs> refs;                        // never null
};

// The current loaded period, or null before Load and after Unload.
std::shared_ptr<const Session> CurrentSession();

// Load: ends a running period first, then starts a new one.
void StartSession(const std::string& tempDirArgument);
// Unload: stops every part, frees the last LastErr copy, drops the records.
void EndSession();

struct SessionHook {
  void (*start)(const Session& session);  // may be null
  void (*stop)();                         // may be null; must not throw
};
// Call from a namespace-scope initialiser:
//   const bool registered = RegisterSessionHook({&StartQueue, &StopQueue});
// Starts run in registration order, stops in reverse order.
bool RegisterSessionHook(SessionHook hook);

}  // namespace libWinLinux
