// The directory: entries read from the directory chain, their names and
// sizes, and the walk of the entry tree from the root.
#include <algorithm>
#include <unordered_set>

#include <unicode/uchar.h>

#include "common/bytes.h"
#include "common/utf.h"
#include "fileText/mscfb/reader.h"

namespace fileText::mscfb {

namespace {
constexpr std::uint64_t kEntrySize = 128;


directoryEntryFields parseEntry(common::Bytes b) {
  directoryEntryFields d;
  for (std::size_t k = 0; k < d.rawName.size(); ++k) d.rawName[k] = static_cast<std::uint16_t>(b[2 * k] | b[2 * k + 1] << 8);
  d.nameLength = static_cast<std::uint16_t>(b[64] | b[65] << 8);
  d.objectType = b[66];
  d.color = b[67];
  d.leftSibID = common::LoadU32LE(b, 68);
  d.rightSibID = common::LoadU32LE(b, 72);
  d.childID = common::LoadU32LE(b, 76);
  d.clsid = msoleps::types::makeGuid(b.subspan(80, 16), msoleps::types::ByteOrder::kLittle);
  for (std::size_t k = 0; k < 4; ++k) d.stateBits[k] = b[96 + k];
  d.create = common::LoadU64LE(b, 100);
  d.modify = common::LoadU64LE(b, 108);
  d.startingSectorLoc = common::LoadU32LE(b, 116);
  d.streamSize = common::LoadU64LE(b, 120);
  return d;
}

// Letters, marks, numbers, punctuation, symbols and the space.
bool printable(std::uint16_t unit) {
  if (unit == 0x20) return true;
  constexpr std::uint32_t kMask = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK | U_GC_P_MASK | U_GC_S_MASK;
  return (U_GET_GC_MASK(static_cast<UChar32>(unit)) & kMask) != 0;
}
}  // namespace

void Reader::fixName(File& f) const {
  const directoryEntryFields& d = f.entry_;
  if (d.nameLength < 4 || d.nameLength > 64) return;
  f.Initial = d.rawName[0];
  std::size_t end = d.nameLength / 2 - 1;
  std::size_t start = printable(d.rawName[0]) ? 0 : 1;
  common::Utf16Decoder dec(f.Name);
  for (std::size_t k = start; k < end; ++k) dec.Put(d.rawName[k]);
}

void Reader::fixFile(File& f) const {
  if (f.entry_.objectType != kStream) return;
  std::uint64_t size = f.entry_.streamSize;
  if (header_.fields.majorVersion < 4) size &= 0xFFFFFFFFu;
  f.Size = static_cast<std::int64_t>(size);
}

common::Status Reader::setDirEntries() {
  std::uint32_t sector = header_.fields.directorySectorLoc;
  std::unordered_set<std::uint32_t> backwardTargets;
  std::uint64_t steps = 0;
  while (sector != kEndOfChain) {
    // Each chain step reads a distinct sector unless the chain loops.
    if (++steps > sectorCount_) return MakeError("directory entries sector cycle", sector);
    std::uint64_t off = (static_cast<std::uint64_t>(sector) + 1) * sectorSize_;
    auto b = readAt(off, sectorSize_);
    if (!b.ok())
      return MakeError("directory entries read error (" + b.error().Text() + ")", static_cast<std::int64_t>(off));
    for (std::uint64_t k = 0; k < sectorSize_ / kEntrySize; ++k) {
      auto f = std::make_unique<File>();
      f->entry_ = parseEntry(b->subspan(k * kEntrySize, kEntrySize));
      f->r_ = this;
      fixName(*f);
      fixFile(*f);
      f->curSector_ = f->entry_.startingSectorLoc;
      direntries_.push_back(std::move(f));
    }
    auto next = findNext(sector, false);
    if (!next.ok()) return MakeError("directory entries error finding sector (" + next.error().Text() + ")", 0);
    if (*next <= sector) {
      if (*next == sector || backwardTargets.contains(*next)) return MakeError("directory entries sector cycle", *next);
      backwardTargets.insert(*next);
    }
    sector = *next;
  }
  return common::Ok();
}

common::Status Reader::traverse() {
  // An in-order walk (left siblings, the entry, its children, right
  // siblings) kept on an explicit stack. A failed visit ends only itself;
  // the last failure is returned. A frame's path is a node index: nodes are
  // made once per storage descended into and never change.
  struct Frame {
    std::uint32_t index;
    std::uint32_t path;
    int stage;  // 0: not visited, 1: left done, 2: children done
  };
  files_.clear();
  pathNodes_.clear();
  std::optional<common::Error> err;
  std::uint64_t counter = 0;
  std::vector<Frame> stack;
  stack.push_back({0, kNoPathNode, 0});
  while (!stack.empty()) {
    Frame& fr = stack.back();
    if (fr.stage == 0) {
      ++counter;
      if (counter > direntries_.size()) {
        err = MakeError("traversal counter overflow", fr.index);
        stack.pop_back();
        continue;
      }
      if (fr.index >= direntries_.size()) {
        err = MakeError("illegal traversal index", static_cast<std::int32_t>(fr.index));
        stack.pop_back();
        continue;
      }
      fr.stage = 1;
      const directoryEntryFields& d = direntries_[fr.index]->entry_;
      if (d.leftSibID != kNoStream) stack.push_back({d.leftSibID, fr.path, 0});
      continue;
    }
    File* file = direntries_[fr.index].get();
    if (fr.stage == 1) {
      fr.stage = 2;
      files_.push_back(file);
      file->pathNode_ = fr.path;
      if (file->entry_.childID != kNoStream) {
        std::uint32_t path = fr.path;
        if (fr.index > 0) {
          // Visits are bounded by the entry count, and so are the nodes.
          pathNodes_.push_back({file->Name, fr.path});
          path = static_cast<std::uint32_t>(pathNodes_.size() - 1);
        }
        file->membersNode_ = path;
        stack.push_back({file->entry_.childID, path, 0});
      }
      continue;
    }
    // Stage 2: the right sibling replaces this frame (a tail call).
    std::uint32_t right = file->entry_.rightSibID;
    if (right != kNoStream) {
      fr.index = right;
      fr.stage = 0;
    } else {
      stack.pop_back();
    }
  }
  if (err) return *err;
  return common::Ok();
}

std::vector<std::string> File::Path() const {
  std::vector<std::string> path;
  // Each node's parent was made before it, so this ends.
  for (std::uint32_t n = pathNode_; n != kNoPathNode; n = r_->pathNodes_[n].parent) path.push_back(r_->pathNodes_[n].name);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace fileText::mscfb
