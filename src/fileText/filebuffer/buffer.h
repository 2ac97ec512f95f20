// Buffer: a file held in memory that can be read, read at any position,
// sought, written and closed.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/result.h"
#include "fileText/filebuffer/source.h"

namespace fileText::filebuffer {

inline const common::ErrorId errClosed{"file already closed"};
inline const common::ErrorId errNegativeOffset{"filebuffer.ReadAt: negative offset"};
inline const common::ErrorId errInvalidWhence{"filebuffer.Seek: invalid whence"};
inline const common::ErrorId errNegativePosition{"filebuffer.Seek: negative position"};

class Buffer final : public ReaderAt {
 public:
  Buffer() = default;
  explicit Buffer(std::string data) : Buff(std::move(data)) {}

  // Reads from Index; 0 and eof once Index is at or past the end.
  common::Result<IoCount> Read(std::span<std::uint8_t> p);
  // Reads at `offset` without moving Index.
  common::Result<IoCount> ReadAt(std::span<std::uint8_t> p, std::int64_t offset) override;
  // whence 0: from the start, 1: from Index, 2: from the end. May go past the end.
  common::Result<std::int64_t> Seek(std::int64_t offset, int whence);
  // Cuts the content at Index when Index lies inside it, then appends p.
  common::Result<std::uint64_t> Write(std::span<const std::uint8_t> p);
  void Close() { isClosed = true; }
  // The content from Index to the end (works on a closed buffer too).
  std::string String() const;

  std::uint64_t Size() const override { return Buff.size(); }

  std::string Buff;
  std::int64_t Index = 0;

 private:
  bool isClosed = false;
};

}  // namespace fileText::filebuffer
