// The file access libmspack reads and writes CHM files through: plain file
// descriptors, the library's messages dropped, and the headers that Free
// Pascal's chmcmd writes presented in the form the library accepts.
#pragma once

#include <mspack.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace chmUnpack {

// The CHM header ("ITSF") keeps two GUIDs: the format's GUID at 0x18 and, at
// 0x28, a second one that differs from it in its first byte. chmcmd writes
// the first GUID in both places; libmspack refuses such a header although
// the rest of the file is sound.
inline constexpr std::uint64_t kSecondGuidOffset = 0x28;
inline constexpr std::uint64_t kHeaderGuidsEnd = 0x38;

// True when `header`, the first bytes of a file, starts with "ITSF".
bool HasChmSignature(std::span<const std::uint8_t> header);

// True when `header`, the first bytes of a file, is a CHM header whose
// second GUID repeats the first.
bool RepeatsFirstGuid(std::span<const std::uint8_t> header);

// Puts the second GUID as it belongs into `bytes`, the file's bytes from
// `offset` on, wherever they cover its place.
void MendSecondGuid(std::uint64_t offset, std::span<std::uint8_t> bytes);

// chmcmd also names chunk 1 as the directory's first listing chunk when
// the directory takes more than one, although chunk 0 lists files too; the
// library reads the listing chunks from the first named to the last, so the
// files of chunk 0 go missing. Each listing chunk links to the one before
// it: the true first chunk is found by following those links back.
struct ListingMend {
  std::uint64_t fieldOffset = 0;  // of the directory header's first-chunk field
  std::uint32_t firstChunk = 0;   // the value that belongs there
};

// Reads exactly out.size() bytes at `offset`; false when it cannot.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// The mend of the first listing chunk of the CHM that `read` reads, or
// nothing when the named chunk has no sound back link (a chunk before it
// that is a listing chunk and links forward to it). The walk goes to ever
// lower chunks, at most as many steps as the directory has chunks, two
// small reads a step.
std::optional<ListingMend> FindFirstListingChunk(const ReadAt& read);

// Puts the mended first chunk into `bytes`, the file's bytes from `offset`
// on, wherever they cover its field.
void MendFirstListingChunk(const ListingMend& mend, std::uint64_t offset, std::span<std::uint8_t> bytes);

// The access the unpacker's decompressors use; it lives as long as the
// process. Files opened for reading whose header repeats the first GUID, or
// whose directory names a later first listing chunk, read as mended; new files are made without following a link, mode 0600.
mspack_system* FileAccess();

}  // namespace chmUnpack
