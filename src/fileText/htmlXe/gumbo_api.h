// gumbo, loaded at the first HTML parsed rather than with the library: a
// process that converts no HTML (nor mail or web archives with HTML parts)
// does not pay for it at start-up.
#pragma once

#include <gumbo.h>

#include "common/result.h"

namespace fileText::htmlXe {

// The gumbo entry points the parser uses, resolved from "libgumbo.so.1".
struct GumboApi {
  decltype(&gumbo_parse_with_options) parseWithOptions;
  const GumboOptions* defaultOptions;
};

inline const common::ErrorId errGumboUnavailable{"cannot load libgumbo"};

// Loads gumbo once per process; later calls return the same table, or the
// same error.
common::Result<const GumboApi*> LoadGumbo();

}  // namespace fileText::htmlXe
