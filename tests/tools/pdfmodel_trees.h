// The document model's view of a PDF file as text: the outline tree (one
// title a line, two spaces of indent per level) and the field tree (one
// "field <full name> <type> widgets=<n>" line per field, depth first), then
// what the open dropped.
#pragma once

#include <string>

#include "common/result.h"

namespace paglex::model {
class PdfReader;
}

namespace pdfmodeltrees {

std::string Dump(const paglex::model::PdfReader& reader);
common::Result<std::string> DumpFile(const std::string& path);

}  // namespace pdfmodeltrees
