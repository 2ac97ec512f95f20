// The PowerPoint reader on the input taken as a whole file.
#include <cstdint>

#include "fileText/filebuffer/buffer.h"
#include "fileText/ppt2txt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileText::filebuffer::Buffer source(std::string(reinterpret_cast<const char*>(data), size));
  (void)fileText::ParsePpt(source);
  return 0;
}
