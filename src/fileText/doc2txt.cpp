#include "fileText/doc2txt.h"

#include "fileText/doc/filebuffer/source.h"
#include "fileText/doc/parse_doc.h"

namespace fileText {

common::Result<std::string> DocText::ToText(const std::string& path) {
  auto source = TRY(doc::filebuffer::FileSource::Open(path));
  return doc::ParseDoc(*source);
}

}  // namespace fileText
