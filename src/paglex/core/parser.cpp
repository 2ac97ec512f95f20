// PdfParser construction: the header's version, the end-of-file marker,
// startxref, and the loading of every cross-reference section (the newest,
// its XRefStm stream, the Prev chain) into one table.
#include "paglex/core/parser.h"

#include <array>

#include "common/debug.h"

#include "paglex/core/parser_patterns.h"
#include "paglex/core/security/crypt.h"

namespace paglex::core {
namespace {

const char* const kXrefStmNotInt = "XRefStm != int";
const char* const kEmptyXrefTable = "empty XREF table - Invalid";
const char* const kEncryptNotDictionary = "trailer Encrypt object non dictionary";
const char* const kUnsupportedType = "unsupported type: ";
const char* const kCheckEncryptionFirst = "check encryption first";

constexpr std::size_t kVersionWindow = 20;
constexpr std::int64_t kEOFWindow = 2048;
constexpr std::int64_t kStartxrefWindow = 64;
constexpr std::size_t kSectionWindow = 20;

}  // namespace

common::Result<std::size_t> PdfParser::readFull(ByteSource& source, std::span<std::uint8_t> buf) {
  std::size_t total = 0;
  while (total < buf.size()) {
    std::size_t n = TRY(source.Read(buf.subspan(total)));
    if (n == 0) break;
    total += n;
  }
  return total;
}

PdfParser::PdfParser(ByteSource* source)
    : arena_(std::make_unique<PdfArena>()),
      callerSource_(source),
      source_(source),
      lexer_(source, arena_.get(), this),
      osLexer_(nullptr, arena_.get(), this) {}

PdfParser::~PdfParser() = default;

common::Result<std::unique_ptr<PdfParser>> PdfParser::NewParser(ByteSource* source) {
  std::unique_ptr<PdfParser> parser(new PdfParser(source));
  auto trailer = parser->load();
  // Whatever keeps the newest section from being read, the objects may all
  // be there.
  if (!trailer.ok() && (parser->newestSectionUnread_ || rebuildMends(trailer.error()))) {
    trailer = parser->rebuildLostXrefs(trailer.error());
  }
  parser->trailer_ = TRY(std::move(trailer));
  if (parser->xrefTable_.ObjectMap.empty()) return common::Error(kEmptyXrefTable);
  parser->noteStructure(parser->trailer_);
  return parser;
}

common::Result<PdfObjectDictionary*> PdfParser::load() {
  TRY(parsePdfVersion());
  return loadXrefs();
}

common::Result<bool> PdfParser::IsEncrypted() {
  if (encryption_ != nullptr) return true;
  if (trailer_ == nullptr) return false;
  PdfObject* entry = trailer_->Get("Encrypt");
  if (entry == nullptr) return false;
  PdfObjectDictionary* dict = nullptr;
  if (auto* d = As<PdfObjectDictionary>(entry)) {
    dict = d;
  } else if (auto* ref = As<PdfObjectReference>(entry)) {
    PdfObject* found = TRY(LookupByReference(*ref));
    auto* ind = As<PdfIndirectObject>(found);
    if (ind == nullptr) return common::Error(errTypeCheck);
    dict = As<PdfObjectDictionary>(ind->Content());
    if (dict == nullptr) return common::Error(kEncryptNotDictionary);
  } else if (entry->Kind() == PdfKind::Null) {
    return false;
  } else {
    return common::Error(std::string(kUnsupportedType) + TypeName(entry));
  }
  auto crypt = TRY(PdfCrypt::PdfCryptNewDecrypt(this, dict, trailer_));
  if (auto* ref = As<PdfObjectReference>(entry)) {
    crypt->exempt(static_cast<std::int32_t>(ref->ObjectNumber()));
  } else if (auto* ind = As<PdfIndirectObject>(entry)) {
    crypt->markDecrypted(ind);
    crypt->exempt(static_cast<std::int32_t>(ind->ObjectNumber()));
  }
  encryption_ = std::move(crypt);
  return true;
}

common::Result<bool> PdfParser::Decrypt(std::string_view password) {
  if (encryption_ == nullptr) return common::Error(kCheckEncryptionFirst);
  bool ok = TRY(encryption_->authenticate(password));
  if (!ok) ok = TRY(encryption_->authenticate(""));
  // Object streams read before could not be decrypted: read them again.
  if (ok) objectStreamFailures_.clear();
  return ok;
}

bool PdfParser::IsAuthenticated() const { return encryption_ != nullptr && encryption_->Authenticated(); }

common::Status PdfParser::parsePdfVersion() {
  std::array<std::uint8_t, kVersionWindow> head{};
  if (source_->Seek(0, Whence::Start).ok()) (void)readFull(*source_, head);
  auto found = patterns::FindVersion(std::string_view(reinterpret_cast<const char*>(head.data()), head.size()));
  if (found) {
    version_ = {found->first, found->second};
    TRY(source_->Seek(0, Whence::Start));
  } else {
    std::int64_t behindMinor = TRY(seekPdfVersionTopDown());
    // The header starts where its "%" would stand.
    shiftedSource_ = std::make_unique<offsetReader>(callerSource_, behindMinor - 8);
    source_ = shiftedSource_.get();
    TRY(source_->Seek(0, Whence::Start));
  }
  lexer_.SetSource(source_);
  return common::Ok();
}

common::Result<std::int64_t> PdfParser::seekPdfVersionTopDown() {
  TRY(source_->Seek(0, Whence::Start));
  BufferedReader reader(source_);
  std::array<char, 6> last{};  // the six bytes before the current one
  std::int64_t pos = 0;
  for (;;) {
    std::string_view chunk = reader.Fill();
    if (chunk.empty()) {
      if (reader.Failed()) return reader.Err();
      return common::Error(errVersionNotFound);
    }
    for (char c : chunk) {
      ++pos;
      if (patterns::IsDigit(c) && last[0] == 'P' && last[1] == 'D' && last[2] == 'F' && last[3] == '-' &&
          patterns::IsDigit(last[4]) && last[5] == '.') {
        version_ = {last[4] - '0', c - '0'};
        return pos;
      }
      std::copy(last.begin() + 1, last.end(), last.begin());
      last[5] = c;
    }
    reader.Discard(chunk.size());
  }
}

common::Status PdfParser::seekToEOFMarker() {
  if (fileSize_ <= 4) return common::Error(errEOFNotFound);
  std::string window;
  std::int64_t o = 0, n = kEOFWindow;
  while (o < fileSize_ - 4) {
    if (fileSize_ <= o + n) n = fileSize_ - o;
    window.assign(static_cast<std::size_t>(n), '\0');
    if (source_->Seek(-(o + n), Whence::End).ok()) {
      (void)readFull(*source_, std::span(reinterpret_cast<std::uint8_t*>(window.data()), window.size()));
    }
    std::size_t at = window.rfind("%%EO");
    if (at != std::string::npos) {
      TRY(source_->Seek(-(o + n) + static_cast<std::int64_t>(at), Whence::End));
      return common::Ok();
    }
    o += n - 4;
  }
  return common::Error(errEOFNotFound);
}

common::Result<PdfObjectDictionary*> PdfParser::loadXrefs() {
  xrefTable_ = XrefTable{};
  objectStreamCache_.clear();
  fileSize_ = TRY(source_->Seek(0, Whence::End));
  TRY(seekToEOFMarker());

  std::int64_t p = TRY(source_->Seek(0, Whence::Current));
  TRY(source_->Seek(p < kStartxrefWindow ? 0 : p - kStartxrefWindow, Whence::Start));
  std::array<std::uint8_t, kStartxrefWindow> tail{};
  TRY(readFull(*source_, tail));
  auto x = patterns::FindStartxref(std::string_view(reinterpret_cast<const char*>(tail.data()), tail.size()));
  if (!x) return common::Error(errStartxrefNotFound);
  std::int64_t offset = *x;
  if (offset > fileSize_) offset = TRY(repairLocateXref());

  setFileOffset(offset);
  auto newest = parseXref(fileSize_);
  if (!newest.ok()) {
    newestSectionUnread_ = true;
    return std::move(newest).error();
  }
  PdfObjectDictionary* trailer = *newest;
  const std::int64_t newestStart = sectionStart_;

  // A stream of the newest section that cannot be read is as damaged as
  // the section: the rebuild may mend it.
  if (auto stm = followXrefStm(trailer); !stm.ok()) {
    newestSectionUnread_ = true;
    return std::move(stm).error();
  }
  loadOlderSections(trailer, newestStart);
  return trailer;
}

void PdfParser::loadOlderSections(PdfObjectDictionary* newest, std::int64_t newestStart) {
  // Each section is read once, wherever its Prev led; a section that fails
  // ends the walk with what was read.
  std::unordered_set<std::int64_t> read{newestStart};
  std::int64_t newerStart = newestStart;
  PdfObject* prev = newest->Get("Prev");
  while (auto* at = As<PdfObjectInteger>(prev)) {
    setFileOffset(at->Value());
    passWhiteSpaceBeforeSection();
    // Offsets a little off are common: an older section stands before the
    // newer one, so its keyword is looked for there first.
    auto section = parseXref(newerStart);
    if (!section.ok()) {
      common::DebugLog("older cross-reference section at " + std::to_string(at->Value()) + ": " +
                       section.error().Text() + "; older sections not read");
      break;
    }
    if (!read.insert(sectionStart_).second) break;
    newerStart = sectionStart_;
    // An older hybrid section names its own stream of compressed objects.
    (void)followXrefStm(*section);
    prev = (*section)->Get("Prev");
  }
}

void PdfParser::passWhiteSpaceBeforeSection() {
  const std::int64_t stated = getFileOffset();
  auto skipped = lexer_.skipSpaces();
  if (!skipped.ok() || *skipped == 0) {
    setFileOffset(stated);
    return;
  }
  // Only a section that starts exactly there: a looser test would take the
  // "xref" inside "startxref" for one.
  std::string_view next = reader().Peek(kSectionWindow);
  auto header = patterns::FindObjectHeader(next);
  if ((header && header->start == 0) || next.starts_with("xref")) return;
  setFileOffset(stated);
}

common::Status PdfParser::followXrefStm(PdfObjectDictionary* trailer) {
  PdfObject* value = trailer->Get("XRefStm");
  if (value == nullptr) return common::Ok();
  const std::int64_t offset = TRY(xrefStmOffset(value));
  TRY(parseXrefStream(offset));
  return common::Ok();
}

common::Result<std::int64_t> PdfParser::xrefStmOffset(PdfObject* value) {
  if (auto* direct = As<PdfObjectInteger>(value)) return direct->Value();
  auto* ref = As<PdfObjectReference>(value);
  if (ref == nullptr) return common::Error(kXrefStmNotInt);
  // Without repairs: the table is still being loaded, and the rebuild is
  // left to construction.
  const auto n = static_cast<std::int32_t>(ref->ObjectNumber());
  auto found = lookupByNumber(n, false);
  auto* ind = found.ok() ? As<PdfIndirectObject>(found->obj) : nullptr;
  if (ind != nullptr && static_cast<std::int32_t>(ind->ObjectNumber()) != n) {
    objCache_.erase(n);  // another object stands at the entry's offset
    ind = nullptr;
  }
  auto* offset = ind != nullptr ? As<PdfObjectInteger>(ind->Content()) : nullptr;
  if (offset == nullptr) return common::Error(kXrefStmNotInt);
  return offset->Value();
}

common::Result<PdfObjectDictionary*> PdfParser::parseXref(std::int64_t searchBefore) {
  std::string window(reader().Peek(kSectionWindow));
  std::optional<std::int64_t> returnTo;  // set by a step back
  std::optional<common::Result<PdfObjectDictionary*>> result;
  for (int attempt = 0; attempt < 2 && !result; ++attempt) {
    if (xrefOffset_ == 0) xrefOffset_ = getFileOffset();
    sectionStart_ = getFileOffset();
    if (patterns::FindObjectHeader(window)) {
      auto stream = parseXrefStream(std::nullopt);
      // The header of an object that is no stream (the one before the
      // section, when stepping back) does not decide: the search goes on.
      if (stream.ok() || !(common::Is(stream.error(), errXrefObjectUnreadable) ||
                           common::Is(stream.error(), errXrefNotAStream))) {
        result = std::move(stream);
        break;
      }
      setFileOffset(sectionStart_);
    }
    if (window.find("xref") != std::string::npos) {
      result = parseXrefTable();
    } else if (attempt == 0) {
      // Look 20 bytes earlier too: offsets a little late are common.
      std::int64_t q = getFileOffset();
      returnTo = q;
      setFileOffset(q < static_cast<std::int64_t>(kSectionWindow) ? 0 : q - static_cast<std::int64_t>(kSectionWindow));
      window.insert(0, reader().Peek(kSectionWindow));
    }
  }
  if (!result) {
    common::Status marker = repairSeekXrefMarker(searchBefore);
    // An older section may also stand behind the newer one (a linearized
    // file's main table): then the last keyword of the file is taken.
    if (!marker.ok() && searchBefore < fileSize_) marker = repairSeekXrefMarker(fileSize_);
    sectionStart_ = getFileOffset();
    result = marker.ok() ? parseXrefTable() : common::Result<PdfObjectDictionary*>(marker.error());
  }
  if (returnTo) setFileOffset(*returnTo);
  return std::move(*result);
}

}  // namespace paglex::core
