// The reader's construction, decryption and page access.
#include "paglex/model/reader.h"

#include <array>
#include <chrono>

#include "common/debug.h"
#include "paglex/core/parser.h"
#include "paglex/core/security/crypto.h"

namespace paglex::model {

// Opens a document and gates access to its pages. The factory builds the parser first, then asks
// whether the file is encrypted: an unencrypted file has its structure loaded at once, an
// encrypted one only after Decrypt accepts a password. Page access depends on that order, so it
// checks locked() first and then reads the lists kept by the reader.
ReaderOpts NewReaderOpts() { return ReaderOpts{}; }

common::Result<std::string> makeUniqueID(std::string_view prefix) {
  std::array<std::uint8_t, 24> bytes{};
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  // Shifts run 56, 48, ... 0, putting the highest byte in bytes[0]; the remaining 16 bytes are
  // filled with random data.
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(now) >> (56 - 8 * i));
  TRY(core::crypto::RandomBytes(std::span(bytes).subspan(8)));
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id(prefix);
  for (std::uint8_t b : bytes) {
    id += kHex[b >> 4];
    id += kHex[b & 0xF];
  }
  return id;
}

PdfReader::PdfReader(core::ByteSource* src, bool isLazy) : lazy(isLazy), source(src) {}
// Defined here because the header only forward-declares PdfParser, and destroying the unique_ptr
// needs the complete type.
PdfReader::~PdfReader() = default;

common::Result<std::unique_ptr<PdfReader>> PdfReader::NewPdfReader(core::ByteSource* source) {
  ReaderOpts opts;
  opts.LazyLoad = false;
  return newPdfReaderFromSeeker(source, &opts, false);
}

common::Result<std::unique_ptr<PdfReader>> PdfReader::newPdfReaderFromSeeker(core::ByteSource* source,
                                                                              const ReaderOpts* opts,
                                                                              bool tryDecrypt) {
  const ReaderOpts defaults = NewReaderOpts();
  if (opts == nullptr) opts = &defaults;
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<PdfReader> reader(new PdfReader(source, opts->LazyLoad));
  reader->uniqueID = TRY(makeUniqueID("r"));
  reader->parser = TRY(core::PdfParser::NewParser(source));
  const bool encrypted = TRY(reader->IsEncrypted());
  // With encryption and no tryDecrypt neither branch runs: the reader is returned without its
  // structure, and the caller has to call Decrypt.
  if (!encrypted) {
    TRY(reader->loadStructure());
  } else if (tryDecrypt) {
    const bool ok = TRY(reader->Decrypt(opts->Password));
    // A refused password becomes an error here, whereas Decrypt itself reports it as false.
    if (!ok) return errCannotDecrypt;
  }
  return reader;
}

common::Result<bool> PdfReader::IsEncrypted() { return parser->IsEncrypted(); }

bool PdfReader::locked() const { return parser->GetCrypter() != nullptr && !parser->IsAuthenticated(); }

// The structure is loaded only after the password is accepted; a loading failure is then returned
// as an error, not as false.
common::Result<bool> PdfReader::Decrypt(std::string_view password) {
  const bool ok = TRY(parser->Decrypt(password));
  if (!ok) return false;
  TRY(loadStructure());
  return true;
}

common::Result<std::int64_t> PdfReader::GetNumPages() const {
  if (locked()) return errNeedDecrypt;
  return static_cast<std::int64_t>(pageContainers.size());
}

// Numbers start at 1: with 3 pages, 3 reads index 2, 4 gives errPageCountShort and 0 gives
// errPageNumbering. The bound comes from pageContainers but the lookup uses pageList, so both must
// keep the same length, with failed pages holding an error entry. The returned pointer stays owned
// by the reader.
common::Result<PdfPage*> PdfReader::GetPage(std::int64_t number) const {
  if (locked()) return errNeedsDecrypt;
  if (number > static_cast<std::int64_t>(pageContainers.size())) return errPageCountShort;
  if (number < 1) return errPageNumbering;
  const PdfPageEntry& entry = pageList[static_cast<std::size_t>(number - 1)];
  if (!entry.ok()) return entry.error();
  return entry->get();
}

common::Status PdfReader::traverseObjectData(core::PdfObject* obj) { return core::ResolveReferencesDeep(obj, &traversed); }

void PdfReader::drop(std::string what, const common::Error& err) {
  // Logging has to come before the next line, which moves what away.
  if (common::DebugEnabled()) common::DebugLog("pdf model: dropped " + what + ": " + err.Text());
  dropped.push_back(DroppedStructure{std::move(what), err.Text()});
}

}  // namespace paglex::model
