// A one-page document built in memory for the interpretation tests: fixed
// fonts and objects every test may use, extra objects per test, and the
// marks of a content text run on the page, described compactly.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "paglex/core/pdf_builder.h"
#include "paglex/extractor/extractor.h"
#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/model/page.h"
#include "paglex/model/reader.h"

namespace paglex::extractor::testing {

// Widths of 500 for every code from 32 to 126 except the space (250).
inline std::string plainWidths() {
  std::string w = "[";
  for (int c = 32; c <= 126; ++c) w += c == 32 ? "250 " : "500 ";
  return w + "]";
}

// Objects 10 and up every document has:
//   F1 Helvetica, F2 Courier (standard 14);
//   W a simple font with Widths and no descriptor: A 500, B 250, no others;
//   U a font the model refuses as not supported;
//   N a simple font whose space (code 32) has the text U+0000, 250 wide;
//   CS0 [/Pattern], the uncoloured Pattern space.
inline const std::map<int, std::string>& standardObjects() {
  static const std::map<int, std::string> objects = {
      {10, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
      {11, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"},
      {12, "<< /Type /Font /Subtype /Type1 /BaseFont /Plain /FirstChar 65 /LastChar 66 /Widths [500 250] >>"},
      {13, "<< /Type /Font /Subtype /Type42 /BaseFont /Odd >>"},
      {14, "<< /Type /Font /Subtype /Type1 /BaseFont /Plain /FirstChar 32 /LastChar 126 /Widths " + plainWidths() +
               " /Encoding << /Differences [32 /nothingknown] >> /ToUnicode 15 0 R >>"},
  };
  return objects;
}

inline constexpr const char* kNulSpaceCMap =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /NulSpace def "
    "1 begincodespacerange <00> <FF> endcodespacerange 1 beginbfchar <20> <0000> endbfchar "
    "endcmap CMapName currentdict /CMap defineresource pop end end";

class TestPage {
 public:
  // `resourcesExtra` goes into the page's resource dictionary beside the
  // Font entry; `pageExtra` into the page dictionary (a MediaBox by default).
  explicit TestPage(std::string resourcesExtra = "", std::string pageExtra = "/MediaBox [0 0 612 792]")
      : resourcesExtra_(std::move(resourcesExtra)), pageExtra_(std::move(pageExtra)) {}

  void Obj(int n, std::string body) { objects_[n] = std::move(body); }
  // An entry of the page's Font dictionary ("/L 20 0 R").
  void AddFont(const std::string& entry) { fontsExtra_ += " " + entry; }
  // A stream object; the dictionary text goes inside "<< >>".
  void Stream(int n, std::string dictInner, std::string data) {
    streams_[n] = std::make_pair(std::move(dictInner), std::move(data));
  }

  // Builds and opens the document (once); the page or nullptr.
  model::PdfPage* Page() {
    if (reader_ == nullptr) open();
    return page_;
  }

  // The extractor of the page over this document's cache.
  common::Result<std::unique_ptr<Extractor>> NewExtractor() { return Extractor::New(*Page(), cache); }

  // The content text run as the page's content; Faults() then tells the
  // operations it passed over.
  common::Result<PageTextResult> Run(const std::string& content) {
    auto ex = NewExtractor();
    if (!ex.ok()) return ex.error();
    auto result = (*ex)->extractPageText(content, Page()->Resources.get(), internal::transform::Matrix(), 0);
    faults_ = (*ex)->FaultSummary();
    return result;
  }
  const std::string& Faults() const { return faults_; }

  DocumentCache cache;

 private:
  void open() {
    core::testing::PdfBuilder b;
    b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    b.Obj(3, "<< /Type /Page /Parent 2 0 R /Resources 4 0 R " + pageExtra_ + " >>");
    b.Obj(4, "<< /Font << /F1 10 0 R /F2 11 0 R /W 12 0 R /U 13 0 R /N 14 0 R" + fontsExtra_ + " >> /ColorSpace << /CS0 [/Pattern] >> " +
                 resourcesExtra_ + " >>");
    std::map<int, std::string> all = standardObjects();
    for (const auto& [n, body] : objects_) all[n] = body;
    int size = 16;
    for (const auto& [n, body] : all) {
      b.Obj(n, body);
      size = std::max(size, n + 1);
    }
    b.Stream(15, "", kNulSpaceCMap);
    for (const auto& [n, s] : streams_) {
      b.Stream(n, s.first, s.second);
      size = std::max(size, n + 1);
    }
    b.Table(size, "/Root 1 0 R");
    data_ = std::move(b.out);
    source_ = std::make_unique<core::MemorySource>(std::string_view(data_));
    auto reader = model::PdfReader::NewPdfReader(source_.get());
    if (!reader.ok()) {
      ADD_FAILURE() << "open: " << reader.error().Text();
      return;
    }
    reader_ = std::move(*reader);
    auto page = reader_->GetPage(1);
    if (!page.ok()) {
      ADD_FAILURE() << "page: " << page.error().Text();
      return;
    }
    page_ = *page;
  }

  std::string resourcesExtra_;
  std::string pageExtra_;
  std::string fontsExtra_;
  std::map<int, std::string> objects_;
  std::map<int, std::pair<std::string, std::string>> streams_;
  std::string data_;
  std::unique_ptr<core::MemorySource> source_;
  std::unique_ptr<model::PdfReader> reader_;
  model::PdfPage* page_ = nullptr;
  std::string faults_;
};

inline std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  if (s == "-0") s = "0";
  return s;
}

inline std::string rect(const model::PdfRectangle& r) {
  return "[" + num(r.Llx) + " " + num(r.Lly) + " " + num(r.Urx) + " " + num(r.Ury) + "]";
}

// "TEXT@x,y" per mark (x, y: the glyph origin), with " oN" for an
// orientation other than 0, separated by spaces.
inline std::string Origins(const PageText& text) {
  std::string out;
  for (const textMark& m : text.rawMarks) {
    if (!out.empty()) out += ' ';
    out += m.text + "@" + num(m.origin.X) + "," + num(m.origin.Y);
    if (m.orient != 0) out += " o" + std::to_string(m.orient);
  }
  return out;
}

// The marks of a run, or "error: TEXT".
inline std::string Origins(const common::Result<PageTextResult>& r) {
  return r.ok() ? Origins(r->pageText) : "error: " + r.error().Text();
}

}  // namespace paglex::extractor::testing
