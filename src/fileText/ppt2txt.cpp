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
  common::Result<RecordHeader> ReadHeader() {
    common::Bytes b = TRY(Read(8));
    RecordHeader h;
    h.recVer = b[0] & 0x0F;
    h.recInstance = static_cast<std::uint16_t>((b[0] >> 4) | b[1] << 4);
    h.recType = common::LoadU16LE(b, 2);
    h.recLen = common::LoadU32LE(b, 4);
    return h;
  }

 private:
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
  // stream order. Containers are kept on an explicit stack.
  void readSlideList() {
    if (!lastUserEdit_) return;
    auto pos = getPersistObjStreamPos(lastUserEdit_->documentRef);
    if (!pos) return;
    if (auto s = docStm_.Seek(*pos); !s.ok()) return keep(s.error());
    struct Open {
      std::uint64_t len;
      std::uint64_t total;
    };
    std::vector<Open> open;
    do {
      auto h = docStm_.ReadHeader();
      if (!h.ok()) return keep(h.error());
      std::uint64_t consumed = 0;
      if (h->container()) {
        if (h->recLen != 0) {
          open.push_back({h->recLen, 0});
          continue;
        }
        consumed = 8;
      } else if (h->recType == kSlidePersistAtom && h->recLen == 20) {
        auto body = docStm_.Read(20);
        if (!body.ok()) return keep(body.error());
        slideList_.push_back(common::LoadU32LE(*body, 0));
        consumed = 28;
      } else {
        if (auto s = docStm_.Skip(h->recLen); !s.ok()) return keep(s.error());
        consumed = 8 + static_cast<std::uint64_t>(h->recLen);
      }
      // Credit the record to its container; closing containers credit theirs.
      while (!open.empty()) {
        open.back().total += consumed;
        if (open.back().total < open.back().len) break;
        consumed = 8 + open.back().total;
        open.pop_back();
      }
    } while (!open.empty());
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
      auto pos = getPersistObjStreamPos(id);
      if (!pos) return keep(common::Error(errPersistNotFound));
      if (!walked.insert(*pos).second) continue;
      walk(*pos);
    }
  }

  // One walk: the record at `offset` is read as a container whatever its
  // version; open containers are kept on an explicit stack.
  void walk(std::uint32_t offset) {
    ++curSlideNum_;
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
        continue;
      }
      if (!spend(1)) return;
      auto h = docStm_.ReadHeader();
      if (!h.ok()) return keep(h.error());
      open.back().used += 8 + static_cast<std::uint64_t>(h->recLen);
      if (h->container()) {
        open.push_back({h->recLen, 0});
        continue;
      }
      if (auto s = atom(*h); !s.ok()) return keep(s.error());
    }
  }

  common::Status atom(const RecordHeader& h) {
    switch (h.recType) {
      case kTextHeaderAtom:
        if (!isLineend_) {
          tmpBuf_.push_back('\n');
          isLineend_ = true;
        }
        return docStm_.Skip(h.recLen);
      case kTextCharsAtom: {
        common::Bytes body = TRY(docStm_.Read(h.recLen));
        // Surrogate pairs are joined within the atom; a lone half is U+FFFD.
        doc::AppendUtf16LE(tmpBuf_, body);
        if (!body.empty()) tmpBuf_.push_back(' ');
        isLineend_ = false;
        return common::Ok();
      }
      case kTextBytesAtom: {
        common::Bytes body = TRY(docStm_.Read(h.recLen));
        {
          std::size_t at = tmpBuf_.size();
          tmpBuf_.resize(at + 2 * body.size());
          char* p = tmpBuf_.data() + at;
          for (std::uint8_t b : body) p = doc::PutUtf8Bmp(p, b);
          tmpBuf_.resize(static_cast<std::size_t>(p - tmpBuf_.data()));
        }
        if (!body.empty()) tmpBuf_.push_back(' ');
        isLineend_ = false;
        return common::Ok();
      }
      case kStyleTextPropAtom:
        builder_ += tmpBuf_;
        tmpBuf_.clear();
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
  bool isLineend_ = false;
};

StreamCursor cursorOf(mscfb::File& f) { return StreamCursor(f.ReadAll(), f.Size); }

}  // namespace

common::Result<std::string> ParsePpt(filebuffer::ReaderAt& source) {
  auto opened = mscfb::Reader::New(source);
  if (!opened.ok()) return common::Error::Wrap(opened.error(), "new mscfb error (E:" + opened.error().Text() + ")");
  mscfb::Reader& cfb = **opened;
  // Streams of the root storage: an embedded presentation never mixes in.
  mscfb::File* currentUser = cfb.Find("Current User");
  if (currentUser == nullptr) return common::Error(errPptNoCurrentUser);
  mscfb::File* document = cfb.Find("PowerPoint Document");
  if (document == nullptr) return common::Error(errPptNoDocument);
  PptParser parser(cursorOf(*currentUser), cursorOf(*document));
  return parser.parseContexts();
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
