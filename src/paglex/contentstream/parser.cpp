// Parse: operands gathered until their operator, inline images read in place.
#include "paglex/contentstream/parser.h"

#include <algorithm>

#include "common/limits.h"
#include "paglex/contentstream/operators.h"
#include "paglex/core/errors.h"

namespace paglex::contentstream {

ContentStreamParser::ContentStreamParser(std::string_view content)
    : ownArena_(std::make_unique<core::PdfArena>()),
      arena_(ownArena_.get()),
      tok_(content, arena_, &work_),
      memoryLimit_(common::limits::kMaxContentStreamMemory) {
  tok_.SetMemoryLimit(memoryLimit_);
}

std::unique_ptr<ContentStreamParser> NewContentStreamParser(std::string_view content) {
  return std::make_unique<ContentStreamParser>(content);
}

std::span<core::PdfObject* const> ContentStreamParser::takeParams() {
  if (pending_.empty()) return {};
  void* mem = arena_->Resource()->allocate(pending_.size() * sizeof(core::PdfObject*), alignof(core::PdfObject*));
  auto* params = static_cast<core::PdfObject**>(mem);
  std::copy(pending_.begin(), pending_.end(), params);
  std::span<core::PdfObject* const> out(params, pending_.size());
  pending_.clear();
  return out;
}

std::string_view ContentStreamParser::internOperator(std::string_view op) {
  std::string_view standard = StandardOperatorName(op);
  return !standard.empty() ? standard : arena_->CopyBytes(op);
}

common::Status ContentStreamParser::Parse(ContentStreamOperations& ops) {
  bytesBefore_ = 0;
  auto more = parseUpTo(ops, SIZE_MAX);
  if (!more.ok()) return std::move(more).error();
  return common::Ok();
}

common::Result<bool> ContentStreamParser::ParseSome(ContentStreamOperations& ops, std::size_t maxOperations) {
  bytesBefore_ += lastBytes_;
  auto more = parseUpTo(ops, maxOperations);
  lastBytes_ = ops.MemoryBytes();
  return more;
}

common::Result<bool> ContentStreamParser::parseUpTo(ContentStreamOperations& ops, std::size_t maxOperations) {
  // The operations take the arena with them; a parser used again starts a new one.
  if (ownArena_ == nullptr) {
    ownArena_ = std::make_unique<core::PdfArena>();
    arena_ = ownArena_.get();
    tok_.SetArena(arena_);
  }
  ops.arena_ = std::move(ownArena_);
  ops.ops_.clear();
  // Room for the operations of common content (an operator every 16 bytes
  // or so) at once: growing the list copies it, and on large pages those
  // copies and their fresh pages cost more than the parse. Pages of the
  // room that stay unused are never touched.
  constexpr std::size_t kBytesPerOperation = 16, kMaxReserved = std::size_t{1} << 22;
  const std::size_t left = tok_.Left();
  ops.ops_.reserve(std::min({left / kBytesPerOperation + 16, kMaxReserved, maxOperations}));
  pending_.clear();
  while (ops.ops_.size() < maxOperations) {
    if (bytesBefore_ + ops.MemoryBytes() + pending_.capacity() * sizeof(core::PdfObject*) > memoryLimit_) {
      return errContentStreamMemory;
    }
    auto tok = tok_.parseObject();
    if (!tok.ok()) {
      if (common::Is(tok.error(), core::errEOF)) return false;
      return std::move(tok).error();
    }
    if (!tok->isOperator) {
      pending_.push_back(tok->object);
      continue;
    }
    std::string_view name = internOperator(tok->op);
    if (name != "BI") {
      ops.ops_.push_back({takeParams(), name});
      continue;
    }
    // The image joins the operands of its "BI"; its error, the end of the
    // data included, ends the parse.
    auto image = ParseInlineImage();
    if (image.ok()) pending_.push_back(*image);
    ops.ops_.push_back({takeParams(), name});
    if (!image.ok()) return std::move(image).error();
  }
  return true;
}

}  // namespace paglex::contentstream
