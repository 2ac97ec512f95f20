// Every export body runs inside Guarded: no C++ exception ever reaches the
// host; an escaped one (only std::bad_alloc is expected) becomes `onFault`.
#pragma once

#include <string>

#include "common/debug.h"

namespace libWinLinux {

template <typename R, typename Body>
R Guarded(const char* exportName, R onFault, Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    try {
      common::DebugLog(std::string(exportName) + ": exception stopped at the export boundary");
    } catch (...) {
    }
    return onFault;
  }
}

template <typename Body>
void GuardedVoid(const char* exportName, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    try {
      common::DebugLog(std::string(exportName) + ": exception stopped at the export boundary");
    } catch (...) {
    }
  }
}

}  // namespace libWinLinux
