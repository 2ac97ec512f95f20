// pdf_views FILE: the text, mark and table views of every page of a PDF as
// JSON, one object per page in an array: {"page", "text", "marks",
// "tables"}, or {"page", "error"} for a page that failed.
#include <cstdio>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "paglex/core/byte_source.h"
#include "paglex/extractor/extractor.h"
#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/model/reader.h"

namespace {

using nlohmann::json;
using paglex::extractor::TextMark;

// Builds an object because nlohmann turns a braced list into one when every element is a two-item
// list starting with a string. The four BBox numbers don't fit that pattern and become an array in
// the order llx, lly, urx, ury.
json markJson(const TextMark& m) {
  return json{{"Text", m.Text},
              {"Original", m.Original},
              {"BBox", {m.BBox.Llx, m.BBox.Lly, m.BBox.Urx, m.BBox.Ury}},
              {"FontSize", m.FontSize},
              {"Offset", m.Offset},
              {"Meta", m.Meta},
              {"FillColor", m.FillColor.String()},
              {"StrokeColor", m.StrokeColor.String()},
              {"Orientation", m.Orientation}};
}

json pageJson(const paglex::model::PdfReader& reader, std::int64_t number,
              paglex::extractor::DocumentCache& cache) {
  json out{{"page", number}};
  // Captures out by reference and returns a copy, so the error object keeps its page number. It is
  // used only before the first view is stored, so an object holds either the error or all three
  // views, not a mix.
  auto fail = [&](const common::Error& e) {
    out["error"] = e.Text();
    return out;
  };
  auto page = reader.GetPage(number);
  if (!page.ok()) return fail(page.error());
  auto extractor = paglex::extractor::Extractor::New(**page, cache);
  if (!extractor.ok()) return fail(extractor.error());
  auto result = (*extractor)->ExtractPageText();
  if (!result.ok()) return fail(result.error());
  const paglex::extractor::PageText& pt = result->pageText;
  out["text"] = pt.Text();
  json marks = json::array();
  for (const TextMark& m : pt.markView) marks.push_back(markJson(m));
  out["marks"] = std::move(marks);
  json tables = json::array();
  for (const auto& t : pt.tableView) {
    json rows = json::array();
    for (const auto& row : t.Cells) {
      json cells = json::array();
      for (const auto& cell : row) cells.push_back(cell.Text);
      rows.push_back(std::move(cells));
    }
    tables.push_back(json{{"W", t.W}, {"H", t.H}, {"Cells", std::move(rows)}});
  }
  out["tables"] = std::move(tables);
  return out;
}

// Returns the process exit code: 0 once the array is printed, 1 when the document can't be opened,
// decrypted or counted. A page that fails doesn't change the code, since its error goes into the
// array.
int run(const std::string& path) {
  auto file = paglex::core::FileSource::Open(path);
  // The comma expression prints the message and then yields 1 as the return value.
  if (!file.ok()) return std::fprintf(stderr, "%s: %s\n", path.c_str(), file.error().Text().c_str()), 1;
  auto reader = paglex::model::PdfReader::NewPdfReader(file->get());
  if (!reader.ok()) return std::fprintf(stderr, "%s: %s\n", path.c_str(), reader.error().Text().c_str()), 1;
  auto encrypted = (*reader)->IsEncrypted();
  if (!encrypted.ok()) return std::fprintf(stderr, "%s: %s\n", path.c_str(), encrypted.error().Text().c_str()), 1;
  if (*encrypted) {
    auto ok = (*reader)->Decrypt("");
    // Decrypt can fail in two ways, with an error or with a false result for a password that
    // doesn't fit. Both end here.
    if (!ok.ok() || !*ok) return std::fprintf(stderr, "%s: cannot decrypt\n", path.c_str()), 1;
  }
  auto pages = (*reader)->GetNumPages();
  if (!pages.ok()) return std::fprintf(stderr, "%s: %s\n", path.c_str(), pages.error().Text().c_str()), 1;
  paglex::extractor::DocumentCache cache;
  json all = json::array();
  // Page numbers start at 1, and one cache serves the whole document.
  for (std::int64_t i = 1; i <= *pages; ++i) all.push_back(pageJson(**reader, i, cache));
  // The replace handler turns invalid UTF-8 in extracted text into U+FFFD. With the default
  // handler dump would throw and the output of every page would be lost.
  std::puts(all.dump(1, ' ', false, json::error_handler_t::replace).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pdf_views FILE\n");
    return 2;
  }
  return run(argv[1]);
}
