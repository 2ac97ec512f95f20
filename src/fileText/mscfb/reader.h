// Reader: one open compound file. New checks the header, builds the DIFAT,
// reads the directory, locates the mini stream and walks the entry tree; the
// entries reachable from the root are then read like streams through File.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"
#include "fileText/filebuffer/source.h"
#include "fileText/mscfb/error.h"
#include "fileText/msoleps/types/guid.h"

namespace fileText::mscfb {

using filebuffer::IoCount;

inline constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
// Streams below this size live in 64-byte mini sectors (Reader::New does not
// read the header's own cutoff field; Reader::NewListed does).
inline constexpr std::int64_t kMiniStreamCutoff = 4096;
inline constexpr std::uint64_t kMiniSectorSize = 64;

// No path node: an entry of the root storage.
inline constexpr std::uint32_t kNoPathNode = 0xFFFFFFFF;
// Not a storage the walk descended into.
inline constexpr std::uint32_t kNoMembers = 0xFFFFFFFE;

enum ObjectType : std::uint8_t { kUnknown = 0, kStorage = 1, kStream = 2, kRoot = 5 };

struct headerFields {
  std::uint16_t minorVersion = 0;
  std::uint16_t majorVersion = 0;
  std::uint16_t sectorSize = 0;  // the sector shift
  std::uint32_t numDirectorySectors = 0;
  std::uint32_t numFatSectors = 0;
  std::uint32_t directorySectorLoc = 0;
  std::uint32_t miniStreamCutoff = 0;  // as stored; used by NewListed only
  std::uint32_t miniFatSectorLoc = 0;
  std::uint32_t numMiniFatSectors = 0;
  std::uint32_t difatSectorLoc = 0;
  std::uint32_t numDifatSectors = 0;
  std::array<std::uint32_t, 109> initialDifats{};
};

struct header {
  headerFields fields;
  std::vector<std::uint32_t> difats;          // entry k: the sector holding FAT sector k
  std::vector<std::uint32_t> miniFatLocs;     // mini FAT sectors, in chain order
  std::vector<std::uint32_t> miniStreamLocs;  // mini stream sectors, in chain order
};

struct directoryEntryFields {
  std::array<std::uint16_t, 32> rawName{};
  std::uint16_t nameLength = 0;
  std::uint8_t objectType = 0;
  std::uint8_t color = 0;
  std::uint32_t leftSibID = kNoStream;
  std::uint32_t rightSibID = kNoStream;
  std::uint32_t childID = kNoStream;
  msoleps::types::Guid clsid;
  std::array<std::uint8_t, 4> stateBits{};
  std::uint64_t create = 0;
  std::uint64_t modify = 0;
  std::uint32_t startingSectorLoc = 0;
  std::uint64_t streamSize = 0;
};

class Reader;

// The whole content of a stream, or as much of it as could be read; `error`
// says why it stopped early.
struct StreamData {
  std::string bytes;
  std::optional<common::Error> error;
};

// One directory entry, read like a stream. Each File keeps its own position.
class File {
 public:
  std::string Name;               // empty when the stored name is unusable
  std::uint16_t Initial = 0;      // first raw UTF-16 unit of the name
  std::int64_t Size = 0;          // stream size; 0 for storages and the root

  // The names of the enclosing storages, outermost first; the root's name is
  // never part of it.
  std::vector<std::string> Path() const;

  // Reads from the current position; eof is set when fewer bytes than asked
  // came back (or none at all at the end).
  common::Result<IoCount> Read(std::span<std::uint8_t> buf);
  // Reads at `offset` from the start; never moves the position.
  common::Result<IoCount> ReadAt(std::span<std::uint8_t> buf, std::int64_t offset);
  // whence 0: from the start, 1: from the position, 2: back from the end.
  common::Result<std::int64_t> Seek(std::int64_t offset, int whence);
  // Write through the stream's sectors when the source is also a WriterAt.
  common::Result<IoCount> Write(std::span<const std::uint8_t> buf);
  common::Result<IoCount> WriteAt(std::span<const std::uint8_t> buf, std::int64_t offset);

  // Reads the stream from its start, capped at the source's size (no real
  // stream is longer than the file that holds it); the position is kept.
  StreamData ReadAll();
  // How many bytes ReadAll would hold, found by walking the chain the same
  // way without reading the stream's data (only the FAT); the position is
  // kept.
  std::uint64_t ReadableLength();

  const directoryEntryFields& Entry() const { return entry_; }
  bool IsStream() const { return entry_.objectType == kStream; }

 private:
  friend class Reader;
  struct Run {
    std::uint64_t offset;
    std::uint64_t length;
  };

  // The read position: offset, chain cursor and offset inside its unit.
  struct position {
    std::int64_t i;
    std::uint32_t curSector;
    std::int64_t rem;
  };
  position savePosition() const { return {i_, curSector_, rem_}; }
  void restorePosition(const position& p) {
    i_ = p.i;
    curSector_ = p.curSector;
    rem_ = p.rem;
  }
  template <typename Op>
  auto keepPositionOnFailure(Op op) -> decltype(op());
  // Plans the runs for the next min(want, Size - i) bytes into the reader's
  // scratch list and returns that count; nullopt at the end of the stream.
  common::Result<std::optional<std::uint64_t>> planRuns(std::uint64_t want);
  common::Result<IoCount> read(std::span<std::uint8_t> buf);
  common::Result<IoCount> dryRead(std::uint64_t want);
  template <typename Take>
  std::optional<common::Error> walkAll(std::uint64_t want, Take take);
  common::Result<IoCount> write(std::span<const std::uint8_t> buf);
  bool mini() const;
  std::uint64_t unit() const;
  common::Status stream(std::uint64_t n, std::vector<Run>& runs);
  common::Status seek(std::int64_t target);
  common::Status moveForward(std::uint64_t d);
  common::Status checkReach(std::uint64_t end) const;

  directoryEntryFields entry_;
  std::int64_t i_ = 0;
  std::uint32_t curSector_ = 0;
  std::int64_t rem_ = 0;
  std::uint32_t pathNode_ = kNoPathNode;  // innermost enclosing storage, if any
  // The path node of this entry's members (kNoPathNode for the root's);
  // kNoMembers until the walk descends into it.
  std::uint32_t membersNode_ = kNoMembers;
  Reader* r_ = nullptr;
};

class Reader {
 public:
  // Opens a compound file over `source`, which must outlive the Reader.
  static common::Result<std::unique_ptr<Reader>> New(filebuffer::ReaderAt& source);
  // Opens the container for readers that list the directory instead of
  // walking the entry tree: streams below the header's own cutoff live in
  // the mini stream. The tree is walked as far as it is sound, so that the
  // root's own entries can still be told apart (Files() may be partial or
  // empty; a broken tree is no failure here).
  static common::Result<std::unique_ptr<Reader>> NewListed(filebuffer::ReaderAt& source);

  // Every entry of the directory chain in stored order, unused ones included.
  const std::vector<std::unique_ptr<File>>& Entries() const { return direntries_; }

  // The entries reachable from the root, in walk order (the root first).
  const std::vector<File*>& Files() const { return files_; }
  // The entry `name` of the root storage; failing that, the last entry of
  // that name anywhere in the tree; null when there is none. In each of the
  // two places the exact name is looked for first, then the name without
  // regard to case (SameNameIgnoringCase), as the format compares names.
  File* Find(const std::string& name) const;
  // The last entry named `name` directly inside `storage` (one of Files()),
  // the exact name first, then without regard to case; null when none.
  File* FindIn(const File& storage, const std::string& name) const;
  // True when the directory holds a stream named "EncryptedPackage" (in any
  // case): an encrypted Office package kept in a compound file. Reads the
  // whole directory, so it serves readers opened with NewListed too.
  bool HasEncryptedPackage() const;
  // True when the root storage itself holds a stream "EncryptedPackage" (in
  // any case): the whole file is an encrypted Office package, whatever
  // other streams stand beside it. An embedded object's package does not
  // count.
  bool EncryptedPackageInRoot() const;
  // Reads from the entry at the cursor (the root, which holds no data).
  common::Result<IoCount> Read(std::span<std::uint8_t> buf);

  std::uint32_t SectorSize() const { return sectorSize_; }
  const header& Header() const { return header_; }

 private:
  friend class File;
  explicit Reader(filebuffer::ReaderAt& source) : ra_(source), buf_(512) {}
  common::Status open();

  common::Result<common::Bytes> readAt(std::uint64_t offset, std::uint64_t length);
  common::Status setHeader();
  common::Status setDifats();
  common::Status setDirEntries();
  common::Status setMiniStream();
  common::Status traverse();
  common::Result<std::uint32_t> findNext(std::uint32_t sector, bool mini);
  common::Result<std::uint64_t> unitOffset(std::uint32_t sector, bool mini) const;
  void fixName(File& f) const;
  void fixFile(File& f) const;
  filebuffer::WriterAt* writer();
  // The last of `files_` that `inScope` accepts and whose name is `name`,
  // exactly if any, else without regard to case.
  template <typename InScope>
  File* lastNamed(const std::string& name, InScope inScope) const;

  filebuffer::ReaderAt& ra_;
  filebuffer::WriterAt* wa_ = nullptr;
  bool waChecked_ = false;
  std::uint32_t sectorSize_ = 512;
  std::uint64_t sectorCount_ = 0;  // sectors the source can hold: bounds every chain
  std::int64_t miniCutoff_ = kMiniStreamCutoff;
  std::vector<std::uint8_t> buf_;
  header header_;
  std::vector<std::unique_ptr<File>> direntries_;
  std::vector<File*> files_;
  std::size_t entry_ = 0;
  std::vector<File::Run> runs_;  // scratch for stream reads
  // Paths as shared, immutable links to the enclosing storage's node, so that
  // deeply nested storages cost one node each rather than a copy of the
  // whole path per entry.
  struct pathNode {
    std::string name;
    std::uint32_t parent;  // an earlier node, or kNoPathNode
  };
  std::vector<pathNode> pathNodes_;
};


}  // namespace fileText::mscfb
