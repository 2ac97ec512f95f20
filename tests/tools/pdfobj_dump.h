// The text dump of a PDF file through the parser: version, trailer, and for
// each object number in order its table entry, kind and text form, with the
// SHA-256 of a stream's decoded data (or the decoding error).
#pragma once

#include <string>

#include "common/result.h"
#include "paglex/core/parser.h"

namespace pdfobjdump {

// The SHA-256 of the bytes in lower-case hex.
std::string Sha256Hex(std::string_view bytes);

// The dump of an open parser (objects are looked up, so its caches fill).
std::string Dump(paglex::core::PdfParser& parser);

// Opens the file and dumps it; the parser's construction error otherwise.
common::Result<std::string> DumpFile(const std::string& path);

}  // namespace pdfobjdump
