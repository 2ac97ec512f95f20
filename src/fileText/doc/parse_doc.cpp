#include "fileText/doc/parse_doc.h"

#include <algorithm>
#include <iterator>

#include "fileText/doc/clx.h"
#include "fileText/doc/fib.h"
#include "fileText/filebuffer/buffer.h"
#include "fileText/mscfb/reader.h"
#include "fileText/doc/piece_text.h"

namespace fileText::doc {

namespace {

common::Error prefixed(const common::Error& e) { return common::Error::Wrap(e, kErrorPrefix + e.Text()); }

// The readable bytes of "WordDocument" and why reading stopped, if it did.
struct WordStream {
  mscfb::StreamData data;
  // Bytes [offset, offset + len), or the error that cut the stream short.
  common::Result<common::Bytes> Slice(std::uint64_t offset, std::uint64_t len) const {
    common::ByteView view(common::AsBytes(data.bytes));
    if (view.Has(offset, len)) return *view.Slice(offset, len);
    if (data.error) return *data.error;
    return filebuffer::errEOF;
  }
};

common::Result<std::string> getText(const WordStream& word, const clx& c) {
  std::string out;
  // The text is about as long as the stream that holds it (one byte a
  // character in compressed pieces, two in the others).
  out.reserve(word.data.bytes.size());
  FieldState fields;
  const plcPcd& t = c.PlcPcd;
  for (std::size_t k = 0; k < t.aPcd.size(); ++k) {
    auto count = static_cast<std::uint64_t>(static_cast<std::int64_t>(t.aCP[k + 1]) - t.aCP[k]);
    const pcd& piece = t.aPcd[k];
    common::Bytes bytes = piece.fCompressed ? TRY(word.Slice(piece.fc / 2, count))
                                            : TRY(word.Slice(piece.fc, 2 * count));
    translateText(bytes, piece.fCompressed, fields, out);
  }
  return out;
}

}  // namespace

common::Result<std::string> ParseDoc(filebuffer::ReaderAt& source) {
  auto opened = mscfb::Reader::New(source);
  if (!opened.ok()) return prefixed(opened.error());
  mscfb::Reader& cfb = **opened;

  // Streams of the root storage: an embedded document's streams never mix
  // with the main document's.
  mscfb::File* wordFile = cfb.Find("WordDocument");
  if (wordFile == nullptr) return prefixed(common::Error(errWordDocumentNotFound));

  WordStream word{wordFile->ReadAll()};
  auto fibBytes = word.Slice(0, kFibReadSize);
  if (!fibBytes.ok()) return prefixed(fibBytes.error());
  auto f = getFib(common::ByteView(*fibBytes));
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

  return getText(word, *c);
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
