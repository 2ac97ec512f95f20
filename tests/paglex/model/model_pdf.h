// Small documents for the model's tests: a catalog (object 1) with one page
// (objects 2 and 3), extra catalog entries and extra objects from 4 on.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "../core/pdf_builder.h"
#include "paglex/model/reader.h"

namespace paglex::model::testing {

struct OpenedReader {
  std::string data;
  std::unique_ptr<core::MemorySource> source;
  common::Result<std::unique_ptr<PdfReader>> reader = common::Error("not opened");

  // `catalogExtra` goes into the catalog; `objects` maps numbers (4 and up)
  // to object bodies.
  OpenedReader(const std::string& catalogExtra, const std::map<int, std::string>& objects) {
    core::testing::PdfBuilder b;
    b.Obj(1, "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>");
    b.Obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    b.Obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
    int size = 4;
    for (const auto& [n, body] : objects) {
      b.Obj(n, body);
      size = std::max(size, n + 1);
    }
    b.Table(size, "/Root 1 0 R");
    data = std::move(b.out);
    source = std::make_unique<core::MemorySource>(std::string_view(data));
    reader = PdfReader::NewPdfReader(source.get());
  }
  PdfReader& operator*() { return **reader; }
  PdfReader* operator->() { return reader->get(); }
  // The text dropped for `what`, or "" when nothing was.
  std::string DroppedText(std::string_view what) {
    for (const auto& d : (*reader)->Dropped()) {
      if (d.what == what) return d.error;
    }
    return "";
  }
};

}  // namespace paglex::model::testing
