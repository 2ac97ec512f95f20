// PdfParser on hostile files: counts and sizes from the file that must not
// drive allocations or loops, long chains, deep nesting. Each case's outcome
// is asserted; a hang is left to ctest's timeout.
#include <gtest/gtest.h>

#include "paglex/core/access.h"
#include "paglex/core/parser.h"
#include "paglex/core/pdf_builder.h"

namespace paglex::core {
namespace {

using testing::OpenedPdf;
using testing::PdfBuilder;
using testing::XrefRecord;

PdfBuilder catalogOnly(std::string header = "%PDF-1.5\n") {
  PdfBuilder b(std::move(header));
  b.Obj(1, "<< /Type /Catalog >>");
  return b;
}

TEST(ParserHostile, CrossReferenceStreamCounts) {
  struct Case {
    const char* name;
    std::string dict;
    std::string records;
    const char* error;  // nullptr: opens
  } cases[] = {
      {"Index [0 2147483647]", "/Size 2 /W [1 2 1] /Index [0 2147483647]", XrefRecord({{1, 1}, {15, 2}, {0, 1}}),
       "xref stm num entries != len(indices)"},
      {"many runs", "/Size 2 /W [1 2 1] /Index [0 2147483647 5 2147483647 9 2147483647]",
       XrefRecord({{1, 1}, {15, 2}, {0, 1}}), "xref stm num entries != len(indices)"},
      {"W [8 8 8] over one byte", "/Size 1 /W [8 8 8]", "\x01", "xref stm num entries != len(indices)"},
      {"W summing past 64 bits", "/Size 1 /W [9223372036854775807 9223372036854775807 1]", "\x01",
       "range check error"},
      {"huge W over one byte", "/Size 0 /W [2147483647 2147483647 2147483647]", "\x01",
       "slice index b out of bounds"},
      {"negative Size", "/Size -5 /W [1 2 1]", "", "empty XREF table - Invalid"},
      {"Size 0 and no data", "/Size 0 /W [1 2 1]", "", "empty XREF table - Invalid"},
  };
  for (const Case& c : cases) {
    // No catalog: the rebuild cannot mend the section, and its error stands.
    PdfBuilder b("%PDF-1.5\n");
    b.Obj(1, "(no catalog)");
    std::int64_t at = static_cast<std::int64_t>(b.out.size());
    b.Stream(9, "/Type /XRef " + c.dict, c.records);
    b.Tail(at);
    OpenedPdf pdf(b.out);
    EXPECT_EQ(pdf.Error(), c.error) << c.name;
  }
}

TEST(ParserHostile, MillionJunkLinesInATable) {
  PdfBuilder b = catalogOnly();
  std::int64_t at = static_cast<std::int64_t>(b.out.size());
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(b.offsets[1]));
  b.out += std::string("xref\n0 2\n0000000000 65535 f \n") + entry;
  b.out.reserve(b.out.size() + 12'000'000);
  for (int i = 0; i < 1'000'000; ++i) b.out += "junk line\n";
  b.out += "trailer\n<< /Size 2 /Root 1 0 R >>\n";
  b.Tail(at);
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  EXPECT_EQ(pdf->GetXrefTable().ObjectMap.size(), 1u);
}

TEST(ParserHostile, LongReferenceChainWalkedDeep) {
  constexpr int kChain = 100'000;
  PdfBuilder b("%PDF-1.4\n");
  b.out.reserve(static_cast<std::size_t>(kChain) * 60);
  for (int n = 1; n <= kChain; ++n) b.Obj(n, "[" + std::to_string(n + 1) + " 0 R]");
  b.Obj(kChain + 1, "(end)");
  b.Table(kChain + 2, "/Root 1 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  PdfObject* first = GetArray(pdf->GetTrailer()->Get("Root"));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(ResolveReferencesDeep(first).ok());
  // Every link now holds the indirect object it named.
  PdfObject* at = first;
  int steps = 0;
  while (auto* arr = As<PdfObjectArray>(at)) {
    auto* ind = As<PdfIndirectObject>(arr->Get(0));
    ASSERT_NE(ind, nullptr) << steps;
    at = ind->Content();
    ++steps;
  }
  EXPECT_EQ(steps, kChain);
  EXPECT_EQ(As<PdfObjectString>(at)->Str(), "end");
}

TEST(ParserHostile, LengthChainsEndAtTheNestingLimit) {
  // Stream n's Length is stream n+1: each lookup nests in the one before.
  constexpr int kChain = 200;
  PdfBuilder b("%PDF-1.4\n");
  b.Obj(1, "<< /Type /Catalog >>");
  for (int n = 2; n < kChain; ++n) b.Obj(n, "<< /Length " + std::to_string(n + 1) + " 0 R >>\nstream\nABC\nendstream");
  b.Obj(kChain, "3");
  b.Table(kChain + 1, "/Root 1 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  auto deep = pdf->LookupByNumber(2);
  // The limit fails the innermost Length lookup: that stream's data runs
  // to its "endstream", and so does every stream whose Length is a stream.
  ASSERT_TRUE(deep.ok()) << deep.error().Text();
  EXPECT_EQ(As<PdfObjectStream>(*deep)->Stream(), "ABC");
  // The position survives: shallow streams read fine afterwards.
  auto last = pdf->LookupByNumber(kChain - 1);
  ASSERT_TRUE(last.ok()) << last.error().Text();
  EXPECT_EQ(As<PdfObjectStream>(*last)->Stream(), "ABC");
}

TEST(ParserHostile, ObjectStreamChains) {
  // Object 20 in stream 21, 21 in stream 22, ... each object stream itself
  // compressed in the next: the chain nests lookups until the limit.
  constexpr int kChain = 100;
  PdfBuilder b = catalogOnly();
  std::int64_t at = static_cast<std::int64_t>(b.out.size());
  std::string records = XrefRecord({{0, 1}, {0, 2}, {0, 1}}) + XrefRecord({{1, 1}, {static_cast<std::uint64_t>(b.offsets[1]), 2}, {0, 1}});
  for (int n = 2; n < 20; ++n) records += XrefRecord({{0, 1}, {0, 2}, {0, 1}});
  for (int n = 20; n < 20 + kChain; ++n) records += XrefRecord({{2, 1}, {static_cast<std::uint64_t>(n + 1), 2}, {0, 1}});
  b.Stream(9, "/Type /XRef /Root 1 0 R /Size " + std::to_string(20 + kChain) + " /W [1 2 1]", records);
  b.Tail(at);
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  auto obj = pdf->LookupByNumber(20);
  ASSERT_FALSE(obj.ok());
  EXPECT_EQ(obj.error().Text(), "lookup nesting too deep");
}

TEST(ParserHostile, SizesFromTheFile) {
  struct Case {
    const char* name;
    std::string body;
    const char* error;
  } cases[] = {
      {"Length of the largest int64 without endstream", "<< /Length 9223372036854775807 >>\nstream\nABC",
       "invalid stream length, larger than file size"},
      {"ObjStm First near the int64 limit",
       "<< /Type /ObjStm /N 1 /First 9223372036854775807 /Length 4 >>\nstream\n5 10\nendstream",
       "invalid object stream offset table"},
  };
  for (const Case& c : cases) {
    PdfBuilder b = catalogOnly();
    b.Obj(3, "(padding so that the file is longer than the data)");
    // The last object, without "endobj": no next offset cuts its Length,
    // and nothing else ends its data.
    b.offsets[2] = static_cast<std::int64_t>(b.out.size());
    b.out += "2 0 obj\n" + c.body + "\n";
    b.Table(4, "/Root 1 0 R");
    OpenedPdf pdf(b.out);
    ASSERT_TRUE(pdf.ok()) << c.name;
    auto obj = pdf->LookupByNumber(2);
    if (std::string_view(c.name).starts_with("ObjStm")) {
      ASSERT_TRUE(obj.ok()) << c.name;
      continue;
    }
    ASSERT_FALSE(obj.ok()) << c.name;
    EXPECT_EQ(obj.error().Text(), c.error) << c.name;
  }
}

TEST(ParserHostile, StartxrefAndPrevExtremes) {
  PdfBuilder b = catalogOnly("%PDF-1.4\n");
  std::int64_t at = b.Table(2, "/Root 1 0 R /Prev -5", false);
  b.out += "startxref\n99999999999999999999999\n%%EOF\n";  // saturates, then repaired
  (void)at;
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  EXPECT_EQ(pdf->GetXrefTable().ObjectMap.size(), 1u);
}

}  // namespace
}  // namespace paglex::core

namespace paglex::core {
namespace {

TEST(ParserHostile, ManyReferencesToABrokenLargeObject) {
  // Object 2 parses 40 KB before it fails; object 4 refers to it 20,000
  // times. Failed lookups are not cached, so the document's lookup
  // budget ends the repetition.
  PdfBuilder b = catalogOnly("%PDF-1.4\n");
  std::string pad;
  for (int i = 0; i < 10'000; ++i) pad += "1 2 ";
  b.Obj(2, "<< /Pad [" + pad + "] /Broken 3,4 >>");
  std::string refs = "[";
  for (int i = 0; i < 20'000; ++i) refs += "2 0 R ";
  b.Obj(4, refs + "]");
  b.Table(5, "/Root 1 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  auto list = pdf->LookupByNumber(4);
  ASSERT_TRUE(list.ok());
  ASSERT_TRUE(ResolveReferencesDeep(*list).ok());
  auto again = pdf->LookupByNumber(2);
  ASSERT_FALSE(again.ok());
  EXPECT_TRUE(common::Is(again.error(), errLookupWorkLimit)) << again.error().Text();
  // What was read before stays readable.
  EXPECT_TRUE(pdf->LookupByNumber(4).ok());
}

TEST(ParserHostile, BrokenObjectStreamIsDecodedOnce) {
  // 30,000 objects in one object stream whose data is no valid Flate.
  PdfBuilder b = catalogOnly();
  b.Stream(5, "/Type /ObjStm /N 1 /First 4 /Filter /FlateDecode", "not flate data");
  std::int64_t at = static_cast<std::int64_t>(b.out.size());
  std::string records = XrefRecord({{0, 1}, {0, 4}, {0, 1}}) +
                        XrefRecord({{1, 1}, {static_cast<std::uint64_t>(b.offsets[1]), 4}, {0, 1}});
  for (int n = 2; n < 5; ++n) records += XrefRecord({{0, 1}, {0, 4}, {0, 1}});
  records += XrefRecord({{1, 1}, {static_cast<std::uint64_t>(b.offsets[5]), 4}, {0, 1}});
  constexpr int kMembers = 30'000;
  for (int n = 0; n < kMembers; ++n) records += XrefRecord({{2, 1}, {5, 4}, {static_cast<std::uint64_t>(n), 1}});
  b.Stream(6, "/Type /XRef /Root 1 0 R /Size " + std::to_string(6 + kMembers) + " /W [1 4 1] /Index [0 6 7 " +
                  std::to_string(kMembers) + "]",
           records + XrefRecord({{0, 1}, {0, 4}, {0, 1}}));
  b.Tail(at);
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  std::string first;
  for (int n = 7; n < 7 + kMembers; ++n) {
    auto obj = pdf->LookupByNumber(n);
    ASSERT_FALSE(obj.ok());
    if (first.empty()) first = obj.error().Text();
    ASSERT_EQ(obj.error().Text(), first);
  }
}

}  // namespace
}  // namespace paglex::core

namespace paglex::core {
namespace {

TEST(ParserHostile, LostCrossReferenceDataAmongManyLandmarks) {
  // No end-of-file marker; 200,000 "trailer" keywords and /Catalog names
  // that begin nothing: only the newest few are tried, and the file fails
  // with the loading error.
  std::string data = "%PDF-1.4\n1 0 obj\n(x)\nendobj\n";
  for (int i = 0; i < 200'000; ++i) data += "trailer /Catalog /XRef ";
  OpenedPdf pdf(data);
  EXPECT_EQ(pdf.Error(), "EOF not found");
}

TEST(ParserHostile, ManyStreamsWithoutLengthOrEndstream) {
  // 20,000 streams without Length and no "endstream" in the file, looked
  // up last first: each looks for the keywords only up to the next object,
  // so the searches do not spend the document's lookup budget. With
  // "endobj" behind each, each reads up to it; with none in the file, each
  // fails.
  constexpr int kStreams = 20'000;
  const std::string data(60, 'x');
  for (bool endobj : {true, false}) {
    SCOPED_TRACE(endobj ? "endobj" : "no endobj");
    PdfBuilder b = catalogOnly("%PDF-1.4\n");
    for (int n = 2; n < 2 + kStreams; ++n) {
      if (endobj) {
        b.Obj(n, "<< >>\nstream\n" + data);
      } else {
        b.offsets[n] = static_cast<std::int64_t>(b.out.size());
        b.out += std::to_string(n) + " 0 obj\n<< >>\nstream\n" + data + "\n";
      }
    }
    b.Table(2 + kStreams, "/Root 1 0 R");
    OpenedPdf pdf(b.out);
    ASSERT_TRUE(pdf.ok()) << pdf.Error();
    for (int n = 1 + kStreams; n >= 2; --n) {
      auto obj = pdf->LookupByNumber(n);
      if (endobj) {
        ASSERT_TRUE(obj.ok()) << n << ": " << obj.error().Text();
        ASSERT_EQ(As<PdfObjectStream>(*obj)->Stream(), data) << n;
      } else {
        ASSERT_FALSE(obj.ok()) << n;
        ASSERT_FALSE(common::Is(obj.error(), errLookupWorkLimit)) << n;
      }
    }
  }
}

TEST(ParserHostile, StreamsWithoutLengthOrEndstreamAmongGoodOnes) {
  // Groups of 49 streams without Length or "endstream" and one good stream:
  // a bad one's data never runs into the next objects (it ends at its
  // "endobj"), and the good ones still read however many bad ones were
  // looked up.
  constexpr int kGroups = 400;
  constexpr int kPerGroup = 50;
  PdfBuilder b = catalogOnly("%PDF-1.4\n");
  for (int g = 0; g < kGroups; ++g) {
    for (int i = 0; i < kPerGroup - 1; ++i) b.Obj(2 + g * kPerGroup + i, "<< >>\nstream\n" + std::string(60, 'x'));
    b.Stream(2 + g * kPerGroup + kPerGroup - 1, "", "(page " + std::to_string(g) + ")");
  }
  const int size = 2 + kGroups * kPerGroup;
  b.Table(size, "/Root 1 0 R");
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  for (int n = 2; n < size; ++n) {
    auto obj = pdf->LookupByNumber(n);
    ASSERT_TRUE(obj.ok()) << n << ": " << obj.error().Text();
    if ((n - 1) % kPerGroup != 0) {
      ASSERT_EQ(As<PdfObjectStream>(*obj)->Stream(), std::string(60, 'x')) << n;
      continue;
    }
    ASSERT_EQ(As<PdfObjectStream>(*obj)->Stream(), "(page " + std::to_string((n - 2) / kPerGroup) + ")");
  }
}

TEST(ParserHostile, TopDownScanOverManyStreamKeywords) {
  // Lost cross-reference data; 100,000 objects whose streams have neither
  // Length nor "endstream", then one header followed by 100,000 more
  // "stream" words: each stream's extent is looked for once, the search for
  // "endstream" does not cross the same bytes again, and every header
  // stays in the table.
  constexpr int kObjects = 100'000;
  std::string data = "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\n";
  for (int n = 2; n < 2 + kObjects; ++n) data += std::to_string(n) + " 0 obj\n<< >>\nstream\nxx\n";
  data += "0 0 obj\n<< >>";
  for (int i = 0; i < kObjects; ++i) data += " stream\n";
  OpenedPdf pdf(data);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  EXPECT_EQ(pdf->GetXrefTable().ObjectMap.size(), static_cast<std::size_t>(kObjects + 2));
}

TEST(ParserHostile, LostCrossReferenceDataWithManyCopiesOfOneObject) {
  // Lost cross-reference data; 500,000 headers of object 2 with
  // generations 0 to 4, then the catalog: the rebuilt table holds one entry
  // each, the last copy of the highest generation.
  constexpr int kCopies = 500'000;
  std::string data = "%PDF-1.4\n";
  data.reserve(static_cast<std::size_t>(kCopies) * 10 + 100);
  std::size_t last = 0;
  for (int i = 0; i < kCopies; ++i) {
    if (i % 5 == 4) last = data.size();
    data += "2 " + std::to_string(i % 5) + " obj\n";
  }
  data += "1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n";
  OpenedPdf pdf(data);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  const auto& map = pdf->GetXrefTable().ObjectMap;
  EXPECT_EQ(map.size(), 2u);
  EXPECT_EQ(map.at(2).Generation, 4);
  EXPECT_EQ(map.at(2).Offset, static_cast<std::int64_t>(last));
}

TEST(ParserHostile, PrevIntoALongBlankRun) {
  // The Prev lands at the start of a megabyte of blanks that ends in no
  // section: the stated offset is searched as before and the newest
  // section's entries stay.
  PdfBuilder b = catalogOnly("%PDF-1.4\n");
  const std::size_t blanks = b.out.size();
  b.out += std::string(1 << 20, ' ') + "junk\n";
  b.Table(2, "/Root 1 0 R /Prev " + std::to_string(blanks));
  OpenedPdf pdf(b.out);
  ASSERT_TRUE(pdf.ok()) << pdf.Error();
  EXPECT_EQ(pdf->GetXrefTable().ObjectMap.size(), 1u);
}

}  // namespace
}  // namespace paglex::core
