/*
 * Decodes a file only when its extension is in the configured list; any other path gives empty
 * text without being opened.
 */
#include "fileText/x2txt.h"

#include <algorithm>

#include "fileText/file_text.h"
#include "util/encoding_str.h"

namespace fileText {

common::Result<std::string> XText::ToText(const std::string& path) {
  std::string ext = Extension(path);
  if (std::find(textFileExt_.begin(), textFileExt_.end(), ext) == textFileExt_.end()) return std::string();
  return util::LoadEncodingStr(path, true);
}

}  // namespace fileText
