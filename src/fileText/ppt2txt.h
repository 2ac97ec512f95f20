// PptReader: the reader for PowerPoint 97-2003 binary presentations (".ppt",
// ".dps"). It follows the user edits to the persist directories, finds the
// document container and its slide list, and gathers the text atoms of the
// document and of every listed slide.
#pragma once

#include <istream>
#include <string>

#include "common/result.h"
#include "fileText/filebuffer/source.h"
#include "fileText/text_reader.h"

namespace fileText {

inline const common::ErrorId errPptEncrypted{"the presentation is encrypted; encrypted PowerPoint files are not supported"};
inline const common::ErrorId errPptNoCurrentUser{"Current User stream not found"};
inline const common::ErrorId errPptNoDocument{"PowerPoint Document stream not found"};
inline const common::ErrorId errPpt95{"PowerPoint 95 and older presentations are not supported"};

class PptReader final : public TextReader {
 public:
  common::Result<std::string> ToText(const std::string& path) override;
};

// The text of a presentation read in place.
common::Result<std::string> ParsePpt(filebuffer::ReaderAt& source);
// The text of a presentation that can only be read front to back.
common::Result<std::string> ParsePpt(std::istream& source);

}  // namespace fileText
