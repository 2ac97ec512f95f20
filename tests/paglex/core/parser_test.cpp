// PdfParser on small files built in memory: construction and section
// loading, lookups and object streams, stream data, and the repairs.
#include "paglex/core/parser.h"

#include <gtest/gtest.h>

#include "paglex/core/access.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/pdf_builder.h"

namespace paglex::core {
namespace {

using testing::OpenedPdf;
using testing::PdfBuilder;
using testing::XrefRecord;

// A small valid file: a catalog (1), a dictionary (2), an integer (3).
PdfBuilder simpleFile(std::string header = "%PDF-1.4\n") {
  PdfBuilder b(std::move(header));
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Obj(2, "<< /Type /Pages /Count 0 >>");
  b.Obj(3, "42");
  return b;
}

PdfObject* contentOf(PdfParser& p, std::int32_t n) {
  auto obj = p.LookupByNumber(n);
  if (!obj.ok()) return nullptr;
  auto* ind = As<PdfIndirectObject>(*obj);
  return ind != nullptr ? ind->Content() : *obj;
}

std::string lookupError(PdfParser& p, std::int32_t n) {
  auto obj = p.LookupByNumber(n);
  return obj.ok() ? "no error" : obj.error().Text();
}

std::string decoded(PdfParser& p, std::int32_t n) {
  auto obj = p.LookupByNumber(n);
  if (!obj.ok()) return "error: " + obj.error().Text();
  auto* s = As<PdfObjectStream>(*obj);
  if (s == nullptr) return "not a stream";
  auto data = DecodeStream(*s);
  return data.ok() ? *data : "error: " + data.error().Text();
}

// A catalog (1) whose page tree (2) lies in object stream 5, which only the
// cross-reference stream 6 after `gap` places; the stream's offset. The
// file has no startxref yet.
std::int64_t pageTreeInObjectStream(PdfBuilder& b, const std::string& gap = "") {
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  const std::string header = "2 0 ";
  b.Stream(5, "/Type /ObjStm /N 1 /First " + std::to_string(header.size()), header + "<< /Type /Pages /Count 0 >>");
  b.out += gap;
  const std::int64_t at = static_cast<std::int64_t>(b.out.size());
  auto rec = [](std::uint64_t t, std::int64_t f2) { return XrefRecord({{t, 1}, {static_cast<std::uint64_t>(f2), 2}, {0, 1}}); };
  const std::string records =
      rec(0, 0) + rec(1, b.offsets[1]) + rec(2, 5) + rec(0, 0) + rec(0, 0) + rec(1, b.offsets[5]) + rec(1, at);
  b.Stream(6, "/Type /XRef /Root 1 0 R /Size 7 /W [1 2 1]", records);
  return at;
}

PdfObjectDictionary* pageTree(PdfParser& p) {
  return GetDict(GetDict(p.GetTrailer()->Get("Root"))->Get("Pages"));
}

// ---------------------------------------------------------------- loading

TEST(ParserLoading, VersionAndOffsetsFromTheHeader) {
  PdfBuilder b = simpleFile("%PDF-1.7\n");
  std::int64_t table = b.Table(4, "/Root 1 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  EXPECT_EQ(pdf->GetVersion().Major, 1);
  EXPECT_EQ(pdf->GetVersion().Minor, 7);
  EXPECT_EQ(pdf->GetVersion().String(), "1.7");
  EXPECT_EQ(pdf->GetXrefOffset(), table);
  EXPECT_EQ(As<PdfObjectInteger>(contentOf(*pdf, 3))->Value(), 42);
}

TEST(ParserLoading, BytesBeforeTheHeaderShiftEveryOffset) {
  PdfBuilder b = simpleFile();
  b.Table(4, "/Root 1 0 R");
  {
    OpenedPdf pdf(std::string(100, 'x') + b.out);  // no version within the first 20 bytes
    ASSERT_TRUE(pdf.ok()) << pdf.Error();
    EXPECT_EQ(pdf->GetVersion().String(), "1.4");
    EXPECT_EQ(pdf->FileSize(), static_cast<std::int64_t>(b.out.size() + 100));
    EXPECT_EQ(As<PdfObjectInteger>(contentOf(*pdf, 3))->Value(), 42);
  }
  {
    // "PDF-1.5" without its "%" at offset 10: offsets count from offset 9.
    PdfBuilder c = simpleFile("%PDF-1.5\n");
    c.Table(4, "/Root 1 0 R");
    OpenedPdf pdf(std::string(9, '.') + "X" + c.out.substr(1));
    ASSERT_TRUE(pdf.ok()) << pdf.Error();
    EXPECT_EQ(pdf->GetVersion().String(), "1.5");
    EXPECT_EQ(As<PdfObjectInteger>(contentOf(*pdf, 3))->Value(), 42);
  }
}

TEST(ParserLoading, ConstructionFailures) {
  PdfBuilder onlyFree;
  onlyFree.Obj(1, "<< >>");
  onlyFree.offsets.clear();
  onlyFree.Table(2, "");
  // A newest section that cannot be read: its error stands when the file
  // holds no catalog for the rebuild.
  PdfBuilder noCatalog;
  noCatalog.Obj(1, "(no catalog)");
  PdfBuilder entryFirst = noCatalog;
  std::int64_t at = static_cast<std::int64_t>(entryFirst.out.size());
  entryFirst.out += "xref\n0000000015 00000 n \ntrailer\n<< /Size 2 >>\n";
  entryFirst.Tail(at);
  PdfBuilder xrefStmRef = noCatalog;
  xrefStmRef.Table(2, "/XRefStm 1 0 R");
  PdfBuilder eofInTable = noCatalog;
  at = static_cast<std::int64_t>(eofInTable.out.size());
  eofInTable.out += "xref\n0 1\n0000000000 65535 f \n%%EOF\n";
  eofInTable.Tail(at);

  struct Case {
    const char* name;
    std::string data;
    const char* error;
  } cases[] = {
      {"no version", "no header here at all\n%%EOF\n", "version not found"},
      {"four bytes", "%PDF", "version not found"},
      {"tiny", "%PDF-1.4", "EOF not found"},
      // Lost cross-reference data in a file without any object.
      {"no marker, no object", "%PDF-1.4\ntrailer\n<< /Root 1 0 R >>\n", "EOF not found"},
      {"no catalog", "%PDF-1.4\n1 0 obj\n(text)\nendobj\n", "EOF not found"},
      {"only free entries", onlyFree.out, "empty XREF table - Invalid"},
      {"XRefStm reference to no integer", xrefStmRef.out, "XRefStm != int"},
      {"entry before a subsection", entryFirst.out, "xref invalid format"},
      {"marker inside the table", eofInTable.out, "end of file - trailer not found"},
  };
  for (const Case& c : cases) {
    OpenedPdf pdf(c.data);
    EXPECT_EQ(pdf.Error(), c.error) << c.name;
  }
}

TEST(ParserLoading, MarkerWithoutItsF) {
  PdfBuilder b = simpleFile();
  b.Table(4, "/Root 1 0 R");
  std::string cut = b.out.substr(0, b.out.size() - 2);  // "%%EO"
  OpenedPdf pdf(cut);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
}

TEST(ParserLoading, TrailerLayoutsAndSplitSubsectionHeader) {
  for (const char* layout : {"trailer<< /Size 4\n/Root 1 0 R >>\n", "trailer\n<< /Size 4 /Root 1 0 R >>\n",
                             "trailer %c\n<< /Size 4 /Root 1 0 R >>\n"}) {
    PdfBuilder b = simpleFile();
    std::int64_t at = static_cast<std::int64_t>(b.out.size());
    b.out += "xref\n0\n4\n0000000000 65535 f \n";
    for (int n = 1; n <= 3; ++n) {
      char line[32];
      std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(b.offsets[n]));
      b.out += line;
    }
    b.out += layout;
    b.Tail(at);
    OpenedPdf pdf(b.out);
    ASSERT_TRUE(pdf.ok()) << pdf.Error() << " " << layout;
    EXPECT_NE(As<PdfObjectReference>(pdf->GetTrailer()->Get("Root")), nullptr);
    EXPECT_EQ(pdf->GetXrefTable().ObjectMap.size(), 3u) << layout;
    EXPECT_EQ(As<PdfObjectInteger>(contentOf(*pdf, 3))->Value(), 42);
  }
}

TEST(ParserLoading, WhichEntryWins) {
  // Older section: objects 5 (gen 0), 6 (gen 1), 7 (gen 0). Newer section:
  // 5 (gen 0), 6 (gen 0), 7 free, and entries with offsets 0 and 1.
  PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog >>");
  std::int64_t old5 = b.Obj(5, "(old 5)");
  std::int64_t old6 = b.Obj(6, "(old 6)", 1);
  std::int64_t old7 = b.Obj(7, "(old 7)");
  std::int64_t first = static_cast<std::int64_t>(b.out.size());
  char buf[512];
  std::snprintf(buf, sizeof buf,
                "xref\n0 2\n0000000000 65535 f \n%010lld 00000 n \n5 3\n%010lld 00000 n \n%010lld 00001 n \n"
                "%010lld 00000 n \ntrailer\n<< /Size 8 /Root 1 0 R >>\n",
                static_cast<long long>(b.offsets[1]), static_cast<long long>(old5), static_cast<long long>(old6),
                static_cast<long long>(old7));
  b.out += buf;
  std::int64_t new5 = b.Obj(5, "(new 5)");
  std::int64_t new6 = b.Obj(6, "(new 6)");
  std::int64_t second = static_cast<std::int64_t>(b.out.size());
  std::snprintf(buf, sizeof buf,
                "xref\n2 6\n0000000001 00000 n \n0000000000 00000 n \n0000000017 00000 f \n%010lld 00000 n \n"
                "%010lld 00000 n \n0000000000 65535 f \ntrailer\n<< /Size 8 /Root 1 0 R /Prev %lld >>\n",
                static_cast<long long>(new5), static_cast<long long>(new6), static_cast<long long>(first));
  b.out += buf;
  b.Tail(second);
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  const auto& map = pdf->GetXrefTable().ObjectMap;
  EXPECT_FALSE(map.contains(2));  // offset 1
  EXPECT_FALSE(map.contains(3));  // offset 0
  EXPECT_FALSE(map.contains(4));  // free
  EXPECT_EQ(map.at(5).Offset, new5);
  EXPECT_EQ(map.at(6).Offset, old6);  // the older generation 1 wins
  EXPECT_EQ(map.at(7).Offset, old7);  // a newer free entry hides nothing
  EXPECT_EQ(As<PdfObjectString>(contentOf(*pdf, 5))->Str(), "new 5");
  EXPECT_EQ(As<PdfObjectString>(contentOf(*pdf, 7))->Str(), "old 7");
}

TEST(ParserLoading, PrevChainEnds) {
  // Sections A (newest) and B name each other: A is read twice, no error.
  PdfBuilder b = simpleFile();
  std::int64_t a = b.Table(4, "/Root 1 0 R /Prev ########", false);
  std::int64_t bSection = static_cast<std::int64_t>(b.out.size());
  b.out += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 4 /Prev " + std::to_string(a) + " >>\n";
  char prevA[16];
  std::snprintf(prevA, sizeof prevA, "%08lld", static_cast<long long>(bSection));
  b.out.replace(b.out.find("########"), 8, prevA);
  b.Tail(a);
  OpenedPdf loop(b.out);
  ASSERT_TRUE(loop.ok()) << loop.Error();
  EXPECT_EQ(loop->GetXrefTable().ObjectMap.size(), 3u);

  // A Prev given as a reference ends the walk; what was read stays.
  PdfBuilder c = simpleFile();
  c.Table(4, "/Root 1 0 R /Prev 3 0 R");
  OpenedPdf ref(c.out);
  ASSERT_TRUE(ref.ok()) << ref.Error();
  EXPECT_EQ(ref->GetXrefTable().ObjectMap.size(), 3u);

  // A Prev beyond the file fails only that section.
  PdfBuilder d = simpleFile();
  d.Table(4, "/Root 1 0 R /Prev 99999999");
  OpenedPdf far(d.out);
  ASSERT_TRUE(far.ok()) << far.Error();
}

// ------------------------------------------------ cross-reference streams

// A file whose only section is a cross-reference stream (object 9) with the
// given dictionary entries and records.
std::string xrefStreamFile(const std::string& dictInner, const std::string& records, PdfBuilder b = simpleFile(),
                           const std::string& root = "/Root 1 0 R ") {
  std::int64_t at = static_cast<std::int64_t>(b.out.size());
  b.Stream(9, "/Type /XRef " + root + dictInner, records);
  b.Tail(at);
  return b.out;
}

TEST(ParserXrefStream, RecordsAndNumbers) {
  PdfBuilder b = simpleFile("%PDF-1.5\n");
  std::int64_t self = static_cast<std::int64_t>(b.out.size());
  // W [0 2 1]: every record is an offset entry; Index [1 3] with four
  // records: the fourth describes object 4... here the stream itself.
  std::string records = XrefRecord({{static_cast<std::uint64_t>(b.offsets[1]), 2}, {0, 1}}) +
                        XrefRecord({{static_cast<std::uint64_t>(b.offsets[2]), 2}, {0, 1}}) +
                        XrefRecord({{static_cast<std::uint64_t>(b.offsets[3]), 2}, {0, 1}}) +
                        XrefRecord({{static_cast<std::uint64_t>(self), 2}, {0, 1}});
  OpenedPdf pdf(xrefStreamFile("/Size 4 /W [0 2 1] /Index [1 3]", records, b));
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  const auto& map = pdf->GetXrefTable().ObjectMap;
  ASSERT_EQ(map.size(), 4u);
  EXPECT_EQ(map.at(3).Offset, b.offsets[3]);
  EXPECT_EQ(map.at(9).Offset, self);  // the record at the stream's own offset takes its number
  EXPECT_EQ(As<PdfObjectInteger>(contentOf(*pdf, 3))->Value(), 42);
  EXPECT_EQ(pdf->GetTrailer()->Get("Type")->String(), "XRef");
}

TEST(ParserXrefStream, Failures) {
  std::string oneRecord = XrefRecord({{1, 1}, {15, 2}, {0, 1}});
  struct Case {
    const char* dict;
    std::string records;
    const char* error;
  } cases[] = {
      {"/Size 8388608 /W [1 2 1]", oneRecord, "range check error"},
      {"/W [1 2 1]", oneRecord, "missing Size from xref stm"},
      {"/Size 1 /W 5", oneRecord, "invalid W in xref stream"},
      {"/Size 1 /W [1 2 1 0]", oneRecord, "unsupported xref stm len(W) != 3"},
      {"/Size 1 /W [1 2 /x]", oneRecord, "invalid w object type"},
      {"/Size 1 /W [1 -2 1]", oneRecord, "range check error"},
      {"/Size 1 /W [1 2 1] /Index 5", oneRecord, "invalid Index object"},
      {"/Size 1 /W [1 2 1] /Index [0]", oneRecord, "range check error"},
      {"/Size 1 /W [1 2 1] /Index [0 /a]", oneRecord, "type check error"},
      {"/Size 5 /W [1 2 1]", oneRecord, "xref stm num entries != len(indices)"},
      {"/Size 2 /W [1 2 1]", oneRecord + oneRecord + "\x01", "slice index b out of bounds"},
  };
  // Without a catalog anywhere the rebuild cannot mend the section, and
  // its error stands; with one, the file opens.
  PdfBuilder noCatalog;
  noCatalog.Obj(1, "(no catalog)");
  for (const Case& c : cases) {
    OpenedPdf pdf(xrefStreamFile(c.dict, c.records, noCatalog, ""));
    EXPECT_EQ(pdf.Error(), c.error) << c.dict;
    OpenedPdf rebuilt(xrefStreamFile(c.dict, c.records));
    ASSERT_TRUE(rebuilt.ok()) << c.dict << ": " << rebuilt.Error();
    EXPECT_EQ(As<PdfObjectInteger>(contentOf(*rebuilt, 3))->Value(), 42) << c.dict;
  }
  // startxref at an object that is no stream, and no table anywhere: the
  // section is lost, and the rebuilt table takes the catalog as Root.
  PdfBuilder plain = simpleFile();
  std::int64_t at = plain.Obj(9, "<< /Type /XRef >>");
  plain.Tail(at);
  OpenedPdf rebuilt(plain.out);
  ASSERT_TRUE(rebuilt.ok()) << rebuilt.Error();
  EXPECT_EQ(rebuilt->GetTrailer()->WriteString(), "<</Root 1 0 R>>");
}

TEST(ParserLoading, PrevIntoWhiteSpaceBeforeAnOlderSection) {
  // The older section is a cross-reference stream whose records alone
  // place the page tree (2) in an object stream, or a table; the Prev lands
  // 22 bytes early, in blank padding, or 3 bytes early in "startxref" of an
  // earlier file end: that "xref" is no section, and the search goes on as
  // before.
  struct Case {
    const char* name;
    bool stream;
    std::string padding;
    std::int64_t early;
  } cases[] = {
      {"stream, blanks", true, std::string(22, ' '), 22},
      {"stream, line ends", true, "\r\n" + std::string(20, '\n'), 22},
      {"table, blanks", false, std::string(30, ' '), 30},
      {"table, startxref", false, "startxref\n", 10},
  };
  for (const Case& c : cases) {
    PdfBuilder b("%PDF-1.5\n");
    std::int64_t at = 0;
    if (c.stream) {
      at = pageTreeInObjectStream(b, "\n" + c.padding);
      b.Tail(at);
    } else {
      b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
      b.Obj(2, "<< /Type /Pages /Count 0 >>");
      b.out += "\n" + c.padding;
      at = b.Table(3, "/Root 1 0 R");
    }
    b.offsets = {{3, b.Obj(3, "42")}};
    const std::int64_t newest = static_cast<std::int64_t>(b.out.size());
    b.out += "xref\n0 1\n0000000000 65535 f \n3 1\n";
    char entry[32];
    std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(b.offsets[3]));
    b.out += entry;
    b.out += "trailer\n<< /Size 7 /Root 1 0 R /Prev " + std::to_string(at - c.early) + " >>\n";
    b.Tail(newest);
    OpenedPdf pdf(b.out);
    ASSERT_TRUE(pdf.ok()) << c.name << ": " << pdf.Error();
    EXPECT_TRUE(pdf->GetXrefTable().ObjectMap.contains(2)) << c.name;
    PdfObjectDictionary* pages = pageTree(*pdf);
    ASSERT_NE(pages, nullptr) << c.name;
    EXPECT_EQ(GetNameVal(pages->Get("Type")), "Pages") << c.name;
  }
}

TEST(ParserXrefStream, HybridSectionsOfThePrevChainAreFollowed) {
  // Newest: a table with no XRefStm whose Prev is a hybrid table naming a
  // stream that alone lists object 3.
  PdfBuilder b = simpleFile("%PDF-1.5\n");
  std::int64_t stm = static_cast<std::int64_t>(b.out.size());
  b.Stream(9, "/Type /XRef /Size 4 /W [1 2 1] /Index [3 1]", XrefRecord({{1, 1}, {static_cast<std::uint64_t>(b.offsets[3]), 2}, {0, 1}}));
  std::int64_t three = b.offsets[3];
  b.offsets.erase(3);
  b.offsets.erase(9);
  std::int64_t older = b.Table(4, "/Root 1 0 R /XRefStm " + std::to_string(stm), false);
  std::int64_t newest = static_cast<std::int64_t>(b.out.size());
  b.out += "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 4 /Root 1 0 R /Prev " + std::to_string(older) + " >>\n";
  b.Tail(newest);
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  ASSERT_TRUE(pdf->GetXrefTable().ObjectMap.contains(3));
  EXPECT_EQ(pdf->GetXrefTable().ObjectMap.at(3).Offset, three);
}

TEST(ParserXrefStream, UnreadableXRefStmOfTheNewestSectionRebuilds) {
  // A hybrid file: the table lists the catalog (1), 42 (3), object stream 5
  // and two objects holding an offset (10) and a name (11); only stream 6
  // places the page tree (2). A later copy of 3 that no section lists shows
  // a rebuilt table, where the last copy wins.
  PdfBuilder base("%PDF-1.5\n");
  const std::int64_t stm = pageTreeInObjectStream(base);
  base.Obj(3, "42");
  base.Obj(10, std::to_string(stm));
  base.Obj(11, "/NoOffset");
  base.offsets.erase(6);
  struct Case {
    const char* name;
    std::string xrefStm;
    bool rebuilt;
    bool pageTree;  // whether object 2 is found
  } cases[] = {
      {"direct offset", std::to_string(stm), false, true},
      {"reference to the offset", "10 0 R", false, true},
      {"beyond the file", "999999", true, true},
      {"a few bytes late", std::to_string(stm + 3), true, true},
      {"reference to a name", "11 0 R", true, true},
      {"reference to a missing object", "99 0 R", true, true},
      {"a name", "/Stm", true, true},
      // The stream itself cannot be read: the headers give what they can.
      {"stream with wrong widths", "damaged", true, false},
  };
  for (const Case& c : cases) {
    PdfBuilder b = base;
    const bool damaged = c.xrefStm == "damaged";
    if (damaged) b.out.replace(b.out.find("/W [1 2 1]"), 10, "/W [1 2 0]");
    const std::int64_t table = b.Table(12, "/Root 1 0 R /XRefStm " + (damaged ? std::to_string(stm) : c.xrefStm), false);
    b.Obj(3, "43");
    b.Tail(table);
    OpenedPdf pdf(b.out);
    ASSERT_TRUE(pdf.ok()) << c.name << ": " << pdf.Error();
    EXPECT_EQ(As<PdfObjectInteger>(contentOf(*pdf, 3))->Value(), c.rebuilt ? 43 : 42) << c.name;
    PdfObjectDictionary* pages = pageTree(*pdf);
    EXPECT_EQ(pages != nullptr, c.pageTree) << c.name;
    if (pages != nullptr) {
      EXPECT_EQ(GetNameVal(pages->Get("Type")), "Pages") << c.name;
    }
  }
}

// ------------------------------------------------------------- lookups

TEST(ParserLookup, MissingNumbersAndCaching) {
  PdfBuilder b = simpleFile();
  b.Table(4, "/Root 1 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok());
  auto missing = pdf->LookupByNumber(77);
  ASSERT_TRUE(missing.ok());
  EXPECT_EQ((*missing)->Kind(), PdfKind::Null);
  EXPECT_FALSE(pdf->ObjCache().contains(77));
  PdfObjectReference ref({&*pdf, 77, 0});
  EXPECT_EQ(pdf->Resolve(ref)->Kind(), PdfKind::Null);
  EXPECT_TRUE(pdf->ObjCache().contains(77));

  auto first = pdf->LookupByNumber(2);
  auto again = pdf->LookupByNumber(2);
  ASSERT_TRUE(first.ok() && again.ok());
  EXPECT_EQ(*first, *again);  // the same instance
}

TEST(ParserLookup, IndirectObjectContents) {
  PdfBuilder b = simpleFile();
  b.Obj(4, "42 endobj");  // a direct value: "endobj" is not looked for
  b.Obj(5, "6 0 R");
  b.Obj(6, "(six)");
  b.Obj(7, "]<< /A 1 >> % comment\n");  // a stray array end and a comment
  b.Table(8, "/Root 1 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok());
  EXPECT_EQ(As<PdfObjectInteger>(contentOf(*pdf, 4))->Value(), 42);
  EXPECT_EQ(As<PdfObjectDictionary>(contentOf(*pdf, 7))->Len(), 1u);
  PdfObjectReference toFive({&*pdf, 5, 0});
  auto resolved = pdf->Resolve(static_cast<PdfObject*>(&toFive));
  ASSERT_FALSE(resolved.ok());
  EXPECT_EQ(resolved.error().Text(), "multi depth trace pointer to pointer");
  PdfObjectReference toSix({&*pdf, 6, 0});
  EXPECT_EQ(As<PdfObjectString>(*pdf->Resolve(static_cast<PdfObject*>(&toSix)))->Str(), "six");
}

TEST(ParserLookup, StreamDataStartsAfterTheLineEnd) {
  for (const char* eol : {"\r\n", "\n", "\r", " \n", "\t\r\n"}) {
    PdfBuilder b = simpleFile();
    b.Obj(4, std::string("<< /Length 5 >>\nstream") + eol + "ABCDE\nendstream");
    b.Table(5, "/Root 1 0 R");
    OpenedPdf pdf(b.out);
    ASSERT_TRUE(pdf.ok());
    auto obj = pdf->LookupByNumber(4);
    ASSERT_TRUE(obj.ok()) << obj.error().Text();
    EXPECT_EQ(As<PdfObjectStream>(*obj)->Stream(), "ABCDE") << ::testing::PrintToString(eol);
  }
}

TEST(ParserLookup, StreamLengthsAndTheirFailures) {
  PdfBuilder b = simpleFile();
  // Length 1000 while the next object starts 60 bytes after the data.
  b.offsets[4] = static_cast<std::int64_t>(b.out.size());
  b.out += "4 0 obj\n<< /Length 1000 >>\nstream\n" + std::string(43, 'x') + "endstream\nendobj\n";
  b.Obj(5, "<< /Length 6 0 R >>\nstream\nABC\nendstream");
  b.Obj(6, "3");
  b.Obj(7, "<< /Length -1 >>\nstream\nABC\nendstream");
  b.Obj(8, "<< /Length /x >>\nstream\nABC\nendstream");
  b.Obj(10, "[1]\nstream\nABC\nendstream");
  b.Obj(11, "<< /Length 11 0 R >>\nstream\nABC\nendstream");
  b.Obj(12, "<< /Length 0 >>\nstream\n\nendstream");
  b.Obj(13, "<< /Length 99999 >>\nstream\nABC\nendstream");
  b.Obj(14, "[2]\nstream\nABC\nendstream");
  b.Table(15, "/Root 1 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok());
  const std::int64_t dataStart = b.offsets[4] + static_cast<std::int64_t>(std::string("4 0 obj\n<< /Length 1000 >>\nstream\n").size());
  ASSERT_EQ(b.offsets[5] - dataStart, 60);
  auto four = pdf->LookupByNumber(4);
  ASSERT_TRUE(four.ok()) << four.error().Text();
  EXPECT_EQ(As<PdfObjectStream>(*four)->Stream(), std::string(43, 'x'));
  EXPECT_EQ(As<PdfObjectInteger>(As<PdfObjectStream>(*four)->Get("Length"))->Value(), 43);
  EXPECT_EQ(decoded(*pdf, 5), "ABC");
  EXPECT_EQ(decoded(*pdf, 12), "");
  // Lengths that are negative, no number, the stream itself or beyond the
  // file: the data runs to "endstream".
  for (int n : {7, 8, 11}) EXPECT_EQ(decoded(*pdf, n), "ABC") << n;
  EXPECT_EQ(decoded(*pdf, 13), "ABC\n");  // cut before the next object: it ends at "endstream"
  // Failures ask for the one top-down repair: the first gives its own text
  // again from the rebuilt table, later ones "repair failed".
  EXPECT_EQ(lookupError(*pdf, 10), "stream object missing dictionary");
  EXPECT_EQ(lookupError(*pdf, 14), "repair failed");
}

// Object 4 of `body` decodes to `data` and the stream after it, object 5,
// keeps its own data. With `nextFirst` object 5 is read first, so that a
// failed lookup's rebuild has passed over object 4's data before it is read.
void expectStreamBeforeAnother(const char* body, const std::string& data, const char* label, bool nextFirst) {
  PdfBuilder b = simpleFile();
  b.Obj(4, body);
  b.Obj(5, "<< /Length 3 >>\nstream\nXYZ\nendstream");
  b.Table(6, "/Root 1 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << label;
  if (nextFirst) {
    EXPECT_EQ(decoded(*pdf, 5), "XYZ") << label;
  }
  EXPECT_EQ(decoded(*pdf, 4), data) << label;
  if (!nextFirst) {
    EXPECT_EQ(decoded(*pdf, 5), "XYZ") << label;
  }
}

TEST(ParserLookup, StreamDataRunsToEndstreamWhenLengthFails) {
  struct Case {
    const char* body;
    std::string data;
  } cases[] = {
      {"<< >>\nstream\n0123456789ABC\nendstream", "0123456789ABC"},
      {"<< /Length 99 0 R >>\nstream\n0123456789ABC\r\nendstream", "0123456789ABC"},  // a reference to nothing
      {"<< /Length 3 >>\nstream\n0123456789ABC\nendstream", "0123456789ABC"},         // 10 bytes short
      {"<< /Length 20 >>\nstream\n0123456789ABC\rendstream", "0123456789ABC"},        // too long
      {"<< /Length 4 0 R >>\nstream\n0123456789ABC endstream", "0123456789ABC "},      // itself
      {"<< /Length 2 >>\nstream\nAB\nCD\n\nendstreamendobj", "AB\nCD\n"},           // touching keywords
      {"<< >>\nstream\nendstream", ""},
      {"<< /Length 13 >>\nstream\n0123456789ABC\nendstream", "0123456789ABC"},        // right
      {"<< /Length 3 >>\nstream\nABC\r\n endstream", "ABC"},
  };
  for (const Case& c : cases) expectStreamBeforeAnother(c.body, c.data, c.body, false);
}

TEST(ParserLookup, StatedDataKeptWhereEndstreamIsMissing) {
  // Data of the right Length followed by "endobj" or the next header keeps
  // its Length; a Length a few bytes off takes the "endstream" nearest its
  // end; the search never runs into the next object (read first, as the
  // failed lookup's rebuild passes over the data to its "endstream").
  struct Case {
    const char* name;
    const char* body;
    std::string data;
  } cases[] = {
      {"endobj", "<< /Length 5 >>\nstream\nfirst", "first"},
      {"blanks, endobj", "<< /Length 5 >>\nstream\nfirst  \r\n", "first"},
      {"next header", "<< /Length 5 >>\nstream\nfirst\n5 0 obj\n(not an object here)", "first"},
      {"3 bytes long, keyword in a string", "<< /Length 37 >>\nstream\n(endstream) Tj (after the word) Tj\nendstream",
       "(endstream) Tj (after the word) Tj"},
      {"3 bytes short, keyword in a string", "<< /Length 31 >>\nstream\n(endstream) Tj (after the word) Tj\nendstream",
       "(endstream) Tj (after the word) Tj"},
  };
  for (const Case& c : cases) expectStreamBeforeAnother(c.body, c.data, c.name, true);
}

TEST(ParserLookup, StreamWithoutLengthOrEndstreamEndsAtEndobj) {
  // No usable Length and no "endstream" before the next object: the data
  // runs to the last "endobj" before it, less the white space in front.
  struct Case {
    const char* name;
    const char* body;
    std::string data;
  } cases[] = {
      {"no Length", "<< >>\nstream\nBT (a) Tj ET", "BT (a) Tj ET"},
      {"blanks before endobj", "<< >>\nstream\nBT (a) Tj ET \r\n\t ", "BT (a) Tj ET"},
      {"a word endobj in the data", "<< >>\r\nstream\r\n(endobj) Tj\r\n", "(endobj) Tj"},
      {"nothing", "<< >>\nstream\n", ""},
      {"Length to nothing", "<< /Length 99 0 R >>\nstream\nABC", "ABC"},
      {"Length to itself", "<< /Length 4 0 R >>\nstream\nABC", "ABC"},
      {"Length beyond the file", "<< /Length 99999 >>\nstream\nABC", "ABC"},
  };
  for (const Case& c : cases) {
    for (bool last : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (last ? ", the last object" : ", before another"));
      PdfBuilder b = simpleFile();
      if (!last) b.Obj(5, "<< /Length 3 >>\nstream\nXYZ\nendstream");
      b.Obj(4, c.body);
      b.Table(6, "/Root 1 0 R");
      OpenedPdf pdf(b.out);
      ASSERT_TRUE(pdf.ok());
      ASSERT_EQ(decoded(*pdf, 4), c.data);
      auto* stream = As<PdfObjectStream>(*pdf->LookupByNumber(4));
      EXPECT_EQ(As<PdfObjectInteger>(stream->Get("Length"))->Value(), static_cast<std::int64_t>(c.data.size()));
      if (!last) {
        EXPECT_EQ(decoded(*pdf, 5), "XYZ");
      }
    }
  }
}

TEST(ParserLookup, StreamErrorsWithoutRepairs) {
  // Without "endstream" or "endobj" behind the data a failing Length keeps
  // its text.
  struct Case {
    const char* body;
    const char* error;
  } cases[] = {
      {"[1]\nstream\nABC\nendstream", "stream object missing dictionary"},
      {"<< /Length 4 0 R >>\nstream\nABC", "recursive lookup attempt blocked"},
      {"<< /Length 99999 >>\nstream\nABC", "invalid stream length, larger than file size"},
      {"<< /Length 250 >>\nstream\nABC", "failed reading"},
      {"<< /Length /x >>\nstream\nABC", "stream length needs to be an integer"},
  };
  for (const Case& c : cases) {
    PdfBuilder b = simpleFile();
    b.offsets[4] = static_cast<std::int64_t>(b.out.size());
    b.out += "4 0 obj\n" + std::string(c.body) + "\n";
    b.Table(5, "/Root 1 0 R");
    OpenedPdf pdf(b.out);
    ASSERT_TRUE(pdf.ok());
    // The top-down rebuild finds object 4 where the table says, so the
    // lookup on the rebuilt table fails the same way.
    EXPECT_EQ(lookupError(*pdf, 4), c.error) << c.body;
  }
}

TEST(ParserLookup, ObjectStreams) {
  PdfBuilder b = simpleFile("%PDF-1.5\n");
  std::string header = "20 0 21 3 ";
  std::string objects = "(a)[1 2]<< /K 20 0 R >>";
  b.Stream(5, "/Type /OBJSTM /N 2 /First " + std::to_string(header.size()), header + objects);
  b.Stream(6, "/Type /Other /N 1 /First 0", "1 0 ");
  b.Stream(7, "/Type /ObjStm /N 2147483647 /First 4", "30 0 (x)");
  b.Obj(8, "<< /Type /ObjStm /N 1 /First 0 >>");
  std::int64_t at = static_cast<std::int64_t>(b.out.size());
  auto rec = [](std::uint64_t t, std::uint64_t f2, std::uint64_t f3) { return XrefRecord({{t, 1}, {f2, 2}, {f3, 1}}); };
  std::string records = rec(0, 0, 0);
  for (int n = 1; n <= 8; ++n) records += b.offsets.contains(n) ? rec(1, static_cast<std::uint64_t>(b.offsets[n]), 0) : rec(0, 0, 0);
  records += rec(1, static_cast<std::uint64_t>(at), 0);  // 9: the stream itself
  records += rec(2, 5, 0) + rec(2, 5, 1) + rec(2, 5, 2) + rec(2, 6, 0) + rec(2, 24, 0) + rec(2, 15, 0);  // 20..25
  records += rec(2, 8, 0) + rec(2, 28, 0) + rec(2, 27, 0);  // 26..28
  records += rec(2, 7, 1) + rec(2, 7, 0);                    // 29, 30
  b.Stream(9, "/Type /XRef /Root 1 0 R /Size 31 /W [1 2 1] /Index [0 10 20 11]", records);
  b.Tail(at);
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  EXPECT_EQ(As<PdfObjectString>(contentOf(*pdf, 20))->Str(), "a");
  EXPECT_EQ(As<PdfObjectArray>(contentOf(*pdf, 21))->Len(), 2u);
  auto twenty = pdf->LookupByNumber(20);
  EXPECT_EQ(As<PdfIndirectObject>(*twenty)->Resolver(), nullptr);  // names no parser
  EXPECT_EQ(lookupError(*pdf, 22), "object not in object stream");
  EXPECT_EQ(lookupError(*pdf, 23), "object stream type != ObjStm");
  EXPECT_EQ(lookupError(*pdf, 24), "xref circular reference");
  EXPECT_EQ(lookupError(*pdf, 25), "os belongs to a non cross referenced object");
  EXPECT_EQ(lookupError(*pdf, 26), "invalid object stream");
  EXPECT_EQ(lookupError(*pdf, 27), "recursive lookup attempt blocked");
  // N 2147483647 over one pair: the header ends with the data.
  EXPECT_EQ(As<PdfObjectString>(contentOf(*pdf, 30))->Str(), "x");
  EXPECT_EQ(lookupError(*pdf, 29), "object not in object stream");
}

// ------------------------------------------------------------- repairs

TEST(ParserRepair, WrongOffsetRebuildsOnceFromTheHeaders) {
  PdfBuilder b = simpleFile();
  b.Obj(4, "(four)");
  b.Obj(5, "(five)");
  std::string text;
  {
    PdfBuilder t = b;
    t.offsets[4] += 3;  // points into the header
    t.offsets[5] += 3;
    t.Table(6, "/Root 1 0 R");
    text = t.out;
  }
  OpenedPdf pdf(text);
  ASSERT_TRUE(pdf.ok());
  EXPECT_EQ(As<PdfObjectString>(contentOf(*pdf, 4))->Str(), "four");
  EXPECT_EQ(pdf->GetXrefTable().ObjectMap.at(4).Offset, b.offsets[4]);
  EXPECT_EQ(As<PdfObjectString>(contentOf(*pdf, 5))->Str(), "five");  // the rebuilt table holds it
}

TEST(ParserRepair, TheRebuildRunsOnce) {
  PdfBuilder b = simpleFile();
  b.Obj(4, "(four)");
  b.Obj(6, "[6]\nstream\nABC\nendstream");
  std::int64_t padding = b.Obj(8, "(" + std::string(100, '-') + ")");
  b.offsets[4] = padding + 40;  // no header there, nor anywhere for number 5
  b.offsets[5] = padding + 60;
  b.Table(9, "/Root 1 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok());
  EXPECT_EQ(As<PdfObjectString>(contentOf(*pdf, 4))->Str(), "four");
  auto five = pdf->LookupByNumber(5);
  ASSERT_TRUE(five.ok());
  EXPECT_EQ((*five)->Kind(), PdfKind::Null);  // the rebuilt table has no 5
  EXPECT_EQ(lookupError(*pdf, 6), "repair failed");
}

TEST(ParserRepair, RenumberedObjectReKeysTheTable) {
  PdfBuilder b = simpleFile();
  b.Obj(13, "(thirteen)");
  b.offsets[12] = b.offsets[13];
  b.offsets.erase(13);
  b.Table(14, "/Root 1 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok());
  auto twelve = pdf->LookupByNumber(12);
  ASSERT_TRUE(twelve.ok()) << twelve.error().Text();
  EXPECT_EQ((*twelve)->Kind(), PdfKind::Null);
  EXPECT_TRUE(pdf->GetXrefTable().ObjectMap.contains(13));
  EXPECT_EQ(As<PdfObjectString>(contentOf(*pdf, 13))->Str(), "thirteen");
}

// The cross-reference data that construction cannot find: the table comes
// from the object headers, the trailer from the newest trailer dictionary,
// else the newest cross-reference stream, else a catalog.
TEST(ParserRepair, LostCrossReferenceDataIsRebuilt) {
  PdfBuilder b = simpleFile();
  std::int64_t table = b.Table(4, "/Root 1 0 R /Mark (newest)");
  std::string file = b.out;
  auto replaced = [&](std::string_view from, std::string_view to) {
    std::string out = file;
    out.replace(out.rfind(from), from.size(), to);
    return out;
  };
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      {"no marker", replaced("%%EOF", "%%END")},
      {"no startxref", replaced("startxref", "startyref")},
      {"xref keyword overwritten", file.substr(0, table) + "    " + file.substr(table + 4)},
      {"no version", replaced("%PDF-1.4", "%PDX-1,4")},
      {"startxref beyond the file, no table line", replaced("xref\n0 4", "    \n0 4").replace(
                                                         file.rfind("startxref\n") + 10, std::to_string(table).size(), "999999")},
      {"older trailer first", "%PDF-1.4\ntrailer << /Root 9 0 R >>\n" + replaced("%%EOF", "%%END").substr(9)},
  };
  for (const Case& c : cases) {
    OpenedPdf pdf(c.data);
    ASSERT_TRUE(pdf.ok()) << c.name << ": " << pdf.Error();
    EXPECT_EQ(GetStringVal(pdf->GetTrailer()->Get("Mark")), "newest") << c.name;
    EXPECT_EQ(GetNameVal(GetDict(pdf->GetTrailer()->Get("Root"))->Get("Type")), "Catalog") << c.name;
    EXPECT_EQ(As<PdfObjectInteger>(contentOf(*pdf, 3))->Value(), 42) << c.name;
    // The rebuild was this parser's one top-down repair.
    EXPECT_EQ(pdf->GetXrefTable().ObjectMap.size(), 3u) << c.name;
  }

  // No trailer: the newest cross-reference stream, whose records add the
  // objects inside object streams.
  PdfBuilder x = simpleFile("%PDF-1.5\n");
  std::string header = "20 0 ";
  x.Stream(5, "/Type /ObjStm /N 1 /First " + std::to_string(header.size()), header + "(inside)");
  std::int64_t at = static_cast<std::int64_t>(x.out.size());
  auto rec = [](std::uint64_t t, std::uint64_t f2) { return XrefRecord({{t, 1}, {f2, 2}, {0, 1}}); };
  std::string records = rec(0, 0);
  for (int n = 1; n <= 5; ++n) records += n == 4 ? rec(0, 0) : rec(1, static_cast<std::uint64_t>(x.offsets[n]));
  records += rec(1, static_cast<std::uint64_t>(at)) + rec(2, 5);
  x.Stream(6, "/Type /XRef /Root 1 0 R /Size 21 /W [1 2 1] /Index [0 7 20 1]", records);
  {
    OpenedPdf pdf(x.out);  // no startxref, no marker
    ASSERT_TRUE(pdf.ok()) << pdf.Error();
    EXPECT_EQ(GetNameVal(pdf->GetTrailer()->Get("Type")), "XRef");
    EXPECT_EQ(As<PdfObjectString>(contentOf(*pdf, 20))->Str(), "inside");
  }

  // Neither: a catalog as Root, with the information and Encrypt
  // dictionaries found.
  PdfBuilder c = simpleFile();
  c.Obj(4, "<< /Producer (a tool) /Title (t) >>");
  c.Obj(5, "<< /Filter /Standard /V 1 /R 2 /O (o) /U (u) /P -4 >>");
  {
    OpenedPdf pdf(c.out);
    ASSERT_TRUE(pdf.ok()) << pdf.Error();
    PdfObjectDictionary* trailer = pdf->GetTrailer();
    EXPECT_EQ(trailer->WriteString(), "<</Root 1 0 R/Info 4 0 R/Encrypt 5 0 R>>");
  }
}

TEST(ParserRepair, OlderSectionsAreLookedForBeforeTheNewerOne) {
  // The newest section's Prev is 30 bytes before the older table, whose
  // part alone holds the catalog; the update's keywords touch.
  PdfBuilder b = simpleFile();
  b.out += "% a comment line of some forty bytes\n";
  std::int64_t older = b.Table(4, "/Root 1 0 R", false);
  b.offsets.clear();
  b.out += "%%EOF\n";
  b.offsets[3] = static_cast<std::int64_t>(b.out.size());
  b.out += "3 0 obj\n<< /Length 6 0 R >>\nstream\nnew\nendstreamendobj\n";
  b.offsets[6] = static_cast<std::int64_t>(b.out.size());
  b.out += "6 0 obj 3endobj\n";
  b.Table(7, "/Root 1 0 R /Prev " + std::to_string(older - 30));
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  EXPECT_EQ(pdf->GetXrefTable().ObjectMap.size(), 4u);
  EXPECT_EQ(GetNameVal(GetDict(pdf->GetTrailer()->Get("Root"))->Get("Type")), "Catalog");
  EXPECT_EQ(decoded(*pdf, 3), "new");
}

TEST(ParserRepair, ObjectsThePageTreeNamesAreLookedForOnce) {
  // The table lacks the pages (2) and the font (4); a reference elsewhere
  // to a missing object (6) gives null without a scan.
  PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
  b.Obj(2, "<< /Type /Pages /Kids [5 0 R] /Count 1 >>");
  b.Obj(3, "42");
  b.Obj(4, "<< /Type /Font >>");
  b.Obj(5, "<< /Type /Page /Parent 2 0 R /Resources << /Font << /F1 4 0 R >> >> >>");
  b.Obj(7, "[6 0 R]");
  b.offsets.erase(2);
  b.offsets.erase(4);
  b.Table(8, "/Root 1 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  EXPECT_EQ(contentOf(*pdf, 6)->Kind(), PdfKind::Null);
  EXPECT_FALSE(pdf->GetXrefTable().ObjectMap.contains(2));
  PdfObjectDictionary* pages = GetDict(GetDict(pdf->GetTrailer()->Get("Root"))->Get("Pages"));
  ASSERT_NE(pages, nullptr);
  PdfObjectDictionary* page = GetDict(GetArray(pages->Get("Kids"))->Get(0));
  ASSERT_NE(page, nullptr);
  PdfObjectDictionary* font = GetDict(GetDict(GetDict(page->Get("Resources"))->Get("Font"))->Get("F1"));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(GetNameVal(font->Get("Type")), "Font");
  // The scan's entries were added; the table's own stayed.
  EXPECT_EQ(pdf->GetXrefTable().ObjectMap.size(), 6u);
}

TEST(ParserRepair, TopDownTableKeepsTheLastCopy) {
  // An update writes its copy after the one it replaces.
  for (int laterGeneration : {0, 1}) {
    PdfBuilder b = simpleFile();
    std::int64_t firstCopy = b.Obj(4, "(first)");
    b.out += std::string(700, ' ');
    std::int64_t secondCopy = b.Obj(4, "(second)", laterGeneration);
    b.out += "endobj12 0 obj (twelve) endobj\n";  // a header right behind "endobj"
    b.out += "99 0obj\n";                        // no space before "obj": not a header
    b.out += std::string("5 0\0 obj 6 0 obj (six) endobj\n", 30);  // a NUL look-alike, then object 6
    b.offsets[4] = firstCopy + 50;  // in the blanks: the lookup asks for the rebuild
    b.Table(5, "/Root 1 0 R");
    OpenedPdf pdf(b.out);
    ASSERT_TRUE(pdf.ok());
    ASSERT_TRUE(pdf->LookupByNumber(4).ok());
    const auto& map = pdf->GetXrefTable().ObjectMap;
    EXPECT_EQ(map.at(4).Offset, secondCopy);
    EXPECT_EQ(As<PdfObjectString>(contentOf(*pdf, 4))->Str(), "second");
    ASSERT_TRUE(map.contains(12));
    EXPECT_EQ(b.out.substr(static_cast<std::size_t>(map.at(12).Offset), 8), "12 0 obj");
    EXPECT_FALSE(map.contains(99));
    EXPECT_TRUE(map.contains(6));  // the scan went on past the look-alike
    EXPECT_FALSE(map.contains(5));
  }
}

TEST(ParserRepair, LostDataOfAnUpdatedFileGivesTheUpdate) {
  // Both sections' startxref lines are damaged: the newest trailer is
  // taken, and with it the update's copy of object 3.
  PdfBuilder b = simpleFile();
  std::int64_t first = b.Table(4, "/Root 1 0 R");
  b.offsets.clear();
  b.Obj(3, "43");
  b.out += "xref\n0 1\n0000000000 65535 f \n3 1\n";
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(b.offsets[3]));
  b.out += entry;
  b.out += "trailer\n<< /Size 4 /Root 1 0 R /Prev " + std::to_string(first) + " >>\nstartxref\n0\n%%EOF\n";
  std::string file = b.out;
  for (std::size_t at = file.find("startxref"); at != std::string::npos; at = file.find("startxref", at)) file[at + 5] = 'y';
  OpenedPdf pdf(file);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  EXPECT_EQ(As<PdfObjectInteger>(contentOf(*pdf, 3))->Value(), 43);
}

TEST(ParserRepair, TopDownScanPassesOverStreamData) {
  // A stream holding another document's catalog and page tree, before or
  // after the real ones, in a file whose cross-reference data is lost; its
  // extent is known from a Length that lands on "endstream", or from the
  // "endstream" that follows.
  const std::string held =
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n2 0 obj\n<< /Type /Pages /Count 9 >>\nendobj\n";
  struct Case {
    const char* name;
    bool before;
    std::string dict;
  } cases[] = {
      {"Length, before", true, "<< /Length " + std::to_string(held.size()) + " >>"},
      {"Length, after", false, "<< /Length " + std::to_string(held.size()) + " >>"},
      {"no Length, after", false, "<< >>"},
      {"Length off, after", false, "<< /Length 7 >>"},
  };
  for (const Case& c : cases) {
    PdfBuilder b;
    auto holder = [&] { b.Obj(5, c.dict + "\nstream\n" + held + "\nendstream"); };
    if (c.before) holder();
    b.Obj(1, "<< /Type /Catalog /Pages 2 0 R >>");
    b.Obj(2, "<< /Type /Pages /Count 0 >>");
    if (!c.before) holder();
    b.out += "trailer\n<< /Root 1 0 R >>\n";  // no startxref, no marker
    OpenedPdf pdf(b.out);
    ASSERT_TRUE(pdf.ok()) << c.name << ": " << pdf.Error();
    const auto& map = pdf->GetXrefTable().ObjectMap;
    EXPECT_EQ(map.at(1).Offset, b.offsets[1]) << c.name;
    EXPECT_EQ(map.at(2).Offset, b.offsets[2]) << c.name;
    EXPECT_EQ(As<PdfObjectInteger>(GetDict(contentOf(*pdf, 2))->Get("Count"))->Value(), 0) << c.name;
  }
}

TEST(ParserRepair, DamagedNewestSectionRebuilds) {
  PdfBuilder b = simpleFile();
  b.Table(4, "/Root 1 0 R");
  struct Case {
    const char* name;
    std::string_view from, to;
  } cases[] = {
      {"trailer keyword", "trailer", "trai1er"},     // end of file - trailer not found
      {"subsection header", "\n0 4\n", "\nO 4\n"},  // xref invalid format
  };
  for (const Case& c : cases) {
    std::string file = b.out;
    file.replace(file.find(c.from), c.from.size(), c.to);
    OpenedPdf pdf(file);
    ASSERT_TRUE(pdf.ok()) << c.name << ": " << pdf.Error();
    EXPECT_EQ(GetNameVal(GetDict(pdf->GetTrailer()->Get("Root"))->Get("Type")), "Catalog") << c.name;
    EXPECT_EQ(As<PdfObjectInteger>(contentOf(*pdf, 3))->Value(), 42) << c.name;
  }
}

TEST(ParserRepair, ScanTakesCrossReferenceStreamRecordsTheTableLacks) {
  // The newest section's Prev leads nowhere; the older cross-reference
  // stream alone places the page tree (2) inside an object stream. The
  // catalog names it, so the scan runs, and the stream's records add it.
  PdfBuilder b("%PDF-1.5\n");
  b.Tail(pageTreeInObjectStream(b));
  std::map<int, std::int64_t> older = b.offsets;
  b.offsets = {{1, older[1]}};
  b.Table(2, "/Root 1 0 R /Prev 3");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  EXPECT_FALSE(pdf->GetXrefTable().ObjectMap.contains(2));
  PdfObjectDictionary* pages = pageTree(*pdf);
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(GetNameVal(pages->Get("Type")), "Pages");
}

TEST(ParserRepair, SectionFoundThroughTheLastXrefKeyword) {
  PdfBuilder b = simpleFile();
  std::int64_t table = b.Table(4, "/Root 1 0 R", false);
  b.out += std::string(200, ' ') + "\n";
  // startxref 30 bytes beyond the table start: inside its entries.
  b.Tail(table + 30);
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  EXPECT_EQ(pdf->GetXrefTable().ObjectMap.size(), 3u);

  // The keyword straddles two backward windows of the search.
  PdfBuilder c = simpleFile();
  c.Table(4, "/Root 1 0 R", false);
  std::string file = c.out;
  std::size_t keyword = file.rfind("\nxref");
  // Pad after the table so that "\nxref" ends up 1002 bytes from the end;
  // startxref points into the blanks.
  std::string tailText = "startxref\n" + std::to_string(keyword + 600) + "\n%%EOF\n";
  std::size_t pad = 1002 - (file.size() - keyword) - tailText.size();
  file += std::string(pad, ' ') + tailText;
  ASSERT_EQ(file.size() - file.rfind("\nxref"), 1002u);
  OpenedPdf straddle(file);
  ASSERT_TRUE(straddle.ok()) << straddle.Error();
  EXPECT_EQ(straddle->GetXrefTable().ObjectMap.size(), 3u);
}

TEST(ParserEncryption, IncompleteEncryptDictionaryFailsTheSetUp) {
  PdfBuilder b = simpleFile();
  b.Obj(4, "<< /Filter /Standard /V 1 /R 2 >>");
  b.Table(5, "/Root 1 0 R /Encrypt 4 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok());
  auto encrypted = pdf->IsEncrypted();
  ASSERT_FALSE(encrypted.ok());
  EXPECT_EQ(encrypted.error().Text(), "encrypt dictionary missing O");
  EXPECT_EQ(pdf->GetCrypter(), nullptr);
}

}  // namespace
}  // namespace paglex::core
