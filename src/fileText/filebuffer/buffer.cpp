/*
 * Serves one in-memory byte string through a shared cursor, Index, which Read and Write advance,
 * Seek sets and String starts from. ReadAt leaves the cursor alone, so positioned and sequential
 * reads can be mixed.
 */
#include "fileText/filebuffer/buffer.h"

#include <algorithm>
#include <cstring>

namespace fileText::filebuffer {

common::Result<IoCount> Buffer::Read(std::span<std::uint8_t> p) {
  if (isClosed) return errClosed;
  if (p.empty()) return IoCount{0, false};
  auto len = static_cast<std::int64_t>(Buff.size());
  if (Index >= len) return IoCount{0, true};
  auto n = std::min<std::uint64_t>(p.size(), static_cast<std::uint64_t>(len - Index));
  std::memcpy(p.data(), Buff.data() + Index, n);
  Index += static_cast<std::int64_t>(n);
  // A short count carries no eof here: with 10 bytes and Index 8, asking for 4 gives 2, and only
  // the next call reports eof.
  return IoCount{n, false};
}

common::Result<IoCount> Buffer::ReadAt(std::span<std::uint8_t> p, std::int64_t offset) {
  if (isClosed) return errClosed;
  if (offset < 0) return errNegativeOffset;
  auto len = static_cast<std::int64_t>(Buff.size());
  if (offset >= len) return IoCount{0, true};
  auto n = std::min<std::uint64_t>(p.size(), static_cast<std::uint64_t>(len - offset));
  std::memcpy(p.data(), Buff.data() + offset, n);
  return IoCount{n, n < p.size()};
}

common::Result<std::int64_t> Buffer::Seek(std::int64_t offset, int whence) {
  if (isClosed) return errClosed;
  std::int64_t base = 0;
  switch (whence) {
    case 0: base = 0; break;
    case 1: base = Index; break;
    case 2: base = static_cast<std::int64_t>(Buff.size()); break;
    default: return errInvalidWhence;
  }
  std::int64_t target;
  // Signed overflow is undefined, hence the checked add; Index is assigned after both checks, so a
  // failed Seek leaves it unchanged.
  if (__builtin_add_overflow(base, offset, &target)) return errNegativePosition;
  if (target < 0) return errNegativePosition;
  Index = target;
  return Index;
}

common::Result<std::uint64_t> Buffer::Write(std::span<const std::uint8_t> p) {
  if (isClosed) return errClosed;
  // Writing "XY" at Index 2 of "abcdef" leaves "abXY": the old tail is dropped.
  if (Index < static_cast<std::int64_t>(Buff.size())) Buff.resize(static_cast<std::size_t>(Index));
  Buff.append(reinterpret_cast<const char*>(p.data()), p.size());
  Index += static_cast<std::int64_t>(p.size());
  return static_cast<std::uint64_t>(p.size());
}

std::string Buffer::String() const {
  // Seek may leave Index past the end, where substr would throw.
  if (Index >= static_cast<std::int64_t>(Buff.size())) return {};
  return Buff.substr(static_cast<std::size_t>(Index));
}

}  // namespace fileText::filebuffer
