// Rebuilding lost cross-reference data: when the end-of-file marker, the
// startxref line, the "xref" keyword or the header cannot be found, the
// table comes from the object headers of the whole file and the trailer
// from the newest trailer dictionary, cross-reference stream or catalog.
// A lookup of an object that the trailer or the page tree names but the
// table lacks takes its entry from the same scan.
#include <algorithm>
#include <string>
#include <utility>

#include "paglex/core/parser.h"
#include "paglex/core/parser_patterns.h"

namespace paglex::core {
namespace {

// How far before a word its object's header is looked for.
constexpr std::int64_t kHeaderSearchWindow = 4096;
// Page tree and catalog values are followed this deep for references.
constexpr int kStructureDepth = 3;

bool nameIs(PdfObject* obj, std::string_view name) {
  auto* n = As<PdfObjectName>(obj);
  return n != nullptr && n->Text() == name;
}

PdfObjectDictionary* dictOf(PdfObject* obj) {
  if (auto* ind = As<PdfIndirectObject>(obj)) return As<PdfObjectDictionary>(ind->Content());
  if (auto* st = As<PdfObjectStream>(obj)) return st->Dict();
  return nullptr;
}

// The last "N G obj" in the text: its start.
std::optional<std::size_t> lastObjectHeader(std::string_view text) {
  std::optional<std::size_t> last;
  std::size_t from = 0;
  while (auto header = patterns::FindObjectHeader(text.substr(from))) {
    last = from + header->start;
    from += header->end;
  }
  return last;
}

// The numbers of the references held by a value and its direct arrays and
// dictionaries that the table lacks.
void collectMissing(PdfObject* obj, int depth, const XrefTable& table, std::unordered_set<std::int32_t>& out) {
  if (auto* ref = As<PdfObjectReference>(obj)) {
    const auto n = static_cast<std::int32_t>(ref->ObjectNumber());
    if (!table.ObjectMap.contains(n)) out.insert(n);
  } else if (depth > 0) {
    if (auto* arr = As<PdfObjectArray>(obj)) {
      for (PdfObject* e : arr->Elements()) collectMissing(e, depth - 1, table, out);
    } else if (auto* dict = As<PdfObjectDictionary>(obj)) {
      for (const auto& entry : dict->Entries()) collectMissing(entry.value, depth - 1, table, out);
    }
  }
}

}  // namespace

bool PdfParser::rebuildMends(const common::Error& err) {
  return common::Is(err, errVersionNotFound) || common::Is(err, errEOFNotFound) ||
         common::Is(err, errStartxrefNotFound) || common::Is(err, errXrefNotFound) ||
         common::Is(err, errRepairXrefNotFound);
}

common::Result<PdfObjectDictionary*> PdfParser::rebuildLostXrefs(const common::Error& failure) {
  // Nothing read so far counts: the sections may have been half read, and
  // the objects looked up while loading may have other copies.
  xrefTable_ = XrefTable{};
  objectStreamCache_.clear();
  objCache_.clear();
  fileSize_ = TRY(source_->Seek(0, Whence::End));
  lexer_.SetSource(source_);
  auto scan = scanTopDown();
  if (!scan.ok() || (*scan)->table.ObjectMap.empty()) return failure;
  // The table stands for the one top-down rebuild of this parser; moved,
  // not copied, so that a large table is held once.
  repairAttempted_ = true;
  filledFromScan_ = true;
  xrefTable_ = std::exchange((*scan)->table, XrefTable{});

  PdfObjectDictionary* trailer = trailerFromKeyword(**scan);
  if (trailer == nullptr) trailer = trailerFromXrefStream(**scan);
  if (trailer == nullptr) trailer = trailerFromCatalog(**scan);
  if (trailer == nullptr) return failure;
  // Entries of a newest stream section that the headers cannot give: the
  // objects inside object streams. The headers' entries stay.
  (void)followXrefStm(trailer);
  (void)addScannedXrefStreams(**scan);
  return trailer;
}

bool PdfParser::addScannedXrefStreams(const topDownScan& scan) {
  const std::size_t before = xrefTable_.ObjectMap.size();
  for (std::int64_t at : scan.xrefStreams.Newest()) {
    std::int64_t offset = 0;
    auto* stream = As<PdfObjectStream>(objectAround(at, &offset));
    if (stream == nullptr || !nameIs(stream->Get("Type"), "XRef")) continue;
    (void)parseXrefStream(offset, true);
  }
  const bool added = xrefTable_.ObjectMap.size() != before;
  if (added) xrefTable_.byOffset.clear();
  return added;
}

PdfObjectDictionary* PdfParser::trailerFromKeyword(const topDownScan& scan) {
  for (std::int64_t at : scan.trailers.Newest()) {
    setFileOffset(at + 7);  // behind the keyword
    (void)lexer_.skipComments();
    if (reader().Peek(2) != "<<") continue;
    auto dict = lexer_.ParseDict();
    if (dict.ok() && (*dict)->Get("Root") != nullptr) return *dict;
  }
  return nullptr;
}

PdfObjectDictionary* PdfParser::trailerFromXrefStream(const topDownScan& scan) {
  for (std::int64_t at : scan.xrefStreams.Newest()) {
    std::int64_t offset = 0;
    auto* stream = As<PdfObjectStream>(objectAround(at, &offset));
    if (stream == nullptr || !nameIs(stream->Get("Type"), "XRef") || stream->Get("Root") == nullptr) continue;
    // Its records add what the headers lack (objects in object streams).
    (void)parseXrefStream(offset);
    return stream->Dict();
  }
  return nullptr;
}

template <typename Accept>
PdfObjectReference* PdfParser::referenceAround(const recentPositions& positions, Accept accept) {
  for (std::int64_t at : positions.Newest()) {
    PdfObject* obj = objectAround(at);
    PdfObjectDictionary* dict = As<PdfIndirectObject>(obj) != nullptr ? dictOf(obj) : nullptr;
    if (dict == nullptr || !accept(*dict)) continue;
    auto* ind = As<PdfIndirectObject>(obj);
    return arena_->MakeReference({this, ind->ObjectNumber(), ind->GenerationNumber()});
  }
  return nullptr;
}

PdfObjectDictionary* PdfParser::trailerFromCatalog(const topDownScan& scan) {
  PdfObjectReference* root =
      referenceAround(scan.catalogs, [](PdfObjectDictionary& d) { return nameIs(d.Get("Type"), "Catalog"); });
  if (root == nullptr) return nullptr;
  PdfObjectDictionary* trailer = arena_->MakeDict();
  trailer->Set("Root", root);
  if (auto* info = referenceAround(scan.infos, [](PdfObjectDictionary& d) { return d.Get("Type") == nullptr; })) {
    trailer->Set("Info", info);
  }
  if (auto* encrypt = referenceAround(scan.encrypts, [](PdfObjectDictionary& d) {
        return nameIs(d.Get("Filter"), "Standard") && d.Get("O") != nullptr && d.Get("U") != nullptr;
      })) {
    trailer->Set("Encrypt", encrypt);
  }
  return trailer;
}

PdfObject* PdfParser::objectAround(std::int64_t at, std::int64_t* offset) {
  const std::int64_t from = std::max<std::int64_t>(0, at - kHeaderSearchWindow);
  std::string text(static_cast<std::size_t>(at - from), '\0');
  if (!source_->Seek(from, Whence::Start).ok()) return nullptr;
  auto got = readFull(*source_, std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()));
  if (!got.ok()) return nullptr;
  text.resize(*got);
  auto header = lastObjectHeader(text);
  if (!header) return nullptr;
  setFileOffset(from + static_cast<std::int64_t>(*header));
  if (offset != nullptr) *offset = from + static_cast<std::int64_t>(*header);
  auto obj = ParseIndirectObject();
  return obj.ok() ? *obj : nullptr;
}

void PdfParser::noteStructure(PdfObject* obj) {
  if (filledFromScan_) return;  // the scan has given what it knows
  PdfObjectDictionary* dict = obj == trailer_ ? trailer_ : dictOf(obj);
  if (dict == nullptr) return;
  if (dict != trailer_) {
    PdfObject* type = dict->Get("Type");
    const bool structure = nameIs(type, "Catalog") || nameIs(type, "Pages") || nameIs(type, "Page") ||
                           As<PdfObjectArray>(dict->Get("Kids")) != nullptr;
    if (!structure) return;
  }
  collectMissing(dict, kStructureDepth, xrefTable_, structureNumbers_);
}

common::Result<bool> PdfParser::fillFromScan() {
  if (filledFromScan_) return false;
  filledFromScan_ = true;
  const std::int64_t position = getFileOffset();
  auto scan = scanTopDown();
  setFileOffset(position);
  if (!scan.ok()) return std::move(scan).error();
  bool added = xrefTable_.ObjectMap.AddMissing((*scan)->table.ObjectMap) > 0;
  if (added) xrefTable_.byOffset.clear();
  added |= addScannedXrefStreams(**scan);
  setFileOffset(position);
  return added;
}

}  // namespace paglex::core
