// The content-stream parser: turns the text of one content stream into the
// operations the content processor runs, each an operator with the operands
// that preceded it. Operands live in an arena of the parsed stream, apart
// from the document's, and go with the operations.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "paglex/contentstream/inline_image.h"
#include "paglex/contentstream/tokenizer.h"
#include "paglex/core/arena.h"

namespace paglex::contentstream {

struct ContentStreamOperation {
  std::span<core::PdfObject* const> Params;  // the operands in order
  std::string_view Operand;                  // the operator's name ("Tj")
};

// The operations of one content stream in content order, and the arena that
// holds their operands and names.
class ContentStreamOperations {
 public:
  ContentStreamOperations() = default;
  ContentStreamOperations(ContentStreamOperations&&) = default;
  ContentStreamOperations& operator=(ContentStreamOperations&&) = default;

  std::size_t size() const { return ops_.size(); }
  bool empty() const { return ops_.empty(); }
  const ContentStreamOperation& operator[](std::size_t i) const { return ops_[i]; }
  auto begin() const { return ops_.begin(); }
  auto end() const { return ops_.end(); }

  // Bytes taken by the operands, names and the operations.
  std::uint64_t MemoryBytes() const {
    return (arena_ ? arena_->BytesAllocated() : 0) + ops_.size() * sizeof(ContentStreamOperation);
  }

 private:
  friend class ContentStreamParser;
  std::unique_ptr<core::PdfArena> arena_;
  std::vector<ContentStreamOperation> ops_;
};

class ContentStreamParser {
 public:
  // A parser over the content text (not copied: it must outlive the parser;
  // the parsed operations do not need it).
  explicit ContentStreamParser(std::string_view content);
  ContentStreamParser(const ContentStreamParser&) = delete;
  ContentStreamParser& operator=(const ContentStreamParser&) = delete;

  // Parses the whole content into `ops`. The end of the data, inside an
  // object too, ends the parse without error (operands read since the last
  // operator are dropped); any other error comes back with the operations
  // completed before it in `ops`.
  common::Status Parse(ContentStreamOperations& ops);

  // Parses the next at most `maxOperations` operations into `ops` (its
  // earlier operations and their arena are dropped): true when it stopped
  // at that count and more may follow, false at the end of the content.
  // Errors are those of Parse, with the operations before the error in
  // `ops`; the memory limit counts every call's operations together. Lets
  // a long page run piece by piece without holding all its operations.
  common::Result<bool> ParseSome(ContentStreamOperations& ops, std::size_t maxOperations);

  // Reads an inline image from just after its "BI": the dictionary, then
  // the bytes up to the accepted "EI". Made in the arena of the parse (or
  // of the parser, outside Parse).
  common::Result<ContentStreamInlineImage*> ParseInlineImage();

  // Parse fails with errContentStreamMemory once its operations take more
  // (common::limits::kMaxContentStreamMemory by default).
  void SetMemoryLimit(std::uint64_t bytes) {
    memoryLimit_ = bytes;
    tok_.SetMemoryLimit(bytes);
  }

 private:
  common::Result<bool> parseUpTo(ContentStreamOperations& ops, std::size_t maxOperations);
  std::span<core::PdfObject* const> takeParams();
  std::string_view internOperator(std::string_view op);
  // Whether "EI" followed by white space at `pos` (just after it) ends the image.
  bool endMarkerAccepted(std::size_t pos);

  std::unique_ptr<core::PdfArena> ownArena_;
  core::PdfArena* arena_;
  tokenWorkspace work_;
  tokenizer tok_;
  std::vector<core::PdfObject*> pending_;
  std::uint64_t memoryLimit_;
  std::uint64_t bytesBefore_ = 0;  // operation memory of earlier ParseSome calls
  std::uint64_t lastBytes_ = 0;    // that of the last one
};

// A new parser over the content text.
std::unique_ptr<ContentStreamParser> NewContentStreamParser(std::string_view content);

}  // namespace paglex::contentstream
