// The package logger: one road to the library's debug sink.
#include "paglex/common/logger.h"

#include <string>

#include "common/debug.h"

namespace paglex::logging {

bool DebugSinkLogger::IsLogLevel(LogLevel level) const {
  // Levels grow less severe as numbers rise, so this passes 0 to 2.
  return level <= LogLevel::Notice && common::DebugEnabled();
}

void DebugSinkLogger::Write(LogLevel level, std::string_view format) {
  // Also keeps the index below within the three names: Info, 3, would read past the end.
  if (!IsLogLevel(level)) return;
  static constexpr const char* kLevelNames[] = {"error", "warning", "notice"};
  std::string line = "pdf ";
  line += kLevelNames[static_cast<int>(level)];
  line += ": ";
  line += format;
  common::DebugLog(line);
}

Logger& Log() {
  // Built on the first call, so other static initialisers can log.
  static DebugSinkLogger logger;
  return logger;
}

}  // namespace paglex::logging
