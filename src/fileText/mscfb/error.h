// Errors of the compound-file reader: "mscfb: " message "; " value.
#pragma once

#include <cstdint>
#include <string>

#include "common/error.h"

namespace fileText::mscfb {

// Identity shared by every compound-file error (for common::Is).
inline const common::ErrorId errMscfb{"mscfb"};

// The error whose text is "mscfb: " + msg + "; " + val.
common::Error MakeError(const std::string& msg, std::int64_t val);

}  // namespace fileText::mscfb
