// The Word reader on the input taken as a whole file.
#include <cstdint>

#include "fileText/filebuffer/buffer.h"
#include "fileText/doc/parse_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileText::filebuffer::Buffer source(std::string(reinterpret_cast<const char*>(data), size));
  (void)fileText::doc::ParseDoc(source);
  return 0;
}
