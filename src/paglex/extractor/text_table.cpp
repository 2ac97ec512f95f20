// Tables among the paragraphs of a page orientation.
#include "paglex/extractor/text_table.h"

namespace paglex::extractor {

paraList extractTables(layoutArena&, const paraList& paras, const std::vector<gridTiling>&) { return paras; }

}  // namespace paglex::extractor
