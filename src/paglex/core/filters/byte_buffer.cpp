#include <sys/mman.h>

#include <cstdint>

#include "paglex/core/filters/codec_common.h"

namespace paglex::core {

void ResizeBuffer(ByteBuffer& out, std::uint64_t size) {
  constexpr std::uint64_t kHugeFrom = 8u << 20, kHugePage = 2u << 20;
  if (size >= kHugeFrom && size > out.capacity()) {
    out.reserve(static_cast<std::size_t>(size));
    auto start = reinterpret_cast<std::uintptr_t>(out.data());
    auto begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    auto end = (start + size) & ~(kHugePage - 1);
#ifdef MADV_HUGEPAGE
    // Advice only: a kernel without transparent huge pages refuses it, and
    // the buffer works the same.
    if (end > begin) (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
  }
  out.resize(static_cast<std::size_t>(size));
}

}  // namespace paglex::core
