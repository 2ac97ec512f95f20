// The package readers on the input taken as a ZIP file: Word, OpenDocument,
// Excel, PowerPoint and OFD, each with a small member cap.
#include <cstdint>
#include <string_view>

#include "fileText/docx2txt.h"
#include "fileText/ofd2txt.h"
#include "fileText/pptx2txt.h"
#include "fileText/xlsx2txt.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto package = fileText::ZipPackage::OpenMemory(std::string_view(reinterpret_cast<const char*>(data), size), 1 << 22);
  if (!package.ok()) return 0;
  fileText::ZipPackage& pkg = **package;
  (void)fileText::ParseDocx(pkg, ".docx");
  (void)fileText::ParseDocx(pkg, ".odt");
  (void)fileText::ParseXlsx(pkg);
  (void)fileText::ParsePptx(pkg);
  (void)fileText::ParseOfd(pkg);
  return 0;
}
