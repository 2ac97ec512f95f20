#include "fileText/doc/mscfb/error.h"

namespace fileText::doc::mscfb {

common::Error MakeError(const std::string& msg, std::int64_t val) {
  return common::Error("mscfb: " + msg + "; " + std::to_string(val), errMscfb);
}

}  // namespace fileText::doc::mscfb
