// The logger of the PDF packages. The installed logger hands errors,
// warnings and notices to the library's one debug sink (common/debug.h), off
// unless VOSTREL_DEBUG is set, and drops the rest, so no log text is
// behaviour. (Namespace `logging`, not `common`, so that `common::` keeps
// naming the code base's foundations inside paglex.)
#pragma once

#include <string_view>

namespace paglex::logging {

enum class LogLevel : int { Error = 0, Warning = 1, Notice = 2, Info = 3, Debug = 4, Trace = 5 };

class Logger {
 public:
  virtual ~Logger() = default;
  virtual bool IsLogLevel(LogLevel level) const = 0;
  // One message; `format` is the caller's format text, arguments are not
  // rendered (nothing is ever shown).
  virtual void Write(LogLevel level, std::string_view format) = 0;

  template <typename... Args>
  void Debug(std::string_view format, const Args&...) { Write(LogLevel::Debug, format); }
  template <typename... Args>
  void Error(std::string_view format, const Args&...) { Write(LogLevel::Error, format); }
  template <typename... Args>
  void Info(std::string_view format, const Args&...) { Write(LogLevel::Info, format); }
  template <typename... Args>
  void Notice(std::string_view format, const Args&...) { Write(LogLevel::Notice, format); }
  template <typename... Args>
  void Trace(std::string_view format, const Args&...) { Write(LogLevel::Trace, format); }
  template <typename... Args>
  void Warning(std::string_view format, const Args&...) { Write(LogLevel::Warning, format); }
};

// Writes errors, warnings and notices to the debug sink when it is on;
// info, debug and trace messages go nowhere.
class DebugSinkLogger final : public Logger {
 public:
  bool IsLogLevel(LogLevel level) const override;
  void Write(LogLevel level, std::string_view format) override;
};

// The one logger of the PDF packages (a DebugSinkLogger, never replaced).
Logger& Log();

}  // namespace paglex::logging
