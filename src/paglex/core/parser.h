// PdfParser: reads one PDF file. Construction finds the header's version and
// loads every cross-reference section (tables, streams, hybrid files, the
// Prev chain) into one table; afterwards the parser answers lookups of
// objects by number, reads object streams, corrects stream lengths and
// repairs its table when an entry proves wrong. One parser serves one thread.
//
// The parser's jobs live in separate files: parser.cpp (construction and
// section loading), parser_xref.cpp (tables and cross-reference streams),
// parser_lookup.cpp (lookups, caches, object streams, Resolve),
// parser_indirect.cpp (indirect objects and stream data), parser_repair.cpp
// (the repairs), parser_scan.cpp (the top-down scan of object headers),
// parser_rebuild.cpp (lost cross-reference data rebuilt from the top-down
// scan).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/result.h"
#include "paglex/core/arena.h"
#include "paglex/core/byte_source.h"
#include "paglex/core/lexer.h"
#include "paglex/core/object.h"
#include "paglex/core/xref_table.h"

namespace paglex::core {

class PdfCrypt;

// Lookups nest (a stream's Length, an object stream, a repair); deeper
// chains than this fail.
inline constexpr int kMaxLookupNesting = 64;

inline const common::ErrorId errRecursiveLookup{"recursive lookup attempt blocked"};
inline const common::ErrorId errLookupTooDeep{"lookup nesting too deep"};
inline const common::ErrorId errRepairFailed{"repair failed"};
inline const common::ErrorId errNoObjectSignature{"unable to detect indirect object signature"};
inline const common::ErrorId errObjectNotInStream{"object not in object stream"};
inline const common::ErrorId errLookupWorkLimit{"document lookups exceed the work limit"};
// Construction failures that the top-down rebuild mends.
inline const common::ErrorId errVersionNotFound{"version not found"};
inline const common::ErrorId errEOFNotFound{"EOF not found"};
inline const common::ErrorId errStartxrefNotFound{"startxref not found"};
inline const common::ErrorId errXrefNotFound{"xref not found "};  // sic: the text ends with a blank
inline const common::ErrorId errRepairXrefNotFound{"repair: xref not found"};
// An object header near a section's offset that holds no cross-reference
// stream.
inline const common::ErrorId errXrefObjectUnreadable{"failed to read xref object"};
inline const common::ErrorId errXrefNotAStream{"XRefStm pointing to a non-stream object"};

struct Version {
  std::int32_t Major = 0;
  std::int32_t Minor = 0;
  std::string String() const { return std::to_string(Major) + "." + std::to_string(Minor); }
};

// The newest few positions at which a word was seen (a ring; older ones
// are forgotten).
class recentPositions {
 public:
  void Add(std::int64_t at) { at_[count_++ % kKept] = at; }
  // Newest first.
  std::vector<std::int64_t> Newest() const {
    std::vector<std::int64_t> out;
    for (std::size_t i = 0; i < count_ && i < kKept; ++i) out.push_back(at_[(count_ - 1 - i) % kKept]);
    return out;
  }

 private:
  static constexpr std::size_t kKept = 8;
  std::int64_t at_[kKept] = {};
  std::size_t count_ = 0;
};

// What one read of the whole file found: every object header outside
// stream data, as a table (the last copy of an object wins), and where the
// words stand from which a lost trailer is rebuilt.
struct topDownScan {
  XrefTable table;
  recentPositions trailers;  // the keyword "trailer"
  recentPositions xrefStreams;  // the name /XRef
  recentPositions catalogs;  // the name /Catalog
  recentPositions encrypts;  // the name /Standard (an Encrypt dictionary's Filter)
  recentPositions infos;  // the name /Producer (a document information dictionary)
};

class PdfParser final : public PdfResolver {
 public:
  // Reads the header and the cross-reference data of the file in `source`,
  // which must outlive the parser (it is never closed by it). Every object
  // read lives in the parser's arena until the parser is destroyed.
  static common::Result<std::unique_ptr<PdfParser>> NewParser(ByteSource* source);

  PdfParser(const PdfParser&) = delete;
  PdfParser& operator=(const PdfParser&) = delete;
  ~PdfParser();

  const Version& GetVersion() const { return version_; }
  PdfObjectDictionary* GetTrailer() const { return trailer_; }
  std::int64_t GetXrefOffset() const { return xrefOffset_; }
  const XrefTable& GetXrefTable() const { return xrefTable_; }
  std::int64_t FileSize() const { return fileSize_; }
  PdfArena& Arena() { return *arena_; }

  // Whether the document is encrypted; sets up its decryption state from
  // the trailer's Encrypt dictionary on the first call.
  common::Result<bool> IsEncrypted();
  // Whether the password, or failing it the empty password, authenticates.
  // Objects of an encrypted document are decrypted as they are looked up,
  // once authenticated.
  common::Result<bool> Decrypt(std::string_view password);
  PdfCrypt* GetCrypter() const { return encryption_.get(); }
  bool IsAuthenticated() const;

  // The object with repairs allowed (the null object for a number without an
  // entry).
  common::Result<PdfObject*> LookupByNumber(std::int32_t n);
  common::Result<PdfObject*> LookupByReference(const PdfObjectReference& ref);
  // A reference looked up and unwrapped by one level, the reading position
  // kept; anything else returned unchanged.
  common::Result<PdfObject*> Resolve(PdfObject* obj);
  // PdfResolver: the object a reference names, or the null object.
  PdfObject* Resolve(const PdfObjectReference& ref) override;

  // The indirect object or stream at the current reading position.
  common::Result<PdfObject*> ParseIndirectObject();

  // Objects read so far, by number.
  const std::unordered_map<std::int32_t, PdfObject*>& ObjCache() const { return objCache_; }

 private:
  struct lookupResult {
    PdfObject* obj;
    bool fromObjectStream;
  };
  struct objectStream {
    std::int32_t N = 0;
    std::string data;
    std::unordered_map<std::int32_t, std::int64_t> offsets;
  };
  class lookupGuard;

  explicit PdfParser(ByteSource* source);

  // Construction and section loading (parser.cpp).
  // The version and every section; the trailer.
  common::Result<PdfObjectDictionary*> load();
  common::Status parsePdfVersion();
  // Finds "PDF-d.d" anywhere; the position just behind the minor digit.
  common::Result<std::int64_t> seekPdfVersionTopDown();
  common::Result<PdfObjectDictionary*> loadXrefs();
  common::Status seekToEOFMarker();
  // The section at the reading position; when none is there, the last one
  // whose "xref" keyword starts before `searchBefore`. Sets sectionStart_.
  common::Result<PdfObjectDictionary*> parseXref(std::int64_t searchBefore);
  // The Prev chain behind the newest section.
  void loadOlderSections(PdfObjectDictionary* newest, std::int64_t newestStart);
  // From a Prev that lands in white space, moves to where it ends when an
  // object header or the keyword "xref" starts there; otherwise stays.
  void passWhiteSpaceBeforeSection();
  // Tables and cross-reference streams (parser_xref.cpp).
  common::Result<PdfObjectDictionary*> parseXrefTable();
  // With `onlyMissing`, its records add only numbers the table lacks.
  common::Result<PdfObjectDictionary*> parseXrefStream(std::optional<std::int64_t> offset, bool onlyMissing = false);
  // An offset entry enters when its number has none or a lower generation.
  void addOffsetEntry(const XrefObject& entry);

  // A section's XRefStm, followed when it is an integer or a reference to
  // one; its error when it is neither or the stream cannot be read.
  common::Status followXrefStm(PdfObjectDictionary* trailer);
  common::Result<std::int64_t> xrefStmOffset(PdfObject* value);

  // Lookups (parser_lookup.cpp).
  common::Result<lookupResult> lookupByNumberWrapper(std::int32_t n, bool repairs);
  common::Result<lookupResult> lookupByNumber(std::int32_t n, bool repairs);
  common::Result<PdfObject*> lookupObjectViaOS(std::int32_t s, std::int32_t n);
  common::Result<objectStream*> loadObjectStream(std::int32_t s);
  // Checks, decodes and indexes an object stream's header.
  common::Result<std::unique_ptr<objectStream>> readObjectStream(PdfObject* obj);
  common::Result<std::pair<PdfObject*, bool>> resolveReference(const PdfObjectReference& ref);
  // Counts bytes parsed by lookups; fails once the document's budget is spent.
  common::Status checkWork() const;
  void chargeWork(std::int64_t from, std::int64_t to) { lookupWork_ += to > from ? static_cast<std::uint64_t>(to - from) : 0; }

  // Indirect objects (parser_indirect.cpp).
  common::Result<PdfObject*> readStreamData(PdfObjectDictionary* dict, std::int64_t number, std::int64_t generation);
  struct statedData {
    std::string data;
    std::string following;  // a few bytes behind the data
    // White space and then "endstream", "endobj" or an object header follow.
    bool ends;
  };
  // The data at p as the stream's Length gives it.
  common::Result<statedData> readStatedData(PdfObjectDictionary* dict, std::int64_t p);
  // Where the last "endstream" that begins inside the stated data at p
  // starts, or nothing.
  static std::optional<std::int64_t> endstreamBefore(const statedData& stated, std::int64_t p);
  // Where the first "endstream" at or after `from` that ends by `limit`
  // starts; when there is none, where the last "endobj" in that stretch
  // starts. The bytes read are charged to the document.
  struct keywordSearch {
    std::optional<std::int64_t> endstream;
    std::optional<std::int64_t> lastEndobj;  // only when no "endstream"
  };
  common::Result<keywordSearch> findKeywords(std::int64_t from, std::int64_t limit);
  std::int64_t dataEndBefore(std::int64_t keyword, std::int64_t dataStart);
  // The bytes from p up to `end` into data; the reader stands at `end`.
  common::Status readDataTo(std::int64_t end, std::int64_t p, std::string& data);
  common::Result<PdfObject*> traceStreamLength(PdfObject* v);
  std::int64_t xrefNextObjectOffset(std::int64_t p);

  // Repairs (parser_repair.cpp).
  common::Result<std::int64_t> repairLocateXref();
  // Positions the reader at the last "xref" keyword that starts before
  // `before`.
  common::Status repairSeekXrefMarker(std::int64_t before);
  // Installs the table of the top-down scan, once per parser.
  common::Status repairRebuildXrefsTopDown();
  common::Status rebuildXrefTable();
  // Reads the whole file once, the first time it is asked for; later calls
  // give that result again (its table is moved out by the repair that
  // installs it).
  common::Result<topDownScan*> scanTopDown();

  // Rebuilding lost cross-reference data (parser_rebuild.cpp).
  // Whether a construction failure is one the top-down rebuild mends.
  static bool rebuildMends(const common::Error& err);
  // The table from the top-down scan and the trailer from the newest trailer
  // dictionary, cross-reference stream or catalog found; `failure` when the
  // file holds no object or no catalog.
  common::Result<PdfObjectDictionary*> rebuildLostXrefs(const common::Error& failure);
  PdfObjectDictionary* trailerFromKeyword(const topDownScan& scan);
  PdfObjectDictionary* trailerFromXrefStream(const topDownScan& scan);
  PdfObjectDictionary* trailerFromCatalog(const topDownScan& scan);
  // The indirect object or stream holding the byte at `at`, or nullptr;
  // `offset` gets where it starts.
  PdfObject* objectAround(std::int64_t at, std::int64_t* offset = nullptr);
  // A reference to the first object around the positions that `accept`
  // takes, or nullptr.
  template <typename Accept>
  PdfObjectReference* referenceAround(const recentPositions& positions, Accept accept);
  // Notes the references of the trailer, a catalog or a page tree node
  // that the table lacks: a lookup of one consults the top-down scan.
  void noteStructure(PdfObject* obj);
  // Entries of the top-down scan for numbers the table lacks, once per
  // parser; whether any was added.
  common::Result<bool> fillFromScan();
  // The records of the cross-reference streams the scan saw, newest first,
  // for numbers the table lacks (objects inside object streams have no
  // header of their own); whether any was added.
  bool addScannedXrefStreams(const topDownScan& scan);

  // Fills buf from the source's position; the count (short at the end of
  // input), or the source's error.
  static common::Result<std::size_t> readFull(ByteSource& source, std::span<std::uint8_t> buf);

  void setFileOffset(std::int64_t offset) { lexer_.SetFileOffset(offset); }
  std::int64_t getFileOffset() { return lexer_.GetFileOffset(); }
  BufferedReader& reader() { return lexer_.Reader(); }

  std::unique_ptr<PdfArena> arena_;
  std::unique_ptr<MemorySource> osSource_;  // the object stream being read by osLexer_
  ByteSource* callerSource_;
  std::unique_ptr<offsetReader> shiftedSource_;  // when bytes precede the header
  ByteSource* source_;
  PdfLexer lexer_;
  PdfLexer osLexer_;  // reads objects out of decoded object streams
  Version version_;
  std::int64_t fileSize_ = 0;
  XrefTable xrefTable_;
  std::int64_t xrefOffset_ = 0;
  std::optional<xrefType> xrefKind_;
  std::unordered_map<std::int32_t, std::unique_ptr<objectStream>> objectStreamCache_;
  std::uint64_t objectStreamBytes_ = 0;
  // Object streams that failed to load once (decoding, dictionary, header):
  // their members fail alike without decoding the stream again.
  std::unordered_map<std::int32_t, common::Error> objectStreamFailures_;
  std::uint64_t lookupWork_ = 0;
  // The last search for "endstream": its stretch and where the keywords were.
  struct {
    std::int64_t from = -1;
    std::int64_t limit = -1;
    keywordSearch found;
  } endstreamSearch_;
  PdfObjectDictionary* trailer_ = nullptr;
  bool repairAttempted_ = false;
  // The section at startxref failed: the top-down rebuild may mend it.
  bool newestSectionUnread_ = false;
  // Where the section read last began.
  std::int64_t sectionStart_ = 0;
  std::unique_ptr<topDownScan> scan_;
  bool scanRan_ = false;
  bool filledFromScan_ = false;
  // Numbers that the trailer, a catalog or a page tree node names and the
  // table lacked when it was read.
  std::unordered_set<std::int32_t> structureNumbers_;
  std::unordered_map<std::int32_t, PdfObject*> objCache_;
  // Numbers whose lookup is under way; a top-down repair drops the set, and
  // the epoch tells a lookup that its number went with it.
  std::unordered_set<std::int32_t> lookupsInProgress_;
  std::uint64_t lookupsEpoch_ = 0;
  int lookupDepth_ = 0;
  std::unordered_set<std::int64_t> lengthTracesInProgress_;
  std::unique_ptr<PdfCrypt> encryption_;
};

}  // namespace paglex::core
