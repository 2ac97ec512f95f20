// The standard security handler: checks a password against the Encrypt
// dictionary's entries and yields the file key and the permission word.
// Revisions 2 to 4 (MD5 and RC4) and 5 and 6 (SHA-2 and AES-256).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/result.h"

namespace paglex::core {

using Permissions = std::uint32_t;
inline constexpr Permissions kAllPermissions = 0xFFFFFFFFu;

struct StdEncryptDict {
  std::int32_t R = 0;
  Permissions P = 0;
  bool EncryptMetadata = true;
  std::string O, U, OE, UE, Perms;
};

// A password that matches gives the key and the permission word; one that
// does not gives an empty key, permission word 0 and no error.
struct StdAuthResult {
  std::string key;
  Permissions permissions = 0;
};

// "<func>: expected <field> field to be <expected> bytes, got <got>".
common::Error errInvalidField(const char* func, const char* field, int expected, std::size_t got);

class StdHandler {
 public:
  virtual ~StdHandler() = default;
  virtual common::Result<StdAuthResult> Authenticate(const StdEncryptDict& d, std::string_view password) const = 0;
};

// Revisions 2, 3 and 4.
class stdHandlerR4 final : public StdHandler {
 public:
  stdHandlerR4(std::int32_t lengthBits, std::string id0) : Length(lengthBits), ID0(std::move(id0)) {}
  common::Result<StdAuthResult> Authenticate(const StdEncryptDict& d, std::string_view password) const override;

  std::int32_t Length;
  std::string ID0;

  std::string alg2(const StdEncryptDict& d, std::string_view password) const;
  std::string alg3Key(const StdEncryptDict& d, std::string_view owner) const;
  common::Result<std::string> alg4(std::string_view key) const;
  common::Result<std::string> alg5(std::string_view key) const;
  common::Result<std::string> alg6(const StdEncryptDict& d, std::string_view user) const;
  common::Result<std::string> alg7(const StdEncryptDict& d, std::string_view owner) const;
};

// Revisions 5 and 6.
class stdHandlerR6 final : public StdHandler {
 public:
  common::Result<StdAuthResult> Authenticate(const StdEncryptDict& d, std::string_view password) const override;
};

// The 32-byte padded password of revisions 2 to 4.
std::string paddedPass(std::string_view password);
// ISO 32000-2 Algorithm 2.B (revision 6) over input, password and user data.
std::string hashR6(std::string_view input, std::string_view password, std::string_view userData);

}  // namespace paglex::core
