// Work shared by the pages of one document: each font object is built once
// (a failure too), and each form XObject's content is read, decoded and
// parsed once while it stays within the cache's byte budget. Keyed by object
// identity, never by resource name, so two resources of one name in
// different dictionaries stay apart.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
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

// A font object's build: the font, or the factory's error (a font that came
// with an error is not used).
struct fontEntry {
  model::PdfFont font;
  std::optional<common::Error> err;
};

// A form XObject ready to run: its record (with its own resources, if any),
// its /Matrix (identity unless six numbers) and its parsed operations (those
// before a syntax error, when the content has one).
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

  // The build of the font object (a resource's Font entry as written); the
  // entry stays valid while the cache lives.
  const fontEntry& font(core::PdfObject* fontObject);
  // Helvetica, made once; stays valid while the cache lives.
  const model::PdfFont& defaultFont();

  // The form drawn from the stream; nullptr when its record cannot be read
  // or its content cannot be decoded (remembered too).
  std::shared_ptr<const parsedForm> form(core::PdfObjectStream* stream);

  // Parsed forms kept at most (common::limits::kMaxFormContentCache by
  // default); the oldest go first, one larger than the whole budget is used
  // but not kept.
  void setFormBudget(std::uint64_t bytes) { formBudget_ = bytes; }

  // Font objects built and form contents parsed so far.
  std::size_t fontsBuilt() const { return fontsBuilt_; }
  std::size_t formsParsed() const { return formsParsed_; }

  // The document's budget: operations run, marks made and content bytes
  // decoded by all its pages together (common::limits::kMaxDocumentOperations,
  // kMaxDocumentMarks and kMaxDocumentContentBytes by default).
  void setDocumentBudget(std::uint64_t operations, std::uint64_t marks, std::uint64_t contentBytes) {
    operationBudget_ = operations;
    markBudget_ = marks;
    contentBudget_ = contentBytes;
  }
  // Counts what a page spent against the document's budget.
  void chargePage(std::uint64_t operations, std::uint64_t marks, std::uint64_t contentBytes) {
    operationsSpent_ += operations;
    marksSpent_ += marks;
    contentSpent_ += contentBytes;
  }
  // Whether the pages so far have spent the document's budget; the page
  // that crosses it is finished, the pages after it are not interpreted.
  bool documentBudgetSpent() const {
    return operationsSpent_ >= operationBudget_ || marksSpent_ >= markBudget_ || contentSpent_ >= contentBudget_;
  }
  std::uint64_t operationsSpent() const { return operationsSpent_; }
  std::uint64_t marksSpent() const { return marksSpent_; }
  std::uint64_t contentSpent() const { return contentSpent_; }

  // The text of an /ActualText string object of the document, decoded
  // once (control characters but tab and line feed dropped); stays valid
  // while the cache lives.
  const std::string& actualText(const core::PdfObjectString* text);
  // Replacement text all pages may still give
  // (common::limits::kMaxDocumentSpanText by default), and the counting of
  // what a page gave.
  void setSpanTextBudget(std::uint64_t bytes) { spanTextBudget_ = bytes; }
  std::uint64_t spanTextRoom() const { return spanTextBudget_ - std::min(spanTextSpent_, spanTextBudget_); }
  void chargeSpanText(std::uint64_t bytes) { spanTextSpent_ += bytes; }

  // An empty vector for a page's raw marks, with the room of the last one
  // handed back; and the handing back (kept while its capacity is at most
  // common::limits::kMaxRecycledPageMarks).
  std::vector<textMark> takeMarkBuffer();
  void recycleMarkBuffer(std::vector<textMark>&& marks);

 private:
  void keepForm(const core::PdfObjectStream* stream, std::shared_ptr<const parsedForm> parsed);

  std::unordered_map<const core::PdfObject*, fontEntry> fonts_;
  std::optional<model::PdfFont> defaultFont_;
  std::unordered_map<const core::PdfObjectStream*, std::shared_ptr<const parsedForm>> forms_;
  std::deque<const core::PdfObjectStream*> formOrder_;
  std::unordered_set<const core::PdfObjectStream*> unreadableForms_;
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
