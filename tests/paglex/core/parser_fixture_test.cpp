// PdfParser on the committed fixtures: qpdf as the oracle for the table and
// every object of the well-formed files (skipped without qpdf), and the
// damage matrix against the plain original's page contents.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

#include "paglex/core/access.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/parser.h"
#include "paglex/core/qpdf_oracle.h"
#include "paglex/core/security/crypt.h"
#include "pdfobj_dump.h"

namespace paglex::core {
namespace {

using namespace testing::qpdf;

// VOSTREL_FIXTURES is a string macro set outside this code. The trailing slash lets a bare file
// name be appended.
const std::string kDir = std::string(VOSTREL_FIXTURES) + "/pdf/";

// The parser is built on a raw pointer to the source, so both travel together. Members are
// destroyed in reverse order, which makes the parser go before the source it reads from. Moving
// the struct leaves the source at its heap address, so the pointer stays good.
struct openedFile {
  std::unique_ptr<FileSource> source;
  common::Result<std::unique_ptr<PdfParser>> parser = common::Error("not opened");
};

openedFile open(const std::string& name) {
  openedFile f;
  auto source = FileSource::Open(kDir + name);
  if (!source.ok()) {
    // A file that cannot be opened shows up as a parser error, so callers have one result to
    // check.
    f.parser = source.error();
    return f;
  }
  f.source = std::move(*source);
  f.parser = PdfParser::NewParser(f.source.get());
  return f;
}

const char* const kWellFormed[] = {"base.pdf",        "xrefstm.pdf",        "hybrid.pdf",
                                   "incremental.pdf", "incremental_hybrid.pdf", "qpdf_plain.pdf",
                                   "qpdf_objstm.pdf", "qpdf_linear.pdf",    "qpdf_linear_objstm.pdf",
                                   "qpdf_qdf.pdf"};

TEST(ParserOracle, TableAgreesWithQpdf) {
  if (!haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  for (const char* name : kWellFormed) {
    SCOPED_TRACE(name);
    auto shown = run("qpdf --show-xref '" + kDir + name + "'");
    ASSERT_TRUE(shown);
    auto f = open(name);
    ASSERT_TRUE(f.parser.ok()) << f.parser.error().Text();
    // A reference into the parser that f owns, valid only as long as f lives.
    const auto& map = (*f.parser)->GetXrefTable().ObjectMap;
    std::size_t listed = 0;
    std::istringstream lines(*shown);
    for (std::string text; std::getline(lines, text);) {
      int n = 0, gen = 0, stream = 0, index = 0;
      long long offset = 0;
      // sscanf returns how many values it converted. On a "compressed" line it stops at the
      // literal "uncompressed" after two, so 3 can only mean a complete match, and the other
      // pattern is tried next.
      if (std::sscanf(text.c_str(), "%d/%d: uncompressed; offset = %lld", &n, &gen, &offset) == 3) {
        ++listed;
        ASSERT_TRUE(map.contains(n)) << n;
        EXPECT_EQ(map.at(n).XType, XrefTypeTableEntry) << n;
        EXPECT_EQ(map.at(n).Offset, offset) << n;
        EXPECT_EQ(map.at(n).Generation, gen) << n;
      } else if (std::sscanf(text.c_str(), "%d/%d: compressed; stream = %d, index = %d", &n, &gen, &stream, &index) == 4) {
        ++listed;
        ASSERT_TRUE(map.contains(n)) << n;
        EXPECT_EQ(map.at(n).XType, XrefTypeObjectStream) << n;
        EXPECT_EQ(map.at(n).OsObjNumber, stream) << n;
        EXPECT_EQ(map.at(n).OsObjIndex, index) << n;
      }
    }
    // Every entry qpdf lists was found in the map, so equal counts also rule out entries that only
    // our table has.
    EXPECT_EQ(listed, map.size());
  }
}

// The decoded page contents of a document, through its page tree.
std::vector<std::string> pageContents(PdfParser& parser) {
  std::vector<std::string> out;
  // A missing catalog, Pages or Kids gives an empty list rather than an error, so a caller
  // comparing two documents should make sure that one of them is known to be full.
  PdfObjectDictionary* catalog = GetDict(parser.GetTrailer()->Get("Root"));
  if (catalog == nullptr) return out;
  PdfObjectDictionary* pages = GetDict(catalog->Get("Pages"));
  PdfObjectArray* kids = pages != nullptr ? GetArray(pages->Get("Kids")) : nullptr;
  if (kids == nullptr) return out;
  // Only the first level of the page tree is walked: a kid that is itself a Pages node would count
  // as a page without contents.
  for (PdfObject* kid : kids->Elements()) {
    PdfObjectDictionary* page = GetDict(kid);
    PdfObjectStream* contents = page != nullptr ? GetStream(page->Get("Contents")) : nullptr;
    if (contents == nullptr) {
      // A placeholder keeps later pages at their own index. A failed decode likewise becomes text,
      // so the comparison fails and shows the reason.
      out.push_back("no contents");
      continue;
    }
    auto data = DecodeStream(*contents);
    out.push_back(data.ok() ? *data : "error: " + data.error().Text());
  }
  return out;
}

// Every object of the file as qpdf's JSON shows it (decoded, and decrypted
// with the empty password).
void expectAgreesWithQpdf(const std::string& name) {
  // Names the file in each failure until this function returns. A failed ASSERT below leaves only
  // this function, so the callers' loops still go on to the next file.
  SCOPED_TRACE(name);
  auto text = run("qpdf --json=2 --json-stream-data=inline --decode-level=generalized '" + kDir + name + "'");
  ASSERT_TRUE(text);
  // In version 2 of qpdf's JSON, "qpdf" is an array of two: a header, then the map of objects used
  // here.
  nlohmann::json objects = nlohmann::json::parse(*text)["qpdf"][1];
  auto f = open(name);
  ASSERT_TRUE(f.parser.ok()) << f.parser.error().Text();
  PdfParser& parser = **f.parser;
  auto encrypted = parser.IsEncrypted();
  ASSERT_TRUE(encrypted.ok()) << encrypted.error().Text();
  if (*encrypted) {
    // Decrypt gives a result holding a bool. The star takes the bool, which tells whether the
    // password was accepted.
    ASSERT_TRUE(*parser.Decrypt(""));
  }
  std::size_t compared = 0;
  for (const auto& [key, value] : objects.items()) {
    if (key == "trailer") {
      // Only these three trailer keys are compared. Others, such as Size, go unchecked. Our
      // dictionaries keep names without the slash that qpdf shows, hence the substr(1).
      for (const char* k : {"/Root", "/Info", "/ID"}) {
        if (!value["value"].contains(k)) continue;
        EXPECT_EQ(toQpdfJson(parser.GetTrailer()->Get(std::string_view(k).substr(1))), value["value"][k]) << k;
      }
      continue;
    }
    // Keys look like "obj:12 0 R". Skipping four characters leaves "12 0 R", and stoi stops at the
    // space, giving 12.
    const int n = std::stoi(key.substr(4));
    auto found = parser.LookupByNumber(n);
    ASSERT_TRUE(found.ok()) << key << ": " << found.error().Text();
    // qpdf gives an object either a "value" or, for a stream, a "stream" member. We must agree on
    // that split too: an indirect object in the first case, a stream object in the second.
    if (value.contains("value")) {
      auto* ind = As<PdfIndirectObject>(*found);
      ASSERT_NE(ind, nullptr) << key;
      nlohmann::json ours = toQpdfJson(ind->Content());
      nlohmann::json want = value["value"];
      // Recognised by its Filter, since nothing else marks the object here. The listed entries are
      // taken from both sides, and the rest of the dictionary is still compared.
      if (ours.is_object() && ours.contains("/Filter") && ours["/Filter"] == "/Standard") {
        // The Encrypt dictionary: qpdf shows its strings in clear text form.
        for (const char* k : {"/O", "/U", "/OE", "/UE", "/Perms"}) ours.erase(k), want.erase(k);
      }
      EXPECT_EQ(ours, want) << key;
    } else {
      auto* stream = As<PdfObjectStream>(*found);
      ASSERT_NE(stream, nullptr) << key;
      nlohmann::json dict = toQpdfJson(stream->Dict());
      const nlohmann::json& want = value["stream"];
      if (want.contains("data")) {
        // qpdf shows a decoded stream without its encoding keys.
        for (const char* k : {"/Length", "/Filter", "/DecodeParms"}) dict.erase(k);
        auto data = DecodeStream(*stream);
        ASSERT_TRUE(data.ok()) << key << ": " << data.error().Text();
        // Comparing digests keeps a failure message to two short strings instead of two whole
        // streams.
        EXPECT_EQ(pdfobjdump::Sha256Hex(*data), pdfobjdump::Sha256Hex(base64Decode(want["data"].get<std::string>())))
            << key;
      } else {
        dict.erase("/Length");
      }
      // A copy, because want refers to const data. Length is gone from our side in both branches
      // above, so it has to go here as well.
      nlohmann::json wantDict = want["dict"];
      wantDict.erase("/Length");
      EXPECT_EQ(dict, wantDict) << key;
    }
    ++compared;
  }
  // Guards against passing on an empty or nearly empty object list.
  EXPECT_GE(compared, 6u);
}

TEST(ParserOracle, EveryObjectAgreesWithQpdf) {
  if (!haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  for (const char* name : kWellFormed) expectAgreesWithQpdf(name);
}

// Files that open with the empty password. Four tests below run over this list, so a file added
// here must satisfy all of them.
const char* const kEncrypted[] = {
    "enc_r2_rc4_40.pdf",          "enc_r3_rc4_128.pdf",          "enc_r4_aes128.pdf",
    "enc_r4_aes128_clear_metadata.pdf", "enc_r4_aes128_no_length.pdf", "enc_r4_aes128_objstm.pdf",
    "enc_r5_aes256.pdf",          "enc_r6_aes256.pdf",           "enc_r6_aes256_clear_metadata.pdf",
    "enc_r5_aes256_objstm.pdf", "enc_r6_aes256_objstm.pdf"};

TEST(ParserDecryption, EveryObjectAgreesWithQpdf) {
  if (!haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  for (const char* name : kEncrypted) expectAgreesWithQpdf(name);
}

std::string hex(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  // unsigned char matters: a signed byte of 0x80 or more would shift to a negative index. Byte
  // 0xe9 gives 'e' and then '9'.
  for (unsigned char c : bytes) out += {kHex[c >> 4], kHex[c & 15]};
  return out;
}

TEST(ParserDecryption, FileKeyAgreesWithQpdf) {
  if (!haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  for (const char* name : kEncrypted) {
    SCOPED_TRACE(name);
    auto shown = run("qpdf --show-encryption --show-encryption-key '" + kDir + name + "'");
    ASSERT_TRUE(shown);
    auto at = shown->find("Encryption key = ");
    ASSERT_NE(at, std::string::npos);
    // "Encryption key = " is 17 characters long, and the key runs from there to the end of the
    // line.
    std::string want = shown->substr(at + 17, shown->find('\n', at) - at - 17);
    auto f = open(name);
    ASSERT_TRUE(f.parser.ok());
    ASSERT_TRUE(*(*f.parser)->IsEncrypted());
    ASSERT_TRUE(*(*f.parser)->Decrypt(""));
    EXPECT_TRUE((*f.parser)->IsAuthenticated());
    EXPECT_EQ(hex((*f.parser)->GetCrypter()->FileKey()), want);
  }
}

TEST(ParserDecryption, PageContentsAndInfoAsThePlainOriginal) {
  // The unencrypted file that the encrypted ones are held against. This test needs no qpdf, so it
  // checks decryption even where the qpdf comparisons are skipped.
  auto plain = open("meta.pdf");
  ASSERT_TRUE(plain.parser.ok());
  const std::vector<std::string> want = pageContents(**plain.parser);
  for (const char* name : kEncrypted) {
    SCOPED_TRACE(name);
    auto f = open(name);
    ASSERT_TRUE(f.parser.ok());
    PdfParser& p = **f.parser;
    ASSERT_TRUE(*p.IsEncrypted());
    ASSERT_TRUE(*p.Decrypt(""));
    // The page contents show that streams decrypt, and the Title below shows the same for strings.
    EXPECT_EQ(pageContents(p), want);
    PdfObjectDictionary* info = GetDict(p.GetTrailer()->Get("Info"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(GetStringVal(info->Get("Title")), "Fixture (one)");
    // The metadata stream reads as stored in clear or as decrypted.
    PdfObjectStream* metadata = GetStream(GetDict(p.GetTrailer()->Get("Root"))->Get("Metadata"));
    ASSERT_NE(metadata, nullptr);
    auto xmp = DecodeStream(*metadata);
    ASSERT_TRUE(xmp.ok()) << xmp.error().Text();
    EXPECT_TRUE(xmp->starts_with("<?xpacket begin=")) << *xmp;
  }
}

TEST(ParserDecryption, UserPasswordIsNotTheEmptyOne) {
  auto f = open("enc_r6_user_password.pdf");
  ASSERT_TRUE(f.parser.ok());
  PdfParser& p = **f.parser;
  ASSERT_TRUE(*p.IsEncrypted());
  auto empty = p.Decrypt("");
  // A password that does not fit is a successful call returning false, not an error. Errors are a
  // separate outcome, so both levels are checked.
  ASSERT_TRUE(empty.ok()) << empty.error().Text();
  EXPECT_FALSE(*empty);
  EXPECT_FALSE(p.IsAuthenticated());
  // The same parser can be tried again after a refused password, and once more after an accepted
  // one. The Title is read after the last call and must still come out in clear.
  EXPECT_TRUE(*p.Decrypt("secret"));
  EXPECT_TRUE(p.IsAuthenticated());
  EXPECT_TRUE(*p.Decrypt("owner"));
  EXPECT_EQ(GetStringVal(GetDict(p.GetTrailer()->Get("Info"))->Get("Title")), "Fixture (one)");
}

TEST(ParserDecryption, AttachmentOnlyEncryptionOpensAsPlain) {
  // The user password ("attach") guards the attachments alone.
  auto plain = open("base.pdf");
  ASSERT_TRUE(plain.parser.ok());
  auto f = open("enc_efopen_identity.pdf");
  ASSERT_TRUE(f.parser.ok()) << f.parser.error().Text();
  PdfParser& p = **f.parser;
  ASSERT_TRUE(*p.IsEncrypted());
  auto opened = p.Decrypt("");
  ASSERT_TRUE(opened.ok()) << opened.error().Text();
  // The empty password is accepted here although the file has a user password, and the contents
  // must equal those of the unencrypted file.
  EXPECT_TRUE(*opened);
  EXPECT_EQ(pageContents(p), pageContents(**plain.parser));
  EXPECT_EQ(GetStringVal(GetDict(p.GetTrailer()->Get("Info"))->Get("Title")), "Fixture (one)");
}

TEST(ParserDecryption, ObjectsAreDecryptedOnce) {
  auto f = open("enc_r4_aes128.pdf");
  ASSERT_TRUE(f.parser.ok());
  PdfParser& p = **f.parser;
  ASSERT_TRUE(*p.IsEncrypted());
  ASSERT_TRUE(*p.Decrypt(""));
  auto first = p.LookupByNumber(2);
  auto again = p.LookupByNumber(2);
  ASSERT_TRUE(first.ok() && again.ok());
  // The same pointer means that the second lookup returned the object already read. Decrypting its
  // strings a second time would garble the Producer checked next.
  EXPECT_EQ(*first, *again);
  EXPECT_EQ(GetStringVal(As<PdfObjectDictionary>(As<PdfIndirectObject>(*again)->Content())->Get("Producer")),
            "make_fixtures");
}

TEST(ParserDecryption, DumpMatchesTheDecryptedCopy) {
  if (!haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  for (const char* name : kEncrypted) {
    SCOPED_TRACE(name);
    // A writable array, because mkstemp puts the chosen name in place of the X's. It also creates
    // the file. Only the name is wanted, so the descriptor is closed and qpdf writes over the
    // file.
    char tmpl[] = "/tmp/pdfobj_dump_XXXXXX";
    int fd = ::mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    ::close(fd);
    std::string copy = tmpl;
    // qpdf prints nothing of its own when it writes a file. The echo runs only if it succeeded.
    ASSERT_TRUE(run("qpdf --decrypt '" + kDir + name + "' " + copy + " && echo ok"));
    auto ours = pdfobjdump::DumpFile(kDir + name);
    auto plain = pdfobjdump::DumpFile(copy);
    // Removed before the next ASSERT, which would leave the test on failure and the file behind.
    std::remove(copy.c_str());
    ASSERT_TRUE(ours.ok() && plain.ok());
    // Object lines: the decrypted copy keeps the numbers; it lacks the
    // Encrypt dictionary, and offsets differ.
    auto objects = [](const std::string& dump) {
      std::map<std::string, std::string> byNumber;
      std::istringstream lines(dump);
      for (std::string line; std::getline(lines, line);) {
        // For "7: in object stream 11 index 0; indirect <<...>>" the key is "7" and the text
        // starts at "indirect". What lies between, the object's place in the file, is dropped
        // because it differs between the two files.
        auto colon = line.find(':');
        auto kind = line.find("; ");
        if (colon == std::string::npos || kind == std::string::npos || line.starts_with("trailer")) continue;
        byNumber[line.substr(0, colon)] = line.substr(kind + 2);
      }
      return byNumber;
    };
    auto a = objects(*ours), b = objects(*plain);
    std::size_t same = 0;
    for (const auto& [n, text] : b) {
      // Objects that only the copy has are passed over, and so are cross-reference streams, which
      // describe their own file's layout. The check also makes the a[n] lookups below safe from
      // inserting empty entries.
      if (!a.contains(n) || text.find("/Type /XRef") != std::string::npos) continue;
      // qpdf writes decrypted strings as literals (ours keep their hex
      // form) and may rewrite a stream's dictionary: streams compare by
      // their decoded data.
      if (text.find('(') != std::string::npos) continue;
      if (text.starts_with("stream")) {
        // The last "; " introduces the digest of the decoded data, so this compares the data and
        // leaves the dictionary out.
        EXPECT_EQ(a[n].substr(a[n].rfind("; ")), text.substr(text.rfind("; "))) << n;
      } else {
        EXPECT_EQ(a[n], text) << n;
      }
      ++same;
    }
    // The skips above could leave nothing to compare, so a minimum is required.
    EXPECT_GE(same, 5u);
  }
}

TEST(ParserDamage, RepairedFilesGiveTheOriginalContents) {
  auto original = open("base.pdf");
  ASSERT_TRUE(original.parser.ok());
  const std::vector<std::string> want = pageContents(**original.parser);
  // The expected side comes from the same parser, so it is pinned down first: two pages, and the
  // exact text of the first. Otherwise two empty lists could agree below.
  ASSERT_EQ(want.size(), 2u);
  ASSERT_EQ(want[0], "BT /F1 24 Tf 72 700 Td (Hello page one) Tj ET\n");

  for (const char* name :
       {"damaged_startxref_shifted.pdf", "damaged_startxref_beyond.pdf", "damaged_prepended.pdf",
        "damaged_header_percent_damaged.pdf", "damaged_lf_to_cr.pdf", "damaged_offsets_shifted.pdf",
        "damaged_offsets_early.pdf", "damaged_renumbered.pdf", "damaged_wrong_length.pdf", "qpdf_objstm.pdf",
        "xrefstm.pdf", "hybrid.pdf", "qpdf_linear_objstm.pdf",
        // Lost cross-reference data: the table rebuilt from the object
        // headers, the trailer from the last trailer dictionary (or the
        // cross-reference stream's).
        "damaged_xref_keyword_removed.pdf", "damaged_header_damaged.pdf", "damaged_eof_missing.pdf",
        "damaged_startxref_missing.pdf", "damaged_xrefstm_beyond.pdf", "damaged_junk_200.pdf",
        // A hybrid file whose XRefStm is a reference to an object holding
        // the stream's offset (followed), or lies beyond the file (rebuilt;
        // the scanned stream's records place the compressed objects).
        "damaged_xrefstm_reference.pdf", "damaged_xrefstm_nowhere.pdf",
        // Lenient syntax and streams: a comment before "]", a stream
        // without Length and one whose Length is 10 bytes short.
        "damaged_comment_in_array.pdf", "damaged_stream_lengths.pdf"}) {
    SCOPED_TRACE(name);
    auto f = open(name);
    ASSERT_TRUE(f.parser.ok()) << f.parser.error().Text();
    // Equal to the undamaged file's contents, so a repair that opens the file but loses or swaps a
    // page still fails.
    EXPECT_EQ(pageContents(**f.parser), want);
  }

  // The renumbered font is gone from the rebuilt table; the rest stands.
  auto renumbered = open("damaged_renumbered.pdf");
  ASSERT_TRUE(renumbered.parser.ok());
  auto font = (*renumbered.parser)->LookupByNumber(7);
  ASSERT_TRUE(font.ok());
  // A number the table does not hold is no error: the lookup succeeds and gives the null object.
  EXPECT_EQ((*font)->Kind(), PdfKind::Null);

  // An incremental update replaces the first page's contents; in the
  // second its Prev is 30 bytes early and its keywords touch, and the
  // catalog and second page stand only in the older part.
  for (const char* name : {"incremental_hybrid.pdf", "damaged_prev_early.pdf"}) {
    SCOPED_TRACE(name);
    auto updated = open(name);
    ASSERT_TRUE(updated.parser.ok()) << updated.parser.error().Text();
    // Page one must come from the update and page two from the older part, which shows that both
    // sections were merged with the newer one winning.
    EXPECT_EQ(pageContents(**updated.parser),
              (std::vector<std::string>{"BT /F1 24 Tf 72 700 Td (Updated page one) Tj ET\n", want[1]}));
  }
}

TEST(ParserDump, ListsEveryObject) {
  auto dump = pdfobjdump::DumpFile(kDir + "hybrid.pdf");
  ASSERT_TRUE(dump.ok()) << dump.error().Text();
  EXPECT_NE(dump->find("version 1.5\n"), std::string::npos);
  // An object in an object stream is listed with the stream's number and its index there, while
  // the one below, standing directly in the file, has an offset and generation.
  EXPECT_NE(dump->find("7: in object stream 11 index 0; indirect <</Type /Font/Subtype /Type1/BaseFont /Helvetica>>\n"),
            std::string::npos);
  // The digest is that of the decoded data, here the page's 46 bytes.
  EXPECT_NE(dump->find("4: offset 253 gen 0; stream <</Length 46>>; sha256 " +
                       pdfobjdump::Sha256Hex("BT /F1 24 Tf 72 700 Td (Hello page one) Tj ET\n")),
            std::string::npos);
}

// The large manuals of the r-doc-pdf package, read in place when present.
TEST(ParserManuals, EveryObjectOfTheRManualsLooksUp) {
  std::vector<std::filesystem::path> manuals;
  for (const char* dir : {"/usr/share/R/doc/manual", "/usr/share/doc/r-doc-pdf", "/usr/lib/R/doc/manual"}) {
    // With an error_code the iterator does not throw for a directory that is missing. It equals
    // the end iterator, and the loop body never runs.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
      if (e.path().extension() == ".pdf") manuals.push_back(e.path());
    }
  }
  if (manuals.empty()) GTEST_SKIP() << "r-doc-pdf is not installed";
  for (const auto& path : manuals) {
    SCOPED_TRACE(path.string());
    auto source = FileSource::Open(path.string());
    ASSERT_TRUE(source.ok());
    // The parser gets a raw pointer, so source must outlive it. It does: declared first, it is
    // destroyed last.
    auto parser = PdfParser::NewParser(source->get());
    ASSERT_TRUE(parser.ok()) << parser.error().Text();
    // The numbers are copied out first, so the lookups do not run while the parser's own map is
    // being iterated. A lookup that changed the map would invalidate such a loop.
    std::vector<std::int32_t> numbers;
    for (const auto& [n, e] : (*parser)->GetXrefTable().ObjectMap) numbers.push_back(n);
    for (std::int32_t n : numbers) EXPECT_TRUE((*parser)->LookupByNumber(n).ok()) << n;
  }
}

}  // namespace
}  // namespace paglex::core
