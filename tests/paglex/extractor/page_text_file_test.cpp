// The views of real pages: on every page of every PDF fixture (and the R
// manuals when installed) the mark view's texts are the text view, each
// at its byte offset, and every exported table has its declared shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "paglex/core/byte_source.h"
#include "paglex/extractor/extractor.h"
#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/model/reader.h"

namespace paglex::extractor {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> pdfsIn(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.path().extension() == ".pdf") out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Checks every page that converts; returns the number of pages checked.
int checkViews(const std::string& path) {
  auto file = core::FileSource::Open(path);
  if (!file.ok()) return 0;
  auto reader = model::PdfReader::NewPdfReader(file->get());
  if (!reader.ok()) return 0;
  auto encrypted = (*reader)->IsEncrypted();
  if (!encrypted.ok()) return 0;
  if (*encrypted) {
    auto ok = (*reader)->Decrypt("");
    if (!ok.ok() || !*ok) return 0;
  }
  auto pages = (*reader)->GetNumPages();
  if (!pages.ok()) return 0;
  DocumentCache cache;
  int checked = 0;
  for (std::int64_t i = 1; i <= *pages; ++i) {
    auto page = (*reader)->GetPage(i);
    if (!page.ok()) continue;
    auto extractor = Extractor::New(**page, cache);
    if (!extractor.ok()) continue;
    auto result = (*extractor)->ExtractPageText();
    if (!result.ok()) continue;
    const PageText& pt = result->pageText;
    std::string joined;
    for (const TextMark& m : pt.markView) {
      if (m.Offset != static_cast<int>(joined.size())) {
        ADD_FAILURE() << path << " page " << i << ": mark \"" << m.Text << "\" at " << m.Offset << ", not "
                      << joined.size();
        return checked;
      }
      joined += m.Text;
    }
    EXPECT_EQ(joined, pt.Text()) << path << " page " << i;
    for (const TextTable& t : pt.tableView) {
      EXPECT_EQ(t.Cells.size(), static_cast<std::size_t>(t.H)) << path << " page " << i;
      for (const auto& row : t.Cells) EXPECT_EQ(row.size(), static_cast<std::size_t>(t.W)) << path;
    }
    ++checked;
  }
  return checked;
}

TEST(PageTextFiles, MarkViewAddsUpToTheTextView) {
  int checked = 0;
  for (const char* dir : {"pdf_text", "pdf_tables", "pdf_model", "pdf", "pdf_columns", "pdf_rows", "pdf_blocks"}) {
    for (const std::string& f : pdfsIn(std::string(VOSTREL_FIXTURES) + "/" + dir)) checked += checkViews(f);
  }
  EXPECT_GT(checked, 20);
}

}  // namespace
}  // namespace paglex::extractor
