/*
 * Reads the whole file into memory and strips its RTF markup; a failed read is returned as the
 * error.
 */
#include "fileText/rtf2txt.h"

#include "fileText/rtf/strip.h"
#include "util/file_helper.h"

namespace fileText {

common::Result<std::string> RtfText::ToMemory(const std::string& path) { return util::ReadWholeFile(path); }

common::Result<std::string> RtfText::ToText(const std::string& path) {
  std::string rtf = TRY(ToMemory(path));
  return rtf::StripRichTextFormat(rtf);
}

}  // namespace fileText
