// Tables among the paragraphs of a page orientation.
#pragma once

#include <vector>

#include "paglex/extractor/para.h"
#include "paglex/extractor/tiling.h"

namespace paglex::extractor {

class layoutArena;

// The page's paragraphs with every table found replacing its cells by one
// table paragraph; unchanged with fewer than 6 paragraphs.
paraList extractTables(layoutArena& arena, const paraList& paras, const std::vector<gridTiling>& tilings);

}  // namespace paglex::extractor
