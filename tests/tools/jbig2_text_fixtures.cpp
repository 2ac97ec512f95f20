// Writes the sample text pages of jbig2_text_pages.h as fixtures (those of
// tests/fixtures/jbig2/text, see its make_fixtures.sh): for each
// page <name>.jb2 (and <name>.glob.jb2 for a globals stream) and the page
// it decodes to, <name>.pbm.
//   jbig2_text_fixtures <directory>
#include <cstdio>
#include <fstream>
#include <string>

#include "tools/jbig2_text_pages.h"

namespace {

void writeFile(const std::string& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: jbig2_text_fixtures <directory>\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const auto& p : jbig2_text_pages::samplePages()) {
    auto encoded = jbig2_text_pages::encodePage(p);
    if (!encoded.ok()) {
      std::fprintf(stderr, "%s: %s\n", p.name.c_str(), encoded.error().Text().c_str());
      return 1;
    }
    writeFile(dir + "/" + p.name + ".jb2", encoded->page.data(), encoded->page.size());
    if (!encoded->globals.empty())
      writeFile(dir + "/" + p.name + ".glob.jb2", encoded->globals.data(), encoded->globals.size());
    auto page = jbig2_text_pages::expectedPage(p);
    std::string pbm = "P4\n" + std::to_string(p.width) + " " + std::to_string(p.height) + "\n" + page->Data;
    writeFile(dir + "/" + p.name + ".pbm", pbm.data(), pbm.size());
  }
  return 0;
}
