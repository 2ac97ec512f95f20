#include "fileText/doc2txt.h"

#include "fileText/filebuffer/source.h"
#include "fileText/doc/parse_doc.h"

namespace fileText {

common::Result<std::string> DocText::ToText(const std::string& path) {
  auto source = TRY(filebuffer::FileSource::Open(path));
  return doc::ParseDoc(*source);
}

}  // namespace fileText
