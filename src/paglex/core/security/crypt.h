// PdfCrypt: the decryption state of one encrypted document, held by its
// parser. Set up from the Encrypt dictionary, authenticated with a
// password, then applied to every object the parser hands out, each once.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "common/result.h"
#include "paglex/core/object.h"
#include "paglex/core/security/crypt_filter.h"
#include "paglex/core/security/std_handler.h"

namespace paglex::core {

class PdfParser;

struct encryptDict {
  std::string Filter;
  std::int32_t V = 0;
  std::string SubFilter;
  std::int32_t Length = 40;
  bool lengthGiven = false;  // "Length" was in the dictionary
};

class PdfCrypt {
 public:
  PdfCrypt(const PdfCrypt&) = delete;
  PdfCrypt& operator=(const PdfCrypt&) = delete;
  ~PdfCrypt();

  // Reads the Encrypt dictionary and the trailer's ID.
  static common::Result<std::unique_ptr<PdfCrypt>> PdfCryptNewDecrypt(PdfParser* parser, PdfObjectDictionary* ed,
                                                                      PdfObjectDictionary* trailer);

  // Whether the password authenticates; a wrong password is no error.
  common::Result<bool> authenticate(std::string_view password);
  bool Authenticated() const { return authenticated_; }
  const std::string& FileKey() const { return fileKey_; }

  bool isDecrypted(const PdfObject* obj) const;
  // Decrypts the strings and streams of obj in place; indirect objects and
  // streams are recorded and never decrypted twice.
  common::Status Decrypt(PdfObject* obj, std::int64_t parentNumber, std::int64_t parentGeneration);
  // Records an object as decrypted (objects of a decrypted object stream).
  void markDecrypted(const PdfObject* obj) { decryptedObjects_.insert(obj); }
  void exempt(std::int32_t number) { exemptNumbers_.insert(number); }

  std::string String() const;

 private:
  explicit PdfCrypt(PdfParser* parser) : parser_(parser) {}
  common::Status loadCryptFilters(PdfObjectDictionary* ed);
  common::Result<std::string> makeKey(const std::string& filter, std::uint32_t n, std::uint32_t g) const;
  common::Result<std::string> decryptBytes(std::string data, const std::string& filter, std::string_view key) const;
  common::Result<StdAuthResult> tryAuthenticate(std::string_view password, std::int32_t lengthBits) const;
  // Whether only attachments are encrypted: a crypt filter opens on the
  // EFOpen event and strings and streams use the identity filter, so the
  // document's own objects are plain without any password.
  bool onlyAttachmentsEncrypted() const;
  // The filter name for a string or a stream.
  std::string stringFilterName() const;
  common::Result<std::string> streamFilterName(const PdfObjectStream& stream) const;

  encryptDict encrypt_;
  StdEncryptDict standard_;
  std::string fileId_;
  std::string fileKey_;
  std::unordered_set<const PdfObject*> decryptedObjects_;
  bool authenticated_ = false;
  std::map<std::string, CryptFilterPtr> filters_;
  std::string streamFilter_;
  std::string stringFilter_;
  bool efOpenFilter_ = false;  // a crypt filter whose AuthEvent is EFOpen
  PdfParser* parser_;
  std::unordered_set<std::int32_t> exemptNumbers_;
};

}  // namespace paglex::core
