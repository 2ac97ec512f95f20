// Opening a compound file: header checks, DIFAT, mini stream set-up, FAT
// lookups and the structure read buffer.
#include "fileText/mscfb/reader.h"

#include "common/bytes.h"
#include "fileText/mscfb/names.h"

namespace fileText::mscfb {

namespace {
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
}  // namespace

common::Result<std::unique_ptr<Reader>> Reader::New(filebuffer::ReaderAt& source) {
  // The entries keep a pointer to their reader, so it is made on the heap and must stay at one
  // address.
  std::unique_ptr<Reader> r(new Reader(source));
  TRY(r->open());
  TRY(r->traverse());
  return r;
}

common::Result<std::unique_ptr<Reader>> Reader::NewListed(filebuffer::ReaderAt& source) {
  std::unique_ptr<Reader> r(new Reader(source));
  TRY(r->open());
  // From here the header's cutoff decides which streams are mini; New leaves miniCutoff_ at its
  // initial value.
  r->miniCutoff_ = r->header_.fields.miniStreamCutoff;
  // Only for lookups in the root storage: these readers take their entries
  // from the listing, so a tree that cannot be walked whole fails nothing.
  (void)r->traverse();
  return r;
}

// The order matters: the header gives the sector size, the DIFAT locates the FAT sectors, the
// directory chain is followed through the FAT, and the mini stream starts at the root entry.
common::Status Reader::open() {
  TRY(setHeader());
  if (sectorSize_ > 512) buf_.resize(sectorSize_);
  TRY(setDifats());
  TRY(setDirEntries());
  return setMiniStream();
}

// The result is a view of buf_ and holds good until the next readAt, findNext included, so callers
// take what they need out of it first. length must not exceed buf_, which open enlarges for
// 4096-byte sectors before the first sector is read.
common::Result<common::Bytes> Reader::readAt(std::uint64_t offset, std::uint64_t length) {
  auto off = static_cast<std::int64_t>(offset);
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return MakeError(filebuffer::errEOF.text, off);
  auto got = ra_.ReadAt(std::span<std::uint8_t>(buf_.data(), length), off);
  if (!got.ok()) return MakeError(got.error().Text(), off);
  if (got->n < length) return MakeError(filebuffer::errEOF.text, off);
  return common::Bytes(buf_.data(), length);
}

common::Status Reader::setHeader() {
  common::Bytes b = TRY(readAt(0, 512));
  if (!std::equal(b.begin(), b.begin() + 8, kSignature)) {
    std::uint64_t sig = static_cast<std::uint64_t>(common::LoadU32LE(b, 4)) << 32 | common::LoadU32LE(b, 0);
    return MakeError("bad signature", static_cast<std::int64_t>(sig));
  }
  headerFields& h = header_.fields;
  h.minorVersion = common::LoadU16LE(b, 24);
  h.majorVersion = common::LoadU16LE(b, 26);
  h.sectorSize = common::LoadU16LE(b, 30);
  h.numDirectorySectors = common::LoadU32LE(b, 40);
  h.numFatSectors = common::LoadU32LE(b, 44);
  h.directorySectorLoc = common::LoadU32LE(b, 48);
  h.miniStreamCutoff = common::LoadU32LE(b, 56);
  h.miniFatSectorLoc = common::LoadU32LE(b, 60);
  h.numMiniFatSectors = common::LoadU32LE(b, 64);
  h.difatSectorLoc = common::LoadU32LE(b, 68);
  h.numDifatSectors = common::LoadU32LE(b, 72);
  for (std::size_t k = 0; k < h.initialDifats.size(); ++k) h.initialDifats[k] = common::LoadU32LE(b, 76 + 4 * k);

  if (h.sectorSize != 9 && h.sectorSize != 12) return MakeError("illegal sector size", h.sectorSize);
  sectorSize_ = 1u << h.sectorSize;
  std::uint32_t e = sectorSize_ / 4;
  // A DIFAT sector holds e - 1 FAT locations and a link, and the header holds 109 more: two
  // sectors of 512 bytes make 2 * 127 + 109 = 363.
  if (h.numDifatSectors != 0) {
    // Computed in 32 bits, as stored counts are.
    auto capacity = static_cast<std::int32_t>(h.numDifatSectors * (e - 1) + 109);
    if (capacity < 0) return MakeError("DIFAT int overflow", h.numDifatSectors);
    // The last DIFAT sector may be partly filled, hence the slack of e - 1: a capacity of 363
    // needs at least 236 FAT sectors.
    if (static_cast<std::uint32_t>(capacity) > h.numFatSectors + e - 1)
      return MakeError("num DIFATs exceeds FAT sectors", h.numDifatSectors);
  }
  if (h.numMiniFatSectors != 0) {
    if (static_cast<std::int32_t>(e * h.numMiniFatSectors) < 0)
      return MakeError("mini FAT int overflow", h.numMiniFatSectors);
    if (h.numMiniFatSectors > static_cast<std::uint64_t>(sectorSize_ / 64) * h.numFatSectors)
      return MakeError("num mini FATs exceeds FAT sectors", h.numFatSectors);
  }
  // Generous: the header's own sector is counted too.
  sectorCount_ = (ra_.Size() + sectorSize_ - 1) / sectorSize_;
  return common::Ok();
}

common::Status Reader::setDifats() {
  const headerFields& h = header_.fields;
  header_.difats.assign(h.initialDifats.begin(), h.initialDifats.end());
  if (h.numDifatSectors > sectorCount_)
    return MakeError("error setting DIFAT(more DIFAT sectors than the file holds)", h.numDifatSectors);
  std::uint32_t e = sectorSize_ / 4;
  std::uint32_t sector = h.difatSectorLoc;
  for (std::uint32_t k = 0; k < h.numDifatSectors; ++k) {
    auto b = readAt((static_cast<std::uint64_t>(sector) + 1) * sectorSize_, sectorSize_);
    if (!b.ok()) return MakeError("error setting DIFAT(" + b.error().Text() + ")", sector);
    // The last word is the location of the next DIFAT sector, so the copy stops before it.
    for (std::uint32_t w = 0; w + 1 < e; ++w) header_.difats.push_back(common::LoadU32LE(*b, 4 * w));
    sector = common::LoadU32LE(*b, 4 * (e - 1));
  }
  return common::Ok();
}

common::Status Reader::setMiniStream() {
  const headerFields& h = header_.fields;
  if (direntries_.empty()) return common::Ok();
  std::uint32_t rootStart = direntries_[0]->entry_.startingSectorLoc;
  // Without a mini stream both location lists stay empty, and a later mini lookup fails its range
  // check.
  if (rootStart == kEndOfChain || h.miniFatSectorLoc == kEndOfChain || h.numMiniFatSectors == 0)
    return common::Ok();
  if (h.numMiniFatSectors > sectorCount_)
    return MakeError("setting mini stream (more mini FAT sectors than the file holds)", h.numMiniFatSectors);
  header_.miniFatLocs.push_back(h.miniFatSectorLoc);
  // The mini FAT chain is followed by the header's count, the mini stream below to its end mark.
  for (std::uint32_t k = 1; k < h.numMiniFatSectors; ++k) {
    std::uint32_t prev = header_.miniFatLocs.back();
    auto next = findNext(prev, false);
    if (!next.ok()) return MakeError("setting mini stream (" + next.error().Text() + ")", prev);
    header_.miniFatLocs.push_back(*next);
  }
  std::uint32_t s = rootStart;
  while (s != kEndOfChain) {
    // A chain that loops never reaches its end mark; the sector count stops it.
    if (header_.miniStreamLocs.size() >= sectorCount_)
      return MakeError("setting mini stream (mini stream chain longer than the file)", 0);
    header_.miniStreamLocs.push_back(s);
    auto next = findNext(s, false);
    if (!next.ok()) return MakeError("setting mini stream (" + next.error().Text() + ")", 0);
    s = *next;
  }
  return common::Ok();
}

// A table sector holds e links: with 512-byte sectors, sector 300 is word 44 of the third FAT
// sector, and if that lies in sector 5 the offset is (5 + 1) * 512 + 176 = 3248. The + 1 skips the
// header.
common::Result<std::uint32_t> Reader::findNext(std::uint32_t sector, bool mini) {
  std::uint32_t e = sectorSize_ / 4;
  std::uint64_t index = sector / e;
  const std::vector<std::uint32_t>& locs = mini ? header_.miniFatLocs : header_.difats;
  if (index >= locs.size()) {
    return MakeError(mini ? "minisector index is outside miniFAT range" : "FAT index is outside DIFAT range",
                     static_cast<std::int64_t>(index));
  }
  std::uint64_t off = (static_cast<std::uint64_t>(locs[index]) + 1) * sectorSize_ + (sector % e) * 4;
  auto b = readAt(off, 4);
  if (!b.ok())
    return MakeError("bad read finding next sector (" + b.error().Text() + ")", static_cast<std::int64_t>(off));
  return common::LoadU32LE(*b, 0);
}

common::Result<std::uint64_t> Reader::unitOffset(std::uint32_t sector, bool mini) const {
  if (!mini) return (static_cast<std::uint64_t>(sector) + 1) * sectorSize_;
  // The mini stream is itself cut into regular sectors: with 512-byte sectors and 64-byte mini
  // sectors, number 20 lies 256 bytes into the third of them.
  std::uint64_t perSector = sectorSize_ / kMiniSectorSize;
  std::uint64_t index = sector / perSector;
  if (index >= header_.miniStreamLocs.size())
    return MakeError("minisector number is outside minisector range", static_cast<std::int64_t>(index));
  return (static_cast<std::uint64_t>(header_.miniStreamLocs[index]) + 1) * sectorSize_ +
         (sector % perSector) * kMiniSectorSize;
}

template <typename InScope>
File* Reader::lastNamed(const std::string& name, InScope inScope) const {
  // Searching from the back makes the last of several equal names win. An exact match beats a
  // caseless one wherever it stands, so the caseless one is held until the search is over.
  File* caseless = nullptr;
  for (auto it = files_.rbegin(); it != files_.rend(); ++it) {
    File* f = *it;
    if (!inScope(*f)) continue;
    if (f->Name == name) return f;
    if (caseless == nullptr && SameNameIgnoringCase(f->Name, name)) caseless = f;
  }
  return caseless;
}

File* Reader::Find(const std::string& name) const {
  if (files_.empty()) return nullptr;
  const File* root = files_.front();
  // The root shares its path node with its direct members, so it is told apart by address. Members
  // of the root come first; other storages are searched only when the root has no match.
  File* inRoot = lastNamed(name, [&](const File& f) { return f.pathNode_ == kNoPathNode && &f != root; });
  return inRoot != nullptr ? inRoot : lastNamed(name, [](const File&) { return true; });
}

File* Reader::FindIn(const File& storage, const std::string& name) const {
  if (storage.membersNode_ == kNoMembers) return nullptr;
  return lastNamed(name, [&](const File& f) { return f.pathNode_ == storage.membersNode_ && &f != files_.front(); });
}

bool Reader::HasEncryptedPackage() const {
  // Goes through the raw directory, so it also finds entries the tree walk did not reach.
  for (const auto& f : direntries_) {
    if (f->IsStream() && SameNameIgnoringCase(f->Name, "EncryptedPackage")) return true;
  }
  return false;
}

bool Reader::EncryptedPackageInRoot() const {
  if (files_.empty()) return false;
  const File* package = FindIn(*files_.front(), "EncryptedPackage");
  return package != nullptr && package->IsStream();
}

common::Result<IoCount> Reader::Read(std::span<std::uint8_t> buf) {
  if (entry_ >= files_.size()) return IoCount{0, true};
  return files_[entry_]->Read(buf);
}

filebuffer::WriterAt* Reader::writer() {
  // The cast is tried once and its outcome kept, even a null one, which makes File::write fail.
  if (!waChecked_) {
    wa_ = dynamic_cast<filebuffer::WriterAt*>(&ra_);
    waChecked_ = true;
  }
  return wa_;
}

}  // namespace fileText::mscfb
