#include "chm_directory.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <vector>

#include "common/limits.h"

namespace chmUnpack {
namespace {

// Where the header names the directory, and the directory header's fields
// read here; chunks follow the directory header's 0x54 bytes, as the
// library reads them.
constexpr std::uint64_t kDirectoryOffsetField = 0x48;
constexpr std::uint64_t kDirectoryHeaderSize = 0x54;
constexpr std::uint64_t kChunkSizeField = 0x10;
constexpr std::uint64_t kFirstListingField = 0x20;
constexpr std::uint64_t kChunkCountField = 0x2C;
constexpr std::array<std::uint8_t, 4> kDirectorySignature = {'I', 'T', 'S', 'P'};
constexpr std::array<std::uint8_t, 4> kListingSignature = {'P', 'M', 'G', 'L'};
constexpr std::array<std::uint8_t, 4> kIndexSignature = {'P', 'M', 'G', 'I'};
// A listing chunk's head: signature, free space, 0, previous, next; its
// entry count in its last two bytes.
constexpr std::size_t kListingHead = 0x14;
constexpr std::size_t kFreeSpaceField = 0x04;
constexpr std::size_t kPreviousField = 0x0C;
constexpr std::size_t kNextField = 0x10;
constexpr std::size_t kEntryCountSize = 2;
constexpr std::uint32_t kNoChunk = 0xFFFFFFFFu;

std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
         static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::uint64_t le64(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint64_t>(le32(b, at)) | static_cast<std::uint64_t>(le32(b, at + 4)) << 32;
}

bool starts(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, 4>& signature) {
  return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// What an entry of a listing chunk names, as the library reads it.
enum class EntryKind {
  None,  // a folder or a blank name, which the library passes over
  File,  // a file it lists
  Lost,  // a file it leaves out (a section above 1, a name with a NUL in
         // its first two bytes) or lists under a name cut at a NUL
};

// One entry of a listing chunk: what it names for the library, and the
// file as the library lists it, when it does.
struct Entry {
  EntryKind kind;
  std::optional<ListedEntry> listed;
};

// The entries of a listing chunk, read as the library reads them: a name
// length, the name, section, offset and length, the numbers seven bits a
// byte, most significant first.
class EntryReader {
 public:
  EntryReader(std::span<const std::uint8_t> chunk, std::size_t at) : chunk_(chunk), at_(at) {}
  std::size_t at() const { return at_; }

  // The entry at the reader's place, which must end by `end`; nothing when
  // it runs past (for the library, the end of the chunk's entries).
  std::optional<Entry> next(std::size_t end) {
    std::uint32_t nameLength = 0, section = 0;
    std::uint64_t offset = 0, length = 0;
    if (!number(end, nameLength) || nameLength > end - at_) return std::nullopt;
    std::span<const std::uint8_t> name = chunk_.subspan(at_, nameLength);
    at_ += nameLength;
    if (!number(end, section) || !number(end, offset) || !number(end, length)) return std::nullopt;
    Entry entry{kind(name, section, offset, length), std::nullopt};
    // The library lists a name up to its first NUL, but none of the kinds
    // it passes over nor one with a NUL in its first two bytes.
    auto nul = std::find(name.begin(), name.end(), std::uint8_t{0});
    if (entry.kind != EntryKind::None && section <= 1 && nul - name.begin() >= 2) {
      entry.listed = ListedEntry{std::string(name.begin(), nul), section, offset, length};
    }
    return entry;
  }

 private:
  // Wraps as the library's numbers of the same width do.
  template <typename T>
  bool number(std::size_t end, T& value) {
    value = 0;
    do {
      if (at_ >= end) return false;
      value = static_cast<T>(value << 7 | (chunk_[at_] & 0x7F));
    } while (chunk_[at_++] & 0x80);
    return true;
  }

  static EntryKind kind(std::span<const std::uint8_t> name, std::uint32_t section, std::uint64_t offset,
                       std::uint64_t length) {
    // A name with a NUL inside is a damaged one, whether the library lists
    // it cut there or, with the NUL in its first two bytes, passes it over
    // as blank.
    bool blank = std::all_of(name.begin(), name.end(), [](std::uint8_t c) { return c == 0; });
    bool cut = !blank && std::find(name.begin(), name.end(), std::uint8_t{0}) != name.end();
    if (cut) return EntryKind::Lost;
    if (name.size() < 2 || blank) return EntryKind::None;
    if (offset == 0 && length == 0 && name.back() == '/') return EntryKind::None;
    return section > 1 ? EntryKind::Lost : EntryKind::File;
  }

  std::span<const std::uint8_t> chunk_;
  std::size_t at_;
};

// What one listing chunk loses when the library reads it (`read`) or
// passes it over.
DirectorySkips surveyChunk(std::span<const std::uint8_t> chunk, bool read) {
  const std::size_t end = chunk.size() - kEntryCountSize;
  // Where the entries end by the chunk's own account: its free space (and
  // the index to its entries) fill the rest.
  const std::uint32_t free = le32(chunk, kFreeSpaceField);
  const std::size_t entriesEnd =
      std::clamp<std::size_t>(chunk.size() - std::min<std::size_t>(free, chunk.size()), kListingHead, end);
  const std::size_t count = static_cast<std::size_t>(chunk[end]) | static_cast<std::size_t>(chunk[end + 1]) << 8;
  EntryReader entries(chunk, kListingHead);
  std::size_t named = 0, lost = 0, pastFault = 0;
  bool fault = false, overCount = false;
  std::vector<ListedEntry> pastMark;
  for (std::size_t i = 0; i < count; ++i) {
    std::size_t start = entries.at();
    auto entry = entries.next(end);
    if (!entry) {
      // A fault among the entries, not in the free space behind them: the
      // entries counted past it are lost.
      fault = start < entriesEnd;
      if (fault) pastFault = count - i;
      break;
    }
    // Counted past the chunk's own mark: no entry of its, whatever the
    // bytes there (left over, or the quick-reference area) look like.
    if (entries.at() > entriesEnd) {
      overCount = true;
      if (read && entry->listed) pastMark.push_back(std::move(*entry->listed));
      continue;
    }
    named += entry->kind != EntryKind::None;
    lost += entry->kind == EntryKind::Lost;
  }
  if (!read) return {1, named + pastFault, {}};
  // Entries behind the counted ones: a count that falls short.
  std::size_t behind = 0;
  while (!fault && entries.at() < entriesEnd) {
    auto entry = entries.next(entriesEnd);
    if (!entry) break;
    behind += entry->kind != EntryKind::None;
  }
  return {fault || behind > 0 || overCount ? 1u : 0u, lost + pastFault + behind, std::move(pastMark)};
}

}  // namespace

std::optional<ListingMend> FindFirstListingChunk(const ReadAt& read) {
  std::array<std::uint8_t, 8> where{};
  if (!read(kDirectoryOffsetField, where)) return std::nullopt;
  const std::uint64_t directory = le64(where, 0);
  std::array<std::uint8_t, kDirectoryHeaderSize> header{};
  if (directory > UINT64_MAX - kDirectoryHeaderSize || !read(directory, header)) return std::nullopt;
  if (!starts(header, kDirectorySignature)) return std::nullopt;
  const std::uint64_t chunkSize = le32(header, kChunkSizeField);
  const std::uint32_t named = le32(header, kFirstListingField);
  const std::uint32_t chunks = le32(header, kChunkCountField);
  if (chunkSize < kListingHead) return std::nullopt;
  const std::uint64_t base = directory + kDirectoryHeaderSize;
  // The head of listing chunk `index`, or nothing.
  auto listingHead = [&](std::uint32_t index) -> std::optional<std::array<std::uint8_t, kListingHead>> {
    std::array<std::uint8_t, kListingHead> head{};
    if (index >= chunks || index > (UINT64_MAX - base) / chunkSize) return std::nullopt;
    if (!read(base + index * chunkSize, head)) return std::nullopt;
    if (!starts(head, kListingSignature)) return std::nullopt;
    return head;
  };
  // A listing chunk whose forward link names `first`, at `index`.
  auto linksTo = [&](std::uint32_t index, std::uint32_t first) {
    auto head = listingHead(index);
    return head && le32(*head, kNextField) == first ? head : std::nullopt;
  };
  std::uint32_t first = named;
  auto head = listingHead(first);
  // The chunk named first damaged: the listing chunk just before it whose
  // forward link names it still starts a run of the listing.
  if (!head && first > 0) {
    head = linksTo(first - 1, first);
    if (head) --first;
  }
  // Each step goes to a lower chunk: no more steps than chunks.
  while (head && first > 0) {
    std::uint32_t previous = le32(*head, kPreviousField);
    std::optional<std::array<std::uint8_t, kListingHead>> before;
    if (previous != kNoChunk && previous < first) before = linksTo(previous, first);
    // A damaged back link: the chunk just before may still link here.
    if (!before && previous != first - 1) {
      previous = first - 1;
      before = linksTo(previous, first);
    }
    if (!before) break;
    first = previous;
    head = before;
  }
  if (first == named) return std::nullopt;
  return ListingMend{directory + kFirstListingField, first};
}

void MendFirstListingChunk(const ListingMend& mend, std::uint64_t offset, std::span<std::uint8_t> bytes) {
  for (std::uint64_t i = 0; i < 4; ++i) {
    std::uint64_t at = mend.fieldOffset + i;
    if (at >= offset && at - offset < bytes.size()) {
      bytes[at - offset] = static_cast<std::uint8_t>(mend.firstChunk >> (8 * i));
    }
  }
}

DirectorySkips SurveyListing(const ReadAt& read, const ListingRange& range) {
  DirectorySkips skips;
  if (range.chunkSize < kListingHead + kEntryCountSize || range.chunkSize > common::limits::kMaxChmChunkSize) {
    return skips;
  }
  const std::uint64_t chunks = std::max<std::uint64_t>(range.chunkCount, std::uint64_t{range.last} + 1);
  std::vector<std::uint8_t> chunk(range.chunkSize);
  // Where chunk `i` lies, when the offsets reach it.
  auto chunkAt = [&](std::uint64_t i) -> std::optional<std::uint64_t> {
    if (i > (UINT64_MAX - range.chunksAt) / range.chunkSize) return std::nullopt;
    return range.chunksAt + i * range.chunkSize;
  };
  // Neither a listing chunk nor one of the index: a chunk whose signature
  // is damaged.
  auto damaged = [](std::span<const std::uint8_t> bytes) {
    return !starts(bytes, kListingSignature) && !starts(bytes, kIndexSignature);
  };
  std::optional<std::uint32_t> backLink;  // of the first chunk read
  for (std::uint64_t i = 0; i < chunks; ++i) {
    auto at = chunkAt(i);
    if (!at || !read(*at, chunk)) break;  // the end of the file
    const bool inRange = i >= range.first && i <= range.last;
    if (!starts(chunk, kListingSignature)) {
      // In the place of a listing chunk, something else than a chunk of
      // the directory's index.
      if (inRange && i < range.chunkCount && damaged(chunk)) ++skips.chunks;
      continue;
    }
    // The index's root keeps its place whatever its signature says: the
    // library never reads it for the listing.
    if (!inRange && i == range.indexRoot) continue;
    if (i == range.first) backLink = le32(chunk, kPreviousField);
    DirectorySkips lost = surveyChunk(chunk, inRange);
    skips.chunks += lost.chunks;
    skips.entries += lost.entries;
    skips.pastMark.insert(skips.pastMark.end(), std::make_move_iterator(lost.pastMark.begin()),
                          std::make_move_iterator(lost.pastMark.end()));
  }
  // Before the first chunk read, the chunk its back link names and the one
  // just before it belong to the listing: damaged, they are lost with it
  // (as listing chunks, they are counted above). The index's root is none
  // of them, here too.
  std::optional<std::uint64_t> lostBefore;
  for (std::optional<std::uint64_t> before :
       {backLink && *backLink < range.first ? std::optional<std::uint64_t>(*backLink) : std::nullopt,
        range.first > 0 ? std::optional<std::uint64_t>(range.first - 1) : std::nullopt}) {
    if (!before || *before >= range.chunkCount || *before == range.indexRoot || before == lostBefore) continue;
    auto at = chunkAt(*before);
    std::array<std::uint8_t, 4> signature{};
    if (!at || !read(*at, signature) || !damaged(signature)) continue;
    ++skips.chunks;
    lostBefore = before;
  }
  return skips;
}

}  // namespace chmUnpack
