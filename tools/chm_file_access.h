// The file access libmspack reads and writes CHM files through: plain file
// descriptors, the library's messages dropped, and the headers that Free
// Pascal's chmcmd writes presented in the form the library accepts.
#pragma once

#include <mspack.h>

#include <cstdint>
#include <span>

#include "chm_directory.h"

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

// Reads from the open file `fd` at any offset, without moving its place.
ReadAt ReaderOf(int fd);

// The access the unpacker's decompressors use; it lives as long as the
// process. Files opened for reading whose header repeats the first GUID, or
// whose directory names a later first listing chunk (chm_directory.h), read
// as mended; new files are made without following a link, mode 0600.
mspack_system* FileAccess();

}  // namespace chmUnpack
