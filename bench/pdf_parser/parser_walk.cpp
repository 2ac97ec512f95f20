// pdf_parser_walk [--open] FILE: opens a PDF file and, unless --open, looks
// up every object of its table and decodes every stream (what qpdf --check
// does); prints the counts.
#include <cstdio>
#include <cstring>
#include <vector>

#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/parser.h"

using namespace paglex::core;

// Opens the file, builds a parser over it, and either prints the trailer or walks the
// cross-reference table. The source keeps ownership and lends the parser a raw pointer, so it has
// to outlive the parser. A failed lookup or decode is counted and the walk goes on, so the exit
// status is 0 even with failures; 1 means the file did not open or parse.
int main(int argc, char** argv) {
  bool openOnly = argc == 3 && std::strcmp(argv[1], "--open") == 0;
  if (argc != 2 && !openOnly) {
    std::fprintf(stderr, "usage: pdf_parser_walk [--open] FILE\n");
    return 2;
  }
  auto source = FileSource::Open(argv[argc - 1]);
  if (!source.ok()) {
    std::fprintf(stderr, "%s\n", source.error().Text().c_str());
    return 1;
  }
  auto parser = PdfParser::NewParser(source->get());
  if (!parser.ok()) {
    std::fprintf(stderr, "%s\n", parser.error().Text().c_str());
    return 1;
  }
  PdfParser& p = **parser;
  if (openOnly) {
    std::printf("%s\n", p.GetTrailer()->WriteString().c_str());
    return 0;
  }
  std::vector<std::int32_t> numbers;
  for (const auto& [n, entry] : p.GetXrefTable().ObjectMap) numbers.push_back(n);
  std::size_t objects = 0, streams = 0, failures = 0;
  std::uint64_t decoded = 0;
  for (std::int32_t n : numbers) {
    auto obj = p.LookupByNumber(n);
    if (!obj.ok()) {
      ++failures;
      continue;
    }
    ++objects;
    if (auto* stream = As<PdfObjectStream>(*obj)) {
      ++streams;
      auto data = DecodeStream(*stream);
      // A stream that fails here is already in objects and streams, so objects plus failures can
      // exceed the number of table entries.
      if (data.ok()) decoded += data->size(); else ++failures;
    }
  }
  std::printf("objects %zu streams %zu decoded bytes %llu failures %zu\n", objects, streams,
              static_cast<unsigned long long>(decoded), failures);
  return 0;
}
