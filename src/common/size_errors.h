// The errors of output beyond the caps of limits.h, shared by every decoder
// that applies them (one identity each).
#pragma once

#include "common/error.h"

namespace common {

// Decoded output beyond the cap of one stream (all filters of a chain).
inline const ErrorId errDecodedTooLarge{"decoded stream too large"};
// An image with more samples than the library decodes.
inline const ErrorId errImageTooLarge{"image too large"};

}  // namespace common
