// Signatures and the document security store. Nothing here verifies a
// signature or parses a certificate: streams and strings are held as they
// are in the document. Reading never changes the store's objects.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "paglex/model/date_action.h"
#include "paglex/model/reader.h"

namespace paglex::core {
class PdfObjectStream;
class PdfObjectString;
class PdfObjectName;
class PdfObjectInteger;
}  // namespace paglex::core

namespace paglex::model {

inline constexpr const char* kInvalidDssEntry = "invalid DSS entry %s";

struct VRI {
  std::vector<core::PdfObjectStream*> Cert;
  std::vector<core::PdfObjectStream*> OCSP;
  std::vector<core::PdfObjectStream*> CRL;
  core::PdfObjectString* TU = nullptr;
  core::PdfObjectString* TS = nullptr;

  // A new dictionary with the non-empty lists and the set strings.
  core::PdfObjectDictionary* ToPdfObject(core::PdfArena& arena) const;
};

struct DSS final : PdfModel {
  // The file's indirect object when the store was given by reference, else
  // a new one; its content is left as read.
  core::PdfIndirectObject* container = nullptr;
  std::vector<core::PdfObjectStream*> Certs;
  std::vector<core::PdfObjectStream*> OCSPs;
  std::vector<core::PdfObjectStream*> CRLs;
  // Keyed by the upper-cased key.
  std::unordered_map<std::string, model::VRI> VRI;

  core::PdfObject* GetContainingPdfObject() const override { return container; }
  // Empties the container's dictionary and writes Certs, OCSPs, CRLs (when
  // not empty) and VRI (always; keys in byte order); returns the container.
  core::PdfObject* ToPdfObject() override;
};

class SignatureHandler;

struct PdfSignature final : PdfModel {
  core::PdfIndirectObject* container = nullptr;
  core::PdfObjectName* Type = nullptr;
  core::PdfObjectName* Filter = nullptr;
  core::PdfObjectName* SubFilter = nullptr;
  core::PdfObjectString* Contents = nullptr;
  core::PdfObject* Cert = nullptr;
  core::PdfObjectArray* ByteRange = nullptr;
  core::PdfObjectArray* Reference = nullptr;
  core::PdfObjectArray* Changes = nullptr;
  core::PdfObjectString* Name = nullptr;
  core::PdfObjectString* M = nullptr;
  core::PdfObjectString* Location = nullptr;
  core::PdfObjectString* Reason = nullptr;
  core::PdfObjectString* ContactInfo = nullptr;
  core::PdfObjectInteger* R = nullptr;
  core::PdfObjectInteger* V = nullptr;
  core::PdfObjectDictionary* PropBuild = nullptr;
  core::PdfObjectInteger* PropAuthTime = nullptr;
  core::PdfObjectName* PropAuthType = nullptr;
  SignatureHandler* Handler = nullptr;  // never set here

  core::PdfObject* GetContainingPdfObject() const override { return container; }
  // Sets the entries the record holds (Location, R, V and the Prop_ entries
  // excepted) in the container's dictionary, removing none; returns the
  // container.
  core::PdfObject* ToPdfObject() override;
};

struct PdfField;

// What a signature check found. Nothing here checks signatures.
struct SignatureValidationResult {
  std::vector<std::string> Errors;
  bool IsSigned = false;
  bool IsVerified = false;
  bool IsTrusted = false;
  std::vector<PdfField*> Fields;
  std::string Name;
  PdfDate Date;
  std::string Reason;
  std::string Location;
  std::string ContactInfo;
  PdfTime GeneralizedTime;  // the default value is no time

  // One line per item, each ending in a line feed; Errors is not printed.
  std::string String() const;
};

// Digests for signature handlers; declared for handlers to implement, and
// implemented by none here.
class Hasher {
 public:
  virtual ~Hasher() = default;
  virtual common::Result<std::size_t> Write(std::string_view bytes) = 0;
};

// A signature handler; declared for handlers to implement, and implemented
// and called by none here.
class SignatureHandler {
 public:
  virtual ~SignatureHandler() = default;
  virtual common::Status InitSignature(PdfSignature& signature) = 0;
  virtual bool IsApplicable(const PdfSignature& signature) = 0;
  virtual common::Result<std::unique_ptr<Hasher>> NewDigest(const PdfSignature& signature) = 0;
  virtual common::Status Sign(PdfSignature& signature, Hasher& hasher) = 0;
  virtual common::Result<SignatureValidationResult> Validate(const PdfSignature& signature, Hasher& hasher) = 0;
};

// The store read from its dictionary; `container` null makes a new one.
// Never fails: entries of the wrong kind give empty lists or null fields.
std::unique_ptr<DSS> newDSSFromDict(core::PdfIndirectObject* container, core::PdfObjectDictionary* dict,
                                    core::PdfArena& arena);
model::VRI newVRIFromDict(core::PdfObjectDictionary* dict);
// The streams of a (traced) array, each element resolved once; anything
// else gives an empty list.
std::vector<core::PdfObjectStream*> streamsFromArray(core::PdfObject* obj);
// A new array of the streams, or nullptr for an empty list.
core::PdfObjectArray* streamsToArray(const std::vector<core::PdfObjectStream*>& streams, core::PdfArena& arena);
// Upper-cases each code point by its simple mapping; bytes that are not
// UTF-8 stay as they are.
std::string upperVriKey(std::string_view key);
// Reads the signature dictionary held by `container`.
common::Result<std::unique_ptr<PdfSignature>> newPdfSignatureFromIndirect(core::PdfIndirectObject* container);

}  // namespace paglex::model
