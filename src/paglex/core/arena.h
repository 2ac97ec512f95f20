// PdfArena: one per document; owns every object of the document. Objects
// and their containers come from a monotonic memory resource; destroying the
// arena runs the destructors of objects that own other memory (streams,
// other packages' kinds) and frees all of it at once, so
// cycles between objects (Parent links, resolved references) are harmless.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory_resource>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "paglex/core/object.h"

namespace paglex::core {

class PdfArena {
 public:
  PdfArena();
  ~PdfArena();
  PdfArena(const PdfArena&) = delete;
  PdfArena& operator=(const PdfArena&) = delete;

  // The memory resource for containers inside arena objects.
  std::pmr::memory_resource* Resource() { return &resource_; }

  // Constructs any PdfObject type (another package's kinds too) in the arena.
  template <typename T, typename... Args>
  T* New(Args&&... args) {
    void* mem = resource_.allocate(sizeof(T), alignof(T));
    T* obj = ::new (mem) T(std::forward<Args>(args)...);
    if constexpr (!holdsOnlyArenaMemory<T>()) {
      void* node = resource_.allocate(sizeof(destroyNode), alignof(destroyNode));
      chain_ = ::new (node) destroyNode{obj, chain_};
    }
    return obj;
  }

  // A copy of the bytes that lives as long as the arena.
  std::string_view CopyBytes(std::string_view bytes);

  PdfObjectName* MakeName(std::string_view text) { return New<PdfObjectName>(CopyBytes(text)); }
  PdfObjectInteger* MakeInteger(std::int64_t v) { return New<PdfObjectInteger>(v); }
  PdfObjectFloat* MakeFloat(double v) { return New<PdfObjectFloat>(v); }
  PdfObjectBool* MakeBool(bool v) { return New<PdfObjectBool>(v); }
  PdfObjectNull* MakeNull() { return core::MakeNull(); }
  PdfObjectString* MakeString(std::string_view bytes) { return New<PdfObjectString>(this, CopyBytes(bytes), false); }
  PdfObjectString* MakeHexString(std::string_view bytes) { return New<PdfObjectString>(this, CopyBytes(bytes), true); }
  PdfObjectDictionary* MakeDict() { return New<PdfObjectDictionary>(this); }
  PdfObjectArray* MakeArray() { return New<PdfObjectArray>(this); }
  PdfObjectArray* MakeArray(std::initializer_list<PdfObject*> objs) { return MakeArray(std::span(objs.begin(), objs.size())); }
  PdfObjectArray* MakeArray(std::span<PdfObject* const> objs);
  PdfObjectArray* MakeArrayFromFloats(std::span<const double> values);
  // An indirect object with a zero reference part (no resolver, numbers 0).
  PdfIndirectObject* MakeIndirectObject(PdfObject* content) { return New<PdfIndirectObject>(PdfReferencePart{}, content); }
  PdfIndirectObject* MakeIndirectObject(PdfReferencePart part, PdfObject* content) { return New<PdfIndirectObject>(part, content); }
  PdfObjectReference* MakeReference(PdfReferencePart part) { return New<PdfObjectReference>(part); }
  // A stream object over a dictionary (nullptr gets a new empty one) and its stored bytes.
  PdfObjectStream* MakeStreamObject(PdfReferencePart part, PdfObjectDictionary* dict, std::string data);

  // Bytes taken from the memory resource so far (for tests and limits).
  std::uint64_t BytesAllocated() const { return bytesAllocated_; }

 private:
  class countingResource : public std::pmr::memory_resource {
   public:
    explicit countingResource(std::uint64_t* counter) : counter_(counter) {}

   private:
    void* do_allocate(std::size_t bytes, std::size_t align) override {
      *counter_ += bytes;
      return upstream_.allocate(bytes, align);
    }
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::uint64_t* counter_;
    std::pmr::monotonic_buffer_resource upstream_{64 * 1024};
  };

  // Kinds whose members keep memory only in the arena: their destructors
  // would free nothing, so they are not run.
  template <typename T>
  static constexpr bool holdsOnlyArenaMemory() {
    return std::is_same_v<T, PdfObjectBool> || std::is_same_v<T, PdfObjectInteger> ||
           std::is_same_v<T, PdfObjectFloat> || std::is_same_v<T, PdfObjectName> ||
           std::is_same_v<T, PdfObjectString> || std::is_same_v<T, PdfObjectArray> ||
           std::is_same_v<T, PdfObjectDictionary> || std::is_same_v<T, PdfObjectReference> ||
           std::is_same_v<T, PdfIndirectObject>;
  }

  // The objects whose destructors run with the arena, newest first.
  struct destroyNode {
    PdfObject* obj;
    destroyNode* next;
  };

  std::uint64_t bytesAllocated_ = 0;
  countingResource resource_{&bytesAllocated_};
  destroyNode* chain_ = nullptr;
};

}  // namespace paglex::core
