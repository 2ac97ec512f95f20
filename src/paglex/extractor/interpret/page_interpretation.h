// What the interpretation of one page keeps across its content streams (the
// page's and every form's): its inputs, the results of forms run, its budgets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/error.h"
#include "common/limits.h"
#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/extractor/interpret/page_text.h"
#include "paglex/model/rectangle.h"

namespace paglex::model {
class PdfPageResources;
}

namespace paglex::core {
class PdfObjectStream;
}

namespace paglex::extractor {

// The page stopped at a budget; what it made until then is returned.
inline const common::ErrorId errPageBudget{"page interpretation budget exhausted"};
inline const common::ErrorId errFormStackOverflow{"form stack overflow"};
inline const common::ErrorId errFormDrawsItself{"form draws itself"};

// A form run under one matrix with one set of resources: what it gave, and
// the operations and content bytes it ran with its own forms (counted again
// each time the result is reused).
struct formResult {
  PageTextResult result;
  std::uint64_t operations = 0;
  std::uint64_t contentBytes = 0;
};

// A form by stream, the matrix it runs under (bit for bit) and its resources.
struct formKey {
  const core::PdfObjectStream* stream = nullptr;
  std::array<std::uint64_t, 6> matrix{};
  const model::PdfPageResources* resources = nullptr;
  std::uint64_t fillAlpha = 0;  // the bits of the alpha the form starts with

  bool operator==(const formKey&) const = default;
};
struct formKeyHash {
  std::size_t operator()(const formKey& k) const {
    std::uint64_t h = mix(reinterpret_cast<std::uintptr_t>(k.stream));
    for (std::uint64_t v : k.matrix) h = mix(h ^ v);
    h = mix(h ^ reinterpret_cast<std::uintptr_t>(k.resources));
    return static_cast<std::size_t>(mix(h ^ k.fillAlpha));
  }
  // splitmix64's finaliser: every input bit reaches every output bit.
  static std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return x ^ (x >> 31);
  }
};

struct pageInterpretation {
  DocumentCache* cache = nullptr;  // the extractor's, never null once it is made
  std::string contents;  // the page's content streams joined with one space
  model::PdfPageResources* resources = nullptr;
  model::PdfRectangle mediaBox;  // Llx <= Urx, Lly <= Ury

  // Results held apart from the table's nodes: a lookup, on every Do, walks
  // small nodes.
  std::unordered_map<formKey, std::unique_ptr<formResult>, formKeyHash> formResults;
  // One bit per hash of formResults' keys (empty until the first): forms
  // drawn at ever new matrices miss here, in cache, and skip the lookup.
  std::vector<std::uint64_t> formKeyBits;
  // Parsed forms the page used: their resources key formResults.
  std::vector<std::shared_ptr<const parsedForm>> formsHeld;

  // The forms running, outermost first: none is entered again while it runs.
  std::vector<const core::PdfObjectStream*> formStack;

  // Operations passed over for a fault (bad operands, an unusable font, a
  // form not entered): how many, and the first.
  std::uint64_t faults = 0;
  std::string firstFault;

  std::uint64_t operations = 0;  // run so far, forms included
  std::uint64_t marks = 0;       // made or copied from form results so far
  std::uint64_t cachedRecords = 0;  // marks and path sections kept in formResults
  std::uint64_t paths = 0;       // path sections painted or copied from form results so far
  bool pathsFull = false;        // the path budget ran out: later paths are dropped
  bool stopped = false;          // a budget ran out
  // Content bytes run so far (a form's each time it is drawn): they pay for
  // replacement text.
  std::uint64_t contentBytes = 0;
  std::uint64_t spanText = 0;     // replacement text given against contentBytes
  std::uint64_t ownSpanText = 0;  // and given free, paid for by its own bytes
  std::uint64_t spanTextDocumentRoom = 0;  // what the document had left for both

  // A new interpretation of the page, whose content is `pageContentBytes`
  // long: only the inputs are kept.
  void resetBudgets(std::uint64_t pageContentBytes) {
    pageInterpretation fresh;
    fresh.cache = cache;
    fresh.contents = std::move(contents);
    fresh.resources = resources;
    fresh.mediaBox = mediaBox;
    *this = std::move(fresh);
    countContent(pageContentBytes);
    spanTextDocumentRoom = cache->spanTextRoom();
  }
  // Whether formResults may hold a key of that hash, and the noting of one.
  bool mayHoldForm(std::size_t hash) const {
    if (formKeyBits.empty()) return false;
    const std::size_t bit = hash & (kFormKeyBits - 1);
    return (formKeyBits[bit / 64] >> (bit % 64)) & 1;
  }
  void noteForm(std::size_t hash) {
    if (formKeyBits.empty()) formKeyBits.assign(kFormKeyBits / 64, 0);
    const std::size_t bit = hash & (kFormKeyBits - 1);
    formKeyBits[bit / 64] |= std::uint64_t{1} << (bit % 64);
  }
  static constexpr std::size_t kFormKeyBits = std::size_t{1} << 20;

  // Notes an operation passed over for `err`.
  void noteFault(std::string_view op, const common::Error& err);

  // Counts content bytes run (a stream about to run, or a form result
  // drawn again).
  void countContent(std::uint64_t bytes) {
    contentBytes = bytes > UINT64_MAX - contentBytes ? UINT64_MAX : contentBytes + bytes;
  }
  // The part of a span's text there is room for, counted; cut at a
  // character's start, with a debug line, when over. A text its own bytes in
  // the stream pay for is given whole, taking nothing from the others; every
  // text stays within what the document has left.
  std::string_view chargeSpanText(std::string_view text, bool paidByOwnBytes);

  // Counts `n` operations or marks; false (and stopped) past the budget.
  bool chargeOperations(std::uint64_t n) { return charge(operations, common::limits::kMaxPageOperations, n, "operation"); }
  bool chargeMarks(std::uint64_t n) { return charge(marks, common::limits::kMaxPageMarks, n, "mark"); }
  // How many of `n` path sections fit the budget, counted; the rest are
  // dropped and the page goes on (paths only feed the rulings).
  std::uint64_t chargePaths(std::uint64_t n);

 private:
  // Asked once an operation and once a mark: the count kept inline, the
  // budget's end (`exhaust`) out of line.
  bool charge(std::uint64_t& used, std::uint64_t cap, std::uint64_t n, const char* what) {
    if (stopped) return false;
    if (n > cap - used) return exhaust(what);
    used += n;
    return true;
  }
  bool exhaust(const char* what);  // stops the page; false
};

}  // namespace paglex::extractor
