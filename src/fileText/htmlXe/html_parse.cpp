#include "fileText/htmlXe/html_parse.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#include "common/limits.h"
#include "fileText/htmlXe/gumbo_api.h"

namespace fileText::htmlXe {

// The memory gumbo asks for. Small blocks are cut from large chunks and
// kept on free lists by size class when gumbo frees them (it frees its
// token and buffer temporaries as it goes); large ones are linked into one
// list. Nothing goes back to the system before the arena goes as a whole.
// Memory held is capped: a few bytes of markup make a node of a hundred.
class HtmlArena {
 public:
  HtmlArena() = default;
  HtmlArena(const HtmlArena&) = delete;
  HtmlArena& operator=(const HtmlArena&) = delete;
  ~HtmlArena() {
    while (large_ != nullptr) {
      Large* next = large_->next;
      std::free(large_);
      large_ = next;
    }
    while (chunks_ != nullptr) {
      Chunk* next = chunks_->next;
      ::munmap(chunks_, chunks_->bytes);
      chunks_ = next;
    }
  }

  // Thrown out of gumbo (built with unwind tables) when the cap is reached;
  // caught in ParseHtml, where the arena then drops whatever gumbo held.
  struct Exhausted {};

  static void* Allocate(void* userdata, size_t size) {
    auto* arena = static_cast<HtmlArena*>(userdata);
    return size <= kMaxSmall ? arena->allocateSmall(size) : arena->allocateLarge(size);
  }

  static void Deallocate(void* userdata, void* ptr) {
    if (ptr == nullptr) return;
    auto* arena = static_cast<HtmlArena*>(userdata);
    std::size_t sizeClass = static_cast<std::size_t*>(ptr)[-1];
    if (sizeClass == kLargeClass) {
      arena->freeLarge(ptr);
    } else {
      // The block's first word links the free list of its class.
      *static_cast<void**>(ptr) = arena->free_[sizeClass];
      arena->free_[sizeClass] = ptr;
    }
  }

 private:
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kMaxSmall = 512;
  static constexpr std::size_t kClasses = kMaxSmall / kAlign + 1;
  static constexpr std::size_t kLargeClass = 0;
  // Chunks double from the first size up to the last: small pages stay
  // cheap, large ones take few mappings.
  static constexpr std::size_t kFirstChunkBytes = 64 * 1024;
  static constexpr std::size_t kLastChunkBytes = 8 * 1024 * 1024;

  struct alignas(kAlign) Chunk {
    Chunk* next;
    std::size_t bytes;
  };
  // The word right before a block holds its size class (0: large).
  struct alignas(kAlign) SmallHeader {
    std::size_t unused;
    std::size_t sizeClass;
  };
  struct alignas(kAlign) Large {
    Large* prev;
    Large* next;
    std::size_t size;
    std::size_t sizeClass;
  };

  void reserve(std::size_t bytes) {
    if (bytes > common::limits::kMaxHtmlParseMemory - held_) throw Exhausted{};
    held_ += bytes;
  }

  void* allocateSmall(std::size_t size) {
    std::size_t sizeClass = size == 0 ? 1 : (size + kAlign - 1) / kAlign;
    if (void* block = free_[sizeClass]) {
      free_[sizeClass] = *static_cast<void**>(block);
      return block;
    }
    std::size_t need = sizeof(SmallHeader) + sizeClass * kAlign;
    if (static_cast<std::size_t>(end_ - next_) < need) {
      reserve(chunkBytes_);
      // Mapped with its pages present: one call instead of a fault per
      // page, which is most of the cost of a large tree.
      void* mapped = ::mmap(nullptr, chunkBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE,
                            -1, 0);
      if (mapped == MAP_FAILED) throw std::bad_alloc();
      auto* chunk = static_cast<Chunk*>(mapped);
      chunk->next = chunks_;
      chunk->bytes = chunkBytes_;
      chunks_ = chunk;
      next_ = reinterpret_cast<char*>(chunk) + sizeof(Chunk);
      end_ = reinterpret_cast<char*>(chunk) + chunkBytes_;
      chunkBytes_ = std::min(chunkBytes_ * 2, kLastChunkBytes);
    }
    auto* header = reinterpret_cast<SmallHeader*>(next_);
    header->sizeClass = sizeClass;
    next_ += need;
    return header + 1;
  }

  void* allocateLarge(std::size_t size) {
    reserve(size);
    auto* block = static_cast<Large*>(std::malloc(sizeof(Large) + size));
    if (block == nullptr) throw std::bad_alloc();
    block->size = size;
    block->sizeClass = kLargeClass;
    block->prev = nullptr;
    block->next = large_;
    if (large_ != nullptr) large_->prev = block;
    large_ = block;
    return block + 1;
  }

  void freeLarge(void* ptr) {
    Large* block = static_cast<Large*>(ptr) - 1;
    if (block->prev != nullptr) block->prev->next = block->next;
    else large_ = block->next;
    if (block->next != nullptr) block->next->prev = block->prev;
    held_ -= block->size;
    std::free(block);
  }

  Chunk* chunks_ = nullptr;
  std::size_t chunkBytes_ = kFirstChunkBytes;
  char* next_ = nullptr;
  char* end_ = nullptr;
  void* free_[kClasses] = {};
  Large* large_ = nullptr;
  std::size_t held_ = 0;
};

ParsedHtml::ParsedHtml(std::unique_ptr<HtmlArena> arena, GumboOutput* output)
    : arena_(std::move(arena)), output_(output) {}
ParsedHtml::ParsedHtml(ParsedHtml&&) noexcept = default;
ParsedHtml& ParsedHtml::operator=(ParsedHtml&&) noexcept = default;
ParsedHtml::~ParsedHtml() = default;

common::Result<ParsedHtml> ParseHtml(std::string_view utf8) {
  // gumbo keeps source offsets in unsigned ints.
  if (utf8.size() > common::limits::kMaxHtmlBytes) return common::Error(errHtmlTooLarge);
  const GumboApi* gumbo = TRY(LoadGumbo());
  auto arena = std::make_unique<HtmlArena>();
  GumboOptions options = *gumbo->defaultOptions;
  options.allocator = &HtmlArena::Allocate;
  options.deallocator = &HtmlArena::Deallocate;
  options.userdata = arena.get();
  options.max_errors = 0;  // no error list growing with the input
  GumboOutput* output = nullptr;
  try {
    output = gumbo->parseWithOptions(&options, utf8.data(), utf8.size());
  } catch (const HtmlArena::Exhausted&) {
    return common::Error(errHtmlTooLarge);
  }
  return ParsedHtml(std::move(arena), output);
}

}  // namespace fileText::htmlXe
