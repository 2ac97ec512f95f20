// The crypt filters and their makers.
#include "paglex/core/security/crypt_filter.h"

#include <algorithm>
#include <array>
#include <functional>

#include "common/quote.h"
#include "paglex/core/security/crypto.h"

namespace paglex::core {
namespace {

// Implements the crypt filters and chooses one from a filter dictionary. NewFilter looks up CFM in
// kFilterRegistry and calls the maker found there, which checks the length and returns a shared
// filter. A user of a filter first calls MakeKey with the file key and then passes the result to
// DecryptBytes. The filters are not changed after construction, so one instance serves all objects
// that name it. RC4 and AES-128 derive a key per object through makeObjectKey, while AES-256 and
// Identity hand back the file key.
const char* const kInvalidPadLength = "invalid pad length";

class filterV2 final : public CryptFilter {
 public:
  explicit filterV2(std::int32_t length) : length_(length) {}
  common::Result<std::string> DecryptBytes(std::string data, std::string_view key) const override {
    // RC4 keeps the size of the data, so it is decrypted in place and returned.
    TRY(crypto::Rc4(key, crypto::MutableSpan(data)));
    return data;
  }
  std::int32_t KeyLength() const override { return length_; }
  common::Result<std::string> MakeKey(std::uint32_t n, std::uint32_t g, std::string_view fileKey) const override {
    return makeObjectKey(n, g, fileKey, false);
  }
  std::string Name() const override { return "V2"; }

 private:
  // Only reported through KeyLength; the RC4 key's real size comes from the file key in
  // makeObjectKey.
  std::int32_t length_;
};

// The AES decryption the two AES filters share: IV first, CBC, padding
// count in the last byte.
common::Result<std::string> aesDecrypt(std::string data, std::string_view key) {
  auto aes = TRY(crypto::Aes::New(key));
  if (data.size() < 16) return common::Error("AES: Buf len < 16 (" + std::to_string(data.size()) + ")");
  const std::size_t rest = data.size() - 16;
  if (rest % 16 != 0) return common::Error("AES buf length not multiple of 16 (" + std::to_string(rest) + ")");
  // The cipher text is copied out because CbcDecrypt works in place, while the IV is still read
  // from the front of data.
  std::string plain = data.substr(16);
  aes.CbcDecrypt(reinterpret_cast<const std::uint8_t*>(data.data()), crypto::MutableSpan(plain));
  // Data of just an IV gives an empty result; back() below needs at least one byte.
  if (plain.empty()) return plain;
  // With 32 bytes of data, 16 remain after the IV; a last byte of 5 leaves 11 plain bytes, 16
  // leaves none, and 17 is an error. Only this last byte is examined.
  const std::size_t pad = static_cast<std::uint8_t>(plain.back());
  if (pad > plain.size()) return common::Error(kInvalidPadLength);
  plain.resize(plain.size() - pad);
  return plain;
}

class filterAESV2 final : public CryptFilter {
 public:
  common::Result<std::string> DecryptBytes(std::string data, std::string_view key) const override {
    return aesDecrypt(std::move(data), key);
  }
  std::int32_t KeyLength() const override { return 16; }
  common::Result<std::string> MakeKey(std::uint32_t n, std::uint32_t g, std::string_view fileKey) const override {
    return makeObjectKey(n, g, fileKey, true);
  }
  std::string Name() const override { return "AESV2"; }
};

class filterAESV3 final : public CryptFilter {
 public:
  common::Result<std::string> DecryptBytes(std::string data, std::string_view key) const override {
    return aesDecrypt(std::move(data), key);
  }
  std::int32_t KeyLength() const override { return 32; }
  common::Result<std::string> MakeKey(std::uint32_t, std::uint32_t, std::string_view fileKey) const override {
    return std::string(fileKey);
  }
  std::string Name() const override { return "AESV3"; }
};

class filterIdentity final : public CryptFilter {
 public:
  common::Result<std::string> DecryptBytes(std::string data, std::string_view) const override { return data; }
  std::int32_t KeyLength() const override { return 0; }
  common::Result<std::string> MakeKey(std::uint32_t, std::uint32_t, std::string_view fileKey) const override {
    return std::string(fileKey);
  }
  std::string Name() const override { return "Identity"; }
};

common::Result<CryptFilterPtr> newFilterV2Dict(const FilterDict& fd) {
  std::int32_t length = fd.Length;
  if (length % 8 != 0) return common::Error("crypt filter length not multiple of 8 (" + std::to_string(fd.Length) + ")");
  // Dictionaries give the length in bits or in bytes. 40, 64 and 128 are read as bits and become
  // 5, 8 and 16; any other value is taken as bytes, so 16 stays 16 and 48 fails the range check.
  if (length == 40 || length == 64 || length == 128) length /= 8;
  if (length < 5 || length > 16) {
    return common::Error("crypt filter length not in range 40 - 128 bit (" + std::to_string(fd.Length) + ")");
  }
  return CryptFilterPtr(std::make_shared<filterV2>(length));
}

common::Result<CryptFilterPtr> newFilterAESV2(const FilterDict& fd) {
  // Accepts 128 as bits, 16 as bytes, or 0 for a missing Length. The value is only checked, since
  // the filter's key length is fixed.
  std::int32_t length = fd.Length == 128 ? 16 : fd.Length;
  if (length != 0 && length != 16) return common::Error("invalid AESV2 crypt filter length (" + std::to_string(fd.Length) + ")");
  return CryptFilterPtr(std::make_shared<filterAESV2>());
}

common::Result<CryptFilterPtr> newFilterAESV3(const FilterDict& fd) {
  std::int32_t length = fd.Length == 256 ? 32 : fd.Length;
  if (length != 0 && length != 32) return common::Error("invalid AESV3 crypt filter length (" + std::to_string(fd.Length) + ")");
  return CryptFilterPtr(std::make_shared<filterAESV3>());
}

struct registryEntry {
  std::string_view cfm;
  common::Result<CryptFilterPtr> (*make)(const FilterDict&);
};
// A new method needs a row here and a maker; the names must match CFM exactly, including case.
constexpr std::array<registryEntry, 3> kFilterRegistry = {{
    {"AESV2", newFilterAESV2},
    {"AESV3", newFilterAESV3},
    {"V2", newFilterV2Dict},
}};

}  // namespace

common::Result<CryptFilterPtr> NewFilter(const FilterDict& fd) {
  for (const registryEntry& e : kFilterRegistry) {
    if (e.cfm == fd.CFM) return e.make(fd);
  }
  return common::Error("unsupported crypt filter: \"" + common::EchoName(fd.CFM) + "\"");
}

CryptFilterPtr NewFilterV2(std::int32_t length) {
  FilterDict fd;
  fd.Length = length;
  auto made = newFilterV2Dict(fd);
  // A length the maker refuses still yields a filter that reports it unchanged, which leaves
  // decryption unaffected.
  return made.ok() ? *made : std::make_shared<filterV2>(length);
}

CryptFilterPtr NewFilterIdentity() { return std::make_shared<filterIdentity>(); }

std::string makeObjectKey(std::uint32_t n, std::uint32_t g, std::string_view fileKey, bool aes) {
  // Low bytes come first, three of the object number and two of the generation: object 0x012345
  // gives 45 23 01. The last four bytes count for AES only.
  const char suffix[9] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF), static_cast<char>((n >> 16) & 0xFF),
                          static_cast<char>(g & 0xFF), static_cast<char>((g >> 8) & 0xFF), 's', 'A', 'l', 'T'};
  crypto::Md5Digest digest = crypto::Md5({fileKey, std::string_view(suffix, aes ? 9 : 5)});
  // A 5-byte file key gives a 10-byte object key, and from 11 bytes on the result is the full 16.
  // AES accepts no shorter key, so AESV2 needs a file key of at least 11 bytes.
  return std::string(crypto::AsView(digest, std::min<std::size_t>(fileKey.size() + 5, 16)));
}

}  // namespace paglex::core
