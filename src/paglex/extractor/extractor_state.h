// The Extractor's private state: the page's inputs and what interpreting
// it keeps across content streams.
#pragma once

#include "paglex/extractor/extractor.h"
#include "paglex/extractor/interpret/page_interpretation.h"

namespace paglex::extractor {

// contents, resources, mediaBox and cache are set by New.
struct Extractor::State : pageInterpretation {};

}  // namespace paglex::extractor
