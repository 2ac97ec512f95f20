/*
 * Opens the path as a byte source and passes on the parse result or open error.
 */
#include "fileText/xls2txt.h"

#include "fileText/filebuffer/source.h"
#include "fileText/xls/text.h"

namespace fileText {

common::Result<std::string> XlsText::ToText(const std::string& path) {
  auto source = TRY(filebuffer::FileSource::Open(path));
  return xls::ParseXls(*source);
}

}  // namespace fileText
