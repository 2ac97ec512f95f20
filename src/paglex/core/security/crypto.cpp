// nettle behind the decryption primitives.
#include "paglex/core/security/crypto.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include <nettle/arcfour.h>
#include <nettle/cbc.h>
#include <nettle/md5.h>
#include <nettle/sha2.h>

namespace paglex::core::crypto {
namespace {

// Wraps nettle's hashes, RC4 and AES behind string views and spans, and adds random bytes and the
// wiping of secrets. The hashes return their digest by value, while the ciphers overwrite the
// caller's buffer. An Aes object comes from Aes::New, which checks the key size and prepares both
// directions; its modes then pick the matching nettle function by keyBits_. Key sizes are checked
// before nettle sees them, because its key setup functions return no error.
const std::uint8_t* bytesOf(std::string_view s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

}  // namespace

// The parts are hashed as one continuous run, so a caller can add a suffix to a key without
// joining them in a new string.
Md5Digest Md5(std::initializer_list<std::string_view> parts) {
  md5_ctx ctx;
  md5_init(&ctx);
  for (std::string_view p : parts) md5_update(&ctx, p.size(), bytesOf(p));
  Md5Digest d;
  md5_digest(&ctx, d.size(), d.data());
  return d;
}

std::string Sha256(std::string_view data) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, data.size(), bytesOf(data));
  std::string out(SHA256_DIGEST_SIZE, '\0');
  sha256_digest(&ctx, out.size(), MutableSpan(out).data());
  return out;
}

std::string Sha384(std::string_view data) {
  // SHA-384 runs on the SHA-512 state with other starting values and a digest cut to 48 bytes,
  // hence the context type.
  sha512_ctx ctx;
  sha384_init(&ctx);
  sha384_update(&ctx, data.size(), bytesOf(data));
  std::string out(SHA384_DIGEST_SIZE, '\0');
  sha384_digest(&ctx, out.size(), MutableSpan(out).data());
  return out;
}

std::string Sha512(std::string_view data) {
  sha512_ctx ctx;
  sha512_init(&ctx);
  sha512_update(&ctx, data.size(), bytesOf(data));
  std::string out(SHA512_DIGEST_SIZE, '\0');
  sha512_digest(&ctx, out.size(), MutableSpan(out).data());
  return out;
}

common::Status Rc4(std::string_view key, std::span<std::uint8_t> data) {
  if (key.size() < ARCFOUR_MIN_KEY_SIZE || key.size() > ARCFOUR_MAX_KEY_SIZE) {
    return common::Error("crypto/rc4: invalid key size " + std::to_string(key.size()));
  }
  arcfour_ctx ctx;
  arcfour_set_key(&ctx, key.size(), bytesOf(key));
  // Source and destination are the same buffer. RC4 is its own inverse, so this call both encrypts
  // and decrypts.
  arcfour_crypt(&ctx, data.size(), data.data(), data.data());
  std::memset(&ctx, 0, sizeof ctx);
  return common::Ok();
}

// Sets up both key schedules, because AES uses different ones for encryption and decryption and
// the object offers both. Only 16, 24 and 32 bytes pass.
common::Result<Aes> Aes::New(std::string_view key) {
  Aes aes;
  aes.keyBits_ = static_cast<int>(key.size() * 8);
  switch (key.size()) {
    case 16:
      aes128_set_encrypt_key(&aes.enc_.a128, bytesOf(key));
      aes128_set_decrypt_key(&aes.dec_.a128, bytesOf(key));
      break;
    case 24:
      aes192_set_encrypt_key(&aes.enc_.a192, bytesOf(key));
      aes192_set_decrypt_key(&aes.dec_.a192, bytesOf(key));
      break;
    case 32:
      aes256_set_encrypt_key(&aes.enc_.a256, bytesOf(key));
      aes256_set_decrypt_key(&aes.dec_.a256, bytesOf(key));
      break;
    default:
      return common::Error("crypto/aes: invalid key size " + std::to_string(key.size()));
  }
  return aes;
}

Aes::~Aes() {
  std::memset(&enc_, 0, sizeof enc_);
  std::memset(&dec_, 0, sizeof dec_);
}

namespace {

// nettle's cipher functions with the generic signature its modes call.
void dec128(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) { aes128_decrypt(static_cast<const aes128_ctx*>(c), n, d, s); }
void dec192(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) { aes192_decrypt(static_cast<const aes192_ctx*>(c), n, d, s); }
void dec256(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) { aes256_decrypt(static_cast<const aes256_ctx*>(c), n, d, s); }
void enc128(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) { aes128_encrypt(static_cast<const aes128_ctx*>(c), n, d, s); }
void enc192(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) { aes192_encrypt(static_cast<const aes192_ctx*>(c), n, d, s); }
void enc256(const void* c, std::size_t n, std::uint8_t* d, const std::uint8_t* s) { aes256_encrypt(static_cast<const aes256_ctx*>(c), n, d, s); }

// Anything but 128 and 192 is treated as 256, which holds because Aes::New refuses other key
// sizes.
nettle_cipher_func* decryptFunc(int bits) { return bits == 128 ? dec128 : bits == 192 ? dec192 : dec256; }
nettle_cipher_func* encryptFunc(int bits) { return bits == 128 ? enc128 : bits == 192 ? enc192 : enc256; }

}  // namespace

void Aes::CbcDecrypt(const std::uint8_t* iv, std::span<std::uint8_t> data) const {
  // nettle updates the IV as it goes, so it works on a copy and the caller's 16 bytes stay
  // unchanged.
  std::uint8_t chain[16];
  std::memcpy(chain, iv, 16);
  // Only whole blocks are processed: of 40 bytes the first 32 are decrypted and the last 8 stay as
  // they were.
  std::size_t whole = data.size() / 16 * 16;
  cbc_decrypt(&dec_, decryptFunc(keyBits_), 16, chain, whole, data.data(), data.data());
}

void Aes::CbcEncrypt(const std::uint8_t* iv, std::span<std::uint8_t> data) const {
  std::uint8_t chain[16];
  std::memcpy(chain, iv, 16);
  std::size_t whole = data.size() / 16 * 16;
  cbc_encrypt(&enc_, encryptFunc(keyBits_), 16, chain, whole, data.data(), data.data());
}

// Each block is decrypted on its own without an IV, and a partial block at the end is left
// untouched.
void Aes::EcbDecrypt(std::span<std::uint8_t> data) const {
  std::size_t whole = data.size() / 16 * 16;
  decryptFunc(keyBits_)(&dec_, whole, data.data(), data.data());
}

common::Status RandomBytes(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from done. After an error, out may be partly filled and must not be used.
    ssize_t n = ::getrandom(out.data() + done, out.size() - done, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return common::Error("failed to gen rand number");
    done += static_cast<std::size_t>(n);
  }
  return common::Ok();
}

void Wipe(std::string& secret) {
  // explicit_bzero is not optimised away as a plain memset before clear could be. It must come
  // first, since clear sets the size to zero.
  if (!secret.empty()) ::explicit_bzero(secret.data(), secret.size());
  secret.clear();
}

}  // namespace paglex::core::crypto
