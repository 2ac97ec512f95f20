// Prints the text of a ".eml" file (attachments converted under TMPDIR or
// /tmp), so that it is timed as one process per conversion; with --base64
// it decodes a base64 file to stdout instead, like base64 -d.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "config/base_config.h"
#include "fileText/eml/transfer.h"
#include "fileText/eml2txt.h"
#include "util/file_helper.h"

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--base64") {
    auto data = util::ReadWholeFile(argv[2]);
    if (!data.ok()) return 1;
    auto decoded = fileText::eml::DecodeBase64(*data);
    std::fwrite(decoded.bytes.data(), 1, decoded.bytes.size(), stdout);
    return decoded.ok ? 0 : 1;
  }
  if (argc != 2) {
    std::fprintf(stderr, "usage: eml_text_cli FILE.eml | --base64 FILE\n");
    return 2;
  }
  config::BaseConfig cfg;
  const char* tmp = std::getenv("TMPDIR");
  cfg.TempPath = std::string(tmp != nullptr ? tmp : "/tmp") + "/";
  auto text = fileText::EmlText(cfg).ToText(argv[1]);
  if (!text.ok()) {
    std::fprintf(stderr, "%s\n", text.error().Text().c_str());
    return 1;
  }
  std::fwrite(text->data(), 1, text->size(), stdout);
  return 0;
}
