// Crypt filters: the per-object key and the decryption of one object's
// bytes. "V2" (RC4), "AESV2" (AES-128, per-object key), "AESV3" (AES-256,
// the file key) and the built-in "Identity".
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/result.h"

namespace paglex::core {

// What one crypt filter dictionary says.
struct FilterDict {
  std::string CFM;
  std::string AuthEvent = "DocOpen";
  std::int32_t Length = 0;
};

class CryptFilter {
 public:
  virtual ~CryptFilter() = default;
  // The plain bytes of data under the object key.
  virtual common::Result<std::string> DecryptBytes(std::string data, std::string_view key) const = 0;
  virtual std::int32_t KeyLength() const = 0;
  virtual common::Result<std::string> MakeKey(std::uint32_t objectNumber, std::uint32_t generation,
                                              std::string_view fileKey) const = 0;
  virtual std::string Name() const = 0;
};
using CryptFilterPtr = std::shared_ptr<const CryptFilter>;

// The filter a dictionary's CFM names; "unsupported crypt filter: \"%s\"".
common::Result<CryptFilterPtr> NewFilter(const FilterDict& fd);
// An RC4 filter of the length given; never fails.
CryptFilterPtr NewFilterV2(std::int32_t length);
CryptFilterPtr NewFilterIdentity();

// ISO 32000-1 Algorithm 1: the key of one object.
std::string makeObjectKey(std::uint32_t objectNumber, std::uint32_t generation, std::string_view fileKey, bool aes);

}  // namespace paglex::core
