/*
 * Keeps what the pages of a document can share: built fonts, parsed form XObjects, decoded
 * replacement strings and one spare mark buffer. Lookups go by object address; a miss builds the
 * entry and stores it, failures included, so a broken font or form is not tried again. Only parsed
 * forms are evicted, the oldest stored first, to stay within a byte budget. The constructor takes
 * the document's limits from common::limits, and they bite only as pages charge what they spent.
 */
#include "paglex/extractor/interpret/document_cache.h"

#include <string>
#include <utility>

#include "common/debug.h"
#include "common/limits.h"
#include "paglex/core/access.h"
#include "paglex/core/object.h"
#include "paglex/extractor/interpret/marked_content.h"
#include "paglex/model/resources.h"

namespace paglex::extractor {

parsedForm::parsedForm() = default;
parsedForm::~parsedForm() = default;

DocumentCache::DocumentCache()
    : formBudget_(common::limits::kMaxFormContentCache),
      operationBudget_(common::limits::kMaxDocumentOperations),
      markBudget_(common::limits::kMaxDocumentMarks),
      contentBudget_(common::limits::kMaxDocumentContentBytes),
      spanTextBudget_(common::limits::kMaxDocumentSpanText) {}
DocumentCache::~DocumentCache() = default;

const fontEntry& DocumentCache::font(core::PdfObject* fontObject) {
  // A reference resolves to the one indirect object of its number, so every
  // reference to a font shares its entry.
  core::PdfObject* identity = core::ResolveReference(fontObject);
  auto it = fonts_.find(identity);
  if (it != fonts_.end()) return it->second;
  model::PdfFontLoad load = model::NewPdfFontFromPdfObject(identity);
  ++fontsBuilt_;
  fontEntry entry;
  if (load.err) {
    entry.err = std::move(load.err);
  } else {
    entry.font = std::move(load.font);
  }
  // The reference returned survives later insertions, since an unordered_map does not move its
  // elements when it rehashes.
  return fonts_.emplace(identity, std::move(entry)).first->second;
}

std::vector<textMark> DocumentCache::takeMarkBuffer() {
  // The member is left empty, so a second take before a recycle gets a fresh vector, not the same
  // storage.
  return std::exchange(markBuffer_, {});
}

void DocumentCache::recycleMarkBuffer(std::vector<textMark>&& marks) {
  // One huge page would otherwise pin its memory for the rest of the document; the buffer already
  // held stays as it was.
  if (marks.capacity() > common::limits::kMaxRecycledPageMarks) return;
  marks.clear();
  markBuffer_ = std::move(marks);
}

const model::PdfFont& DocumentCache::defaultFont() {
  if (!defaultFont_) defaultFont_ = model::DefaultFont();
  return *defaultFont_;
}

namespace {

internal::transform::Matrix formMatrix(core::PdfObject* entry) {
  core::PdfObjectArray* array = core::GetArray(entry);
  if (array == nullptr || array->Len() != 6) return internal::transform::Matrix();
  auto values = core::GetAsFloat64Slice(array);
  if (!values.ok()) return internal::transform::Matrix();
  const std::vector<double>& v = *values;
  return internal::transform::NewMatrix(v[0], v[1], v[2], v[3], v[4], v[5]);
}

void debugForm(const core::PdfObjectStream* stream, const std::string& what) {
  if (common::DebugEnabled()) common::DebugLog("form " + std::to_string(stream->ObjectNumber()) + ": " + what);
}

}  // namespace

std::shared_ptr<const parsedForm> DocumentCache::form(core::PdfObjectStream* stream) {
  if (auto it = forms_.find(stream); it != forms_.end()) return it->second;

  // The null entry is not queued in formOrder_, so the eviction loop below, which dereferences
  // what it finds, never meets one.
  auto unreadable = [&](const common::Error& err) {
    debugForm(stream, "passed over: " + err.Text());
    forms_.emplace(stream, nullptr);
    return nullptr;
  };
  auto parsed = std::make_shared<parsedForm>();
  auto record = model::NewXObjectFormFromStream(stream);
  if (!record.ok()) return unreadable(record.error());
  parsed->form = std::move(*record);
  auto content = [&] {
    common::DebugStageTimer timer(common::DebugStage::decode);
    return parsed->form->GetContentStream();
  }();
  if (!content.ok()) return unreadable(content.error());
  parsed->matrix = formMatrix(parsed->form->Matrix);
  parsed->contentBytes = content->size();
  {
    common::DebugStageTimer timer(common::DebugStage::parse);
    contentstream::ContentStreamParser parser(*content);
    // A syntax error does not make the form unreadable: the operations parsed before it are kept
    // and run.
    if (auto st = parser.Parse(parsed->operations); !st.ok()) {
      debugForm(stream, "content ends at a syntax error: " + st.error().Text());
    }
  }
  ++formsParsed_;
  parsed->bytes = parsed->operations.MemoryBytes() + sizeof(parsedForm) + sizeof(model::XObjectForm);
  // Too large to keep even alone, so the caller gets it uncached and the next draw parses it
  // again.
  if (parsed->bytes > formBudget_) return parsed;
  // With a budget of 100 and forms of 60 and 30 held, a new one of 50 drops the 60, leaving 30 +
  // 50 = 80. An evicted form lives on while a caller still holds its shared_ptr.
  while (formBytes_ + parsed->bytes > formBudget_ && !formOrder_.empty()) {
    auto oldest = forms_.find(formOrder_.front());
    formBytes_ -= oldest->second->bytes;
    forms_.erase(oldest);
    formOrder_.pop_front();
  }
  formBytes_ += parsed->bytes;
  formOrder_.push_back(stream);
  forms_.emplace(stream, parsed);
  return parsed;
}

const std::string& DocumentCache::actualText(const core::PdfObjectString* text) {
  // One lookup both finds and reserves the entry; decoding runs only when it is new, so an empty
  // result is remembered as well.
  auto [it, added] = actualTexts_.try_emplace(text);
  if (added) it->second = DecodeTextString(text->Str());
  return it->second;
}

}  // namespace paglex::extractor
