// Prints the text of an HTML file, like the peer tools do, so that all of
// them are timed the same way: one process per conversion.
#include <cstdio>
#include <string>

#include "fileText/htmlXe/html_xe.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: html_text_cli FILE.html\n");
    return 2;
  }
  auto text = fileText::htmlXe::HtmlReader().ToText(argv[1]);
  if (!text.ok()) {
    std::fprintf(stderr, "%s\n", text.error().Text().c_str());
    return 1;
  }
  std::fwrite(text->data(), 1, text->size(), stdout);
  return 0;
}
