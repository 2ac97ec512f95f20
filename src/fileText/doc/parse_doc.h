// ParseDoc: the text of a Word 97-2003 binary document - every story in
// stored order, field instructions removed and control characters filtered.
#pragma once

#include <istream>
#include <string>

#include "common/result.h"
#include "fileText/filebuffer/source.h"

namespace fileText::doc {

inline const common::ErrorId errWordDocumentNotFound{"WordDocument not found"};
inline const common::ErrorId errTableStreamNotFound{"cannot find table stream"};
inline const common::ErrorId errWorks{"Works documents are not supported"};
// Prefix of every failure before the pieces are read.
inline constexpr const char* kErrorPrefix = "Error processing file: ";

// Reads a source that can be read at any position, in place.
common::Result<std::string> ParseDoc(filebuffer::ReaderAt& source);
// Reads a source that can only be read front to back into memory first.
common::Result<std::string> ParseDoc(std::istream& source);

}  // namespace fileText::doc
