// The security store and signature dictionaries.
#include <gtest/gtest.h>

#include "model_pdf.h"
#include "paglex/core/arena.h"
#include "paglex/core/object.h"
#include "paglex/model/signature_dss.h"

namespace paglex::model {
namespace {

using testing::OpenedReader;

// Joins the raw stream data in list order, so one string checks count, order and content. An empty
// list gives an empty string.
std::string streamData(const std::vector<core::PdfObjectStream*>& streams) {
  std::string out;
  for (auto* s : streams) out += s->Stream() + ";";
  return out;
}

// Streams shared by the tests, numbered from 10 to keep clear of the low numbers that the rows
// use. Each Length matches its two bytes of data.
const std::map<int, std::string> kStreams = {
    {10, "<< /Length 2 >>\nstream\nc1\nendstream"},
    {11, "<< /Length 2 >>\nstream\nc2\nendstream"},
    {12, "<< /Length 2 >>\nstream\no1\nendstream"},
};

// Takes a copy, so the caller's map is untouched. insert does not replace existing keys: a row
// that defines 10, 11 or 12 itself keeps its own object.
std::map<int, std::string> with(std::map<int, std::string> objects) {
  objects.insert(kStreams.begin(), kStreams.end());
  return objects;
}

// Null, direct or through a reference, counts as no store and leaves no record. A wrong type also
// gives no store but is recorded, and the document opens either way. The record names the type of
// the object referred to: array, not reference.
TEST(DSS, LoadRows) {
  struct Case {
    const char* name;
    std::string entry;
    std::map<int, std::string> objects;
    bool hasStore;
    std::string dropped;
  };
  const Case cases[] = {
      {"absent", "", {}, false, ""},
      {"null", "/DSS null", {}, false, ""},
      {"reference to null", "/DSS 4 0 R", {{4, "null"}}, false, ""},
      {"integer", "/DSS 5", {}, false, "invalid DSS entry integer"},
      {"reference to an array", "/DSS 4 0 R", {{4, "[1]"}}, false, "invalid DSS entry array"},
      {"direct dictionary", "/DSS << /Certs [10 0 R] >>", {}, true, ""},
      {"reference", "/DSS 4 0 R", {{4, "<< >>"}}, true, ""},
  };
  for (const auto& c : cases) {
    OpenedReader r(c.entry, with(c.objects));
    ASSERT_TRUE(r.reader.ok()) << c.name << ": " << r.reader.error().Text();
    // A bad store must not cost the document its page.
    EXPECT_EQ(r->GetNumPages().value(), 1) << c.name;
    EXPECT_EQ(r->GetDSS() != nullptr, c.hasStore) << c.name;
    EXPECT_EQ(r.DroppedText("DSS"), c.dropped) << c.name;
  }
}

// Reading is lenient: elements that are not streams are left out and the rest are kept, both in
// the lists and inside the VRI entries.
TEST(DSS, ListsAndVriKeys) {
  OpenedReader r("/DSS 4 0 R",
                 with({{4, "<< /Certs [10 0 R 5 << /A 1 >> 11 0 R] /OCSPs 12 0 R /CRLs [] /VRI 5 0 R >>"},
                       {5, "<< /abc << /TU (u1) /Cert [11 0 R] >> /ABC << /TU (u2) /TS 3 /OCSP 13 0 R >> "
                           "/d\xc3\xa9" "f << /CRL [10 0 R 12 0 R] >> /bad [1] /raw\xff << >> >>"},
                       {13, "[12 0 R 9 0 R]"}}));
  ASSERT_TRUE(r.reader.ok());
  DSS* dss = r->GetDSS();
  ASSERT_NE(dss, nullptr);
  // The integer and the dictionary between the two references are skipped without ending the list.
  EXPECT_EQ(streamData(dss->Certs), "c1;c2;");
  EXPECT_EQ(streamData(dss->OCSPs), "");  // a single stream is not a list
  EXPECT_EQ(streamData(dss->CRLs), "");
  // The container is the file's object and keeps its content.
  auto* container = core::As<core::PdfIndirectObject>(dss->GetContainingPdfObject());
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->ObjectNumber(), 4);
  EXPECT_NE(container->Content()->WriteString().find("/Certs"), std::string::npos);

  // Five keys give three entries: abc and ABC fall together once raised to upper case, and bad is
  // dropped because its value is an array.
  ASSERT_EQ(dss->VRI.size(), 3u);
  // Keys differing only in case: the later one wins.
  const VRI& abc = dss->VRI.at("ABC");
  EXPECT_EQ(abc.TU->Bytes(), "u2");
  // TS holds an integer here, not a stream, and reads as null.
  EXPECT_EQ(abc.TS, nullptr);
  // The list itself is reached through object 13; its second element, 9 0 R, leads to no object
  // and is skipped.
  EXPECT_EQ(streamData(abc.OCSP), "o1;");
  // The later entry replaces the earlier one whole: the Cert given under abc is not merged in.
  EXPECT_EQ(streamData(abc.Cert), "");
  // Raising case works on UTF-8 characters, not only ASCII: c3 a9 becomes c3 89. The literal is
  // split so that the F is not read as part of the hex escape.
  EXPECT_EQ(streamData(dss->VRI.at("D\xc3\x89" "F").CRL), "c1;o1;");
  // A byte that is not valid UTF-8 is kept as it is, while the letters around it are still raised.
  EXPECT_EQ(dss->VRI.count("RAW\xff"), 1u);
}

// With no indirect object in the file to point to, the store gets a container of its own, with
// object number 0.
TEST(DSS, DirectDictionaryGetsANewContainer) {
  OpenedReader r("/DSS << /Certs [10 0 R] >>", kStreams);
  ASSERT_TRUE(r.reader.ok());
  auto* container = core::As<core::PdfIndirectObject>(r->GetDSS()->GetContainingPdfObject());
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->ObjectNumber(), 0);
  EXPECT_EQ(streamData(r->GetDSS()->Certs), "c1;");
}

// Fields that are not set are left out, so an empty entry writes an empty dictionary.
TEST(DSS, VriWriter) {
  core::PdfArena arena;
  VRI empty;
  EXPECT_EQ(empty.ToPdfObject(arena)->WriteString(), "<<>>");
  VRI vri;
  vri.TU = arena.MakeString("t");
  EXPECT_EQ(vri.ToPdfObject(arena)->WriteString(), "<</TU (t)>>");
}

// Filter has to be a name and Contents a string; if either is missing or of another type, the
// whole signature is refused. Optional fields are lenient: in the good row, R is 1.5 and no
// integer, so it reads as null. A Type other than the usual one is accepted.
TEST(PdfSignature, Rows) {
  struct Case {
    const char* name;
    std::string dict;
    std::string error;
  };
  const Case cases[] = {
      {"no Contents", "<< /Filter /Adobe.PPKLite >>", "invalid attribute"},
      {"Filter a string", "<< /Filter (Adobe.PPKLite) /Contents <00> >>", "invalid attribute"},
      {"no Filter", "<< /Contents <00> >>", "invalid attribute"},
      {"Contents a name", "<< /Filter /F /Contents /x >>", "invalid attribute"},
      {"not a dictionary", "[1 2]", "type check"},
      {"good", "<< /Type /Other /Filter /F /Contents <0001> /ByteRange 5 0 R /Cert 6 0 R /R 1.5 /V 2 >>", ""},
  };
  for (const auto& c : cases) {
    OpenedReader r("", {{4, c.dict}, {5, "[0 1 2 3]"}, {6, "(cert)"}});
    ASSERT_TRUE(r.reader.ok());
    // The signature is built from the indirect object itself, so that it can be returned as the
    // container below.
    auto* container = core::As<core::PdfIndirectObject>((*r.reader)->Parser().LookupByNumber(4).value());
    ASSERT_NE(container, nullptr) << c.name;
    auto sig = newPdfSignatureFromIndirect(container);
    if (!c.error.empty()) {
      ASSERT_FALSE(sig.ok()) << c.name;
      EXPECT_EQ(sig.error().Text(), c.error) << c.name;
      continue;
    }
    ASSERT_TRUE(sig.ok()) << c.name;
    const PdfSignature& s = **sig;
    EXPECT_EQ(s.Type->WriteString(), "/Other");
    EXPECT_EQ(s.ByteRange->WriteString(), "[0 1 2 3]");
    // Cert stays an unresolved reference, unlike ByteRange, which is followed to its array. Code
    // that reads Cert has to resolve it.
    EXPECT_EQ(s.Cert->Kind(), core::PdfKind::Reference);
    EXPECT_EQ(s.R, nullptr);
    EXPECT_EQ(s.V->Value(), 2);
    EXPECT_EQ(s.GetContainingPdfObject(), container);
  }
}

}  // namespace
}  // namespace paglex::model
