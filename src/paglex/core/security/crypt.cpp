// Document decryption: the Encrypt dictionary, authentication and the walk
// that decrypts an object's strings and streams in place.
#include "paglex/core/security/crypt.h"

#include <cstdio>
#include <vector>

#include "common/quote.h"
#include "paglex/core/access.h"
#include "paglex/core/errors.h"
#include "paglex/core/parser.h"
#include "paglex/core/security/crypto.h"

namespace paglex::core {
namespace {

// Builds a PdfCrypt from the Encrypt dictionary and the trailer, tests passwords against it, and
// rewrites the strings and streams of an object tree as plain bytes. The order of calls matters:
// PdfCryptNewDecrypt fills filters_, standard_ and fileId_, authenticate turns these and a
// password into fileKey_, and Decrypt derives object keys from that. For a string or stream,
// Decrypt first settles the name of a crypt filter, then asks that filter for the key and the
// plain bytes. decryptedObjects_ and exemptNumbers_ persist between calls, so an indirect object
// met again is skipped.
const char* const kFilterMissing = "required crypt field Filter missing";
const char* const kUnsupportedFilter = "unsupported Filter";
const char* const kInvalidLength = "invalid encryption length";
const char* const kUnsupportedAlgorithm = "unsupported algorithm";
const char* const kInvalidTrailerId = "invalid trailer ID";
const char* const kInvalidCF = "invalid CF";

// An object of another kind gives false, not an error, so a mistyped Type entry simply counts as
// no match.
bool nameIs(PdfObject* obj, std::string_view name) {
  auto* n = As<PdfObjectName>(obj);
  return n != nullptr && n->Text() == name;
}

// A value that is a reference is looked up through the parser; then traced.
common::Result<PdfObject*> lookedUp(PdfParser* parser, PdfObject* value) {
  if (auto* ref = As<PdfObjectReference>(value)) value = TRY(parser->LookupByReference(*ref));
  return TraceToDirectObject(value);
}

// Copies the standard handler's fields into std, checking sizes by revision so that the handlers
// receive values of the expected length. An error can leave std partly filled; the caller then
// drops the whole PdfCrypt.
common::Status loadStandardFields(StdEncryptDict& std, PdfObjectDictionary* ed) {
  auto* r = As<PdfObjectInteger>(ed->Get("R"));
  if (r == nullptr) return common::Error("encrypt dictionary missing R");
  // The range is tested on the full value, before the narrowing cast below could turn a huge
  // number into a valid revision.
  if (r->Value() < 2 || r->Value() > 6) return common::Error("invalid R (" + std::to_string(r->Value()) + ")");
  std.R = static_cast<std::int32_t>(r->Value());
  const bool r56 = std.R >= 5;

  auto* o = As<PdfObjectString>(ed->Get("O"));
  if (o == nullptr) return common::Error("encrypt dictionary missing O");
  // Revisions 5 and 6 store a 32-byte hash, an 8-byte validation salt and an 8-byte key salt here,
  // 48 bytes in all. Longer strings are accepted and kept whole.
  if (r56 && o->Str().size() < 48) return common::Error("Length(O) < 48 (" + std::to_string(o->Str().size()) + ")");
  if (!r56 && o->Str().size() != 32) return common::Error("Length(O) != 32 (" + std::to_string(o->Str().size()) + ")");
  std.O = o->Bytes();

  auto* u = As<PdfObjectString>(ed->Get("U"));
  if (u == nullptr) return common::Error("encrypt dictionary missing U");
  if (r56 && u->Str().size() < 48) return common::Error("Length(U) < 48 (" + std::to_string(u->Str().size()) + ")");
  std.U = u->Bytes();

  if (r56) {
    // OE and UE each hold the 32-byte file key in encrypted form, one for the owner and one for
    // the user password, so any other size is refused.
    for (auto [key, field] : {std::pair{"OE", &std.OE}, std::pair{"UE", &std.UE}}) {
      auto* s = As<PdfObjectString>(ed->Get(key));
      if (s == nullptr) return common::Error(std::string("encrypt dictionary missing ") + key);
      if (s->Str().size() != 32) {
        return common::Error(std::string("Length(") + key + ") != 32 (" + std::to_string(s->Str().size()) + ")");
      }
      *field = s->Bytes();
    }
  }

  auto* p = As<PdfObjectInteger>(ed->Get("P"));
  if (p == nullptr) return common::Error("encrypt dictionary missing permissions attr");
  // P is a set of 32 flags that files write as a signed or an unsigned number. Masking brings both
  // to the same bits: -4 and 4294967292 each become 0xFFFFFFFC.
  std.P = static_cast<Permissions>(static_cast<std::uint64_t>(p->Value()) & 0xFFFFFFFFu);

  if (std.R == 6) {
    auto* perms = As<PdfObjectString>(ed->Get("Perms"));
    if (perms == nullptr) return common::Error("encrypt dictionary missing Perms");
    if (perms->Str().size() != 16) {
      return common::Error("Length(Perms) != 16 (" + std::to_string(perms->Str().size()) + ")");
    }
    std.Perms = perms->Bytes();
  }
  auto* em = As<PdfObjectBool>(ed->Get("EncryptMetadata"));
  // Metadata counts as encrypted unless the entry is a boolean false; a missing or mistyped entry
  // means true.
  std.EncryptMetadata = em == nullptr || em->Value();
  return common::Ok();
}

}  // namespace

PdfCrypt::~PdfCrypt() { crypto::Wipe(fileKey_); }

common::Result<std::unique_ptr<PdfCrypt>> PdfCrypt::PdfCryptNewDecrypt(PdfParser* parser, PdfObjectDictionary* ed,
                                                                       PdfObjectDictionary* trailer) {
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<PdfCrypt> crypt(new PdfCrypt(parser));
  auto* filter = As<PdfObjectName>(ed->Get("Filter"));
  if (filter == nullptr) return common::Error(kFilterMissing);
  if (filter->Text() != "Standard") return common::Error(kUnsupportedFilter);
  crypt->encrypt_.Filter = "Standard";
  if (auto* sub = As<PdfObjectString>(ed->Get("SubFilter"))) crypt->encrypt_.SubFilter = sub->Bytes();
  if (auto* length = As<PdfObjectInteger>(ed->Get("Length"))) {
    const auto bits = static_cast<std::int32_t>(length->Value());
    if (bits % 8 != 0) return common::Error(kInvalidLength);
    crypt->encrypt_.Length = bits;
    // Remembered because a Length of 40 may be the default or the file's own choice, and
    // authenticate tries another length only in the first case.
    crypt->encrypt_.lengthGiven = true;
  }
  if (auto* v = As<PdfObjectInteger>(ed->Get("V"))) {
    crypt->encrypt_.V = static_cast<std::int32_t>(v->Value());
    switch (v->Value()) {
      case 1:
      case 2:
        // These versions have no CF dictionary. Their single RC4 filter is stored under StdCF, the
        // name that stringFilterName and streamFilterName return for V below 4, so the two must
        // stay in step.
        crypt->filters_["StdCF"] = NewFilterV2(crypt->encrypt_.Length);
        break;
      case 4:
      case 5:
        TRY(crypt->loadCryptFilters(ed));
        break;
      default:
        return common::Error(kUnsupportedAlgorithm);
    }
  }
  TRY(loadStandardFields(crypt->standard_, ed));
  // The first ID string goes into the key derivation of revisions 2 to 4. A missing or empty array
  // leaves fileId_ empty and is accepted, while a first element that is not a string is an error.
  if (auto* id = As<PdfObjectArray>(trailer->Get("ID")); id != nullptr && id->Len() > 0) {
    auto* first = As<PdfObjectString>(TraceToDirectObject(id->Get(0)));
    if (first == nullptr) return common::Error(kInvalidTrailerId);
    crypt->fileId_ = first->Bytes();
  }
  return crypt;
}

// Fills filters_ from CF, then settles which of them serve strings and streams. The filters must
// be loaded first, since StrF and StmF are checked against the map.
common::Status PdfCrypt::loadCryptFilters(PdfObjectDictionary* ed) {
  filters_.clear();
  PdfObject* cfObj = TRY(lookedUp(parser_, ed->Get("CF")));
  auto* cf = As<PdfObjectDictionary>(cfObj);
  if (cf == nullptr) return common::Error(kInvalidCF);
  for (const auto& entry : cf->Entries()) {
    PdfObject* value = TRY(lookedUp(parser_, entry.value));
    auto* fd = As<PdfObjectDictionary>(value);
    if (fd == nullptr) {
      return common::Error("invalid dict in CF (name " + common::EchoName(entry.key) + ") - not a dictionary but " +
                           TypeName(value));
    }
    // Identity is a reserved name, so an entry under it is ignored, its AuthEvent included, and
    // the built-in filter is added after the loop.
    if (entry.key == "Identity") continue;
    FilterDict filterDict;
    auto* cfm = As<PdfObjectName>(fd->Get("CFM"));
    if (cfm == nullptr) return common::Error("unsupported crypt filter (None)");
    filterDict.CFM = std::string(cfm->Text());
    if (auto* ev = As<PdfObjectName>(fd->Get("AuthEvent"))) filterDict.AuthEvent = std::string(ev->Text());
    // The flag gathers over the entries: one filter with EFOpen is enough, whatever the others
    // say.
    efOpenFilter_ |= filterDict.AuthEvent == "EFOpen";
    if (auto* len = As<PdfObjectInteger>(fd->Get("Length"))) filterDict.Length = static_cast<std::int32_t>(len->Value());
    filters_[std::string(entry.key)] = TRY(NewFilter(filterDict));
  }
  filters_["Identity"] = NewFilterIdentity();
  // Both default to Identity, so a document that lacks StrF or StmF has its strings or streams
  // passed through unchanged. A name that is present but not in the map is an error.
  stringFilter_ = streamFilter_ = "Identity";
  for (auto [key, target] : {std::pair{"StrF", &stringFilter_}, std::pair{"StmF", &streamFilter_}}) {
    auto* name = As<PdfObjectName>(ed->Get(key));
    if (name == nullptr) continue;
    if (!filters_.contains(std::string(name->Text()))) {
      return common::Error(std::string("crypt filter for ") + key + " not specified in CF dictionary (" +
                           common::EchoName(name->Text()) + ")");
    }
    *target = std::string(name->Text());
  }
  return common::Ok();
}

common::Result<StdAuthResult> PdfCrypt::tryAuthenticate(std::string_view password, std::int32_t lengthBits) const {
  // Only the handler for revisions below 5 takes a key length and the file ID; the later one is
  // given neither.
  if (standard_.R < 5) return stdHandlerR4(lengthBits, fileId_).Authenticate(standard_, password);
  return stdHandlerR6().Authenticate(standard_, password);
}

common::Result<bool> PdfCrypt::authenticate(std::string_view password) {
  authenticated_ = false;
  // A result with no permissions or an empty key means that the password did not match. TRY passes
  // on real errors only.
  StdAuthResult result = TRY(tryAuthenticate(password, encrypt_.Length));
  if ((result.permissions == 0 || result.key.empty()) && encrypt_.V == 4 && !encrypt_.lengthGiven &&
      standard_.R < 5) {
    // Without "Length" the key is 40 bits by default, yet such files
    // commonly use their crypt filter's length: try that (or 128 bits).
    auto stream = filters_.find(streamFilter_);
    // KeyLength is in bytes here: an AESV2 stream filter reports 16 and gives 128 bits. Identity
    // reports 0 and falls back to 128.
    std::int32_t bits = stream != filters_.end() && stream->second->KeyLength() > 0 ? stream->second->KeyLength() * 8 : 128;
    // No TRY here: an error in this second attempt is dropped, and the first result decides.
    auto retry = tryAuthenticate(password, bits);
    if (retry.ok() && retry->permissions != 0 && !retry->key.empty()) {
      // Keeping the length that worked lets a later call succeed at its first attempt.
      encrypt_.Length = bits;
      result = std::move(*retry);
    }
  }
  if (result.permissions == 0 || result.key.empty()) {
    if (!onlyAttachmentsEncrypted()) return false;
    // The password guards the attachments alone: the document opens, and
    // its strings and streams pass through the identity filter.
    authenticated_ = true;
    return true;
  }
  crypto::Wipe(fileKey_);
  fileKey_ = std::move(result.key);
  authenticated_ = true;
  return true;
}

bool PdfCrypt::onlyAttachmentsEncrypted() const {
  // All parts are needed: if strings or streams used a real filter, opening without a key would
  // leave the document unreadable.
  return encrypt_.V >= 4 && efOpenFilter_ && streamFilter_ == "Identity" && stringFilter_ == "Identity";
}

bool PdfCrypt::isDecrypted(const PdfObject* obj) const {
  if (obj == nullptr) return false;
  if (decryptedObjects_.contains(obj)) return true;
  if (auto* ind = As<PdfIndirectObject>(obj)) {
    // Exemption goes by object number alone, whatever the generation.
    if (exemptNumbers_.contains(static_cast<std::int32_t>(ind->ObjectNumber()))) return true;
    if (auto* d = As<PdfObjectDictionary>(ind->Content())) {
      // A dictionary with all five of these keys is taken for the Encrypt dictionary. Its strings
      // are stored in clear, and decrypting them would ruin O and U.
      if (d->Get("V") && d->Get("R") && d->Get("O") && d->Get("U") && d->Get("P")) return true;
    }
    return false;
  }
  if (auto* st = As<PdfObjectStream>(obj)) {
    // Cross-reference streams are never encrypted; metadata streams are
    // left in clear when the dictionary says so.
    if (nameIs(st->Get("Type"), "XRef")) return true;
    if (!standard_.EncryptMetadata && nameIs(st->Get("Type"), "Metadata")) return true;
  }
  return false;
}

// Needs fileKey_ from a successful authenticate, since the filter derives the object key from it.
common::Result<std::string> PdfCrypt::makeKey(const std::string& filter, std::uint32_t n, std::uint32_t g) const {
  auto it = filters_.find(filter);
  if (it == filters_.end()) return common::Error("unknown crypt filter (" + common::EchoName(filter) + ")");
  return it->second->MakeKey(n, g, fileKey_);
}

common::Result<std::string> PdfCrypt::decryptBytes(std::string data, const std::string& filter, std::string_view key) const {
  auto it = filters_.find(filter);
  if (it == filters_.end()) return common::Error("unknown crypt filter (" + common::EchoName(filter) + ")");
  return it->second->DecryptBytes(std::move(data), key);
}

std::string PdfCrypt::stringFilterName() const { return encrypt_.V >= 4 ? stringFilter_ : "StdCF"; }

common::Result<std::string> PdfCrypt::streamFilterName(const PdfObjectStream& stream) const {
  // Before V 4 there are no named filters to choose from, so a Crypt entry in the stream is not
  // looked at.
  if (encrypt_.V < 4) return std::string("StdCF");
  std::string name = streamFilter_;
  if (auto* filters = As<PdfObjectArray>(stream.Get("Filter")); filters != nullptr && filters->Len() > 0) {
    if (nameIs(TraceToDirectObject(filters->Get(0)), "Crypt")) {
      // A leading Crypt filter overrides the document's stream filter for this one stream.
      // Identity holds unless DecodeParms names a filter in the map; an unknown name also ends as
      // Identity.
      name = "Identity";
      if (auto* parms = As<PdfObjectDictionary>(stream.Get("DecodeParms"))) {
        auto* n = As<PdfObjectName>(parms->Get("Name"));
        if (n != nullptr && filters_.contains(std::string(n->Text()))) name = std::string(n->Text());
      }
    }
  }
  return name;
}

// Strings take the number and generation of the nearest enclosing indirect object or stream, and
// parentNumber and parentGeneration serve until one is met. Only indirect objects and streams are
// recorded, so a bare string, array or dictionary must not be passed in twice. A reference is not
// followed; only values already in the tree are walked.
common::Status PdfCrypt::Decrypt(PdfObject* root, std::int64_t parentNumber, std::int64_t parentGeneration) {
  // An explicit stack: resolved references may chain objects deeply.
  struct task {
    PdfObject* obj;
    std::int64_t number, generation;
    bool streamBytes;  // the stream's bytes, after its dictionary
  };
  std::vector<task> stack{{root, parentNumber, parentGeneration, false}};
  while (!stack.empty()) {
    task t = stack.back();
    stack.pop_back();
    PdfObject* obj = t.obj;
    if (obj == nullptr) continue;
    if (t.streamBytes) {
      auto* st = static_cast<PdfObjectStream*>(obj);
      std::string name = TRY(streamFilterName(*st));
      // Leaving early also keeps the stream's Length entry as it was.
      if (name == "Identity") continue;
      std::string key = TRY(makeKey(name, static_cast<std::uint32_t>(st->ObjectNumber()),
                                    static_cast<std::uint32_t>(st->GenerationNumber())));
      std::string plain = TRY(decryptBytes(st->Stream(), name, key));
      crypto::Wipe(key);
      const auto size = static_cast<std::int64_t>(plain.size());
      st->SetStream(std::move(plain));
      // Plain data can be shorter than the stored bytes: AES drops the 16-byte IV and the padding,
      // so 48 stored bytes become at most 32. Length has to follow.
      if (st->Dict() != nullptr) st->Dict()->Set("Length", st->Dict()->Arena()->MakeInteger(size));
      continue;
    }
    switch (obj->Kind()) {
      case PdfKind::Indirect: {
        if (isDecrypted(obj)) break;
        auto* ind = static_cast<PdfIndirectObject*>(obj);
        // Marked before the content is walked, so a path that leads back to this object stops
        // here.
        decryptedObjects_.insert(obj);
        stack.push_back({ind->Content(), ind->ObjectNumber(), ind->GenerationNumber(), false});
        break;
      }
      case PdfKind::Stream: {
        if (isDecrypted(obj)) break;
        auto* st = static_cast<PdfObjectStream*>(obj);
        decryptedObjects_.insert(obj);
        // The stack is last in, first out, so the dictionary pushed second is handled first and
        // the stream's bytes after it.
        stack.push_back({st, t.number, t.generation, true});
        stack.push_back({st->Dict(), st->ObjectNumber(), st->GenerationNumber(), false});
        break;
      }
      case PdfKind::Dictionary: {
        auto* d = static_cast<PdfObjectDictionary*>(obj);
        const bool signature = nameIs(d->Get("Type"), "Sig");
        // Entries are pushed in reverse so that they are popped, and decrypted, in their own
        // order.
        auto entries = d->Entries();
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
          // A signature's Contents is not encrypted in a PDF, so decrypting it would destroy the
          // signature. Parent, Prev and Last link to other nodes of a tree or list, which are not
          // entered from here.
          if ((signature && it->key == "Contents") || it->key == "Parent" || it->key == "Prev" || it->key == "Last") continue;
          stack.push_back({it->value, t.number, t.generation, false});
        }
        break;
      }
      case PdfKind::Array: {
        auto elements = static_cast<PdfObjectArray*>(obj)->Elements();
        for (auto it = elements.rbegin(); it != elements.rend(); ++it) stack.push_back({*it, t.number, t.generation, false});
        break;
      }
      case PdfKind::String: {
        auto* s = static_cast<PdfObjectString*>(obj);
        std::string name = stringFilterName();
        if (encrypt_.V >= 4 && name == "Identity") break;
        std::string key = TRY(makeKey(name, static_cast<std::uint32_t>(t.number), static_cast<std::uint32_t>(t.generation)));
        // An empty string stays as it is; the AES filters would reject it for lacking a 16-byte
        // IV.
        if (!s->Str().empty()) {
          std::string plain = TRY(decryptBytes(s->Bytes(), name, key));
          s->SetBytes(plain);
        }
        crypto::Wipe(key);
        break;
      }
      default:
        break;
    }
  }
  return common::Ok();
}

std::string PdfCrypt::String() const {
  std::string out = encrypt_.Filter + " - ";
  switch (encrypt_.V) {
    case 0: out += "Undocumented algorithm"; break;
    case 1: out += "RC4: 40 bits"; break;
    case 2: out += "RC4: " + std::to_string(encrypt_.Length) + " bits"; break;
    case 3: out += "Unpublished algorithm"; break;
    default:
      if (encrypt_.V >= 4) {
        out += "Stream filter: " + streamFilter_ + " - String filter: " + stringFilter_ + "; Crypt filters:";
        for (const auto& [key, filter] : filters_) {
          out += " - " + key + ": " + filter->Name() + " (" + std::to_string(filter->KeyLength()) + ")";
        }
      }
      break;
  }
  // Room enough: 0x, eight hex digits and the terminator take 11 bytes.
  char p[16];
  std::snprintf(p, sizeof p, "0x%x", standard_.P);
  return out + " - " + p;
}

}  // namespace paglex::core
