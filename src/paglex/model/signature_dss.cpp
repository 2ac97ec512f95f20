// Reading signatures and the security store.
#include "paglex/model/signature_dss.h"

#include <unicode/uchar.h>

#include "common/utf.h"
#include "paglex/core/access.h"
#include "paglex/core/arena.h"
#include "paglex/core/parser.h"

namespace paglex::model {

using core::PdfIndirectObject;
using core::PdfObject;
using core::PdfObjectDictionary;
using core::PdfObjectStream;

// Reads signature dictionaries and the document's security store into records, and writes a VRI
// record back. loadDSS finds the store through the catalog, newDSSFromDict fills the record from
// it, and the reader then keeps that record for its lifetime. Lists of streams pass through
// streamsFromArray, which skips elements that are not streams: an array of a stream, a number and
// a stream yields two entries. A missing or wrongly typed array yields an empty list.
std::vector<PdfObjectStream*> streamsFromArray(PdfObject* obj) {
  std::vector<PdfObjectStream*> streams;
  auto* arr = core::As<core::PdfObjectArray>(core::TraceToDirectObject(obj));
  if (arr == nullptr) return streams;
  for (PdfObject* element : arr->Elements()) {
    if (auto* stream = core::GetStream(element)) streams.push_back(stream);
  }
  return streams;
}

// Returns nullptr for an empty list so that SetIfNotNil leaves the key out; a VRI without CRL
// streams is written with no CRL key.
core::PdfObjectArray* streamsToArray(const std::vector<PdfObjectStream*>& streams, core::PdfArena& arena) {
  if (streams.empty()) return nullptr;
  core::PdfObjectArray* arr = arena.MakeArray();
  for (PdfObjectStream* stream : streams) arr->Append(stream);
  return arr;
}

core::PdfObjectDictionary* VRI::ToPdfObject(core::PdfArena& arena) const {
  PdfObjectDictionary* dict = arena.MakeDict();
  dict->SetIfNotNil("Cert", streamsToArray(Cert, arena));
  dict->SetIfNotNil("OCSP", streamsToArray(OCSP, arena));
  dict->SetIfNotNil("CRL", streamsToArray(CRL, arena));
  dict->SetIfNotNil("TU", TU);
  dict->SetIfNotNil("TS", TS);
  return dict;
}

// Uppercases one code point at a time with ICU's simple mapping, so a character never grows into
// several: "ab1f" becomes "AB1F", but a sharp s stays as it is.
std::string upperVriKey(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  std::size_t pos = 0;
  while (pos < key.size()) {
    const std::size_t start = pos;
    const char32_t cp = common::NextUtf8(key, pos);
    // A replacement character that used up one byte marks a malformed byte. A genuine U+FFFD takes
    // three bytes in UTF-8, so it fails this test and goes through the normal path.
    if (cp == 0xFFFD && pos - start == 1) {
      out += key[start];  // not UTF-8: kept as is
      continue;
    }
    common::AppendUtf8(out, static_cast<char32_t>(u_toupper(static_cast<UChar32>(cp))));
  }
  return out;
}

VRI newVRIFromDict(PdfObjectDictionary* dict) {
  VRI vri;
  vri.TU = core::GetString(dict->Get("TU"));
  vri.TS = core::GetString(dict->Get("TS"));
  vri.Cert = streamsFromArray(dict->Get("Cert"));
  vri.OCSP = streamsFromArray(dict->Get("OCSP"));
  vri.CRL = streamsFromArray(dict->Get("CRL"));
  return vri;
}

// A null container means the store was written directly in its parent; the record then gets a new
// indirect object around an empty dictionary, not around the one being read.
std::unique_ptr<DSS> newDSSFromDict(PdfIndirectObject* container, PdfObjectDictionary* dict, core::PdfArena& arena) {
  auto dss = std::make_unique<DSS>();
  // The file's dictionary is only read: it may be shared with objects that
  // the text road reads.
  dss->container = container != nullptr ? container : arena.MakeIndirectObject(arena.MakeDict());
  if (auto* vris = core::GetDict(dict->Get("VRI"))) {
    for (const auto& entry : vris->Entries()) {
      auto* value = core::GetDict(entry.value);
      if (value == nullptr) continue;
      // Keys that differ only in case fall together: "ab12" and "AB12" both become "AB12", and the
      // later entry replaces the earlier one.
      dss->VRI.insert_or_assign(upperVriKey(entry.key), newVRIFromDict(value));
    }
  }
  dss->Certs = streamsFromArray(dict->Get("Certs"));
  dss->OCSPs = streamsFromArray(dict->Get("OCSPs"));
  dss->CRLs = streamsFromArray(dict->Get("CRLs"));
  return dss;
}

// The container must not be null and must hold the dictionary itself, as its content is not traced
// through a further reference. Only Filter and Contents are required.
common::Result<std::unique_ptr<PdfSignature>> newPdfSignatureFromIndirect(PdfIndirectObject* container) {
  auto* dict = core::As<PdfObjectDictionary>(container->Content());
  if (dict == nullptr) return errModelTypeCheck;
  auto sig = std::make_unique<PdfSignature>();
  sig->container = container;
  sig->Type = core::GetName(dict->Get("Type"));
  sig->Filter = core::GetName(dict->Get("Filter"));
  if (sig->Filter == nullptr) return errInvalidAttribute;
  sig->SubFilter = core::GetName(dict->Get("SubFilter"));
  sig->Contents = core::GetString(dict->Get("Contents"));
  if (sig->Contents == nullptr) return errInvalidAttribute;
  // Kept as written, without narrowing it to one type, because PDF allows either a byte string or
  // an array of them here.
  sig->Cert = dict->Get("Cert");
  sig->ByteRange = core::GetArray(dict->Get("ByteRange"));
  sig->Reference = core::GetArray(dict->Get("Reference"));
  sig->Changes = core::GetArray(dict->Get("Changes"));
  sig->Name = core::GetString(dict->Get("Name"));
  sig->M = core::GetString(dict->Get("M"));
  sig->Location = core::GetString(dict->Get("Location"));
  sig->Reason = core::GetString(dict->Get("Reason"));
  sig->ContactInfo = core::GetString(dict->Get("ContactInfo"));
  sig->R = core::GetInt(dict->Get("R"));
  sig->V = core::GetInt(dict->Get("V"));
  sig->PropBuild = core::GetDict(dict->Get("Prop_Build"));
  sig->PropAuthTime = core::GetInt(dict->Get("Prop_AuthTime"));
  sig->PropAuthType = core::GetName(dict->Get("Prop_AuthType"));
  return sig;
}

// Needs catalog to be set already. An absent or null entry means no store and no error, while
// another kind of object is an error that names the type found.
common::Result<DSS*> PdfReader::loadDSS() {
  if (locked()) return errNeedDecrypt;
  PdfObject* entry = catalog->Get("DSS");
  if (entry == nullptr) return static_cast<DSS*>(nullptr);
  PdfIndirectObject* container = nullptr;
  // Only a referenced store has an indirect object to record; for a direct one container stays
  // null and newDSSFromDict makes its own.
  if (core::As<core::PdfObjectReference>(entry) != nullptr) {
    container = core::As<PdfIndirectObject>(core::ResolveReference(entry));
  }
  PdfObject* direct = core::TraceToDirectObject(entry);
  if (core::IsNullObject(direct)) return static_cast<DSS*>(nullptr);
  auto* dict = core::As<PdfObjectDictionary>(direct);
  if (dict == nullptr) return common::Error(FormatMessage(kInvalidDssEntry, core::TypeName(direct)));
  // keep hands ownership to the reader, so the returned plain pointer is valid as long as the
  // reader lives.
  return keep(newDSSFromDict(container, dict, parser->Arena()));
}

}  // namespace paglex::model
