// Known answers of the primitives, the crypt filters and the handler steps.
#include "paglex/core/security/crypto.h"

#include <gtest/gtest.h>

#include "paglex/core/security/crypt_filter.h"
#include "paglex/core/security/std_handler.h"

namespace paglex::core {
namespace {

// Tests the encryption code in three layers: digests and ciphers, crypt filters that make object
// keys and decrypt data, and handlers that turn a password into the file key. The primitives are
// held against published vectors, with hex and unhex converting between bytes and text. The
// handler tests for revisions 2 to 4 have no such vectors: they compute U with the handler's own
// steps and authenticate against it, which shows that the steps agree with each other.
std::string hex(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  // The loop variable is unsigned because a plain char may be signed, and a byte such as 0xbb
  // would then give a negative index. Here it gives 11 and 11, so "bb".
  for (unsigned char c : bytes) out += {kHex[c >> 4], kHex[c & 15]};
  return out;
}

std::string unhex(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) out += static_cast<char>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16));
  return out;
}

TEST(Crypto, DigestsKnownAnswers) {
  EXPECT_EQ(hex(crypto::AsView(crypto::Md5({"a", "bc"}))), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(hex(crypto::Sha256("abc")), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(hex(crypto::Sha384("abc")),
            "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7");
  EXPECT_EQ(hex(crypto::Sha512("abc")),
            "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
            "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
}

TEST(Crypto, CiphersKnownAnswers) {
  std::string data = "Plaintext";
  ASSERT_TRUE(crypto::Rc4("Key", crypto::MutableSpan(data)).ok());
  EXPECT_EQ(hex(data), "bbf316e8d940af0ad3");

  // NIST SP 800-38A, F.2.1/F.2.2 and F.2.5/F.2.6 (first block), F.1.2.
  const std::string iv = unhex("000102030405060708090a0b0c0d0e0f");
  const std::string plain = unhex("6bc1bee22e409f96e93d7e117393172a");
  struct Case {
    const char* key;
    const char* cbc;
    const char* ecb;
  } cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d", "3ad77bb40d7a3660a89ecaf32466ef97"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4", "f58c4c04d6e5f1ba779eabfb5f7bfbd6",
       "f3eed1bdb5d2a03c064b5a7e3db181f8"},
  };
  for (const Case& c : cases) {
    auto aes = crypto::Aes::New(unhex(c.key));
    ASSERT_TRUE(aes.ok());
    std::string block = plain;
    // Both CBC calls work in place and start from the same iv; between them block holds the
    // ciphertext, which the second call turns back into plain.
    aes->CbcEncrypt(reinterpret_cast<const std::uint8_t*>(iv.data()), crypto::MutableSpan(block));
    EXPECT_EQ(hex(block), c.cbc);
    aes->CbcDecrypt(reinterpret_cast<const std::uint8_t*>(iv.data()), crypto::MutableSpan(block));
    EXPECT_EQ(block, plain);
    std::string ecb = unhex(c.ecb);
    aes->EcbDecrypt(crypto::MutableSpan(ecb));
    EXPECT_EQ(ecb, plain);
  }
}

TEST(Crypto, KeyLengthsAreCheckedFirst) {
  std::string data = "x";
  EXPECT_EQ(crypto::Rc4("", crypto::MutableSpan(data)).error().Text(), "crypto/rc4: invalid key size 0");
  EXPECT_EQ(crypto::Rc4(std::string(257, 'k'), crypto::MutableSpan(data)).error().Text(),
            "crypto/rc4: invalid key size 257");
  EXPECT_EQ(crypto::Aes::New(std::string(15, 'k')).error().Text(), "crypto/aes: invalid key size 15");
  EXPECT_TRUE(crypto::Aes::New(std::string(24, 'k')).ok());
}

// A V2 length may be in bytes or in bits: 16 and 128 both give a 16-byte key, 8 gives 8 bytes and
// 40 gives 5. A length of 5 is not taken as 5 bytes but fails the multiple-of-8 check. For AESV2,
// 0 is accepted and gives the usual 16 bytes.
TEST(CryptFilters, MakersAndLengths) {
  struct Case {
    const char* cfm;
    std::int32_t length;
    const char* error;  // nullptr: accepted
    std::int32_t keyLength;
  } cases[] = {
      {"V2", 16, nullptr, 16},
      {"V2", 128, nullptr, 16},
      {"V2", 40, nullptr, 5},
      {"V2", 8, nullptr, 8},
      {"V2", 5, "crypt filter length not multiple of 8 (5)", 0},
      {"V2", 0, "crypt filter length not in range 40 - 128 bit (0)", 0},
      {"V2", 256, "crypt filter length not in range 40 - 128 bit (256)", 0},
      {"AESV2", 128, nullptr, 16},
      {"AESV2", 0, nullptr, 16},
      {"AESV2", 5, "invalid AESV2 crypt filter length (5)", 0},
      {"AESV3", 256, nullptr, 32},
      {"AESV3", 16, "invalid AESV3 crypt filter length (16)", 0},
      {"None", 0, "unsupported crypt filter: \"None\"", 0},
  };
  for (const Case& c : cases) {
    FilterDict fd;
    fd.CFM = c.cfm;
    fd.Length = c.length;
    auto f = NewFilter(fd);
    if (c.error != nullptr) {
      ASSERT_FALSE(f.ok()) << c.cfm << " " << c.length;
      EXPECT_EQ(f.error().Text(), c.error);
    } else {
      ASSERT_TRUE(f.ok()) << c.cfm << " " << c.length << ": " << f.error().Text();
      EXPECT_EQ((*f)->KeyLength(), c.keyLength);
      EXPECT_EQ((*f)->Name(), c.cfm);
    }
  }
  EXPECT_EQ(NewFilterV2(56)->KeyLength(), 56);
  EXPECT_EQ(NewFilterV2(40)->KeyLength(), 5);
}

TEST(CryptFilters, ObjectKeys) {
  // An object key is 5 bytes longer than the file key but at most 16, the size of an MD5 digest: 5
  // gives 10, and 11 just reaches 16. The last argument changes the key for the same object.
  EXPECT_EQ(makeObjectKey(12, 0, std::string(5, 'k'), false).size(), 10u);
  EXPECT_EQ(makeObjectKey(12, 0, std::string(11, 'k'), false).size(), 16u);
  EXPECT_NE(makeObjectKey(12, 0, std::string(16, 'k'), false), makeObjectKey(12, 0, std::string(16, 'k'), true));
  FilterDict fd;
  fd.CFM = "AESV3";
  auto v3 = NewFilter(fd);
  // AESV3 uses the file key unchanged, whatever the object and generation number.
  EXPECT_EQ(*(*v3)->MakeKey(1, 0, std::string(32, 'f')), std::string(32, 'f'));
  EXPECT_EQ(*(*v3)->MakeKey(99, 3, std::string(32, 'f')), std::string(32, 'f'));
}

TEST(CryptFilters, AesData) {
  FilterDict fd;
  fd.CFM = "AESV2";
  auto f = *NewFilter(fd);
  const std::string key(16, 'k');
  auto aes = *crypto::Aes::New(key);
  // Returns the data as a PDF stores it, with the 16-byte iv in front of the ciphertext. The
  // caller adds the padding, so plain must already be a multiple of 16 bytes long.
  auto encrypt = [&](std::string plain) {
    std::string iv(16, 'i');
    aes.CbcEncrypt(reinterpret_cast<const std::uint8_t*>(iv.data()), crypto::MutableSpan(plain));
    return iv + plain;
  };
  EXPECT_EQ(*f->DecryptBytes(encrypt(std::string("hello world") + std::string(5, '\x05')), key), "hello world");
  EXPECT_EQ(*f->DecryptBytes(std::string(16, 'i'), key), "");
  // The last byte gives the pad length. A 0 there removes nothing, so all 16 bytes come back,
  // while 0x11 asks for 17 bytes, more than a block, and is refused.
  std::string zeroPad = std::string(15, 'z') + '\0';
  EXPECT_EQ(*f->DecryptBytes(encrypt(zeroPad), key), zeroPad);
  EXPECT_EQ(f->DecryptBytes(encrypt(std::string(15, 'z') + '\x11'), key).error().Text(), "invalid pad length");
  // The message counts what follows the iv: 20 - 16 = 4.
  EXPECT_EQ(f->DecryptBytes(std::string(20, 'x'), key).error().Text(), "AES buf length not multiple of 16 (4)");
  EXPECT_EQ(f->DecryptBytes(std::string(5, 'x'), key).error().Text(), "AES: Buf len < 16 (5)");
  EXPECT_EQ(f->DecryptBytes(std::string(32, 'x'), "short").error().Text(), "crypto/aes: invalid key size 5");
}

TEST(StdHandler, RevisionTwoToFourChecks) {
  // Revision 2: U is RC4 of the padding under the key of the user password.
  StdEncryptDict d;
  d.R = 2;
  d.P = 0xFFFFFFFC;
  d.O = std::string(32, 'o');
  stdHandlerR4 h(40, "id");
  // The key depends on R, O and P, so these have to be set before alg2 runs, and U can only be
  // computed from the key afterwards.
  std::string key = h.alg2(d, "");
  d.U = *h.alg4(key);
  auto user = h.Authenticate(d, "");
  ASSERT_TRUE(user.ok());
  EXPECT_EQ(user->key, key);
  EXPECT_EQ(user->permissions, d.P);
  d.U.pop_back();  // 31 bytes never match under revision 2
  EXPECT_TRUE(h.Authenticate(d, "")->key.empty());

  // Revision 3: the first 16 bytes decide.
  d.R = 3;
  stdHandlerR4 h3(128, "id");
  key = h3.alg2(d, "pw");
  // The second half of U is arbitrary filler from revision 3 on, so the question marks must not
  // prevent a match.
  d.U = h3.alg5(key)->substr(0, 16) + std::string(16, '?');
  EXPECT_EQ(h3.Authenticate(d, "pw")->key, key);
  EXPECT_TRUE(h3.Authenticate(d, "other")->key.empty());
  // EncryptMetadata false changes the key from revision 4 on only.
  d.EncryptMetadata = false;
  EXPECT_EQ(h3.alg2(d, "pw"), key);
  d.R = 4;
  EXPECT_NE(h3.alg2(d, "pw"), key);
  // Lengths outside 0..128 bits have no key; 0 fails the RC4 key.
  EXPECT_EQ(stdHandlerR4(256, "id").Authenticate(d, "pw").error().Text(), "encryption key length out of range");
  EXPECT_EQ(stdHandlerR4(0, "id").Authenticate(d, "pw").error().Text(), "failed cipher");
}

TEST(StdHandler, RevisionSixFieldChecks) {
  StdEncryptDict d;
  d.R = 6;
  d.O = std::string(40, 'o');
  d.U = std::string(48, 'u');
  stdHandlerR6 h;
  EXPECT_EQ(h.Authenticate(d, "").error().Text(), "alg2a: expected O field to be 48 bytes, got 40");
  d.O = std::string(48, 'o');
  // PDF uses at most 127 bytes of a revision 6 password; a longer one is no error. It does not
  // match the filler in O and U, which shows as an empty key and no permissions.
  auto none = h.Authenticate(d, std::string(200, 'p'));
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->key.empty());
  EXPECT_EQ(none->permissions, 0u);
  EXPECT_EQ(hashR6("input", "pw", "").size(), 32u);
  EXPECT_EQ(hashR6("input", "pw", ""), hashR6("input", "pw", ""));
  // The third argument takes the 48-byte U, which PDF mixes into the hash for the owner password,
  // so it has to affect the result.
  EXPECT_NE(hashR6("input", "pw", ""), hashR6("input", "pw", std::string(48, 'u')));
}

}  // namespace
}  // namespace paglex::core
