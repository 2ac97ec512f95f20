// PdfParser on the committed fixtures: qpdf as the oracle for the table and
// every object of the well-formed files (skipped without qpdf), and the
// damage matrix against the plain original's page contents.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "paglex/core/access.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/parser.h"
#include "pdfobj_dump.h"

namespace paglex::core {
namespace {

const std::string kDir = std::string(VOSTREL_FIXTURES) + "/pdf/";

struct openedFile {
  std::unique_ptr<FileSource> source;
  common::Result<std::unique_ptr<PdfParser>> parser = common::Error("not opened");
};

openedFile open(const std::string& name) {
  openedFile f;
  auto source = FileSource::Open(kDir + name);
  if (!source.ok()) {
    f.parser = source.error();
    return f;
  }
  f.source = std::move(*source);
  f.parser = PdfParser::NewParser(f.source.get());
  return f;
}

std::optional<std::string> run(const std::string& command) {
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  if (::pclose(pipe) != 0) return std::nullopt;
  return out;
}

bool haveQpdf() { return std::system("qpdf --version >/dev/null 2>&1") == 0; }

std::string base64Decode(std::string_view in) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  std::string out;
  unsigned acc = 0;
  int bits = 0;
  for (char c : in) {
    int v = value(c);
    if (v < 0) continue;
    acc = (acc << 6) | static_cast<unsigned>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// An object in the form of qpdf's JSON (version 2): names "/N", strings
// "u:text" (printable ASCII here) or "b:hex", references "N G R"; keys with
// null values left out, as qpdf leaves them out.
nlohmann::json toQpdfJson(const PdfObject* obj) {
  switch (obj->Kind()) {
    case PdfKind::Bool: return As<PdfObjectBool>(obj)->Value();
    case PdfKind::Integer: return As<PdfObjectInteger>(obj)->Value();
    case PdfKind::Float: return As<PdfObjectFloat>(obj)->Value();
    case PdfKind::Null: return nullptr;
    case PdfKind::Name: return "/" + std::string(As<PdfObjectName>(obj)->Text());
    case PdfKind::String: {
      std::string_view s = As<PdfObjectString>(obj)->Str();
      bool text = std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
      if (text) return "u:" + std::string(s);
      static const char kHex[] = "0123456789abcdef";
      std::string hex = "b:";
      for (unsigned char c : s) hex += {kHex[c >> 4], kHex[c & 15]};
      return hex;
    }
    case PdfKind::Reference: {
      auto* r = As<PdfObjectReference>(obj);
      return std::to_string(r->ObjectNumber()) + " " + std::to_string(r->GenerationNumber()) + " R";
    }
    case PdfKind::Array: {
      nlohmann::json a = nlohmann::json::array();
      for (PdfObject* e : As<PdfObjectArray>(obj)->Elements()) a.push_back(toQpdfJson(e));
      return a;
    }
    case PdfKind::Dictionary: {
      nlohmann::json d = nlohmann::json::object();
      for (const auto& e : As<PdfObjectDictionary>(obj)->Entries()) {
        if (e.value->Kind() != PdfKind::Null) d["/" + std::string(e.key)] = toQpdfJson(e.value);
      }
      return d;
    }
    default: return "unexpected kind";
  }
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
    const auto& map = (*f.parser)->GetXrefTable().ObjectMap;
    std::size_t listed = 0;
    std::istringstream lines(*shown);
    for (std::string text; std::getline(lines, text);) {
      int n = 0, gen = 0, stream = 0, index = 0;
      long long offset = 0;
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
    EXPECT_EQ(listed, map.size());
  }
}

TEST(ParserOracle, EveryObjectAgreesWithQpdf) {
  if (!haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  for (const char* name : kWellFormed) {
    SCOPED_TRACE(name);
    auto text = run("qpdf --json=2 --json-stream-data=inline --decode-level=generalized '" + kDir + name + "'");
    ASSERT_TRUE(text);
    nlohmann::json objects = nlohmann::json::parse(*text)["qpdf"][1];
    auto f = open(name);
    ASSERT_TRUE(f.parser.ok()) << f.parser.error().Text();
    PdfParser& parser = **f.parser;
    std::size_t compared = 0;
    for (const auto& [key, value] : objects.items()) {
      if (key == "trailer") {
        for (const char* k : {"/Root", "/Info", "/ID"}) {
          if (!value["value"].contains(k)) continue;
          EXPECT_EQ(toQpdfJson(parser.GetTrailer()->Get(std::string_view(k).substr(1))), value["value"][k]) << k;
        }
        continue;
      }
      const int n = std::stoi(key.substr(4));
      auto found = parser.LookupByNumber(n);
      ASSERT_TRUE(found.ok()) << key << ": " << found.error().Text();
      if (value.contains("value")) {
        auto* ind = As<PdfIndirectObject>(*found);
        ASSERT_NE(ind, nullptr) << key;
        EXPECT_EQ(toQpdfJson(ind->Content()), value["value"]) << key;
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
          EXPECT_EQ(pdfobjdump::Sha256Hex(*data), pdfobjdump::Sha256Hex(base64Decode(want["data"].get<std::string>())))
              << key;
        } else {
          dict.erase("/Length");
        }
        nlohmann::json wantDict = want["dict"];
        wantDict.erase("/Length");
        EXPECT_EQ(dict, wantDict) << key;
      }
      ++compared;
    }
    EXPECT_GE(compared, 6u);
  }
}

// The decoded page contents of a document, through its page tree.
std::vector<std::string> pageContents(PdfParser& parser) {
  std::vector<std::string> out;
  PdfObjectDictionary* catalog = GetDict(parser.GetTrailer()->Get("Root"));
  if (catalog == nullptr) return out;
  PdfObjectDictionary* pages = GetDict(catalog->Get("Pages"));
  PdfObjectArray* kids = pages != nullptr ? GetArray(pages->Get("Kids")) : nullptr;
  if (kids == nullptr) return out;
  for (PdfObject* kid : kids->Elements()) {
    PdfObjectDictionary* page = GetDict(kid);
    PdfObjectStream* contents = page != nullptr ? GetStream(page->Get("Contents")) : nullptr;
    if (contents == nullptr) {
      out.push_back("no contents");
      continue;
    }
    auto data = DecodeStream(*contents);
    out.push_back(data.ok() ? *data : "error: " + data.error().Text());
  }
  return out;
}

TEST(ParserDamage, RepairedFilesGiveTheOriginalContents) {
  auto original = open("base.pdf");
  ASSERT_TRUE(original.parser.ok());
  const std::vector<std::string> want = pageContents(**original.parser);
  ASSERT_EQ(want.size(), 2u);
  ASSERT_EQ(want[0], "BT /F1 24 Tf 72 700 Td (Hello page one) Tj ET\n");

  for (const char* name :
       {"damaged_startxref_shifted.pdf", "damaged_startxref_beyond.pdf", "damaged_prepended.pdf",
        "damaged_header_percent_damaged.pdf", "damaged_lf_to_cr.pdf", "damaged_offsets_shifted.pdf",
        "damaged_offsets_early.pdf", "damaged_renumbered.pdf", "damaged_wrong_length.pdf", "qpdf_objstm.pdf",
        "xrefstm.pdf", "hybrid.pdf", "qpdf_linear_objstm.pdf"}) {
    SCOPED_TRACE(name);
    auto f = open(name);
    ASSERT_TRUE(f.parser.ok()) << f.parser.error().Text();
    EXPECT_EQ(pageContents(**f.parser), want);
  }

  // The renumbered font is gone from the rebuilt table; the rest stands.
  auto renumbered = open("damaged_renumbered.pdf");
  ASSERT_TRUE(renumbered.parser.ok());
  auto font = (*renumbered.parser)->LookupByNumber(7);
  ASSERT_TRUE(font.ok());
  EXPECT_EQ((*font)->Kind(), PdfKind::Null);

  // An incremental update replaces the first page's contents.
  auto updated = open("incremental_hybrid.pdf");
  ASSERT_TRUE(updated.parser.ok());
  EXPECT_EQ(pageContents(**updated.parser),
            (std::vector<std::string>{"BT /F1 24 Tf 72 700 Td (Updated page one) Tj ET\n", want[1]}));
}

TEST(ParserDamage, UnrepairableFilesFailWithTheirTexts) {
  struct Case {
    const char* name;
    const char* error;
  } cases[] = {
      {"damaged_xref_keyword_removed.pdf", "xref not found "},
      {"damaged_header_damaged.pdf", "version not found"},
      {"damaged_eof_missing.pdf", "EOF not found"},
      {"damaged_startxref_missing.pdf", "startxref not found"},
      {"damaged_xrefstm_beyond.pdf", "repair: xref not found"},
  };
  for (const Case& c : cases) {
    auto f = open(c.name);
    ASSERT_FALSE(f.parser.ok()) << c.name;
    EXPECT_EQ(f.parser.error().Text(), c.error) << c.name;
  }
}

TEST(ParserDump, ListsEveryObject) {
  auto dump = pdfobjdump::DumpFile(kDir + "hybrid.pdf");
  ASSERT_TRUE(dump.ok()) << dump.error().Text();
  EXPECT_NE(dump->find("version 1.5\n"), std::string::npos);
  EXPECT_NE(dump->find("7: in object stream 11 index 0; indirect <</Type /Font/Subtype /Type1/BaseFont /Helvetica>>\n"),
            std::string::npos);
  EXPECT_NE(dump->find("4: offset 253 gen 0; stream <</Length 46>>; sha256 " +
                       pdfobjdump::Sha256Hex("BT /F1 24 Tf 72 700 Td (Hello page one) Tj ET\n")),
            std::string::npos);
}

// The large manuals of the r-doc-pdf package, read in place when present.
TEST(ParserManuals, EveryObjectOfTheRManualsLooksUp) {
  std::vector<std::filesystem::path> manuals;
  for (const char* dir : {"/usr/share/R/doc/manual", "/usr/share/doc/r-doc-pdf", "/usr/lib/R/doc/manual"}) {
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
    auto parser = PdfParser::NewParser(source->get());
    ASSERT_TRUE(parser.ok()) << parser.error().Text();
    std::vector<std::int32_t> numbers;
    for (const auto& [n, e] : (*parser)->GetXrefTable().ObjectMap) numbers.push_back(n);
    for (std::int32_t n : numbers) EXPECT_TRUE((*parser)->LookupByNumber(n).ok()) << n;
  }
}

}  // namespace
}  // namespace paglex::core
