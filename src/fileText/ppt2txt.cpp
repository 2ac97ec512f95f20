#include "fileText/ppt2txt.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <unordered_set>
#include <vector>

#include "common/limits.h"
#include "common/bytes.h"
#include "common/utf.h"
#include "fileText/filebuffer/buffer.h"
#include "fileText/mscfb/reader.h"
#include "fileText/doc/utf16_text.h"

namespace fileText {

namespace {

using filebuffer::errEOF;

// Record types the reader acts on.
enum : std::uint16_t {
  kSlidePersistAtom = 0x03F3,
  kTextHeaderAtom = 0x0F9F,
  kTextCharsAtom = 0x0FA0,
  kStyleTextPropAtom = 0x0FA1,
  kMasterTextPropAtom = 0x0FA2,
  kTextBytesAtom = 0x0FA8,
  kUserEditAtom = 0x0FF5,
  kPersistDirectoryAtom = 0x1772,
};
constexpr std::uint32_t kCurrentUserMagic = 0xE391C05F;
constexpr std::uint32_t kEncryptedMagic = 0xF3D1C4DF;

inline const common::ErrorId errChainLoop{"user edit chain loops"};
inline const common::ErrorId errNotUserEdit{"not a user edit atom"};
inline const common::ErrorId errNotPersistDir{"not a persist directory atom"};
inline const common::ErrorId errPersistNotFound{"persist object not found"};
inline const common::ErrorId errSeekPastEnd{"can't seek past File length"};
inline const common::ErrorId errTooMuchWork{"the records are read too many times over"};

struct RecordHeader {
  std::uint8_t recVer = 0;
  std::uint16_t recInstance = 0;
  std::uint16_t recType = 0;
  std::uint32_t recLen = 0;
  bool container() const { return recVer == 0xF; }
};

struct PSR_UserEditAtom {
  std::int32_t lastSlideID = 0;
  std::uint32_t version = 0;
  std::uint32_t offsetLastEdit = 0;
  std::uint32_t offsetPersistDirectory = 0;
  std::uint32_t documentRef = 0;
  std::uint32_t maxPersistWritten = 0;
  std::int16_t lastViewType = 0;
};

// A stream read once into memory and then read like a file: a position that
// may be sought anywhere up to the stream's size, and reads that fail past
// the bytes that could be read.
class StreamCursor {
 public:
  StreamCursor() = default;
  StreamCursor(mscfb::StreamData data, std::int64_t size) : data_(std::move(data)), size_(size) {}

  common::Status Seek(std::uint64_t offset) {
    if (offset > static_cast<std::uint64_t>(size_)) return errSeekPastEnd;
    pos_ = offset;
    return common::Ok();
  }
  common::Status Skip(std::uint64_t n) { return Seek(pos_ + n); }
  // The bytes actually held (a damaged chain may hold fewer than the size).
  std::uint64_t Held() const { return data_.bytes.size(); }
  common::Result<common::Bytes> Read(std::uint64_t n) {
    common::ByteView view(common::AsBytes(data_.bytes));
    if (!view.Has(pos_, n)) return data_.error && pos_ + n <= static_cast<std::uint64_t>(size_) ? *data_.error : common::Error(errEOF);
    common::Bytes b = *view.Slice(pos_, n);
    pos_ += n;
    return b;
  }
  common::Bytes ReadUpTo(std::uint64_t n) {
    common::Bytes all = common::AsBytes(data_.bytes);
    if (pos_ >= all.size()) return {};
    common::Bytes b = all.subspan(pos_, std::min<std::uint64_t>(n, all.size() - pos_));
    pos_ += b.size();
    return b;
  }
  std::uint64_t Pos() const { return pos_; }
  common::Result<RecordHeader> ReadHeader() {
    common::Bytes b = TRY(Read(8));
    return parseHeader(b);
  }
  // The header at `offset`; the position does not move.
  common::Result<RecordHeader> HeaderAt(std::uint64_t offset) {
    common::ByteView view(common::AsBytes(data_.bytes));
    if (!view.Has(offset, 8)) return common::Error(errEOF);
    return parseHeader(*view.Slice(offset, 8));
  }

 private:
  static RecordHeader parseHeader(common::Bytes b) {
    RecordHeader h;
    h.recVer = b[0] & 0x0F;
    h.recInstance = static_cast<std::uint16_t>((b[0] >> 4) | b[1] << 4);
    h.recType = common::LoadU16LE(b, 2);
    h.recLen = common::LoadU32LE(b, 4);
    return h;
  }

  mscfb::StreamData data_;
  std::int64_t size_ = 0;
  std::uint64_t pos_ = 0;
};

class PptParser {
 public:
  PptParser(StreamCursor currentUser, StreamCursor doc)
      : currentUserStm_(std::move(currentUser)),
        docStm_(std::move(doc)),
        workLeft_(common::limits::kMaxPptWorkPerStreamByte * (docStm_.Held() + 4096)) {}

  // Runs every step; only an encrypted presentation is an error.
  common::Result<std::string> parseContexts() {
    bool ok = TRY(readCurrentUser());
    if (!ok) return std::string();
    persistDirectory();
    readSlideList();
    readText();
    return std::move(builder_);
  }

  // Whether the streams were a PowerPoint 97 presentation's: the current
  // user passed its check and led to a user edit.
  bool PowerPoint97() const { return lastUserEdit_.has_value(); }

 private:
  void keep(common::Error e) { lastErr_ = std::move(e); }

  // Takes `n` units of work from the extraction's budget; false (with an
  // error kept) once it is spent.
  bool spend(std::uint64_t n) {
    if (n > workLeft_) {
      workLeft_ = 0;
      keep(common::Error(errTooMuchWork));
      return false;
    }
    workLeft_ -= n;
    return true;
  }

  common::Result<bool> readCurrentUser() {
    if (!currentUserStm_.Read(8).ok()) return false;
    // A short stream: the bytes that are there count, the rest are zero.
    std::uint8_t atom[20] = {};
    common::Bytes got = currentUserStm_.ReadUpTo(20);
    std::copy(got.begin(), got.end(), atom);
    if (got.size() == 20) {
      lastErr_.reset();
    } else {
      keep(common::Error(errEOF));
    }
    common::Bytes a(atom, 20);
    std::uint32_t size = common::LoadU32LE(a, 0);
    std::uint32_t magic = common::LoadU32LE(a, 4);
    offsetToCurrentEdit_ = common::LoadU32LE(a, 8);
    std::uint16_t lenUserName = common::LoadU16LE(a, 12);
    if (magic == kEncryptedMagic) return common::Error(errPptEncrypted);
    return size == 20 && magic == kCurrentUserMagic && lenUserName <= 255;
  }

  void persistDirectory() {
    std::uint32_t offset = offsetToCurrentEdit_;
    std::unordered_set<std::uint32_t> visited;
    while (offset != 0) {
      if (!visited.insert(offset).second) return keep(common::Error(errChainLoop));
      if (auto s = docStm_.Seek(offset); !s.ok()) return keep(s.error());
      auto h = docStm_.ReadHeader();
      if (!h.ok()) return keep(h.error());
      if (h->recType != kUserEditAtom || h->recLen != 28) return keep(common::Error(errNotUserEdit));
      auto body = docStm_.Read(28);
      if (!body.ok()) return keep(body.error());
      lastErr_.reset();
      PSR_UserEditAtom ue;
      ue.lastSlideID = static_cast<std::int32_t>(common::LoadU32LE(*body, 0));
      ue.version = common::LoadU32LE(*body, 4);
      ue.offsetLastEdit = common::LoadU32LE(*body, 8);
      ue.offsetPersistDirectory = common::LoadU32LE(*body, 12);
      ue.documentRef = common::LoadU32LE(*body, 16);
      ue.maxPersistWritten = common::LoadU32LE(*body, 20);
      ue.lastViewType = static_cast<std::int16_t>(common::LoadU16LE(*body, 24));
      if (!lastUserEdit_) lastUserEdit_ = ue;

      if (auto s = docStm_.Seek(ue.offsetPersistDirectory); !s.ok()) return keep(s.error());
      auto dh = docStm_.ReadHeader();
      if (!dh.ok()) return keep(dh.error());
      if (dh->recType != kPersistDirectoryAtom) return keep(common::Error(errNotPersistDir));
      auto dir = docStm_.Read(dh->recLen);
      if (!dir.ok()) {
        keep(dir.error());
      } else if (!dir->empty()) {
        // A view of the stream, not a copy: many user edits may name one
        // large directory.
        entryList_.push_back(dir->first(dir->size() / 4 * 4));
      }
      offset = ue.offsetLastEdit;
    }
  }

  // The stream offset of a persist identifier, newest directory first.
  std::optional<std::uint32_t> getPersistObjStreamPos(std::uint32_t id) {
    for (common::Bytes dir : entryList_) {
      const std::uint64_t words = dir.size() / 4;
      std::uint64_t p = 0;
      while (p < words) {
        if (!spend(1)) return std::nullopt;
        std::uint32_t run = common::LoadU32LE(dir, 4 * p);
        std::uint32_t base = run & 0xFFFFF;
        std::uint32_t count = run >> 20;
        if (id >= base && static_cast<std::uint64_t>(id) < static_cast<std::uint64_t>(base) + count) {
          std::uint64_t at = p + 1 + (id - base);
          if (at < words) return common::LoadU32LE(dir, 4 * at);
          return std::nullopt;
        }
        p += 1 + static_cast<std::uint64_t>(count);
      }
    }
    return std::nullopt;
  }

  // Collects every SlidePersistAtom inside the document container, in
  // stream order.
  void readSlideList() {
    if (!lastUserEdit_) return;
    auto pos = getPersistObjStreamPos(lastUserEdit_->documentRef);
    if (!pos) return;
    auto top = docStm_.HeaderAt(*pos);
    if (!top.ok()) return keep(top.error());
    if (!top->container()) return;
    walkRecords(*pos, [&](const RecordHeader& h) -> common::Status {
      if (h.recType != kSlidePersistAtom || h.recLen != 20) return docStm_.Skip(h.recLen);
      common::Bytes body = TRY(docStm_.Read(20));
      slideList_.push_back(common::LoadU32LE(body, 0));
      return common::Ok();
    });
  }

  void readText() {
    if (!lastUserEdit_) return;
    auto docPos = getPersistObjStreamPos(lastUserEdit_->documentRef);
    if (!docPos) return keep(common::Error(errPersistNotFound));
    // Each record tree is walked once: a crafted slide list naming one
    // offset many times would otherwise cost its size again and again.
    std::unordered_set<std::uint32_t> walked{*docPos};
    walk(*docPos);
    for (std::uint32_t id : slideList_) {
      if (lastErr_) return;
      // A slide missing from the directories is left out; the others follow.
      auto pos = getPersistObjStreamPos(id);
      if (!pos) continue;
      if (!walked.insert(*pos).second) continue;
      walk(*pos);
    }
  }

  // One walk over a slide, notes page or the document: its text, the
  // pending text committed at its end.
  void walk(std::uint32_t offset) {
    ++curSlideNum_;
    walkRecords(offset, [&](const RecordHeader& h) { return atom(h); });
    commitPending();
  }

  // Walks the records inside the record at `offset`, read as a container
  // whatever its version, with the open containers on an explicit stack.
  // `onAtom` consumes each atom's body. A member container whose members do
  // not follow one another to its end is skipped like an atom, no further
  // than the end of the container that holds it. Pending text is committed
  // when the container holding it ends. A record that cannot be read ends
  // the walk with its error kept.
  template <typename OnAtom>
  void walkRecords(std::uint32_t offset, OnAtom onAtom) {
    if (auto s = docStm_.Seek(offset); !s.ok()) return keep(s.error());
    auto top = docStm_.ReadHeader();
    if (!top.ok()) return keep(top.error());
    struct Open {
      std::uint64_t len;
      std::uint64_t used;
    };
    std::vector<Open> open{{top->recLen, 0}};
    while (!open.empty()) {
      if (open.back().used >= open.back().len) {
        open.pop_back();
        if (open.size() < pendingDepth_) commitPending();
        continue;
      }
      if (!spend(1)) return;
      auto h = docStm_.ReadHeader();
      if (!h.ok()) return keep(h.error());
      // The bytes the enclosing container has left for this record's body.
      const std::uint64_t room = open.back().len - std::min(open.back().len, open.back().used + 8);
      open.back().used += 8 + static_cast<std::uint64_t>(h->recLen);
      if (h->container()) {
        if (h->recLen <= room && membersFollow(h->recLen)) {
          open.push_back({h->recLen, 0});
          continue;
        }
        if (auto s = docStm_.Skip(std::min<std::uint64_t>(h->recLen, room)); !s.ok()) return keep(s.error());
        continue;
      }
      depth_ = open.size();
      if (auto s = onAtom(*h); !s.ok()) return keep(s.error());
    }
  }

  // Whether the `len` bytes from the current position hold records that
  // follow one another to exactly their end. Reads only the member headers
  // (one unit of work each); the position does not move.
  bool membersFollow(std::uint64_t len) {
    const std::uint64_t start = docStm_.Pos();
    std::uint64_t at = 0;
    while (at < len) {
      if (len - at < 8 || !spend(1)) return false;
      auto h = docStm_.HeaderAt(start + at);
      if (!h.ok()) return false;
      at += 8 + static_cast<std::uint64_t>(h->recLen);
    }
    return at == len;
  }

  // Moves the pending text to the output.
  void commitPending() {
    builder_ += tmpBuf_;
    tmpBuf_.clear();
    pendingDepth_ = 0;
  }

  // The line feed of a text block, before its first character.
  void startLine() {
    if (lineOwed_) tmpBuf_.push_back('\n');
    lineOwed_ = false;
  }

  // Notes that text was added at the current depth, so that the end of its
  // container commits it.
  void pendingAt() { pendingDepth_ = depth_; }

  common::Status atom(const RecordHeader& h) {
    switch (h.recType) {
      case kTextHeaderAtom:
        // A new text block: the one before it is complete, styled or not.
        // Its line starts with its first character, so that a block without
        // text adds no empty line.
        commitPending();
        lineOwed_ = true;
        return docStm_.Skip(h.recLen);
      case kTextCharsAtom: {
        common::Bytes body = TRY(docStm_.Read(h.recLen));
        if (body.size() < 2) return common::Ok();
        startLine();
        // Surrogate pairs are joined within the atom; a lone half is U+FFFD.
        doc::AppendUtf16LE(tmpBuf_, body);
        tmpBuf_.push_back(' ');
        pendingAt();
        return common::Ok();
      }
      case kTextBytesAtom: {
        common::Bytes body = TRY(docStm_.Read(h.recLen));
        if (body.empty()) return common::Ok();
        startLine();
        {
          std::size_t at = tmpBuf_.size();
          tmpBuf_.resize(at + 2 * body.size());
          char* p = tmpBuf_.data() + at;
          for (std::uint8_t b : body) p = doc::PutUtf8Bmp(p, b);
          tmpBuf_.resize(static_cast<std::size_t>(p - tmpBuf_.data()));
        }
        tmpBuf_.push_back(' ');
        pendingAt();
        return common::Ok();
      }
      case kStyleTextPropAtom:
        commitPending();
        return docStm_.Skip(h.recLen);
      case kMasterTextPropAtom:
        tmpBuf_.clear();
        return docStm_.Skip(h.recLen);
      default:
        return docStm_.Skip(h.recLen);
    }
  }

  StreamCursor currentUserStm_;
  StreamCursor docStm_;
  std::uint32_t offsetToCurrentEdit_ = 0;
  std::optional<PSR_UserEditAtom> lastUserEdit_;
  std::vector<common::Bytes> entryList_;  // directory bodies, newest first
  std::uint64_t workLeft_;
  std::vector<std::uint32_t> slideList_;
  int curSlideNum_ = 0;
  std::string builder_;
  std::string tmpBuf_;
  std::optional<common::Error> lastErr_;  // kept, never returned
  bool lineOwed_ = false;  // a text block began and its line feed is not written yet
  std::size_t depth_ = 0;         // open containers around the current atom
  std::size_t pendingDepth_ = 0;  // open containers around the pending text
};

StreamCursor cursorOf(mscfb::File& f) { return StreamCursor(f.ReadAll(), f.Size); }

// A presentation older than PowerPoint 97 in the root storage: PowerPoint
// 4's "PP40" stream, or a "Current User" stream holding only a length and the
// user name, as PowerPoint 95 writes it (PowerPoint 97's holds a 28-byte
// record at least).
bool olderThanPowerPoint97(const mscfb::Reader& cfb) {
  const mscfb::File& root = *cfb.Files().front();
  if (const mscfb::File* pp40 = cfb.FindIn(root, "PP40"); pp40 != nullptr && pp40->IsStream()) return true;
  mscfb::File* user = cfb.FindIn(root, "Current User");
  if (user == nullptr || !user->IsStream() || user->Size < 4 || user->Size >= 28) return false;
  std::uint8_t length[4];
  auto got = user->ReadAt(length, 0);
  return got.ok() && got->n == 4 && static_cast<std::int64_t>(common::LoadU32LE(common::Bytes(length, 4), 0)) + 4 == user->Size;
}

}  // namespace

common::Result<std::string> ParsePpt(filebuffer::ReaderAt& source) {
  auto opened = mscfb::Reader::New(source);
  if (!opened.ok()) return common::Error::Wrap(opened.error(), "new mscfb error (E:" + opened.error().Text() + ")");
  mscfb::Reader& cfb = **opened;
  // An encrypted package says so whatever else the file holds, before any
  // test of the presentation's version.
  if (cfb.EncryptedPackageInRoot()) return common::Error(errPptEncrypted);
  // Streams of the root storage: an embedded presentation never mixes in.
  mscfb::File* currentUser = cfb.Find("Current User");
  mscfb::File* document = cfb.Find("PowerPoint Document");
  // An encrypted package (a ".pptx" with a password) in a compound file.
  if ((currentUser == nullptr || document == nullptr) && cfb.HasEncryptedPackage()) return common::Error(errPptEncrypted);
  std::string rootText;
  if (currentUser != nullptr && document != nullptr) {
    PptParser parser(cursorOf(*currentUser), cursorOf(*document));
    rootText = TRY(parser.parseContexts());
    if (parser.PowerPoint97()) return rootText;
  }
  // The root's streams are not PowerPoint 97's: a presentation saved for
  // PowerPoint 95 as well keeps its PowerPoint 97 copy in a storage.
  if (mscfb::File* dual = cfb.FindIn(*cfb.Files().front(), "PP97_DUALSTORAGE");
      dual != nullptr && dual->Entry().objectType == mscfb::kStorage) {
    mscfb::File* copyDocument = cfb.FindIn(*dual, "PowerPoint Document");
    mscfb::File* copyUser = cfb.FindIn(*dual, "Current User");
    if (copyUser == nullptr) copyUser = currentUser;
    if (copyDocument != nullptr && copyUser != nullptr) {
      PptParser parser(cursorOf(*copyUser), cursorOf(*copyDocument));
      return parser.parseContexts();
    }
  }
  if (olderThanPowerPoint97(cfb)) return common::Error(errPpt95);
  if (currentUser == nullptr) return common::Error(errPptNoCurrentUser);
  if (document == nullptr) return common::Error(errPptNoDocument);
  return rootText;
}

common::Result<std::string> ParsePpt(std::istream& source) {
  std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  if (source.bad()) return common::Error("file into memory error (E:read error)");
  filebuffer::Buffer buffer(std::move(bytes));
  auto text = ParsePpt(buffer);
  buffer.Close();
  return text;
}

common::Result<std::string> PptReader::ToText(const std::string& path) {
  auto source = TRY(filebuffer::FileSource::Open(path));
  return ParsePpt(*source);
}

}  // namespace fileText
