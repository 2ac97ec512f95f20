// Builds small CHM files in memory for the unpacker tests: a version 3
// header, directory listing chunks, and every file stored uncompressed in
// content section 0. An entry may claim more bytes than it holds, so that
// its data runs past the end of the file the way a cut or damaged file's
// does. Also finds and damages the parts of a CHM file that chmcmd made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace chmWriter {

struct Entry {
  std::string name;  // as stored, e.g. "/html/a.htm"
  std::string data;
  std::uint64_t claimedLength = 0;  // the data's length when 0
};

inline void putLE(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Seven bits a byte, most significant first, the high bit set on all but
// the last.
inline void putEncInt(std::string& out, std::uint64_t v) {
  std::string bytes(1, static_cast<char>(v & 0x7F));
  while ((v >>= 7) != 0) bytes.insert(bytes.begin(), static_cast<char>(0x80 | (v & 0x7F)));
  out += bytes;
}

inline std::string Build(const std::vector<Entry>& entries) {
  constexpr std::uint32_t kChunk = 4096;
  constexpr std::uint32_t kChunkHead = 0x14;  // "PMGL", free space, 0, previous, next
  constexpr std::uint64_t kHeaders = 0x60 + 0x18 + 0x54;
  const std::string guids(
      "\x10\xFD\x01\x7C\xAA\x7B\xD0\x11\x9E\x0C\x00\xA0\xC9\x22\xE6\xEC"
      "\x11\xFD\x01\x7C\xAA\x7B\xD0\x11\x9E\x0C\x00\xA0\xC9\x22\xE6\xEC", 32);
  const std::string directoryGuid("\x6A\x92\x02\x5D\x2E\x21\xD0\x11\x9D\xF9\x00\xA0\xC9\x22\xE6\xEC", 16);

  // Listing chunks, filled in order; an entry that does not fit starts the
  // next chunk.
  std::vector<std::string> bodies(1);
  std::vector<std::uint16_t> counts(1, 0);
  std::string content;
  for (const Entry& e : entries) {
    std::string record;
    putEncInt(record, e.name.size());
    record += e.name;
    putEncInt(record, 0);
    putEncInt(record, content.size());
    putEncInt(record, e.claimedLength != 0 ? e.claimedLength : e.data.size());
    content += e.data;
    if (kChunkHead + bodies.back().size() + record.size() + 2 > kChunk) {
      bodies.emplace_back();
      counts.push_back(0);
    }
    bodies.back() += record;
    ++counts.back();
  }
  std::string chunks;
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    std::string c = "PMGL";
    std::uint32_t free = kChunk - kChunkHead - static_cast<std::uint32_t>(bodies[i].size()) - 2;
    putLE(c, free, 4);
    putLE(c, 0, 4);
    putLE(c, i == 0 ? 0xFFFFFFFFu : i - 1, 4);
    putLE(c, i + 1 == bodies.size() ? 0xFFFFFFFFu : i + 1, 4);
    c += bodies[i];
    c.resize(kChunk - 2, '\0');
    putLE(c, counts[i], 2);
    chunks += c;
  }
  const std::uint64_t contentOffset = kHeaders + chunks.size();
  const std::uint64_t fileLength = contentOffset + content.size();

  std::string out = "ITSF";
  putLE(out, 3, 4);
  putLE(out, 0x60, 4);
  putLE(out, 1, 4);
  putLE(out, 0, 4);       // time stamp
  putLE(out, 0x409, 4);   // language
  out += guids;
  putLE(out, 0x60, 8);    // header section 0
  putLE(out, 0x18, 8);
  putLE(out, 0x78, 8);    // header section 1: the directory
  putLE(out, 0x54 + chunks.size(), 8);
  putLE(out, contentOffset, 8);
  putLE(out, 0x1FE, 4);   // header section 0
  putLE(out, 0, 4);
  putLE(out, fileLength, 8);
  putLE(out, 0, 8);
  out += "ITSP";          // the directory header
  putLE(out, 1, 4);
  putLE(out, 0x54, 4);
  putLE(out, 0x0A, 4);
  putLE(out, kChunk, 4);
  putLE(out, 2, 4);       // density
  putLE(out, 1, 4);       // depth: listing chunks only
  putLE(out, 0xFFFFFFFFu, 4);  // no index chunk
  putLE(out, 0, 4);       // first and last listing chunk
  putLE(out, bodies.size() - 1, 4);
  putLE(out, 0xFFFFFFFFu, 4);
  putLE(out, bodies.size(), 4);
  putLE(out, 0x409, 4);
  out += directoryGuid;
  putLE(out, 0x54, 4);
  for (int i = 0; i < 3; ++i) putLE(out, 0xFFFFFFFFu, 4);
  return out + chunks + content;
}

// Where Build puts the directory header's first-listing-chunk field and the
// listing chunks, and the links in a chunk's head.
inline constexpr std::size_t kFirstListingField = 0x78 + 0x20;
inline constexpr std::size_t kChunkCountField = 0x78 + 0x2C;
inline constexpr std::size_t kChunkSizeField = 0x78 + 0x10;
inline constexpr std::size_t kDirectoryField = 0x48;
inline constexpr std::size_t kChunkSize = 4096;
inline std::size_t ChunkAt(std::size_t index) { return 0x78 + 0x54 + index * kChunkSize; }
inline constexpr std::size_t kPreviousLink = 0x0C;
inline constexpr std::size_t kNextLink = 0x10;

// Where the entry count sits in a listing chunk of Build's files: its last
// two bytes.
inline constexpr std::size_t kEntryCount = kChunkSize - 2;

// Overwrites the four bytes at `at` with `v`.
inline void SetLE32(std::string& chm, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) chm[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

inline std::uint32_t GetLE32(const std::string& chm, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(chm[at + i]);
  return v;
}

inline std::uint16_t GetLE16(const std::string& chm, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(chm[at]) | static_cast<unsigned char>(chm[at + 1]) << 8);
}

// Where chunk `index` of any CHM file's directory starts: the directory's
// place from the file header, the chunk size from the directory header.
inline std::size_t DirectoryChunkAt(const std::string& chm, std::size_t index) {
  std::size_t directory = GetLE32(chm, kDirectoryField);
  return directory + 0x54 + index * GetLE32(chm, directory + 0x10);
}

// Where the first entry of the listing chunk at `chunk` begins, and where
// its name's length (one byte for names under 128 bytes), name and section
// number (one byte) lie.
inline std::size_t FirstEntryNameLength(std::size_t chunk) { return chunk + 0x14; }
inline std::size_t FirstEntrySection(const std::string& chm, std::size_t chunk) {
  return chunk + 0x14 + 1 + static_cast<unsigned char>(chm[chunk + 0x14]);
}

// `n` pages with long names: Build lists 160 of them in three chunks.
inline std::vector<Entry> LongNamedPages(int n) {
  std::vector<Entry> entries;
  for (int i = 0; i < n; ++i) {
    entries.push_back({"/html/a_rather_long_folder_name/and_a_long_page_name_" + std::to_string(i) + ".htm",
                       "<p>" + std::to_string(i) + "</p>"});
  }
  return entries;
}

// `chm` with its last KiB, where chmcmd keeps the compressed pages, made
// garbage: its directory reads, its pages' data does not.
inline std::string GarbleTail(std::string chm) {
  for (std::size_t i = chm.size() - 0x400; i < chm.size(); ++i) chm[i] = '\xA5';
  return chm;
}

}  // namespace chmWriter
