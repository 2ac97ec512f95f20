/*
 * Builds errors such as "mscfb: bad signature; 7", which share the identity errMscfb.
 */
#include "fileText/mscfb/error.h"

namespace fileText::mscfb {

common::Error MakeError(const std::string& msg, std::int64_t val) {
  return common::Error("mscfb: " + msg + "; " + std::to_string(val), errMscfb);
}

}  // namespace fileText::mscfb
