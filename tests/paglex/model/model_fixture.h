// Opens object graphs written as PDF text (objects numbered from 1, an
// empty body leaves the number free) with the document reader.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "paglex/core/byte_source.h"
#include "paglex/core/pdf_builder.h"
#include "paglex/model/reader.h"

namespace paglex::model::testing {

inline std::string BuildPdf(const std::vector<std::string>& bodies, const std::string& trailer = "/Root 1 0 R") {
  core::testing::PdfBuilder b;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    if (!bodies[i].empty()) b.Obj(static_cast<int>(i + 1), bodies[i]);
  }
  b.Table(static_cast<int>(bodies.size() + 1), trailer);
  return b.out;
}

// A stream object's body with its Length.
inline std::string StreamBody(const std::string& dictInner, const std::string& data) {
  return "<<" + dictInner + " /Length " + std::to_string(data.size()) + ">>\nstream\n" + data + "\nendstream";
}

struct OpenedReader {
  std::string data;
  std::unique_ptr<core::MemorySource> source;
  common::Result<std::unique_ptr<PdfReader>> reader = common::Error("not opened");

  explicit OpenedReader(std::string bytes, bool lazy = false) : data(std::move(bytes)) {
    source = std::make_unique<core::MemorySource>(std::string_view(data));
    ReaderOpts opts;
    opts.LazyLoad = lazy;
    reader = PdfReader::newPdfReaderFromSeeker(source.get(), &opts, false);
  }
  bool ok() const { return reader.ok(); }
  std::string Error() const { return reader.ok() ? std::string() : reader.error().Text(); }
  PdfReader& operator*() { return **reader; }
  PdfReader* operator->() { return reader->get(); }
  // "what: error" of every dropped structure, one per line.
  std::string Dropped() {
    std::string out;
    for (const auto& d : (*reader)->Dropped()) out += d.what + ": " + d.error + "\n";
    return out;
  }
  std::int64_t Pages() { return *(*reader)->GetNumPages(); }
};

}  // namespace paglex::model::testing
