#include "fileText/pdf2txt.h"

#include <memory>
#include <optional>
#include <string>

#include "common/debug.h"
#include "errorsXe/fundamental.h"
#include "paglex/core/byte_source.h"
#include "paglex/extractor/extractor.h"
#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/extractor/views/document_hyphens.h"
#include "paglex/model/reader.h"

namespace fileText {

namespace {

// Returns where the page's text starts in `out`.
std::size_t appendPage(std::string& out, std::int64_t number, const std::string& text) {
  out += "----------Page";
  out += std::to_string(number);
  out += "----------\n";
  const std::size_t at = out.size();
  out += text;
  out += "\n\n";
  return at;
}

// The text of one page. The extractor, and everything it made for the page,
// is gone when this returns.
common::Result<std::string> pageText(const paglex::model::PdfReader& reader, std::int64_t number,
                                     paglex::extractor::DocumentCache& cache,
                                     paglex::extractor::documentHyphens& hyphens) {
  paglex::model::PdfPage* page = TRY(reader.GetPage(number));
  std::unique_ptr<paglex::extractor::Extractor> extractor = TRY(paglex::extractor::Extractor::New(*page, cache));
  common::Result<std::string> text = extractor->ExtractText(hyphens);
  if (text.ok() && common::DebugEnabled()) {
    if (std::string faults = extractor->FaultSummary(); !faults.empty()) {
      common::DebugLog("pdf page " + std::to_string(number) + ": " + faults);
    }
  }
  return text;
}

// What the document's pages have spent, for the debug sink.
std::string spent(const paglex::extractor::DocumentCache& cache) {
  return std::to_string(cache.operationsSpent()) + " operations, " + std::to_string(cache.marksSpent()) + " marks, " +
         std::to_string(cache.contentSpent()) + " content bytes";
}

}  // namespace

common::Result<std::string> PdfDocumentText(paglex::core::ByteSource* source, const PdfDocumentBudget& budget) {
  // Stage times are kept only for the debug sink.
  std::optional<common::DebugStageClock> clock;
  if (common::DebugEnabled()) clock.emplace();

  std::unique_ptr<paglex::model::PdfReader> reader;
  {
    common::DebugStageTimer timer(common::DebugStage::open);
    // Lazy loading: objects are read as the pages reach them. Resolving the
    // whole object graph at the open (every link annotation and destination)
    // cost a third of the time and most of the memory on large manuals, for
    // objects the text never reads.
    paglex::model::ReaderOpts opts;
    opts.LazyLoad = true;
    reader = TRY(paglex::model::PdfReader::newPdfReaderFromSeeker(source, &opts, false));
    if (TRY(reader->IsEncrypted())) {
      if (!TRY(reader->Decrypt(""))) return errorsXe::New("Wrong password");
    }
  }
  const std::int64_t pages = TRY(reader->GetNumPages());

  // One cache for the document, outliving every page's extractor.
  paglex::extractor::DocumentCache cache;
  cache.setDocumentBudget(budget.operations, budget.marks, budget.contentBytes);
  // The line-end hyphens the pages' own words leave open, settled by the
  // words of every page once the text is written.
  paglex::extractor::documentHyphens hyphens;
  std::string out;
  std::optional<common::Error> firstPageError;
  std::int64_t failed = 0;
  for (std::int64_t i = 1; i <= pages; ++i) {
    if (cache.documentBudgetSpent()) {
      // The rest of the document gives the bytes of empty pages.
      common::DebugLog("pdf pages " + std::to_string(i) + " to " + std::to_string(pages) +
                       ": document budget exhausted (" + spent(cache) + "), pages left empty");
      for (; i <= pages; ++i) appendPage(out, i, "\n\n");
      break;
    }
    common::Result<std::string> text = pageText(*reader, i, cache, hyphens);
    if (text.ok()) {
      common::DebugStageTimer timer(common::DebugStage::output);
      hyphens.placePage(appendPage(out, i, *text));
      continue;
    }
    // A bad page gives the bytes of an empty one; the document goes on.
    common::DebugLog("pdf page " + std::to_string(i) + ": " + text.error().Text());
    if (i == 1) firstPageError = text.error();
    ++failed;
    appendPage(out, i, "\n\n");
  }
  if (clock) {
    common::DebugLog(clock->Line("pdf document: " + std::to_string(pages) + " pages, " + spent(cache) + ";"));
  }
  if (pages > 0 && failed == pages) return *firstPageError;
  hyphens.settle(out);
  return out;
}

common::Result<std::string> PdfText::Paglex(const std::string& path) {
  std::unique_ptr<paglex::core::FileSource> file = TRY(paglex::core::FileSource::Open(path));
  return PdfDocumentText(file.get());
}

}  // namespace fileText
