// Builds small PDF files in memory for the parser's tests: objects are
// appended with their offsets recorded, then a table or a cross-reference
// stream and the startxref tail close the file.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/result.h"
#include "paglex/core/byte_source.h"
#include "paglex/core/parser.h"

namespace paglex::core::testing {

class PdfBuilder {
 public:
  explicit PdfBuilder(std::string header = "%PDF-1.4\n") : out(std::move(header)) {}

  // "n g obj" body "endobj"; returns the object's offset.
  std::int64_t Obj(int n, const std::string& body, int gen = 0) {
    std::int64_t at = static_cast<std::int64_t>(out.size());
    offsets[n] = at;
    out += std::to_string(n) + " " + std::to_string(gen) + " obj\n" + body + "\nendobj\n";
    return at;
  }
  // A stream object with a direct Length unless the dictionary text has one.
  std::int64_t Stream(int n, const std::string& dictInner, const std::string& data) {
    std::string dict = dictInner.find("/Length") == std::string::npos
                           ? dictInner + " /Length " + std::to_string(data.size())
                           : dictInner;
    return Obj(n, "<<" + dict + ">>\nstream\n" + data + "\nendstream");
  }
  // A table over object numbers 0..size-1 (numbers without an offset are
  // free) and its trailer; returns the table's offset.
  std::int64_t Table(int size, const std::string& trailerInner, bool withTail = true) {
    std::int64_t at = static_cast<std::int64_t>(out.size());
    out += "xref\n0 " + std::to_string(size) + "\n";
    for (int n = 0; n < size; ++n) {
      auto it = offsets.find(n);
      char line[32];
      if (it == offsets.end()) {
        std::snprintf(line, sizeof line, "0000000000 65535 f \n");
      } else {
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(it->second));
      }
      out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(size) + " " + trailerInner + " >>\n";
    if (withTail) Tail(at);
    return at;
  }
  void Tail(std::int64_t startxref) { out += "startxref\n" + std::to_string(startxref) + "\n%%EOF\n"; }

  std::string out;
  std::map<int, std::int64_t> offsets;
};

// Big-endian fields of a cross-reference stream record.
inline std::string XrefRecord(std::vector<std::pair<std::uint64_t, int>> fields) {
  std::string r;
  for (auto [value, width] : fields) {
    for (int i = width - 1; i >= 0; --i) r += static_cast<char>((value >> (8 * i)) & 0xFF);
  }
  return r;
}

// A parser over bytes held with it.
struct OpenedPdf {
  std::string data;
  std::unique_ptr<MemorySource> source;
  common::Result<std::unique_ptr<PdfParser>> parser = common::Error("not opened");

  explicit OpenedPdf(std::string bytes) : data(std::move(bytes)) {
    source = std::make_unique<MemorySource>(std::string_view(data));
    parser = PdfParser::NewParser(source.get());
  }
  bool ok() const { return parser.ok(); }
  std::string Error() const { return parser.ok() ? std::string() : parser.error().Text(); }
  PdfParser& operator*() { return **parser; }
  PdfParser* operator->() { return parser->get(); }
};

}  // namespace paglex::core::testing
