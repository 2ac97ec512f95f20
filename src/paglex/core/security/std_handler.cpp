// The standard security handler's password algorithms (ISO 32000-1
// Algorithms 2 to 7; ISO 32000-2 Algorithms 2.A, 2.B, 11, 12 and 13).
#include "paglex/core/security/std_handler.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "paglex/core/security/crypto.h"

namespace paglex::core {
namespace {

// Turns a password into the file key by trying it first as the owner's and then as the user's. For
// revisions 2 to 4 an RC4 key made from the owner password unlocks the user password held in O,
// which then goes through the ordinary user check. For revisions 5 and 6 salted hashes in O and U
// decide the match, and a second hash unwraps the key from OE or UE. An empty key or hash passed
// between these steps means no match and is not an error. The handlers keep no state between
// calls.
constexpr std::array<std::uint8_t, 32> kPadding = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

const char* const kFailedRc4Ciph = "failed rc4 ciph";
const char* const kFailedCipher = "failed cipher";
const char* const kKeyLengthRange = "encryption key length out of range";
const char* const kPermsInvalid = "decoded permissions are invalid";
const char* const kPermsValidation = "permissions validation failed";
const char* const kMetadataFlagInvalid = "decoded metadata encryption flag is invalid";
const char* const kMetadataValidation = "metadata encryption validation failed";

// The size is passed explicitly because the table holds zero bytes, where a C string would end.
std::string_view paddingText() { return std::string_view(reinterpret_cast<const char*>(kPadding.data()), kPadding.size()); }

// Lowest byte first whatever the host's byte order: 0xFFFFFFFC becomes FC FF FF FF.
std::string le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// Pass number i changes every key byte, so 0x41 becomes 0x42 for i = 3; i = 0 leaves the key as it
// is.
std::string xorKey(std::string_view key, int i) {
  std::string k(key);
  for (char& c : k) c = static_cast<char>(static_cast<std::uint8_t>(c) ^ i);
  return k;
}

// Key bytes of revisions 3 and 4: Length / 8, which the 16-byte digest
// bounds; a length outside 0..128 bits has no key.
common::Result<std::size_t> keyBytes(std::int32_t lengthBits) {
  // The division drops odd bits: 40 and 44 both give 5 bytes, 128 gives 16.
  if (lengthBits < 0 || lengthBits > 128) return common::Error(kKeyLengthRange);
  return static_cast<std::size_t>(lengthBits / 8);
}

}  // namespace

common::Error errInvalidField(const char* func, const char* field, int expected, std::size_t got) {
  return common::Error(std::string(func) + ": expected " + field + " field to be " + std::to_string(expected) +
                       " bytes, got " + std::to_string(got));
}

// A 5-byte password gets the first 27 padding bytes, an empty one all 32, and one over 32 bytes is
// cut.
std::string paddedPass(std::string_view password) {
  std::string out(password.substr(0, 32));
  out.append(paddingText().substr(0, 32 - out.size()));
  return out;
}

// ---------------------------------------------------------- revisions 2-4

std::string stdHandlerR4::alg2(const StdEncryptDict& d, std::string_view password) const {
  std::string padded = paddedPass(password);
  std::string p = le32(d.P);
  // Four FF bytes join the hash only from revision 4 on and only when metadata stays unencrypted;
  // otherwise the part is empty and adds nothing to the digest.
  std::string_view noMetadata = d.R >= 4 && !d.EncryptMetadata ? std::string_view("\xFF\xFF\xFF\xFF", 4) : std::string_view();
  crypto::Md5Digest digest = crypto::Md5({padded, d.O, p, ID0, noMetadata});
  // The clamp comes before the cast, since a negative length would become a huge size and select
  // the whole digest.
  const std::size_t n = static_cast<std::size_t>(std::clamp(Length / 8, 0, 16));
  if (d.R >= 3) {
    // Each round hashes only the first n bytes of the last digest, unlike alg3Key, which feeds
    // back all 16.
    for (int i = 0; i < 50; ++i) digest = crypto::Md5({crypto::AsView(digest, n)});
  }
  return std::string(crypto::AsView(digest, d.R == 2 ? 5 : n));
}

std::string stdHandlerR4::alg3Key(const StdEncryptDict& d, std::string_view owner) const {
  crypto::Md5Digest digest = crypto::Md5({paddedPass(owner)});
  if (d.R >= 3) {
    for (int i = 0; i < 50; ++i) digest = crypto::Md5({crypto::AsView(digest)});
  }
  const std::size_t n = static_cast<std::size_t>(std::clamp(Length / 8, 0, 16));
  return std::string(crypto::AsView(digest, d.R == 2 ? 5 : n));
}

common::Result<std::string> stdHandlerR4::alg4(std::string_view key) const {
  std::string u(paddingText());
  if (!crypto::Rc4(key, crypto::MutableSpan(u)).ok()) return common::Error(kFailedRc4Ciph);
  return u;
}

common::Result<std::string> stdHandlerR4::alg5(std::string_view key) const {
  crypto::Md5Digest digest = crypto::Md5({paddingText(), ID0});
  std::string x(crypto::AsView(digest));
  if (!crypto::Rc4(key, crypto::MutableSpan(x)).ok()) return common::Error(kFailedRc4Ciph);
  for (int i = 1; i <= 19; ++i) {
    if (!crypto::Rc4(xorKey(key, i), crypto::MutableSpan(x)).ok()) return common::Error(kFailedRc4Ciph);
  }
  // Only the first 16 bytes of the result are determined by the key; the random tail just fills it
  // to 32, so alg6 must not compare it.
  std::string tail(16, '\0');
  TRY(crypto::RandomBytes(crypto::MutableSpan(tail)));
  return x + tail;
}

common::Result<std::string> stdHandlerR4::alg6(const StdEncryptDict& d, std::string_view user) const {
  std::string key = alg2(d, user);
  std::string u = d.R == 2 ? TRY(alg4(key)) : TRY(alg5(key));
  // Revision 2 needs U to be equal in full, length included. Later revisions compare 16 bytes, and
  // the size test keeps memcmp inside a short U.
  bool match = d.R == 2 ? u == d.U : d.U.size() >= 16 && std::memcmp(u.data(), d.U.data(), 16) == 0;
  if (!match) {
    crypto::Wipe(key);
    return std::string();
  }
  return key;
}

common::Result<std::string> stdHandlerR4::alg7(const StdEncryptDict& d, std::string_view owner) const {
  std::string k = alg3Key(d, owner);
  std::string buf = d.O;
  if (d.R == 2) {
    if (!crypto::Rc4(k, crypto::MutableSpan(buf)).ok()) return common::Error(kFailedCipher);
  } else {
    // RC4 undoes itself, so the passes run from 19 down to 0, the last one with the unchanged key.
    for (int i = 19; i >= 0; --i) {
      if (!crypto::Rc4(xorKey(k, i), crypto::MutableSpan(buf)).ok()) return common::Error(kFailedCipher);
    }
  }
  crypto::Wipe(k);
  // The decrypted O is the padded user password, which paddedPass leaves alone at 32 bytes. An
  // error from alg6 counts as no match here.
  auto user = alg6(d, buf);
  return user.ok() ? std::move(*user) : std::string();
}

common::Result<StdAuthResult> stdHandlerR4::Authenticate(const StdEncryptDict& d, std::string_view password) const {
  // Called for its range check alone. Revision 2 skips it because its key is 5 bytes whatever
  // Length says.
  if (d.R >= 3) TRY(keyBytes(Length));
  std::string key = TRY(alg7(d, password));
  // The owner comes first so that a password valid in both roles gets full permissions.
  if (!key.empty()) return StdAuthResult{std::move(key), kAllPermissions};
  key = TRY(alg6(d, password));
  if (!key.empty()) return StdAuthResult{std::move(key), d.P};
  return StdAuthResult{};
}

// ---------------------------------------------------------- revisions 5-6

std::string hashR6(std::string_view input, std::string_view password, std::string_view userData) {
  std::string k = crypto::Sha256(input);
  std::string k1;
  std::string e;
  for (int round = 1;; ++round) {
    std::string unit = std::string(password) + k + std::string(userData);
    k1.clear();
    k1.reserve(unit.size() * 64);
    // Sixty-four copies make the length a multiple of 64, so CBC sees whole blocks without
    // padding.
    for (int i = 0; i < 64; ++i) k1 += unit;
    // k holds 32, 48 or 64 bytes, enough for a 16-byte key and the 16-byte IV after it; New
    // therefore gets a valid size.
    auto aes = crypto::Aes::New(std::string_view(k).substr(0, 16));
    e = k1;
    aes->CbcEncrypt(reinterpret_cast<const std::uint8_t*>(k.data() + 16), crypto::MutableSpan(e));
    unsigned sum = 0;
    // The sum stands in for the 16 bytes read as one big number modulo 3, because 256 leaves
    // remainder 1. Bytes 1 and 2 give 258 as a number and 3 as a sum, both divisible by 3.
    for (int i = 0; i < 16; ++i) sum += static_cast<std::uint8_t>(e[i]);
    switch (sum % 3) {
      case 0: k = crypto::Sha256(e); break;
      case 1: k = crypto::Sha384(e); break;
      default: k = crypto::Sha512(e); break;
    }
    const auto last = static_cast<std::uint8_t>(e.back());
    // At least 64 rounds run. Round 64 accepts a last byte up to 32 and the limit grows by one a
    // round, so round 287 accepts any byte and the loop ends.
    if (round >= 64 && last <= static_cast<std::uint8_t>(round - 32)) break;
  }
  crypto::Wipe(k1);
  crypto::Wipe(e);
  return k.substr(0, 32);
}

namespace {

std::string alg2b(std::int32_t r, std::string_view input, std::string_view password, std::string_view userData) {
  // Revision 5 needs only the input, into which the callers have already joined password, salt and
  // user data.
  return r == 5 ? crypto::Sha256(input) : hashR6(input, password, userData);
}

// Algorithm 11: the user password's hash when it matches, else empty.
common::Result<std::string> alg11(const StdEncryptDict& d, std::string_view user) {
  if (d.U.size() < 48) return errInvalidField("alg11", "U", 48, d.U.size());
  // U is laid out as 32 hash bytes, 8 salt bytes for this check and 8 more for deriving the key.
  std::string input = std::string(user) + d.U.substr(32, 8);
  std::string hash = alg2b(d.R, input, user, {});
  return hash.compare(0, 32, d.U, 0, 32) == 0 ? hash.substr(0, 32) : std::string();
}

// Algorithm 12: whether the owner password matches.
common::Result<bool> alg12(const StdEncryptDict& d, std::string_view owner) {
  if (d.U.size() < 48) return errInvalidField("alg12", "U", 48, d.U.size());
  if (d.O.size() < 48) return errInvalidField("alg12", "O", 48, d.O.size());
  // The owner hash also covers the first 48 bytes of U, which ties O to that user entry.
  std::string input = std::string(owner) + d.O.substr(32, 8) + d.U.substr(0, 48);
  std::string hash = alg2b(d.R, input, owner, std::string_view(d.U).substr(0, 48));
  return hash.compare(0, 32, d.O, 0, 32) == 0;
}

// Algorithm 13: the permissions check of revision 6.
common::Status alg13(const StdEncryptDict& d, std::string_view fileKey) {
  if (fileKey.size() < 32) return errInvalidField("alg13", "Key", 32, fileKey.size());
  if (d.Perms.size() < 16) return errInvalidField("alg13", "Perms", 16, d.Perms.size());
  auto aes = TRY(crypto::Aes::New(fileKey.substr(0, 32)));
  std::string perms = d.Perms.substr(0, 16);
  aes.EcbDecrypt(crypto::MutableSpan(perms));
  // This marker shows whether the block decrypted properly, so it is tested before the other
  // fields are read.
  if (perms.compare(9, 3, "adb") != 0) return common::Error(kPermsInvalid);
  std::uint32_t p = 0;
  // Bytes 0 to 3 hold the word lowest byte first, hence the walk from 3 down: FC FF FF FF gives
  // 0xFFFFFFFC.
  for (int i = 3; i >= 0; --i) p = (p << 8) | static_cast<std::uint8_t>(perms[i]);
  if (p != d.P) return common::Error(kPermsValidation);
  if (perms[8] != 'T' && perms[8] != 'F') return common::Error(kMetadataFlagInvalid);
  if ((perms[8] == 'T') != d.EncryptMetadata) return common::Error(kMetadataValidation);
  return common::Ok();
}

}  // namespace

common::Result<StdAuthResult> stdHandlerR6::Authenticate(const StdEncryptDict& d, std::string_view password) const {
  if (d.O.size() < 48) return errInvalidField("alg2a", "O", 48, d.O.size());
  if (d.U.size() < 48) return errInvalidField("alg2a", "U", 48, d.U.size());
  // Longer passwords count by their first 127 bytes, cut here so that matching and key derivation
  // use the same text.
  password = password.substr(0, 127);

  std::string input, encryptedKey, userData, matched;
  Permissions permissions;
  if (TRY(alg12(d, password))) {
    matched = password;
    // The salt at offset 40 differs from the one used for matching, so the hash stored in O is not
    // the key that unwraps OE.
    input = std::string(password) + d.O.substr(40, 8) + d.U.substr(0, 48);
    encryptedKey = d.OE;
    userData = d.U.substr(0, 48);
    permissions = kAllPermissions;
  } else {
    std::string hash = TRY(alg11(d, password));
    matched = password;
    if (hash.empty()) {
      hash = TRY(alg11(d, ""));
      // The empty password matched instead, so the key derivation below must use it too and not
      // the caller's text.
      matched.clear();
    }
    if (hash.empty()) return StdAuthResult{};
    input = matched + d.U.substr(40, 8);
    encryptedKey = d.UE;
    permissions = d.P;
  }
  if (encryptedKey.size() < 32) return errInvalidField("alg2a", "Key", 32, encryptedKey.size());
  std::string intermediate = alg2b(d.R, input, matched, userData);
  auto aes = TRY(crypto::Aes::New(std::string_view(intermediate).substr(0, 32)));
  crypto::Wipe(intermediate);
  std::string fileKey = encryptedKey.substr(0, 32);
  // The wrapped key is two whole blocks, decrypted with a zero IV and no padding to strip.
  const std::uint8_t zeroIv[16] = {};
  aes.CbcDecrypt(zeroIv, crypto::MutableSpan(fileKey));
  // Revision 5 skips the Perms check; in revision 6 a failure wipes the key and returns the error,
  // even though the password matched.
  if (d.R == 6) {
    auto checked = alg13(d, fileKey);
    if (!checked.ok()) {
      crypto::Wipe(fileKey);
      return checked.error();
    }
  }
  return StdAuthResult{std::move(fileKey), permissions};
}

}  // namespace paglex::core
