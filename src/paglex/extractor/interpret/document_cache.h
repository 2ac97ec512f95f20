// Work shared by the pages of one document: each font object built once (a
// failure too), each form XObject's content read, decoded and parsed once
// while it fits the cache's byte budget; keyed by object identity, never by
// resource name. And the document's budgets, which all its pages share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/error.h"
#include "paglex/contentstream/parser.h"
#include "paglex/extractor/interpret/text_mark.h"
#include "paglex/internal/transform/matrix.h"
#include "paglex/model/font.h"

namespace paglex::core {
class PdfObject;
class PdfObjectStream;
}  // namespace paglex::core

namespace paglex::model {
struct XObjectForm;
}

namespace paglex::extractor {

// A font object's build: the font, or the factory's error (then unused).
struct fontEntry {
  model::PdfFont font;
  std::optional<common::Error> err;
};

// A form XObject ready to run: its record (with its own resources, if any),
// its /Matrix (identity unless six numbers) and its operations (those before
// a syntax error, if any).
struct parsedForm {
  std::unique_ptr<model::XObjectForm> form;
  internal::transform::Matrix matrix;
  contentstream::ContentStreamOperations operations;
  std::uint64_t bytes = 0;  // what it counts against the cache's budget
  std::uint64_t contentBytes = 0;  // its decoded content

  parsedForm();
  ~parsedForm();
};

class DocumentCache {
 public:
  DocumentCache();
  ~DocumentCache();
  DocumentCache(const DocumentCache&) = delete;
  DocumentCache& operator=(const DocumentCache&) = delete;

  // References and texts handed out stay valid while the cache lives.

  // The build of a resource's Font entry as written.
  const fontEntry& font(core::PdfObject* fontObject);
  const model::PdfFont& defaultFont();  // Helvetica, made once

  // The form drawn from the stream; nullptr (remembered too) when its record
  // cannot be read or its content cannot be decoded.
  std::shared_ptr<const parsedForm> form(core::PdfObjectStream* stream);

  // Parsed forms kept at most (common::limits::kMaxFormContentCache by
  // default): the oldest go first, one larger than the budget is not kept.
  void setFormBudget(std::uint64_t bytes) { formBudget_ = bytes; }

  std::size_t fontsBuilt() const { return fontsBuilt_; }
  std::size_t formsParsed() const { return formsParsed_; }

  // Operations run, marks made and content bytes decoded by all the pages
  // together (common::limits::kMaxDocumentOperations, ...Marks and
  // ...ContentBytes by default).
  void setDocumentBudget(std::uint64_t operations, std::uint64_t marks, std::uint64_t contentBytes) {
    operationBudget_ = operations;
    markBudget_ = marks;
    contentBudget_ = contentBytes;
  }
  void chargePage(std::uint64_t operations, std::uint64_t marks, std::uint64_t contentBytes) {
    operationsSpent_ += operations;
    marksSpent_ += marks;
    contentSpent_ += contentBytes;
  }
  // The page that crosses the budget is finished, those after it not run.
  bool documentBudgetSpent() const {
    return operationsSpent_ >= operationBudget_ || marksSpent_ >= markBudget_ || contentSpent_ >= contentBudget_;
  }
  std::uint64_t operationsSpent() const { return operationsSpent_; }
  std::uint64_t marksSpent() const { return marksSpent_; }
  std::uint64_t contentSpent() const { return contentSpent_; }

  // An /ActualText string object of the document, decoded once.
  const std::string& actualText(const core::PdfObjectString* text);
  // Replacement text all pages may give (common::limits::kMaxDocumentSpanText
  // by default): what is left, and the counting of what a page gave.
  void setSpanTextBudget(std::uint64_t bytes) { spanTextBudget_ = bytes; }
  std::uint64_t spanTextRoom() const { return spanTextBudget_ - std::min(spanTextSpent_, spanTextBudget_); }
  void chargeSpanText(std::uint64_t bytes) { spanTextSpent_ += bytes; }

  // An empty vector for a page's raw marks with the room of the last one
  // handed back (kept while its capacity is at most
  // common::limits::kMaxRecycledPageMarks).
  std::vector<textMark> takeMarkBuffer();
  void recycleMarkBuffer(std::vector<textMark>&& marks);

 private:
  std::unordered_map<const core::PdfObject*, fontEntry> fonts_;
  std::optional<model::PdfFont> defaultFont_;
  // Unreadable forms held as nullptr, never in formOrder_ nor evicted.
  std::unordered_map<const core::PdfObjectStream*, std::shared_ptr<const parsedForm>> forms_;
  std::deque<const core::PdfObjectStream*> formOrder_;
  std::uint64_t formBytes_ = 0;
  std::uint64_t formBudget_;
  std::size_t fontsBuilt_ = 0;
  std::size_t formsParsed_ = 0;
  std::vector<textMark> markBuffer_;
  std::uint64_t operationBudget_;
  std::uint64_t markBudget_;
  std::uint64_t contentBudget_;
  std::uint64_t operationsSpent_ = 0;
  std::uint64_t marksSpent_ = 0;
  std::uint64_t contentSpent_ = 0;
  std::unordered_map<const core::PdfObjectString*, std::string> actualTexts_;
  std::uint64_t spanTextBudget_;
  std::uint64_t spanTextSpent_ = 0;
};

}  // namespace paglex::extractor
