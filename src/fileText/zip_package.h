// ZIP packages over minizip: the entries of the central directory in order
// (raw name bytes, flags, sizes, CRC), members found by case-folded name and
// read into memory with a byte cap and a CRC check. Member names are only
// ever lookups inside the package, never file-system paths.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/result.h"

namespace fileText {

inline const common::ErrorId errZipNotValid{"zip: not a valid zip file"};
inline const common::ErrorId errZipAlgorithm{"zip: unsupported compression algorithm"};
inline const common::ErrorId errZipEncrypted{"zip: encrypted members are not supported"};
inline const common::ErrorId errZipChecksum{"zip: checksum error"};
inline const common::ErrorId errZipCorrupt{"zip: corrupt compressed data"};
inline const common::ErrorId errZipShort{"zip: unexpected EOF"};
inline const common::ErrorId errZipTooManyEntries{"zip: too many entries in the central directory"};
// Text: "zip: member <name> is larger than the maximum of <n> bytes".
inline const common::ErrorId errZipMemberTooLarge{"zip: member is larger than the maximum"};
// Text: "not find file of <name>".
inline const common::ErrorId errZipNoMember{"not find file of "};

struct ZipEntry {
  std::string name;  // the raw bytes of the directory record
  std::uint16_t flags = 0;   // general-purpose flag word
  std::uint16_t method = 0;  // 0 stored, 8 deflated
  std::uint32_t crc = 0;
  std::uint64_t compressedSize = 0;
  std::uint64_t uncompressedSize = 0;
  bool IsDir() const { return !name.empty() && name.back() == '/'; }
};

class ZipPackage;

// One member's bytes a chunk at a time, with Read's checks: the cap as they
// come, the length and CRC at the end. The package reads nothing else
// while one is open.
class ZipMemberReader {
 public:
  ~ZipMemberReader();
  ZipMemberReader(const ZipMemberReader&) = delete;
  ZipMemberReader& operator=(const ZipMemberReader&) = delete;

  // The next bytes, valid until the next call; empty once the whole member
  // is read and checked.
  common::Result<std::string_view> Next();

 private:
  friend class ZipPackage;
  ZipMemberReader(ZipPackage& package, const ZipEntry& entry) : package_(package), entry_(entry) {}
  common::Error tooLarge() const;

  ZipPackage& package_;
  const ZipEntry& entry_;
  bool open_ = false;
  std::uint64_t total_ = 0;
  unsigned long crc_ = 0;
  std::unique_ptr<char[]> buf_;
};

class ZipPackage {
 public:
  // Reads the central directory. Members are later read with at most
  // `maxMemberBytes` decompressed bytes each.
  static common::Result<std::unique_ptr<ZipPackage>> Open(const std::string& path, std::uint64_t maxMemberBytes);
  // The same over bytes in memory, which must outlive the package.
  static common::Result<std::unique_ptr<ZipPackage>> OpenMemory(std::string_view data, std::uint64_t maxMemberBytes);
  ~ZipPackage();
  ZipPackage(const ZipPackage&) = delete;
  ZipPackage& operator=(const ZipPackage&) = delete;

  // Every entry, directories included, in central-directory order.
  const std::vector<ZipEntry>& Entries() const { return entries_; }
  // The first entry whose name equals `name` under Unicode simple case
  // folding; directories take part.
  std::optional<std::size_t> Find(std::string_view name) const;
  // Appends entry `index`'s bytes to `out`. A CRC or length mismatch is an
  // error after the bytes are appended; a member over the cap fails before
  // more than the cap is held.
  common::Status Read(std::size_t index, std::string& out);
  // The same, the bytes handed to `sink` in chunks as they are inflated; an
  // error of the sink ends the read with that error.
  common::Status ReadTo(std::size_t index, const std::function<common::Status(std::string_view)>& sink);
  // Entry `index` to read a chunk at a time.
  common::Result<std::unique_ptr<ZipMemberReader>> OpenReader(std::size_t index);
  // Find, then Read; "not find file of <name>" when absent (out unchanged).
  common::Status ReadMember(std::string_view name, std::string& out);

  struct Handle;

 private:
  friend class ZipMemberReader;
  ZipPackage(void* unz, std::uint64_t maxMemberBytes);
  common::Status loadDirectory();

  void* unz_;
  std::unique_ptr<Handle> memory_;
  std::uint64_t maxMemberBytes_;
  std::vector<ZipEntry> entries_;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> positions_;  // minizip's file positions
  mutable std::unordered_map<std::string, std::size_t> folded_;     // built on the first Find
};

// One member of the ZIP file at `zipPath`, found by case-folded name,
// appended to `out`.
common::Status Unzip(const std::string& zipPath, std::string_view member, std::string& out, std::uint64_t maxMemberBytes);

// Calls `visit` for each entry that is not a directory, in directory order,
// until it returns false or an error. The file must start with a local
// header signature ("<path> is invalid file" otherwise). The visitor reads
// an entry through `package.Read(index, ...)`, with the package's cap.
using ZipVisitor = std::function<common::Result<bool>(const ZipEntry& entry, ZipPackage& package, std::size_t index)>;
common::Status ListZipFile(const std::string& path, const ZipVisitor& visit, std::uint64_t maxMemberBytes);

// The member a relationship or location names: from the package root when
// it begins with "/", otherwise `folder` + "/" + target (target alone when
// the folder is empty).
std::string ResolvePartName(std::string_view folder, std::string_view target);

}  // namespace fileText
