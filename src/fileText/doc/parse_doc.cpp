#include "fileText/doc/parse_doc.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "fileText/doc/clx.h"
#include "fileText/doc/fib.h"
#include "fileText/filebuffer/buffer.h"
#include "fileText/mscfb/reader.h"
#include "fileText/doc/piece_text.h"

namespace fileText::doc {

namespace {

common::Error prefixed(const common::Error& e) { return common::Error::Wrap(e, kErrorPrefix + e.Text()); }

// The "WordDocument" stream. A sound stream is read by ranges, so that a
// large document is never held whole; where the chain is damaged before the
// bytes asked for, the stream is read once whole, up to the damage, and the
// ranges come from there: damage gives the same text or error either way.
class WordStream {
 public:
  explicit WordStream(mscfb::File& file) : file_(file) {}

  // Bytes [offset, offset + len), or the error that cut the stream short.
  common::Result<common::Bytes> Slice(std::uint64_t offset, std::uint64_t len) {
    if (!whole_ && reaches(offset + len)) {
      scratch_.resize(len);
      auto got = file_.ReadAt(scratch_, static_cast<std::int64_t>(offset));
      if (got.ok() && got->n == len) return common::Bytes(scratch_);
    }
    const mscfb::StreamData& data = whole();
    common::ByteView view(common::AsBytes(data.bytes));
    if (view.Has(offset, len)) return *view.Slice(offset, len);
    if (data.error) return *data.error;
    return filebuffer::errEOF;
  }

  // The text of the pieces, appended to `out`.
  common::Status Translate(const plcPcd& t, std::string& out) {
    FieldState fields;
    if (!whole_ && inOnePass(t)) return translateInOnePass(t, fields, out);
    for (std::size_t k = 0; k < t.aPcd.size(); ++k) {
      const Range r = range(t, k);
      common::Bytes bytes = TRY(Slice(r.offset, r.length));
      translateText(bytes, r.compressed, fields, out);
    }
    return common::Ok();
  }

 private:
  struct Range {
    std::uint64_t offset;
    std::uint64_t length;
    bool compressed;
  };

  static Range range(const plcPcd& t, std::size_t k) {
    auto count = static_cast<std::uint64_t>(static_cast<std::int64_t>(t.aCP[k + 1]) - t.aCP[k]);
    const pcd& piece = t.aPcd[k];
    if (piece.fCompressed) return {piece.fc / 2, count, true};
    return {piece.fc, 2 * count, false};
  }

  // Whether the pieces lie in stream order, each after the one before, in
  // a stream sound up to the last: then one forward pass reads them all.
  bool inOnePass(const plcPcd& t) {
    std::uint64_t end = 0;
    for (std::size_t k = 0; k < t.aPcd.size(); ++k) {
      const Range r = range(t, k);
      if (r.offset < end) return false;
      end = r.offset + r.length;
    }
    return reaches(end);
  }

  // Reads each piece through one window, moving forward along the chain.
  common::Status translateInOnePass(const plcPcd& t, FieldState& fields, std::string& out) {
    constexpr std::size_t kWindow = 64 * 1024;  // even: UTF-16 units stay whole
    // Not zero-filled: each read fills what is used.
    auto window = std::make_unique_for_overwrite<std::uint8_t[]>(kWindow);
    for (std::size_t k = 0; k < t.aPcd.size(); ++k) {
      Range r = range(t, k);
      if (r.length == 0) continue;
      TRY(file_.Seek(static_cast<std::int64_t>(r.offset), 0));
      std::size_t held = 0;  // a high surrogate kept from the window before
      while (r.length > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(r.length, kWindow - held));
        auto got = TRY(file_.Read(std::span<std::uint8_t>(window.get() + held, n)));
        if (got.n != n) return common::Error(filebuffer::errEOF);
        r.length -= n;
        std::size_t have = held + n;
        held = 0;
        // A pair split by the window's end is joined in the next window.
        if (!r.compressed && r.length > 0 && window[have - 1] >= 0xD8 && window[have - 1] <= 0xDB) {
          held = 2;
          have -= 2;
        }
        translateText(common::Bytes(window.get(), have), r.compressed, fields, out);
        if (held != 0) std::memmove(window.get(), window.get() + have, held);
      }
    }
    return common::Ok();
  }

  // Whether ReadAll would hold the stream's first `end` bytes.
  bool reaches(std::uint64_t end) {
    if (!readable_) readable_ = file_.ReadableLength();
    return end <= *readable_;
  }

  const mscfb::StreamData& whole() {
    if (!whole_) whole_ = file_.ReadAll();
    return *whole_;
  }

  mscfb::File& file_;
  std::optional<mscfb::StreamData> whole_;
  std::optional<std::uint64_t> readable_;
  std::vector<std::uint8_t> scratch_;
};

// A Microsoft Works word-processing file (often named ".wps"): no
// "WordDocument", but a Works stream in the root storage: "MatOST" or
// "CONTENTS" (Works 5 and later), or "MN0" (Works 4). "CONTENTS" counts only
// in the capitals Works writes: other programs' "Contents" streams are not
// Works documents.
bool isWorks(const mscfb::Reader& cfb) {
  if (cfb.Files().empty()) return false;
  auto rootStream = [&](const char* name) {
    const mscfb::File* f = cfb.FindIn(*cfb.Files().front(), name);
    return f != nullptr && f->IsStream() ? f : nullptr;
  };
  if (rootStream("MatOST") != nullptr || rootStream("MN0") != nullptr) return true;
  const mscfb::File* contents = rootStream("CONTENTS");
  return contents != nullptr && contents->Name == "CONTENTS";
}

// Why a compound file has no "WordDocument" stream.
const common::ErrorId& missingWordDocument(const mscfb::Reader& cfb) {
  if (cfb.HasEncryptedPackage()) return errEncrypted;
  if (isWorks(cfb)) return errWorks;
  return errWordDocumentNotFound;
}

}  // namespace

common::Result<std::string> ParseDoc(filebuffer::ReaderAt& source) {
  auto opened = mscfb::Reader::New(source);
  if (!opened.ok()) return prefixed(opened.error());
  mscfb::Reader& cfb = **opened;

  // An encrypted package says so whatever else the file holds.
  if (cfb.EncryptedPackageInRoot()) return prefixed(common::Error(errEncrypted));
  // Streams of the root storage: an embedded document's streams never mix
  // with the main document's.
  mscfb::File* wordFile = cfb.Find("WordDocument");
  if (wordFile == nullptr) return prefixed(common::Error(missingWordDocument(cfb)));

  WordStream word(*wordFile);
  auto fibBytes = word.Slice(0, std::min<std::uint64_t>(kFibReadSize, std::max<std::int64_t>(wordFile->Size, 0)));
  if (!fibBytes.ok()) return prefixed(fibBytes.error());
  // Only the root's own table streams tell the version: an embedded Word 97
  // object does not make its Word 95 container one.
  const mscfb::File& root = *cfb.Files().front();
  bool hasTableStream = cfb.FindIn(root, "0Table") != nullptr || cfb.FindIn(root, "1Table") != nullptr;
  auto f = getFib(common::ByteView(*fibBytes), hasTableStream);
  if (!f.ok()) return prefixed(f.error());

  mscfb::File* table = cfb.Find(f->base.fWhichTblStm == 1 ? "1Table" : "0Table");
  if (table == nullptr) return prefixed(common::Error(errTableStreamNotFound));

  // readClx: lcbClx bytes at fcClx, checked against the stream, and against
  // the file (a stream's stored size can claim more than the file holds),
  // before any allocation is sized by them.
  const fibRgFcLcb& fc = f->rgFcLcb;
  const std::int64_t tableLimit = std::min<std::int64_t>(table->Size, static_cast<std::int64_t>(source.Size()));
  if (fc.fcClx < 0 || fc.lcbClx < 0 || fc.fcClx > tableLimit || fc.lcbClx > tableLimit - fc.fcClx)
    return prefixed(common::Error(filebuffer::errEOF));
  std::string clxBytes(static_cast<std::size_t>(fc.lcbClx), '\0');
  auto got = table->ReadAt(std::span<std::uint8_t>(reinterpret_cast<std::uint8_t*>(clxBytes.data()), clxBytes.size()),
                           fc.fcClx);
  if (!got.ok()) return prefixed(got.error());
  if (got->n < clxBytes.size()) return prefixed(common::Error(filebuffer::errEOF));
  auto c = getClx(common::ByteView(clxBytes), f->rgLw.cpLength);
  if (!c.ok()) return prefixed(c.error());
  // Every character is stored once, so the pieces together cannot need more
  // bytes than the stream holds; this bounds the output of a crafted table
  // whose pieces all point at the same bytes.
  std::uint64_t pieceBytes = 0;
  for (std::size_t k = 0; k < c->PlcPcd.aPcd.size(); ++k) {
    auto count = static_cast<std::uint64_t>(static_cast<std::int64_t>(c->PlcPcd.aCP[k + 1]) - c->PlcPcd.aCP[k]);
    pieceBytes += c->PlcPcd.aPcd[k].fCompressed ? count : 2 * count;
  }
  if (pieceBytes > static_cast<std::uint64_t>(std::max<std::int64_t>(wordFile->Size, 0)))
    return prefixed(common::Error(errPiecesTooLong));

  std::string text;
  // At most a byte of UTF-8 for each stored byte, but for the few 8-bit
  // characters that become three.
  text.reserve(static_cast<std::size_t>(pieceBytes));
  TRY(word.Translate(c->PlcPcd, text));
  return text;
}

common::Result<std::string> ParseDoc(std::istream& source) {
  std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  if (source.bad()) return prefixed(common::Error("read error"));
  filebuffer::Buffer buffer(std::move(bytes));
  auto text = ParseDoc(buffer);
  buffer.Close();
  return text;
}

}  // namespace fileText::doc
