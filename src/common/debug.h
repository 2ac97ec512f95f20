// Debug sink: off unless the environment variable VOSTREL_DEBUG is set, when
// lines go to stderr (or to the file VOSTREL_DEBUG names, if it is a path).
// The library never writes to the host's streams otherwise.
#pragma once

#include <string_view>

namespace common {

bool DebugEnabled();
void DebugLog(std::string_view line);

}  // namespace common
