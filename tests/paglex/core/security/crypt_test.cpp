// Setting up a document's decryption from its Encrypt dictionary, and the
// decryption walk over objects.
#include "paglex/core/security/crypt.h"

#include <gtest/gtest.h>

#include "paglex/core/access.h"
#include "paglex/core/parser.h"
#include "paglex/core/pdf_builder.h"

namespace paglex::core {
namespace {

using testing::OpenedPdf;
using testing::PdfBuilder;

// Builds small PDF files in memory with varying Encrypt entries and checks how the parser sets up
// decryption from them; the walk tests open encrypted fixture files instead. IsEncrypted does the
// set-up: after it succeeds GetCrypter returns the crypter, and Decrypt then tries a password and
// reports whether the document opened. The tests therefore call IsEncrypted before Decrypt and
// before using the crypter. The 64 hex digits in each constant stand for 32 bytes, the length
// demanded of O in revision 3.
const std::string kO32 = "<" + std::string(64, 'a') + ">";
const std::string kU32 = "<" + std::string(64, 'b') + ">";

// A file whose trailer carries "/Encrypt" followed by encryptValue, with
// object 4 holding encryptObject when given.
std::string encryptedFile(const std::string& encryptValue, const std::string& encryptObject = "",
                          const std::string& trailerExtra = "") {
  PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog >>");
  // Object 2 is there for the case whose CF names its filter as "2 0 R", so that a crypt filter
  // given by reference is covered beside the direct ones.
  b.Obj(2, "<< /Type /CryptFilter /CFM /V2 /Length 16 >>");
  if (!encryptObject.empty()) b.Obj(4, encryptObject);
  b.Table(5, "/Root 1 0 R /Encrypt " + encryptValue + " " + trailerExtra);
  return b.out;
}

// Many dictionaries here are incomplete and rely on the order of the checks: /Length 41 comes
// without V, R, O and U, yet the length is what gets reported. Moving a check can change the
// expected message of several cases.
TEST(PdfCryptSetUp, EncryptEntries) {
  // The StmF case reuses this text from offset 23, just past "/Filter /Standard /V 1 ", to put its
  // own V in front. A change to the beginning has to be matched in that offset.
  const std::string r2 = "/Filter /Standard /V 1 /R 2 /O " + kO32 + " /U " + kU32 + " /P -4";
  struct Case {
    const char* name;
    std::string file;
    const char* error;  // nullptr: encrypted, set up
  } cases[] = {
      {"direct dictionary", encryptedFile("<< " + r2 + " >>"), nullptr},
      {"reference", encryptedFile("4 0 R", "<< " + r2 + " >>"), nullptr},
      {"number", encryptedFile("5"), "unsupported type: integer"},
      {"missing object", encryptedFile("9 0 R"), "type check error"},
      {"not a dictionary", encryptedFile("4 0 R", "[1]"), "trailer Encrypt object non dictionary"},
      {"no Filter", encryptedFile("<< /V 1 >>"), "required crypt field Filter missing"},
      {"other Filter", encryptedFile("<< /Filter /Adobe.PubSec >>"), "unsupported Filter"},
      {"Length 41", encryptedFile("<< /Filter /Standard /Length 41 >>"), "invalid encryption length"},
      {"V 3", encryptedFile("<< /Filter /Standard /V 3 >>"), "unsupported algorithm"},
      {"V 4 without CF", encryptedFile("<< /Filter /Standard /V 4 >>"), "invalid CF"},
      {"V 4 CF not a dictionary", encryptedFile("<< /Filter /Standard /V 4 /CF << /StdCF 3 >> >>"),
       "invalid dict in CF (name StdCF) - not a dictionary but integer"},
      {"V 4 without CFM", encryptedFile("<< /Filter /Standard /V 4 /CF << /StdCF << /Length 16 >> >> >>"),
       "unsupported crypt filter (None)"},
      {"V 4 StmF not in CF",
       encryptedFile("<< /Filter /Standard /V 4 /CF << /StdCF 2 0 R >> /StmF /Other " + r2.substr(23) + " >>"),
       "crypt filter for StmF not specified in CF dictionary (Other)"},
      {"R 7", encryptedFile("<< /Filter /Standard /V 2 /R 7 >>"), "invalid R (7)"},
      {"O of 31 bytes", encryptedFile("<< /Filter /Standard /V 2 /R 3 /O <" + std::string(62, 'a') + "> >>"),
       "Length(O) != 32 (31)"},
      {"no P", encryptedFile("<< /Filter /Standard /V 2 /R 3 /O " + kO32 + " /U " + kU32 + " >>"),
       "encrypt dictionary missing permissions attr"},
      {"R 6 without Perms",
       encryptedFile("<< /Filter /Standard /V 5 /CF << >> /R 6 /O <" + std::string(96, 'a') + "> /U <" +
                     std::string(96, 'b') + "> /OE " + kO32 + " /UE " + kU32 + " /P -4 >>"),
       "encrypt dictionary missing Perms"},
      {"ID not a string", encryptedFile("<< " + r2 + " >>", "", "/ID [5 5]"), "invalid trailer ID"},
  };
  for (const Case& c : cases) {
    // Opening succeeds even with a faulty Encrypt entry; the error comes from IsEncrypted.
    OpenedPdf pdf(c.file);
    ASSERT_TRUE(pdf.ok()) << c.name << ": " << pdf.Error();
    auto encrypted = pdf->IsEncrypted();
    if (c.error == nullptr) {
      ASSERT_TRUE(encrypted.ok()) << c.name << ": " << encrypted.error().Text();
      EXPECT_TRUE(*encrypted) << c.name;
      EXPECT_NE(pdf->GetCrypter(), nullptr);
    } else {
      ASSERT_FALSE(encrypted.ok()) << c.name;
      EXPECT_EQ(encrypted.error().Text(), c.error) << c.name;
      EXPECT_EQ(pdf->GetCrypter(), nullptr) << c.name;
    }
  }
  // A null Encrypt entry counts as none, so the file is plain. Decrypt has no crypter to work with
  // then and returns an error rather than false.
  OpenedPdf plain(encryptedFile("null"));
  EXPECT_FALSE(*plain->IsEncrypted());
  EXPECT_EQ(plain->Decrypt("").error().Text(), "check encryption first");
}

// A password that does not match opens only a document whose body is plain:
// its one crypt filter opens on the EFOpen event (attachments) and strings
// and streams use the identity filter.
TEST(PdfCryptSetUp, AttachmentOnlyEncryptionNeedsNoPassword) {
  auto dict = [](const std::string& authEvent, const std::string& filters) {
    // O and U are filler bytes not made from a password, so the empty password does not match and
    // the result depends on the event and the filters alone.
    return "<< /Filter /Standard /V 4 /R 4 /Length 128 /O " + kO32 + " /U " + kU32 +
           " /P -4 /CF << /StdCF << /CFM /AESV2 /AuthEvent /" + authEvent + " /Length 16 >> >> " + filters +
           " /EFF /StdCF >>";
  };
  struct Case {
    const char* name;
    std::string encrypt;
    bool opens;
  } cases[] = {
      {"EFOpen, Identity", dict("EFOpen", "/StmF /Identity /StrF /Identity"), true},
      {"EFOpen, no StmF and StrF", dict("EFOpen", ""), true},
      {"EFOpen, streams encrypted", dict("EFOpen", "/StmF /StdCF /StrF /Identity"), false},
      {"EFOpen, strings encrypted", dict("EFOpen", "/StmF /Identity /StrF /StdCF"), false},
      {"DocOpen, Identity", dict("DocOpen", "/StmF /Identity /StrF /Identity"), false},
  };
  for (const Case& c : cases) {
    OpenedPdf pdf(encryptedFile(c.encrypt));
    ASSERT_TRUE(pdf.ok()) << c.name;
    ASSERT_TRUE(*pdf->IsEncrypted()) << c.name;
    auto opened = pdf->Decrypt("");
    // A password that does not match is no error: the call succeeds and its value is false.
    ASSERT_TRUE(opened.ok()) << c.name << ": " << opened.error().Text();
    EXPECT_EQ(*opened, c.opens) << c.name;
    EXPECT_EQ(pdf->IsAuthenticated(), c.opens) << c.name;
  }
}

TEST(PdfCryptWalk, SignatureContentsAndParentLinksStay) {
  auto source = FileSource::Open(std::string(VOSTREL_FIXTURES) + "/pdf/enc_r2_rc4_40.pdf");
  ASSERT_TRUE(source.ok());
  auto parser = PdfParser::NewParser(source->get());
  ASSERT_TRUE(parser.ok());
  PdfParser& p = **parser;
  ASSERT_TRUE(*p.IsEncrypted());
  ASSERT_TRUE(*p.Decrypt(""));
  PdfArena& arena = p.Arena();
  PdfObjectDictionary* sig = arena.MakeDict();
  sig->Set("Type", arena.MakeName("Sig"));
  // These strings were never encrypted, so decrypting them yields other bytes: a changed value
  // shows that the walk reached the string, an unchanged one that it was skipped. PDF leaves the
  // Contents of a signature unencrypted, and decrypting it would destroy the signature.
  sig->Set("Contents", arena.MakeString("contents"));
  sig->Set("Name", arena.MakeString("name"));
  // Parent normally links back up a tree. A plain string is used here so that skipping the entry
  // can be seen.
  sig->Set("Parent", arena.MakeString("parent"));
  PdfIndirectObject* wrapped = arena.MakeIndirectObject({&p, 30, 0}, sig);
  ASSERT_TRUE(p.GetCrypter()->Decrypt(wrapped, 0, 0).ok());
  EXPECT_EQ(GetStringVal(sig->Get("Contents")), "contents");
  EXPECT_EQ(GetStringVal(sig->Get("Parent")), "parent");
  EXPECT_NE(GetStringVal(sig->Get("Name")), "name");
  // Decrypted once: a second walk changes nothing.
  std::string once(*GetStringVal(sig->Get("Name")));
  // RC4 with the same key undoes itself, so a second real pass would bring back "name". Equality
  // with the first result shows that the object was not processed again.
  ASSERT_TRUE(p.GetCrypter()->Decrypt(wrapped, 0, 0).ok());
  EXPECT_EQ(GetStringVal(sig->Get("Name")), once);
  // A dictionary that looks like an Encrypt dictionary is left alone.
  PdfObjectDictionary* like = arena.MakeDict();
  // The values are useless as encryption parameters, so it is the keys that make the dictionary
  // count as one, and it is reported as decrypted without having been walked.
  for (const char* k : {"V", "R", "O", "U", "P"}) like->Set(k, arena.MakeString("x"));
  PdfIndirectObject* likeObj = arena.MakeIndirectObject({&p, 31, 0}, like);
  EXPECT_TRUE(p.GetCrypter()->isDecrypted(likeObj));
}

}  // namespace
}  // namespace paglex::core

namespace paglex::core {
namespace {

TEST(PdfCryptWalk, DescriptionOfTheSetUp) {
  // 0xfffffffc is the permission value -4 as an unsigned 32-bit number. With crypt filters the
  // text gives each filter's key length in bytes, so AESV2 (16) is a 128-bit key. No password is
  // tried: the description is complete after IsEncrypted.
  for (auto [name, text] : {std::pair{"enc_r4_aes128.pdf",
                                      "Standard - Stream filter: StdCF - String filter: StdCF; Crypt filters: - "
                                      "Identity: Identity (0) - StdCF: AESV2 (16) - 0xfffffffc"},
                            std::pair{"enc_r3_rc4_128.pdf", "Standard - RC4: 128 bits - 0xfffffffc"}}) {
    auto source = FileSource::Open(std::string(VOSTREL_FIXTURES) + "/pdf/" + name);
    ASSERT_TRUE(source.ok());
    auto parser = PdfParser::NewParser(source->get());
    ASSERT_TRUE(parser.ok());
    ASSERT_TRUE(*(*parser)->IsEncrypted());
    EXPECT_EQ((*parser)->GetCrypter()->String(), text);
  }
}

}  // namespace
}  // namespace paglex::core
