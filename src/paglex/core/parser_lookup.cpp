// Lookups of objects by number through the cross-reference table: the
// object cache, the guard against recursive and too deep lookups, objects
// inside object streams, and Resolve.
#include <cctype>

#include "common/limits.h"
#include "common/numeric.h"
#include "paglex/core/byte_class.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/parser.h"
#include "paglex/core/security/crypt.h"

namespace paglex::core {
namespace {

const char* const kCircularReference = "xref circular reference";
const char* const kOsNotCrossReferenced = "os belongs to a non cross referenced object";
const char* const kUnknownXrefType = "unknown xref type";
const char* const kPointerToPointer = "multi depth trace pointer to pointer";
const char* const kInvalidObjectStream = "invalid object stream";
const char* const kMissingType = "object stream missing Type";
const char* const kTypeNotObjStm = "object stream type != ObjStm";
const char* const kInvalidN = "invalid N in stream dictionary";
const char* const kInvalidFirst = "invalid First in stream dictionary";
const char* const kInvalidOffsetTable = "invalid object stream offset table";
const char* const kObjectCannotBeNull = "object cannot be null";
const char* const kNeedToDecrypt = "need to decrypt the stream";
const char* const kObjectStreamsTooLarge = "object streams exceed the memory limit";

// The object and generation numbers of an indirect object or a stream.
std::optional<std::pair<std::int64_t, std::int64_t>> numbersOf(const PdfObject* obj) {
  if (auto* ind = As<PdfIndirectObject>(obj)) return std::pair{ind->ObjectNumber(), ind->GenerationNumber()};
  if (auto* st = As<PdfObjectStream>(obj)) return std::pair{st->ObjectNumber(), st->GenerationNumber()};
  return std::nullopt;
}

bool isObjStm(std::string_view type) {
  constexpr std::string_view kObjStm = "objstm";
  if (type.size() != kObjStm.size()) return false;
  for (std::size_t i = 0; i < type.size(); ++i) {
    // The cast is needed because tolower is undefined for negative char values. The constant is
    // lower case already, so "ObjStm" and "OBJSTM" both match.
    if (std::tolower(static_cast<unsigned char>(type[i])) != kObjStm[i]) return false;
  }
  return true;
}

}  // namespace

// Marks a number as being looked up, and counts the nesting, for the
// lifetime of one lookup. A top-down repair drops the whole set meanwhile;
// the epoch tells the guard that its number went with it.
class PdfParser::lookupGuard {
 public:
  lookupGuard(PdfParser& parser, std::int32_t n) : parser_(parser), n_(n), epoch_(parser.lookupsEpoch_) {
    parser_.lookupsInProgress_.insert(n);
    ++parser_.lookupDepth_;
  }
  ~lookupGuard() {
    --parser_.lookupDepth_;
    // After a repair the set may hold the same number again for a newer lookup, and erasing it
    // here would take away that lookup's protection. The depth has no such condition: it is
    // counted back in either case.
    if (parser_.lookupsEpoch_ == epoch_) parser_.lookupsInProgress_.erase(n_);
  }
  lookupGuard(const lookupGuard&) = delete;
  lookupGuard& operator=(const lookupGuard&) = delete;

 private:
  PdfParser& parser_;
  std::int32_t n_;
  std::uint64_t epoch_;
};

common::Result<PdfObject*> PdfParser::LookupByNumber(std::int32_t n) {
  lookupResult found = TRY(lookupByNumberWrapper(n, true));
  return found.obj;
}

common::Result<PdfObject*> PdfParser::LookupByReference(const PdfObjectReference& ref) {
  return LookupByNumber(static_cast<std::int32_t>(ref.ObjectNumber()));
}

common::Result<PdfParser::lookupResult> PdfParser::lookupByNumberWrapper(std::int32_t n, bool repairs) {
  lookupResult found = TRY(lookupByNumber(n, repairs));
  // What leaves the file is decrypted once; objects of an object stream
  // were decrypted with their stream.
  if (!found.fromObjectStream && encryption_ != nullptr && !encryption_->isDecrypted(found.obj)) {
    TRY(encryption_->Decrypt(found.obj, 0, 0));
  }
  return found;
}

common::Result<PdfParser::lookupResult> PdfParser::lookupByNumber(std::int32_t n, bool repairs) {
  // The cache answers before the depth and recursion checks, so a known object is returned even at
  // the nesting limit.
  if (auto cached = objCache_.find(n); cached != objCache_.end()) return lookupResult{cached->second, false};
  if (lookupDepth_ >= kMaxLookupNesting) return common::Error(errLookupTooDeep);
  // A stream 5 whose Length is "5 0 R" arrives here for 5 while its own parse is still running.
  // The error sends readStreamData to search for "endstream" instead.
  if (lookupsInProgress_.contains(n)) return common::Error(errRecursiveLookup);
  lookupGuard guard(*this, n);

  const XrefObject* found = xrefTable_.ObjectMap.find(n);
  if (found == nullptr && repairs && structureNumbers_.contains(n)) {
    // The trailer or the page tree names it: the table has lost it (a
    // section not found), and the top-down scan may know it.
    auto filled = fillFromScan();
    if (filled.ok() && *filled) found = xrefTable_.ObjectMap.find(n);
  }
  // A number the table does not hold gives the null object, not an error, and that null is not
  // cached here.
  if (found == nullptr) return lookupResult{MakeNull(), false};
  const XrefObject entry = *found;  // a repair may replace the table

  if (entry.XType == XrefTypeObjectStream) {
    // Loading the stream would need the very object that is being looked up.
    if (entry.OsObjNumber == n) return common::Error(kCircularReference);
    if (!xrefTable_.ObjectMap.contains(entry.OsObjNumber)) return common::Error(kOsNotCrossReferenced);
    PdfObject* obj = TRY(lookupObjectViaOS(entry.OsObjNumber, n));
    objCache_[n] = obj;
    noteStructure(obj);
    // A later cache hit reports fromObjectStream as false. This mark then keeps
    // lookupByNumberWrapper from decrypting the object a second time.
    if (encryption_ != nullptr) encryption_->markDecrypted(obj);
    return lookupResult{obj, true};
  }
  if (entry.XType != XrefTypeTableEntry) return common::Error(kUnknownXrefType);

  TRY(checkWork());
  setFileOffset(entry.Offset);
  const std::int64_t start = getFileOffset();
  auto parsed = ParseIndirectObject();
  // Charged before the result is examined, so a failed parse uses up budget as well.
  chargeWork(start, getFileOffset());
  if (!parsed.ok()) {
    if (!repairs) return std::move(parsed).error();
    TRY(repairRebuildXrefsTopDown());
    // With repairs off, a second parse failure is returned instead of starting another rebuild.
    // This call's guard is still alive, so the retry passes the recursion check only if the repair
    // has dropped n from the set.
    return lookupByNumber(n, false);
  }
  if (repairs) {
    auto numbers = numbersOf(*parsed);
    // The offset led to a different object, such as "8 0 obj" when 7 was wanted, so the table is
    // rebuilt. Cached objects were read through the old table and are discarded with it. The retry
    // has repairs off and does not compare the numbers again.
    if (numbers && static_cast<std::int32_t>(numbers->first) != n) {
      TRY(rebuildXrefTable());
      objCache_.clear();
      return lookupByNumberWrapper(n, false);
    }
  }
  objCache_[n] = *parsed;
  noteStructure(*parsed);
  return lookupResult{*parsed, false};
}

common::Status PdfParser::checkWork() const {
  const std::uint64_t size = fileSize_ > 0 ? static_cast<std::uint64_t>(fileSize_) : 0;
  // The budget grows with the file and with the decoded object streams, because parsing inside
  // those is charged too. The fixed 64 KiB gives small files room: 1,000 bytes without object
  // streams allow 66,536 times the factor. Work is charged after it is done, so the step that
  // crosses the limit still completes and the next check fails.
  if (lookupWork_ > (size + objectStreamBytes_ + (64u << 10)) * common::limits::kMaxPdfLookupWorkPerByte) {
    return common::Error(errLookupWorkLimit);
  }
  return common::Ok();
}

common::Result<std::pair<PdfObject*, bool>> PdfParser::resolveReference(const PdfObjectReference& ref) {
  const auto n = static_cast<std::int32_t>(ref.ObjectNumber());
  if (auto cached = objCache_.find(n); cached != objCache_.end()) return std::pair{cached->second, true};
  PdfObject* obj = TRY(LookupByReference(ref));
  // This also stores the null of a number missing from the table, which lookupByNumber leaves
  // uncached.
  objCache_[n] = obj;
  return std::pair{obj, false};
}

// Turns every lookup error into null. Unlike the overload below, it neither restores the file
// position nor unwraps an indirect object.
PdfObject* PdfParser::Resolve(const PdfObjectReference& ref) {
  auto resolved = resolveReference(ref);
  if (!resolved.ok() || resolved->first == nullptr) return MakeNull();
  return resolved->first;
}

common::Result<PdfObject*> PdfParser::Resolve(PdfObject* obj) {
  auto* ref = As<PdfObjectReference>(obj);
  if (ref == nullptr) return obj;
  const std::int64_t position = getFileOffset();
  auto found = LookupByReference(*ref);
  // Restored before the error check, so a failed lookup leaves the position unchanged too.
  // readStatedData depends on this: it resolves Length while standing at the first data byte and
  // then reads from there.
  setFileOffset(position);
  if (!found.ok()) return std::move(found).error();
  if (auto* ind = As<PdfIndirectObject>(*found)) {
    // Only one step is followed: "7 0 obj 8 0 R endobj" is an error, not a way to object 8.
    if (As<PdfObjectReference>(ind->Content()) != nullptr) return common::Error(kPointerToPointer);
    return ind->Content();
  }
  return *found;
}

common::Result<PdfParser::objectStream*> PdfParser::loadObjectStream(std::int32_t s) {
  if (auto cached = objectStreamCache_.find(s); cached != objectStreamCache_.end()) return cached->second.get();

  if (auto failed = objectStreamFailures_.find(s); failed != objectStreamFailures_.end()) return failed->second;
  lookupResult found = TRY(lookupByNumberWrapper(s, true));
  auto loaded = readObjectStream(found.obj);
  if (!loaded.ok()) {
    // Remembered so that a broken stream is not decoded again for each object it should hold. An
    // error of the lookup above is not kept, since nesting and recursion errors depend on the
    // calls in progress.
    objectStreamFailures_.emplace(s, loaded.error());
    return std::move(loaded).error();
  }
  objectStreamBytes_ += (*loaded)->data.size();
  // The pointer is taken before the move. The cache owns the stream, so callers may use the
  // pointer only while its entry exists.
  objectStream* result = loaded->get();
  objectStreamCache_[s] = std::move(*loaded);
  return result;
}

common::Result<std::unique_ptr<PdfParser::objectStream>> PdfParser::readObjectStream(PdfObject* obj) {
  auto* stream = As<PdfObjectStream>(obj);
  if (stream == nullptr) return common::Error(kInvalidObjectStream);
  if (encryption_ != nullptr && !encryption_->isDecrypted(stream)) return common::Error(kNeedToDecrypt);
  auto* type = As<PdfObjectName>(stream->Get("Type"));
  if (type == nullptr) return common::Error(kMissingType);
  if (!isObjStm(type->Text())) return common::Error(kTypeNotObjStm);
  auto* count = As<PdfObjectInteger>(stream->Get("N"));
  if (count == nullptr) return common::Error(kInvalidN);
  auto* first = As<PdfObjectInteger>(stream->Get("First"));
  if (first == nullptr) return common::Error(kInvalidFirst);

  auto os = std::make_unique<objectStream>();
  os->N = static_cast<std::int32_t>(count->Value());
  os->data = TRY(DecodeStream(*stream));
  // Compares with the room still left. Sizes that loadObjectStream adds to the sum have passed
  // this test, so the subtraction does not wrap.
  if (os->data.size() > common::limits::kMaxPdfObjectStreamCache - objectStreamBytes_) {
    return common::Error(kObjectStreamsTooLarge);
  }

  // The header: pairs of object number and offset. Its numbers live in a
  // scratch arena; the loop ends with the data, whatever N announces.
  PdfArena scratch;
  MemorySource headerSource(os->data);
  BufferedReader header(&headerSource);
  auto consumed = [&] {
    auto pos = headerSource.Seek(0, Whence::Current);
    // The source runs ahead of the parser by what is still buffered: with 100 bytes read and 94
    // buffered, 6 have been consumed.
    return (pos.ok() ? *pos : 0) - static_cast<std::int64_t>(header.Buffered());
  };
  auto skipWhite = [&] {
    for (int c = header.PeekByte(); c >= 0 && IsWhiteSpace(static_cast<std::uint8_t>(c)); c = header.PeekByte()) {
      header.Discard(1);
    }
  };
  for (std::int64_t i = 0; i < count->Value(); ++i) {
    skipWhite();
    // Tested after the white space, so blanks at the end are not parsed as another pair.
    if (header.AtEof()) break;
    const std::int64_t before = consumed();
    PdfObject* number = TRY(ParseNumber(header, scratch));
    skipWhite();
    PdfObject* offset = TRY(ParseNumber(header, scratch));
    auto* numberInt = As<PdfObjectInteger>(number);
    auto* offsetInt = As<PdfObjectInteger>(offset);
    if (numberInt == nullptr || offsetInt == nullptr) return common::Error(kInvalidOffsetTable);
    // Offsets count from First: with First 20, the header "11 0 12 35" puts object 11 at 20 and
    // object 12 at 55. Only overflow is rejected here. The range is checked in lookupObjectViaOS,
    // so an offset outside the data costs just its own object.
    auto position = common::CheckedAdd(first->Value(), offsetInt->Value());
    if (!position) return common::Error(kInvalidOffsetTable);
    // If a number occurs twice, the later pair replaces the earlier one.
    os->offsets[static_cast<std::int32_t>(numberInt->Value())] = *position;
    // Text that is no number reads as 0 without being taken: every later
    // round would give the same pair again.
    if (consumed() == before) break;
  }

  return os;
}

common::Result<PdfObject*> PdfParser::lookupObjectViaOS(std::int32_t s, std::int32_t n) {
  objectStream* os = TRY(loadObjectStream(s));
  auto at = os->offsets.find(n);
  if (at == os->offsets.end() || at->second < 0 || static_cast<std::uint64_t>(at->second) > os->data.size()) {
    return common::Error(errObjectNotInStream);
  }
  TRY(checkWork());
  osSource_ = std::make_unique<MemorySource>(os->data);
  (void)osSource_->Seek(at->second, Whence::Start);
  // The lexer gets a bare pointer, so the source is kept in a member and not in a local variable.
  // Both are shared by these lookups, and each one sets them up anew before parsing.
  osLexer_.SetSource(osSource_.get());
  auto parsed = osLexer_.parseObject();
  chargeWork(at->second, osLexer_.GetFileOffset());
  PdfObject* obj = TRY(std::move(parsed));
  if (obj == nullptr) return common::Error(kObjectCannotBeNull);
  // Objects in an object stream have generation 0 by definition. The wrapper lets Resolve unwrap
  // them just like objects read from the file.
  return static_cast<PdfObject*>(arena_->MakeIndirectObject(PdfReferencePart{nullptr, n, 0}, obj));
}

}  // namespace paglex::core
