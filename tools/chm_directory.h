// The directory of a CHM file, read beside libmspack: which chunk truly
// starts its listing, and what of the listing the library passes over.
//
// The directory is a run of chunks of one size. Listing chunks ("PMGL")
// hold the entries (name, section, offset, length) and link to the listing
// chunks before and after them; the directory header names the first and
// the last. The library reads the chunks from the first named to the last
// named, in order, takes the entries of the listing chunks among them, and
// stops a chunk's entries at the first one that runs past the chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace chmUnpack {

// Reads exactly out.size() bytes at `offset`; false when it cannot.
using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> out)>;

// chmcmd names chunk 1 as the directory's first listing chunk when the
// directory takes more than one, although chunk 0 lists files too; a
// damaged back link hides a chunk before the first named in the same way.
// The true first chunk is found by going down the chain: to the chunk a
// back link names when that is a listing chunk whose forward link names
// the chunk it came from, else to the chunk just before when its forward
// link does (also when the chunk named first is damaged).
struct ListingMend {
  std::uint64_t fieldOffset = 0;  // of the directory header's first-chunk field
  std::uint32_t firstChunk = 0;   // the value that belongs there
};

// The mend of the first listing chunk of the CHM that `read` reads, or
// nothing when no chunk before the named one belongs to its chain. Each
// step goes to a lower chunk, at most as many steps as the directory has
// chunks, at most two small reads a step.
std::optional<ListingMend> FindFirstListingChunk(const ReadAt& read);

// Puts the mended first chunk into `bytes`, the file's bytes from `offset`
// on, wherever they cover its field.
void MendFirstListingChunk(const ListingMend& mend, std::uint64_t offset, std::span<std::uint8_t> bytes);

// The chunks as the library took them from the directory header: chunk i
// at chunksAt + i * chunkSize, listing read from `first` to `last`; the
// root of the directory's index at `indexRoot` (none: 0xFFFFFFFF).
struct ListingRange {
  std::uint64_t chunksAt = 0;
  std::uint32_t chunkSize = 0;
  std::uint32_t chunkCount = 0;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  std::uint32_t indexRoot = 0xFFFFFFFFu;
};

// A file as the library lists it: its name up to the first NUL, the
// number of its section, its offset there and its length.
struct ListedEntry {
  std::string name;
  std::uint32_t section = 0;
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
  bool operator==(const ListedEntry&) const = default;
  auto operator<=>(const ListedEntry&) const = default;
};

// What of the listing the library passed over, or took where the listing
// has no entry.
struct DirectorySkips {
  // Listing chunks it did not read, or not to their end, or read past it:
  // outside the range
  // it reads (the index's root aside, whatever its signature), in the range
  // but no listing chunk (nor an index chunk), named by the first chunk's
  // back link or just before it but no listing chunk (nor an index chunk
  // nor the index's root), with entries it stopped before (a fault, or an entry count that
  // falls short of the entries the chunk holds), or with an entry count that
  // runs past the chunk's free-space mark, where its entries end.
  std::size_t chunks = 0;
  // Entries naming a file that it does not list, or lists under a cut
  // name: in the chunks above (for a fault, the entries the chunk counts
  // past it), in a section of number above 1, or named with a NUL inside.
  std::size_t entries = 0;
  // Files it lists from the bytes past a chunk's free-space mark, in the
  // order it lists them: no file of the CHM's, whatever names they give.
  std::vector<ListedEntry> pastMark;
};

// Reads each chunk of the directory once, in order, up to the last one the
// header counts or the library reads and never past the end of the file,
// then the signatures of at most two chunks before the first read; reads
// nothing when the chunk size is one the library refuses.
DirectorySkips SurveyListing(const ReadAt& read, const ListingRange& range);

}  // namespace chmUnpack
