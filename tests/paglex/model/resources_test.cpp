// Resource lookups: fonts by name, XObjects with their kinds, form XObjects.
#include <gtest/gtest.h>

#include "paglex/core/parser.h"
#include "paglex/model/reader.h"
#include "model_fixture.h"

namespace paglex::model {
namespace {

using testing::BuildPdf;
using testing::OpenedReader;
using testing::StreamBody;

// One page whose resources are object 4; XObjects from object 5 on.
struct Resources {
  // Owns the document that res() points into, so keep the Resources object alive while using
  // anything looked up through it.
  OpenedReader doc;
  // Extra bodies are numbered from 5 in the order given, so inserting one shifts the references to
  // those after it.
  explicit Resources(const std::string& resources, std::vector<std::string> extra = {})
      : doc(build(resources, std::move(extra))) {}
  // Static because it runs in the initializer of doc, before the object is complete.
  static std::string build(const std::string& resources, std::vector<std::string> extra) {
    std::vector<std::string> bodies{"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
                                    "<</Type /Page /Resources 4 0 R>>", resources};
    bodies.insert(bodies.end(), extra.begin(), extra.end());
    return BuildPdf(bodies);
  }
  // Unwraps without checks: the document must have opened and page 1 must have loaded with its
  // resources.
  PdfPageResources& res() { return *(*doc->GetPage(1))->Resources; }
};

// The kind comes from the Subtype of a stream. D says Image but is a plain dictionary, so it stays
// undefined; Ref finds its Subtype through object 12 and counts as a form.
TEST(PdfPageResources, XObjectKinds) {
  Resources r("<</XObject <</Im 5 0 R /Fm 6 0 R /P 7 0 R /Foo 8 0 R /N 9 0 R /D 10 0 R /Ref 11 0 R /Direct <<>> >> >>",
              {StreamBody("/Subtype /Image", "x"), StreamBody("/Subtype /Form", "q Q"), StreamBody("/Subtype /PS", "p"),
               StreamBody("/Subtype /Foo", ""), StreamBody("", ""), "<</Subtype /Image>>",
               StreamBody("/Subtype 12 0 R", ""), "/Form"});
  ASSERT_TRUE(r.doc.ok()) << r.doc.Error();
  struct Row {
    const char* name;
    XObjectType kind;
  } rows[] = {{"Im", XObjectTypeImage}, {"Fm", XObjectTypeForm},      {"P", XObjectTypePS},
              {"Foo", XObjectTypeUndefined}, {"N", XObjectTypeUndefined}, {"D", XObjectTypeUndefined},
              {"Ref", XObjectTypeForm},     {"Direct", XObjectTypeUndefined}, {"Missing", XObjectTypeUndefined}};
  for (const Row& row : rows) {
    auto [stream, kind] = r.res().GetXObjectByName(row.name);
    EXPECT_EQ(kind, row.kind) << row.name;
    // The stream is null exactly when the kind is undefined. Foo and N are real streams, yet they
    // are not handed out.
    EXPECT_EQ(stream != nullptr, row.kind != XObjectTypeUndefined) << row.name;
  }
  // An XObject entry that is an array, or none at all, acts like a name that is not found.
  for (const char* resources : {"<</XObject [5 0 R]>>", "<<>>"}) {
    Resources other(resources, {StreamBody("/Subtype /Image", "x")});
    EXPECT_EQ(other.res().GetXObjectByName("Im").second, XObjectTypeUndefined);
  }
}

// Three outcomes must stay apart: a form, an error for an entry that is no usable form, and
// success with null for a name that does not exist.
TEST(PdfPageResources, FormsByName) {
  Resources r("<</XObject <</Im 5 0 R /Fm 6 0 R /Plain 7 0 R /NullRes 8 0 R /BadRes 9 0 R /BadFilter 10 0 R>> >>",
              {StreamBody("/Subtype /Image", "x"),
               StreamBody("/Subtype /Form /BBox [0 0 1 1] /Resources <</Font <</F 1 0 R>> >> /Filter /ASCIIHexDecode",
                          "7120513e>"),
               StreamBody("/Subtype /Form", ""), StreamBody("/Subtype /Form /Resources null", ""),
               StreamBody("/Subtype /Form /Resources 5", ""), StreamBody("/Subtype /Form /Filter /Nope", "")});
  ASSERT_TRUE(r.doc.ok());
  auto im = r.res().GetXObjectFormByName("Im");
  ASSERT_FALSE(im.ok());
  EXPECT_EQ(im.error().Text(), "not a form");
  auto missing = r.res().GetXObjectFormByName("None");
  ASSERT_TRUE(missing.ok());
  // Callers have to test the pointer as well as ok().
  EXPECT_EQ(*missing, nullptr);

  auto fm = r.res().GetXObjectFormByName("Fm");
  ASSERT_TRUE(fm.ok()) << fm.error().Text();
  ASSERT_NE((*fm)->Resources, nullptr);
  // F points to the catalog, object 1, so this shows only that the entry is found, not that it is
  // a font.
  EXPECT_NE((*fm)->Resources->GetFontByName("F"), nullptr);
  EXPECT_EQ((*fm)->BBox->WriteString(), "[0 0 1 1]");
  // Stream keeps the bytes as stored; only GetContentStream decodes them.
  EXPECT_EQ((*fm)->Stream, "7120513e>");
  auto content = (*fm)->GetContentStream();
  // 71 20 51 3e decodes to q, space, Q and >. That last one is data; the bare > after it ends the
  // hex text.
  EXPECT_EQ(content.ok() ? *content : content.error().Text(), "q Q>");

  auto plain = r.res().GetXObjectFormByName("Plain");
  ASSERT_TRUE(plain.ok());
  ASSERT_NE(*plain, nullptr);
  EXPECT_EQ((*plain)->Resources, nullptr);
  auto nullRes = r.res().GetXObjectFormByName("NullRes");
  ASSERT_TRUE(nullRes.ok()) << nullRes.error().Text();
  // A null Resources entry reads like a missing one, while the integer in BadRes is an error.
  EXPECT_EQ((*nullRes)->Resources, nullptr);
  auto badRes = r.res().GetXObjectFormByName("BadRes");
  ASSERT_FALSE(badRes.ok());
  EXPECT_EQ(badRes.error().Text(), "type check error");
  // An unknown filter already fails when the form is loaded, before its content is asked for.
  auto badFilter = r.res().GetXObjectFormByName("BadFilter");
  ASSERT_FALSE(badFilter.ok());
  EXPECT_EQ(badFilter.error().Text(), "unsupported encoding method (Nope)");
}

// NewXObjectFormFromStream is less strict than the lookup by name: object 5 has no Subtype and is
// accepted, whereas GetXObjectByName calls such a stream undefined. Object 7 takes its Subtype
// from object 8, a bare name, which is why 8 has no row.
TEST(PdfPageResources, FormSubtypes) {
  Resources r("<<>>", {StreamBody("", ""), StreamBody("/Subtype /Image", ""), StreamBody("/Subtype 8 0 R", ""), "/Form",
                       StreamBody("/Subtype 5", "")});
  ASSERT_TRUE(r.doc.ok());
  struct Row {
    std::int32_t object;
    std::string error;
  } rows[] = {{5, ""}, {6, "invalid form subtype"}, {7, ""}, {9, "type error"}};
  for (const Row& row : rows) {
    auto obj = r.doc->Parser().LookupByNumber(row.object);
    ASSERT_TRUE(obj.ok());
    auto form = NewXObjectFormFromStream(core::As<core::PdfObjectStream>(*obj));
    EXPECT_EQ(form.ok() ? std::string() : form.error().Text(), row.error) << row.object;
  }
}

TEST(PdfPageResources, EntriesAndFonts) {
  Resources r("<</Font 5 0 R /ColorSpace null /ExtGState <</G 1 0 R>> /ProcSet [/PDF]>>",
              {"<</F1 6 0 R /F2 <</Type /Font>> >>"});
  ASSERT_TRUE(r.doc.ok());
  PdfPageResources& res = r.res();
  // An entry written as null reads as absent.
  EXPECT_EQ(res.ColorSpace, nullptr);
  EXPECT_NE(res.ExtGState, nullptr);
  EXPECT_NE(res.ProcSet, nullptr);
  // F1 refers to object 6, which this document does not hold, and is still returned. A result that
  // is not null is no proof that the font can be loaded.
  ASSERT_NE(res.GetFontByName("F1"), nullptr);
  EXPECT_EQ(res.GetFontByName("F2")->Kind(), core::PdfKind::Dictionary);
  EXPECT_EQ(res.GetFontByName("F3"), nullptr);
  // The dictionary is empty after loading, so entries have to be read from the fields.
  EXPECT_EQ(res.GetContainingPdfObject()->Len(), 0u);

  // A Font entry that is no dictionary gives null for the name, not an error.
  Resources notDict("<</Font [1]>>");
  EXPECT_EQ(notDict.res().GetFontByName("F1"), nullptr);
}

}  // namespace
}  // namespace paglex::model
