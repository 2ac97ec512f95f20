// "Do" of a form XObject: the form runs under its own matrix, the CTM and
// the stream's parent matrix, with its own resources or the drawing
// stream's, and its marks and paths join the drawing stream's. A form run
// once under one matrix with one set of resources is not run again on the
// page: its result is reused.
#include <algorithm>
#include <iterator>

#include "common/debug.h"
#include "common/error.h"
#include "common/limits.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/extractor/page_interpretation.h"
#include "paglex/extractor/stream_interpreter.h"

#include <algorithm>
#include "paglex/model/resources.h"

namespace paglex::extractor {

using contentstream::ContentStreamOperation;
using contentstream::GraphicsState;

namespace {

template <typename T>
void append(std::vector<T>& to, const std::vector<T>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// The first `n` of `from`.
template <typename T>
void appendFirst(std::vector<T>& to, const std::vector<T>& from, std::size_t n) {
  to.insert(to.end(), from.begin(), from.begin() + static_cast<std::ptrdiff_t>(std::min(n, from.size())));
}

template <typename T>
void appendFirst(std::vector<T>& to, std::vector<T>&& from, std::size_t n) {
  to.insert(to.end(), std::make_move_iterator(from.begin()),
            std::make_move_iterator(from.begin() + static_cast<std::ptrdiff_t>(std::min(n, from.size()))));
}

template <typename T>
void append(std::vector<T>& to, std::vector<T>&& from) {
  to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// Inserts before the marks of the open text object, which come after the
// form's once it ends.
template <typename It>
void insertMarks(std::vector<textMark>& to, std::size_t& textStart, It first, It last) {
  const auto n = static_cast<std::size_t>(std::distance(first, last));
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(textStart), first, last);
  textStart += n;
}

std::uint64_t records(const PageText& text) {
  return text.rawMarks.size() + text.strokedPaths.size() + text.filledPaths.size();
}

}  // namespace

void streamInterpreter::appendForm(const PageTextResult& form) {
  const std::vector<textMark>& marks = form.pageText.rawMarks;
  insertMarks(pageText_.rawMarks, textStart_, marks.begin(), marks.end());
  // Paths past the page's budget are dropped, strokes before fills.
  std::uint64_t room = page_->chargePaths(form.pageText.strokedPaths.size() + form.pageText.filledPaths.size());
  appendFirst(pageText_.strokedPaths, form.pageText.strokedPaths, room);
  room -= std::min<std::uint64_t>(room, form.pageText.strokedPaths.size());
  appendFirst(pageText_.filledPaths, form.pageText.filledPaths, room);
  state_.numChars += form.numChars;
  state_.numMisses += form.numMisses;
}

void streamInterpreter::appendForm(PageTextResult&& form) {
  std::vector<textMark>& marks = form.pageText.rawMarks;
  insertMarks(pageText_.rawMarks, textStart_, std::make_move_iterator(marks.begin()),
              std::make_move_iterator(marks.end()));
  std::uint64_t room = page_->chargePaths(form.pageText.strokedPaths.size() + form.pageText.filledPaths.size());
  appendFirst(pageText_.strokedPaths, std::move(form.pageText.strokedPaths), room);
  room -= std::min<std::uint64_t>(room, form.pageText.strokedPaths.size());
  appendFirst(pageText_.filledPaths, std::move(form.pageText.filledPaths), room);
  state_.numChars += form.numChars;
  state_.numMisses += form.numMisses;
}

common::Status streamInterpreter::handleDo(const ContentStreamOperation& op, const GraphicsState& gs,
                                           model::PdfPageResources* resources) {
  if (op.Params.empty()) return common::Error(core::errRangeCheck);
  core::PdfObjectName* name = core::GetName(op.Params[0]);
  if (name == nullptr) return common::Error(core::errTypeCheck);
  if (resources == nullptr) return common::Ok();
  auto [stream, kind] = resources->GetXObjectByName(name->Text());
  if (stream == nullptr || kind != model::XObjectTypeForm) return common::Ok();

  // A form that cannot be read or decoded is passed over like a missing one.
  std::shared_ptr<const parsedForm> form = page_->cache->form(stream);
  if (form == nullptr) return common::Ok();

  model::PdfPageResources* formResources = form->form->Resources ? form->form->Resources.get() : resources;
  const internal::transform::Matrix formParent = product(product(form->matrix, gs.CTM), parent_);
  const formKey key = makeFormKey(stream, formParent, formResources);

  const std::size_t hash = formKeyHash()(key);
  if (auto found = page_->mayHoldForm(hash) ? page_->formResults.find(key) : page_->formResults.end();
      found != page_->formResults.end()) {
    shapes_.setCTM(gs.CTM);
    const formResult& reused = *found->second;
    if (!page_->chargeOperations(reused.operations) || !page_->chargeMarks(reused.result.pageText.rawMarks.size())) {
      return common::Error(errPageBudget);
    }
    appendForm(reused.result);
    return common::Ok();
  }

  const std::uint64_t before = page_->operations;
  PageTextResult result = TRY(interpretStream(*page_, form->operations, formResources, formParent, level_ + 1));
  shapes_.setCTM(gs.CTM);
  // The form's marks were counted as it made them.
  if (page_->stopped) {
    appendForm(std::move(result));
    return common::Error(errPageBudget);
  }
  // Kept results are copies: they are bounded like the marks themselves,
  // and in number.
  if (page_->formResults.size() < common::limits::kMaxPageFormResults &&
      records(result.pageText) <= common::limits::kMaxPageMarks - page_->cachedRecords) {
    page_->cachedRecords += records(result.pageText);
    page_->formsHeld.push_back(form);
    page_->noteForm(hash);
    auto stored = page_->formResults
                      .emplace(key, std::make_unique<formResult>(formResult{std::move(result), page_->operations - before}))
                      .first;
    appendForm(stored->second->result);
  } else {
    appendForm(std::move(result));
  }
  return common::Ok();
}

}  // namespace paglex::extractor
