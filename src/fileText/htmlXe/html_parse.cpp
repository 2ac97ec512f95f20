#include "fileText/htmlXe/html_parse.h"

#include <cstdlib>
#include <new>

#include "common/limits.h"

namespace fileText::htmlXe {

// Every block gumbo asks for, linked into one list so that a block gumbo
// frees goes back at once and the rest goes with the arena. Live memory is
// capped: a few bytes of markup make a node of a hundred.
class HtmlArena {
 public:
  HtmlArena() = default;
  HtmlArena(const HtmlArena&) = delete;
  HtmlArena& operator=(const HtmlArena&) = delete;
  ~HtmlArena() {
    while (head_ != nullptr) {
      Block* next = head_->next;
      std::free(head_);
      head_ = next;
    }
  }

  // Thrown out of gumbo (built with unwind tables) when the cap is reached;
  // caught in ParseHtml, where the arena then drops whatever gumbo held.
  struct Exhausted {};

  static void* Allocate(void* userdata, size_t size) {
    auto* arena = static_cast<HtmlArena*>(userdata);
    if (size > common::limits::kMaxHtmlParseMemory - arena->live_) throw Exhausted{};
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (block == nullptr) throw std::bad_alloc();
    block->size = size;
    block->prev = nullptr;
    block->next = arena->head_;
    if (arena->head_ != nullptr) arena->head_->prev = block;
    arena->head_ = block;
    arena->live_ += size;
    return block + 1;
  }

  static void Deallocate(void* userdata, void* ptr) {
    if (ptr == nullptr) return;
    auto* arena = static_cast<HtmlArena*>(userdata);
    Block* block = static_cast<Block*>(ptr) - 1;
    if (block->prev != nullptr) block->prev->next = block->next;
    else arena->head_ = block->next;
    if (block->next != nullptr) block->next->prev = block->prev;
    arena->live_ -= block->size;
    std::free(block);
  }

 private:
  // Sized to keep what follows it aligned like malloc's blocks.
  struct alignas(alignof(std::max_align_t)) Block {
    Block* prev;
    Block* next;
    std::size_t size;
  };
  Block* head_ = nullptr;
  std::size_t live_ = 0;
};

ParsedHtml::ParsedHtml(std::unique_ptr<HtmlArena> arena, GumboOutput* output)
    : arena_(std::move(arena)), output_(output) {}
ParsedHtml::ParsedHtml(ParsedHtml&&) noexcept = default;
ParsedHtml& ParsedHtml::operator=(ParsedHtml&&) noexcept = default;
ParsedHtml::~ParsedHtml() = default;

common::Result<ParsedHtml> ParseHtml(std::string_view utf8) {
  // gumbo keeps source offsets in unsigned ints.
  if (utf8.size() > common::limits::kMaxHtmlBytes) return common::Error(errHtmlTooLarge);
  auto arena = std::make_unique<HtmlArena>();
  GumboOptions options = kGumboDefaultOptions;
  options.allocator = &HtmlArena::Allocate;
  options.deallocator = &HtmlArena::Deallocate;
  options.userdata = arena.get();
  options.max_errors = 0;  // no error list growing with the input
  GumboOutput* output = nullptr;
  try {
    output = gumbo_parse_with_options(&options, utf8.data(), utf8.size());
  } catch (const HtmlArena::Exhausted&) {
    return common::Error(errHtmlTooLarge);
  }
  return ParsedHtml(std::move(arena), output);
}

}  // namespace fileText::htmlXe
