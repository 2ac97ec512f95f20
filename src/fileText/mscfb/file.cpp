// Reading, seeking and writing one stream through its chain of sectors.
#include <algorithm>

#include "fileText/mscfb/reader.h"

namespace fileText::mscfb {

// Size alone picks the FAT, the unit size and the offset mapping of the stream; a Size equal to
// the cutoff already means regular sectors.
bool File::mini() const { return Size < r_->miniCutoff_; }

std::uint64_t File::unit() const { return mini() ? kMiniSectorSize : r_->sectorSize_; }

// A regular chain cannot hold more distinct sectors than the source has, so
// a position past that many units can only be reached through a loop.
common::Status File::checkReach(std::uint64_t end) const {
  // The end of a mini stream lies below miniCutoff_, which bounds its walk without this check.
  if (mini()) return common::Ok();
  // Ten sectors of 512 bytes give a limit of 11 * 512 = 5632 bytes.
  std::uint64_t limit = (r_->sectorCount_ + 1) * r_->sectorSize_;
  if (end > limit) return MakeError("sector chain longer than the file", static_cast<std::int64_t>(end));
  return common::Ok();
}

// The runs of the source that hold the next n bytes, advancing curSector
// and rem past them; contiguous runs are merged.
common::Status File::stream(std::uint64_t n, std::vector<Run>& runs) {
  runs.clear();
  const bool m = mini();
  const std::uint64_t u = unit();
  // Room for a partial run at both ends beside the whole units: n = 1000, u = 512 and rem_ = 500
  // give runs of 12, 512 and 476 bytes, which just meets the bound of 1000 / 512 + 2 = 3.
  const std::uint64_t maxRuns = n / u + 2;
  std::uint64_t remaining = n;
  if (rem_ != 0) {
    std::uint64_t off = TRY(r_->unitOffset(curSector_, m));
    std::uint64_t avail = u - static_cast<std::uint64_t>(rem_);
    std::uint64_t take = std::min(avail, remaining);
    runs.push_back({off + static_cast<std::uint64_t>(rem_), take});
    remaining -= take;
    // The cursor leaves a unit as soon as its last byte is used, so rem_ stays below u. A chain
    // that ends right there is an error only while bytes are still wanted.
    if (take == avail) {
      curSector_ = TRY(r_->findNext(curSector_, m));
      rem_ = 0;
      if (remaining > 0 && curSector_ == kEndOfChain) return MakeError("unexpected early end of chain", curSector_);
    } else {
      rem_ += static_cast<std::int64_t>(take);
    }
  }
  while (remaining >= u) {
    if (runs.size() >= maxRuns) return MakeError("index overruns sector length", static_cast<std::int64_t>(runs.size()));
    std::uint64_t off = TRY(r_->unitOffset(curSector_, m));
    runs.push_back({off, u});
    remaining -= u;
    curSector_ = TRY(r_->findNext(curSector_, m));
  }
  if (remaining > 0) {
    if (runs.size() >= maxRuns) return MakeError("index overruns sector length", static_cast<std::int64_t>(runs.size()));
    std::uint64_t off = TRY(r_->unitOffset(curSector_, m));
    runs.push_back({off, remaining});
    // The last unit is used in part, so curSector_ stays on it and rem_ counts its used bytes.
    rem_ = static_cast<std::int64_t>(remaining);
  }
  // Merge runs where one ends exactly where the next begins.
  std::size_t out = 0;
  // Merged in place, as out never passes k: runs of 512 bytes at 1024 and 1536 become one of 1024
  // bytes at 1024, so neighbouring sectors cost one call to the source.
  for (std::size_t k = 0; k < runs.size(); ++k) {
    if (out > 0 && runs[out - 1].offset + runs[out - 1].length == runs[k].offset) {
      runs[out - 1].length += runs[k].length;
    } else {
      runs[out++] = runs[k];
    }
  }
  runs.resize(out);
  return common::Ok();
}

// Runs `op`; when it fails, the position is put back where it was, so that a
// failed read or write never leaves the chain cursor out of step with i.
template <typename Op>
auto File::keepPositionOnFailure(Op op) -> decltype(op()) {
  // walkAll counts on this: after a failed chunk it starts again, unit by unit, from where the
  // chunk began.
  const position saved = savePosition();
  auto out = op();
  if (!out.ok()) restorePosition(saved);
  return out;
}

// Clips want to the end of the stream and leaves the runs in r_->runs_, which the reader's files
// share, so they must be used before the next plan. With Size 1000 and i_ 900, a want of 200 plans
// 100. No value means the end was reached. The chain cursor moves here, but i_ is left for the
// caller to advance.
common::Result<std::optional<std::uint64_t>> File::planRuns(std::uint64_t want) {
  if (Size <= 0 || i_ >= Size) return std::optional<std::uint64_t>();
  std::uint64_t n = std::min<std::uint64_t>(want, static_cast<std::uint64_t>(Size - i_));
  TRY(checkReach(static_cast<std::uint64_t>(i_) + n));
  TRY(stream(n, r_->runs_));
  return std::optional<std::uint64_t>(n);
}

common::Result<IoCount> File::Read(std::span<std::uint8_t> buf) {
  return keepPositionOnFailure([&] { return read(buf); });
}

common::Result<IoCount> File::Write(std::span<const std::uint8_t> buf) {
  return keepPositionOnFailure([&] { return write(buf); });
}

common::Result<IoCount> File::read(std::span<std::uint8_t> buf) {
  std::optional<std::uint64_t> planned = TRY(planRuns(buf.size()));
  if (!planned) return IoCount{0, true};
  const std::uint64_t n = *planned;
  std::uint64_t pos = 0;
  for (const Run& run : r_->runs_) {
    if (pos + run.length > n) return MakeError("bad read length", static_cast<std::int64_t>(pos + run.length));
    auto got = r_->ra_.ReadAt(buf.subspan(pos, run.length), static_cast<std::int64_t>(run.offset));
    if (!got.ok() || (got->eof && got->n < run.length)) {
      std::string text = got.ok() ? filebuffer::errEOF.text : got.error().Text();
      return MakeError("underlying reader fail (" + text + ")", static_cast<std::int64_t>(pos));
    }
    pos += got->n;
  }
  i_ += static_cast<std::int64_t>(pos);
  if (pos != n) return MakeError("bytes read do not match expected read size", static_cast<std::int64_t>(pos));
  // Asking for 200 bytes with 100 left returns 100 and eof; a buffer filled exactly to the end
  // reports eof on the next read.
  return IoCount{pos, pos < buf.size()};
}

common::Result<IoCount> File::ReadAt(std::span<std::uint8_t> buf, std::int64_t offset) {
  // The position is put back on success as well, so reads at an offset do not disturb sequential
  // ones.
  const position saved = savePosition();
  auto s = Seek(offset, 0);
  common::Result<IoCount> out = s.ok() ? Read(buf) : common::Result<IoCount>(std::move(s).error());
  restorePosition(saved);
  return out;
}

common::Result<std::int64_t> File::Seek(std::int64_t offset, int whence) {
  std::int64_t target = 0;
  bool overflow = false;
  switch (whence) {
    case 0: target = offset; break;
    case 1: overflow = __builtin_add_overflow(i_, offset, &target); break;
    // Here the offset counts back from the end: Size 100 and offset 10 lead to 90. A target equal
    // to Size is allowed.
    case 2: overflow = __builtin_sub_overflow(Size, offset, &target); break;
    default: return MakeError("invalid whence", whence);
  }
  if (overflow) return MakeError("can't seek past File length", offset);
  if (target < 0) return MakeError("can't seek before start of File", target);
  if (target > Size) return MakeError("can't seek past File length", target);
  return keepPositionOnFailure([&]() -> common::Result<std::int64_t> {
    TRY(seek(target));
    return i_;
  });
}

common::Status File::seek(std::int64_t target) {
  if (target == i_) return common::Ok();
  TRY(checkReach(static_cast<std::uint64_t>(target)));
  if (target > i_) {
    std::uint64_t d = static_cast<std::uint64_t>(target - i_);
    i_ = target;
    return moveForward(d);
  }
  // A step back inside the current unit needs no chain lookup: with units of 512, going from 1000
  // to 600 lowers rem_ from 488 to 88.
  if (i_ - target <= rem_) {
    rem_ -= i_ - target;
    i_ = target;
    return common::Ok();
  }
  // The chain links forward only, so going back past the unit's start means walking again from the
  // first sector. i_ is set ahead of the walk; Seek undoes it if the walk fails.
  rem_ = 0;
  curSector_ = entry_.startingSectorLoc;
  i_ = target;
  return moveForward(static_cast<std::uint64_t>(target));
}

// Moves curSector_ and rem_ but not i_, which seek has already set. From rem_ = 500 with units of
// 512, d = 600 uses up 12 bytes, passes one whole unit and ends with rem_ = 76.
common::Status File::moveForward(std::uint64_t d) {
  const bool m = mini();
  const std::uint64_t u = unit();
  if (d == 0) return common::Ok();
  if (rem_ != 0) {
    std::uint64_t rest = u - static_cast<std::uint64_t>(rem_);
    if (d < rest) {
      rem_ += static_cast<std::int64_t>(d);
      return common::Ok();
    }
    curSector_ = TRY(r_->findNext(curSector_, m));
    d -= rest;
    rem_ = 0;
    if (d == 0) return common::Ok();
    if (curSector_ == kEndOfChain) return MakeError("unexpected early end of chain", curSector_);
  }
  while (d >= u) {
    curSector_ = TRY(r_->findNext(curSector_, m));
    d -= u;
  }
  rem_ = static_cast<std::int64_t>(d);
  return common::Ok();
}

// Overwrites the stream's existing bytes in place: it never grows the stream, and a buffer
// reaching past Size is cut there and reports eof. Runs written before a failure stay written,
// though Write puts the position back.
common::Result<IoCount> File::write(std::span<const std::uint8_t> buf) {
  filebuffer::WriterAt* wa = r_->writer();
  if (wa == nullptr) return MakeError("mscfb.New must be given ReaderAt convertible to a io.WriterAt in order to write", 0);
  std::optional<std::uint64_t> planned = TRY(planRuns(buf.size()));
  if (!planned) return IoCount{0, true};
  const std::uint64_t n = *planned;
  std::uint64_t pos = 0;
  for (const Run& run : r_->runs_) {
    if (pos + run.length > n) return MakeError("bad write length", static_cast<std::int64_t>(pos + run.length));
    auto put = wa->WriteAt(buf.subspan(pos, run.length), static_cast<std::int64_t>(run.offset));
    if (!put.ok()) return MakeError("underlying writer fail (" + put.error().Text() + ")", static_cast<std::int64_t>(pos));
    pos += *put;
  }
  i_ += static_cast<std::int64_t>(pos);
  if (pos != n) return MakeError("bytes written do not match expected write size", static_cast<std::int64_t>(pos));
  return IoCount{pos, pos < buf.size()};
}

common::Result<IoCount> File::WriteAt(std::span<const std::uint8_t> buf, std::int64_t offset) {
  const position saved = savePosition();
  auto s = Seek(offset, 0);
  common::Result<IoCount> out = s.ok() ? Write(buf) : common::Result<IoCount>(std::move(s).error());
  restorePosition(saved);
  return out;
}

// ReadAll's walk from the start: chunks of 1 MiB, and after a failure unit
// by unit up to it. `take(n)` reads the next n bytes, or plans them, and
// moves the position only when it succeeds; returns the first failure.
template <typename Take>
std::optional<common::Error> File::walkAll(std::uint64_t want, Take take) {
  constexpr std::uint64_t kChunk = 1 << 20;
  std::uint64_t held = 0;
  while (held < want) {
    std::uint64_t n = std::min<std::uint64_t>(kChunk, want - held);
    auto got = take(n);
    if (!got.ok()) {
      // Keep what precedes the damage.
      while (held < want) {
        auto one = take(unit());
        if (!one.ok()) break;
        held += one->n;
        if (one->eof || one->n == 0) break;
      }
      // The chunk's own error is returned, however far the unit-wise pass got.
      return std::move(got).error();
    }
    held += got->n;
    if (got->n < n) break;
  }
  return std::nullopt;
}

// read() without the data: plans the runs and checks that the source holds
// them, which is all a read of a regular source can fail on.
common::Result<IoCount> File::dryRead(std::uint64_t want) {
  std::optional<std::uint64_t> planned = TRY(planRuns(want));
  if (!planned) return IoCount{0, true};
  const std::uint64_t sourceSize = r_->ra_.Size();
  for (const Run& run : r_->runs_) {
    if (run.offset > sourceSize || run.length > sourceSize - run.offset) return common::Error(filebuffer::errEOF);
  }
  i_ += static_cast<std::int64_t>(*planned);
  return IoCount{*planned, *planned < want};
}

StreamData File::ReadAll() {
  StreamData data;
  if (Size <= 0) return data;
  // The entry's Size may be far beyond what exists, so the source's size caps the walk.
  std::uint64_t want = std::min<std::uint64_t>(static_cast<std::uint64_t>(Size), r_->ra_.Size());
  const position saved = savePosition();
  auto s = Seek(0, 0);
  if (!s.ok()) {
    data.error = std::move(s).error();
  } else {
    // Reserving up front saves the copies of growth; only up to a bound, since
    // a damaged chain may end long before the size the entry claims.
    constexpr std::uint64_t kReserveAtMost = 16 << 20;
    data.bytes.reserve(static_cast<std::size_t>(std::min(want, kReserveAtMost)));
    data.error = walkAll(want, [&](std::uint64_t n) {
      std::size_t at = data.bytes.size();
      data.bytes.resize(at + n);
      auto got = Read(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(data.bytes.data()) + at, n));
      data.bytes.resize(got.ok() ? at + got->n : at);
      return got;
    });
  }
  // A walk can end without an error and still fall short: Size 5000 in a source of 3000 bytes can
  // never be whole.
  if (!data.error && data.bytes.size() < static_cast<std::uint64_t>(Size)) data.error = common::Error(filebuffer::errEOF);
  restorePosition(saved);
  return data;
}

// Takes the same limit and steps as ReadAll but plans the reads instead of copying, so a change to
// one walk belongs in both.
std::uint64_t File::ReadableLength() {
  if (Size <= 0) return 0;
  std::uint64_t want = std::min<std::uint64_t>(static_cast<std::uint64_t>(Size), r_->ra_.Size());
  const position saved = savePosition();
  std::uint64_t held = 0;
  if (Seek(0, 0).ok()) {
    walkAll(want, [&](std::uint64_t n) {
      auto got = keepPositionOnFailure([&] { return dryRead(n); });
      if (got.ok()) held += got->n;
      return got;
    });
  }
  restorePosition(saved);
  return held;
}

}  // namespace fileText::mscfb
