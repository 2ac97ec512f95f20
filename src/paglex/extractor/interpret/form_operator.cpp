// Do of a form XObject: the form runs under its own matrix, the CTM and the
// stream's parent matrix, from the drawing stream's fill alpha, with its own
// resources or the drawing stream's, and its marks and paths join the
// drawing stream's. A form run once under one matrix and fill alpha with one
// set of resources is not run again on the page: its result is reused.
#include <algorithm>
#include <array>
#include <bit>
#include <iterator>
#include <string>
#include <type_traits>
#include <utility>

#include "common/error.h"
#include "common/limits.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/extractor/interpret/page_interpretation.h"
#include "paglex/extractor/interpret/stream_interpreter.h"
#include "paglex/model/resources.h"

namespace paglex::extractor {

using contentstream::ContentStreamOperation;
using contentstream::GraphicsState;

namespace {

// The first `n` of `from` put in `to` at `at`, moved from when `from` is an
// rvalue.
template <typename T, typename Vec>
void insertFirst(std::vector<T>& to, std::size_t at, Vec&& from, std::size_t n) {
  const auto first = [&] {
    if constexpr (std::is_lvalue_reference_v<Vec>) {
      return from.begin();
    } else {
      return std::make_move_iterator(from.begin());
    }
  }();
  to.insert(to.begin() + static_cast<std::ptrdiff_t>(at), first,
            first + static_cast<std::ptrdiff_t>(std::min(n, from.size())));
}

std::uint64_t records(const PageText& text) {
  return text.rawMarks.size() + text.strokedPaths.size() + text.filledPaths.size();
}

}  // namespace

// The form's marks go before the open text object's, which follow them, and
// its paths as far as the page's budget lets them (strokes before fills).
template <typename Result>
void streamInterpreter::appendForm(Result&& form) {
  const PageText& from = form.pageText;
  const std::size_t marks = from.rawMarks.size();
  insertFirst(pageText_.rawMarks, textStart_, std::forward<Result>(form).pageText.rawMarks, marks);
  textStart_ += marks;
  std::uint64_t room = page_->chargePaths(from.strokedPaths.size() + from.filledPaths.size());
  const std::size_t stroked = from.strokedPaths.size();
  // The form's paths are painted after the page's so far, in their own order.
  const std::size_t painted = pageText_.pathsPainted();
  std::vector<pathSection>& strokes = pageText_.strokedPaths;
  const std::size_t strokesBefore = strokes.size();
  insertFirst(strokes, strokes.size(), std::forward<Result>(form).pageText.strokedPaths, room);
  room -= std::min<std::uint64_t>(room, stroked);
  std::vector<pathSection>& fills = pageText_.filledPaths;
  const std::size_t fillsBefore = fills.size();
  insertFirst(fills, fills.size(), std::forward<Result>(form).pageText.filledPaths, room);
  for (std::size_t i = strokesBefore; i < strokes.size(); ++i) strokes[i].painted += painted;
  for (std::size_t i = fillsBefore; i < fills.size(); ++i) fills[i].painted += painted;
  state_.numChars += form.numChars;
  state_.numMisses += form.numMisses;
}

void streamInterpreter::appendHeldForm(PageTextResult& held) {
  // Each copy of a span's text counts as a new span, paid for by the form's
  // content bytes counted again: the texts are set aside while the marks are
  // copied, and the copies get what there is room for.
  std::vector<textMark>& from = held.pageText.rawMarks;
  std::vector<std::pair<std::size_t, std::string>> aside;
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (from[i].inSpan && !from[i].text.empty()) aside.emplace_back(i, std::move(from[i].text));
  }
  const std::size_t at = textStart_;
  appendForm(static_cast<const PageTextResult&>(held));
  for (auto& [i, text] : aside) {
    textMark& copy = pageText_.rawMarks[at + i];
    copy.text.assign(page_->chargeSpanText(text, copy.spanTextInStream));
    from[i].text = std::move(text);
  }
}

common::Status streamInterpreter::handleDo(const ContentStreamOperation& op, const GraphicsState& gs,
                                           model::PdfPageResources* resources) {
  core::PdfObjectName* name = core::GetName(op.Params[0]);
  if (name == nullptr) return common::Error(core::errTypeCheck);
  if (resources == nullptr) return common::Ok();
  auto [stream, kind] = resources->GetXObjectByName(name->Text());
  if (stream == nullptr || kind != model::XObjectTypeForm) return common::Ok();

  // A form that cannot be read or decoded is passed over like a missing one.
  std::shared_ptr<const parsedForm> form = page_->cache->form(stream);
  if (form == nullptr) return common::Ok();

  model::PdfPageResources* formResources = form->form->Resources ? form->form->Resources.get() : resources;
  const internal::transform::Matrix formParent = parent_.Mult(gs.CTM.Mult(form->matrix));
  const std::array<double, 6> entries{formParent.A(), formParent.B(),  formParent.C(),
                                      formParent.D(), formParent.Tx(), formParent.Ty()};
  const formKey key{stream, std::bit_cast<std::array<std::uint64_t, 6>>(entries), formResources,
                    std::bit_cast<std::uint64_t>(gs.FillAlpha)};

  const std::size_t hash = formKeyHash()(key);
  if (auto found = page_->mayHoldForm(hash) ? page_->formResults.find(key) : page_->formResults.end();
      found != page_->formResults.end()) {
    shapes_.setCTM(gs.CTM);
    formResult& reused = *found->second;
    if (!page_->chargeOperations(reused.operations) || !page_->chargeMarks(reused.result.pageText.rawMarks.size())) {
      return common::Error(errPageBudget);
    }
    page_->countContent(reused.contentBytes);
    appendHeldForm(reused.result);
    return common::Ok();
  }

  // A form is not entered from inside itself, nor past the nesting limit.
  if (std::find(page_->formStack.begin(), page_->formStack.end(), stream) != page_->formStack.end()) {
    return common::Error(errFormDrawsItself);
  }
  if (level_ + 1 > kMaxFormLevel) return common::Error(errFormStackOverflow);
  const std::uint64_t before = page_->operations;
  const std::uint64_t bytesBefore = page_->contentBytes;
  page_->countContent(form->contentBytes);
  page_->formStack.push_back(stream);
  common::Result<PageTextResult> ran = interpretStream(*page_, form->operations, formResources, formParent, level_ + 1, gs.FillAlpha);
  page_->formStack.pop_back();
  PageTextResult result = TRY(std::move(ran));
  shapes_.setCTM(gs.CTM);
  // The form's marks were counted as it made them.
  if (page_->stopped) {
    appendForm(std::move(result));
    return common::Error(errPageBudget);
  }
  // Kept results are copies, bounded like the marks themselves and in number.
  if (page_->formResults.size() < common::limits::kMaxPageFormResults &&
      records(result.pageText) <= common::limits::kMaxPageMarks - page_->cachedRecords) {
    page_->cachedRecords += records(result.pageText);
    page_->formsHeld.push_back(form);
    page_->noteForm(hash);
    auto stored = page_->formResults
                      .emplace(key, std::make_unique<formResult>(formResult{std::move(result), page_->operations - before,
                                                                            page_->contentBytes - bytesBefore}))
                      .first;
    appendForm(stored->second->result);
  } else {
    appendForm(std::move(result));
  }
  return common::Ok();
}

}  // namespace paglex::extractor
