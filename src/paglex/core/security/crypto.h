// The primitives of document decryption over nettle: MD5, SHA-2, RC4, AES
// (CBC and single ECB blocks) and the system's random source. Key lengths
// are checked here before any call into the library.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <nettle/aes.h>

#include "common/result.h"

namespace paglex::core::crypto {

using Md5Digest = std::array<std::uint8_t, 16>;

// MD5 over the parts in order.
Md5Digest Md5(std::initializer_list<std::string_view> parts);
std::string Sha256(std::string_view data);
std::string Sha384(std::string_view data);
std::string Sha512(std::string_view data);

// RC4 over data in place; a key of 1 to 256 bytes, else
// "crypto/rc4: invalid key size N".
common::Status Rc4(std::string_view key, std::span<std::uint8_t> data);

// An AES key schedule for 16, 24 or 32 byte keys, for both directions.
class Aes {
 public:
  // "crypto/aes: invalid key size N" for other lengths.
  static common::Result<Aes> New(std::string_view key);
  // CBC over whole 16-byte blocks, in place; the IV is 16 bytes.
  void CbcDecrypt(const std::uint8_t* iv, std::span<std::uint8_t> data) const;
  void CbcEncrypt(const std::uint8_t* iv, std::span<std::uint8_t> data) const;
  // ECB over whole blocks, in place.
  void EcbDecrypt(std::span<std::uint8_t> data) const;
  ~Aes();

 private:
  Aes() = default;
  int keyBits_ = 0;
  union {
    aes128_ctx a128;
    aes192_ctx a192;
    aes256_ctx a256;
  } enc_{}, dec_{};
};

// Bytes from the system's cryptographic random source.
common::Status RandomBytes(std::span<std::uint8_t> out);

// Overwrites secret bytes so that they do not outlive their use.
void Wipe(std::string& secret);

inline std::span<std::uint8_t> MutableSpan(std::string& s) {
  return std::span(reinterpret_cast<std::uint8_t*>(s.data()), s.size());
}
inline std::string_view AsView(const Md5Digest& d, std::size_t n = 16) {
  return std::string_view(reinterpret_cast<const char*>(d.data()), n < 16 ? n : 16);
}

}  // namespace paglex::core::crypto
