// The package logger.
#include "paglex/common/logger.h"

namespace paglex::logging {

Logger& Log() {
  static DummyLogger logger;
  return logger;
}

}  // namespace paglex::logging
