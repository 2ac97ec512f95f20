// Pages: what a page reads (and what it leaves out), inherited resources
// and media boxes, and content streams.
#include <gtest/gtest.h>

#include "common/limits.h"

#include "paglex/core/arena.h"
#include "paglex/core/parser.h"
#include "paglex/model/reader.h"
#include "model_fixture.h"

namespace paglex::model {
namespace {

using testing::BuildPdf;
using testing::OpenedReader;
using testing::StreamBody;

// Opens documents whose catalog, page tree root and page are objects 1, 2 and 3, and checks what
// reading the page yields. A fault in Resources, the page's own MediaBox or the parent lookup
// fails the page, while a bad optional entry is dropped and the page survives. An inherited media
// box is looked up only when GetMediaBox is called, so its errors appear there and not in GetPage.
// Content streams are decoded and joined on request, up to a size cap.
const std::string kCatalog = "<</Type /Catalog /Pages 2 0 R>>";
// Holds the values a page can inherit. Its Font refers to object 9, which exists only when a test
// passes six extra bodies.
const std::string kRoot = "<</Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 612 792] /Resources <</Font 9 0 R>> >>";

// Page 1 of a document whose root (object 2) holds the page (object 3);
// objects 4 and on are extra.
struct OnePage {
  OpenedReader doc;
  // The first entry of extra becomes object 4, the next object 5, and so on. An empty string skips
  // a number without shifting the later ones.
  explicit OnePage(const std::string& page, std::vector<std::string> extra = {}, const std::string& root = kRoot)
      : doc(build(page, std::move(extra), root)) {}
  // Static because it runs in the initializer of doc, before the object is complete.
  static std::string build(const std::string& page, std::vector<std::string> extra, const std::string& root) {
    std::vector<std::string> bodies{kCatalog, root, page};
    bodies.insert(bodies.end(), extra.begin(), extra.end());
    return BuildPdf(bodies);
  }
  // Page errors come out of this call, not out of opening the document, so tests check doc.ok()
  // first.
  common::Result<PdfPage*> page() { return doc->GetPage(1); }
};

TEST(PdfPage, PageErrorsKeepThePlace) {
  struct Row {
    std::string page;
    std::vector<std::string> extra;
    std::string error;
  } rows[] = {
      {"<</Type /Page /Resources /R>>", {}, "invalid resource dictionary (name)"},
      // Deep resolution has put the indirect object in place of the reference.
      {"<</Type /Page /Resources 4 0 R>>", {"7"}, "invalid resource dictionary (indirect object)"},
      {"<</Type /Page /MediaBox 5>>", {}, "page MediaBox not an array"},
      {"<</Type /Page /MediaBox [0 0 612]>>", {}, "invalid rectangle array, len != 4"},
      {"<</Type /Page /MediaBox [0 0 612 /x]>>", {}, "not a number"},
      {"<</Type /Page /Parent 4 0 R>>", {"7"}, "invalid parent object"},
      {"<</Type /Page /Parent 4 0 R>>", {"<</Resources null>>"}, "invalid resource dict"},
      {"<</Type /Page /Parent 4 0 R>>", {"<</Resources 9 0 R>>"}, "invalid resource dict"},
  };
  for (const Row& r : rows) {
    OnePage p(r.page, r.extra);
    ASSERT_TRUE(p.doc.ok()) << p.doc.Error();
    // The page still counts although reading it fails, so the numbers of other pages would not
    // shift.
    EXPECT_EQ(p.doc.Pages(), 1);
    auto page = p.page();
    // In the last two rows the parent has a Resources entry that is null or leads to the undefined
    // object 9, and that is an error. The same two forms on the page itself only mean that it
    // inherits.
    ASSERT_FALSE(page.ok()) << r.page;
    EXPECT_EQ(page.error().Text(), r.error) << r.page;
  }
}

TEST(PdfPage, BadOptionalEntriesAreDropped) {
  struct Row {
    std::string entry;
    std::string dropped;
  } rows[] = {
      {"/CropBox 5", "page 1 CropBox: page CropBox not an array\n"},
      {"/BleedBox [1 2]", "page 1 BleedBox: invalid rectangle array, len != 4\n"},
      {"/TrimBox [1 2 3 /x]", "page 1 TrimBox: not a number\n"},
      {"/ArtBox (s)", "page 1 ArtBox: page ArtBox not an array\n"},
      {"/Rotate /R", "page 1 Rotate: invalid Page Rotate object\n"},
      {"/LastModified 5", "page 1 LastModified: page dictionary LastModified != string\n"},
      {"/LastModified (D:20200101)", "page 1 LastModified: invalid date string (D:20200101)\n"},
  };
  for (const Row& r : rows) {
    OnePage p("<</Type /Page " + r.entry + ">>");
    ASSERT_TRUE(p.doc.ok());
    auto page = p.page();
    ASSERT_TRUE(page.ok()) << r.entry << ": " << page.error().Text();
    // The whole dropped text is compared, so a second message for the same entry would fail too.
    EXPECT_EQ(p.doc.Dropped(), r.dropped);
    // A dropped entry leaves its field unset instead of holding a default or a half-read value.
    EXPECT_FALSE((*page)->CropBox || (*page)->BleedBox || (*page)->TrimBox || (*page)->ArtBox || (*page)->Rotate ||
                 (*page)->LastModified);
  }
}

TEST(PdfPage, ReadsBoxesRotateAndDate) {
  // CropBox is an array held in object 4, and the second number of TrimBox is the 2.5 held in
  // object 5, so references are followed both for the whole box and for one coordinate.
  OnePage p("<</Type /Page /MediaBox [612 792 0 0] /CropBox 4 0 R /TrimBox [1 5 0 R 3 4] /Rotate 90.7 "
            "/LastModified (D:20240131120000+01'00') /Annots [] /UserUnit 2>>",
            {"[0 0 10.5 20]", "2.5"});
  ASSERT_TRUE(p.doc.ok());
  auto page = p.page();
  ASSERT_TRUE(page.ok()) << page.error().Text();
  PdfPage& pg = **page;
  // The corners stay in the order written, with no swap to put the lower left first.
  EXPECT_EQ(pg.MediaBox, (PdfRectangle{612, 792, 0, 0}));
  EXPECT_EQ(pg.CropBox, (PdfRectangle{0, 0, 10.5, 20}));
  EXPECT_EQ(pg.TrimBox, (PdfRectangle{1, 2.5, 3, 4}));
  // The fraction is cut off, not rounded: 90.7 would round to 91.
  EXPECT_EQ(pg.Rotate, 90);
  ASSERT_TRUE(pg.LastModified);
  EXPECT_EQ(pg.LastModified->Format(), "D:20240131120000+01'00'");
  ASSERT_NE(pg.Annots, nullptr);
  EXPECT_EQ(pg.Annots->WriteString(), "[]");
  EXPECT_EQ(pg.UserUnit->WriteString(), "2");
  EXPECT_EQ(p.doc.Dropped(), "");

  // A negative angle given by reference is kept as -90 and not turned into 270.
  OnePage negative("<</Type /Page /Rotate 4 0 R>>", {"-90"});
  EXPECT_EQ((*negative.page())->Rotate, -90);
}

TEST(PdfPage, ResourcesOwnInheritedOrEmpty) {
  const std::string fonts = "<</F1 10 0 R>>";
  struct Row {
    const char* name;
    std::string page;
    std::string root;
    bool hasF1;
  } rows[] = {
      {"own", "<</Type /Page /Resources <</Font <</F1 1 0 R>> >> >>", kRoot, true},
      {"own null inherits", "<</Type /Page /Resources null>>", kRoot, true},
      {"own to a missing object inherits", "<</Type /Page /Resources 8 0 R>>", kRoot, true},
      {"absent inherits", "<</Type /Page /Parent 2 0 R>>", kRoot, true},
      {"no Parent uses the walk's node", "<</Type /Page>>", kRoot, true},
      {"no ancestor has any", "<</Type /Page>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>", false},
  };
  for (const Row& r : rows) {
    // Five empty bodies leave objects 4 to 8 free, so the font dictionary lands on object 9, where
    // kRoot's Font points. Object 8 thereby serves as the missing Resources target. F1 names the
    // undefined object 10, and the lookup must find the entry all the same.
    OnePage p(r.page, {"", "", "", "", "", fonts}, r.root);
    ASSERT_TRUE(p.doc.ok()) << r.name;
    auto page = p.page();
    ASSERT_TRUE(page.ok()) << r.name << ": " << page.error().Text();
    // Resources is never null on a page that was read: with nothing to inherit it is an empty
    // dictionary.
    ASSERT_NE((*page)->Resources, nullptr) << r.name;
    EXPECT_EQ((*page)->Resources->GetFontByName("F1") != nullptr, r.hasF1) << r.name;
  }
}

TEST(PdfPage, MediaBoxInheritance) {
  struct Row {
    const char* name;
    std::string page;
    std::vector<std::string> extra;
    std::string root;
    std::string want;  // the box's array text or the error
  } rows[] = {
      {"own wins", "<</Type /Page /MediaBox [0 0 1 2]>>", {}, kRoot, "[0 0 1 2]"},
      {"from the parent", "<</Type /Page /Parent 2 0 R>>", {}, kRoot, "[0 0 612 792]"},
      {"without Parent from the walk's node", "<</Type /Page>>", {}, kRoot, "[0 0 612 792]"},
      {"from a grandparent", "<</Type /Page /Parent 4 0 R>>", {"<</Parent 5 0 R>>", "<</MediaBox [1 1 2 2]>>"}, kRoot,
       "[1 1 2 2]"},
      {"none", "<</Type /Page>>", {}, "<</Type /Pages /Kids [3 0 R] /Count 1>>", "media box not defined"},
      {"Parent loop", "<</Type /Page /Parent 4 0 R>>", {"<</Parent 5 0 R>>", "<</Parent 4 0 R>>"}, kRoot,
       "media box not defined"},
      {"ancestor not a dictionary", "<</Type /Page /Resources <<>> /Parent 4 0 R>>", {"3"}, kRoot, "invalid parent objects dictionary"},
      {"ancestor box a number", "<</Type /Page /Parent 4 0 R>>", {"<</MediaBox 3>>"}, kRoot, "invalid media box"},
      {"ancestor box of three", "<</Type /Page /Parent 4 0 R>>", {"<</MediaBox [1 2 3]>>"}, kRoot,
       "invalid rectangle array, len != 4"},
      {"ancestor box with a name", "<</Type /Page /Parent 4 0 R>>", {"<</MediaBox [1 2 3 /n]>>"}, kRoot, "not a number"},
  };
  for (const Row& r : rows) {
    OnePage p(r.page, r.extra, r.root);
    ASSERT_TRUE(p.doc.ok()) << r.name;
    auto page = p.page();
    // The page must open even where the box of an ancestor is bad. The row with the number 3 as
    // parent has its own empty Resources for this reason, since the resource lookup would
    // otherwise fail the page first.
    ASSERT_TRUE(page.ok()) << r.name << ": " << page.error().Text();
    auto box = (*page)->GetMediaBox();
    core::PdfArena arena;
    // One column serves both outcomes: a box is turned back into array text, an error gives its
    // message.
    EXPECT_EQ(box.ok() ? box->ToPdfObject(arena)->WriteString() : box.error().Text(), r.want) << r.name;
  }
}

TEST(PdfPage, ParentLoopInheritsNoResources) {
  // Objects 4 and 5 name each other as Parent, so the search for resources must notice the loop to
  // end at all. It then gives empty resources, not an error.
  OnePage p("<</Type /Page /Parent 4 0 R>>", {"<</Parent 5 0 R>>", "<</Parent 4 0 R>>"});
  auto page = p.page();
  ASSERT_TRUE(page.ok()) << page.error().Text();
  EXPECT_EQ((*page)->Resources->Font, nullptr);
}

TEST(PdfPage, ContentStreams) {
  const std::string a = StreamBody("", "BT (a) Tj ET");
  // The hex digits 42 decode to the letter B, so a B in the expected text shows that the filter
  // was applied.
  const std::string b = StreamBody("/Filter /ASCIIHexDecode", "42>");
  struct Row {
    const char* name;
    std::string contents;
    std::string want;
  } rows[] = {
      {"none", "", ""},
      {"one stream", "/Contents 4 0 R", "BT (a) Tj ET"},
      {"two streams joined by a space", "/Contents [4 0 R 5 0 R]", "BT (a) Tj ET B"},
      {"array by reference", "/Contents 6 0 R", "B BT (a) Tj ET"},
      {"a string item", "/Contents [(q) 5 0 R]", "q B"},
      {"null is empty", "/Contents null", ""},
      {"missing object is empty", "/Contents [4 0 R 9 0 R]", "BT (a) Tj ET "},
      {"a stream named again", "/Contents [4 0 R 5 0 R 4 0 R]", "BT (a) Tj ET B BT (a) Tj ET"},
      {"a number item", "/Contents [4 0 R 7]", "invalid content stream object holder (integer)"},
      {"a dictionary", "/Contents <<>>", "invalid content stream object holder (dictionary)"},
  };
  for (const Row& r : rows) {
    // The streams are objects 4 and 5, and object 6 is an array naming them in reverse order,
    // which is why that row expects "B" first. Object 9 is not defined.
    OnePage p("<</Type /Page " + r.contents + ">>", {a, b, "[5 0 R 4 0 R]"});
    ASSERT_TRUE(p.doc.ok()) << r.name;
    auto page = p.page();
    ASSERT_TRUE(page.ok());
    auto text = (*page)->GetAllContentStreams();
    // A missing stream counts as an empty part but still gets its separator, hence the trailing
    // space in that row. An item of a wrong kind fails the whole call, even after a good stream.
    EXPECT_EQ(text.ok() ? *text : text.error().Text(), r.want) << r.name;
  }
}

// One stream named over and over stops at the page's content cap, at a
// stream boundary.
TEST(PdfPage, ContentStreamsStopAtThePageCap) {
  const std::size_t streamBytes = 8u << 20;
  // The separators push an exact multiple over the cap. If the cap were 64 MiB, eight streams of 8
  // MiB plus seven spaces would not fit, so the result would hold seven.
  const std::size_t fit = common::limits::kMaxPageContentBytes / streamBytes - 1;  // with the separators
  std::string contents = "/Contents [";
  // Names four more streams than fit, so the cap is certain to be reached.
  for (std::size_t i = 0; i < fit + 4; ++i) contents += "4 0 R ";
  contents += "]";
  OnePage p("<</Type /Page " + contents + ">>", {StreamBody("", std::string(streamBytes, 'n'))});
  ASSERT_TRUE(p.doc.ok());
  auto page = p.page();
  ASSERT_TRUE(page.ok());
  auto text = (*page)->GetAllContentStreams();
  // Reaching the cap is not an error: the call succeeds with the text gathered so far.
  ASSERT_TRUE(text.ok()) << text.error().Text();
  // There is one separator between neighbours and none after the last stream, so fit streams carry
  // fit - 1 of them.
  EXPECT_EQ(text->size(), fit * streamBytes + fit - 1);
}

TEST(PdfPage, NewPdfPageFromDictChecksType) {
  OnePage p("<</Type /Page>>");
  ASSERT_TRUE(p.doc.ok());
  // The test objects are made in the document's own arena, so they live as long as the reader that
  // is given them.
  core::PdfArena& arena = p.doc->Parser().Arena();
  struct Row {
    core::PdfObject* type;
    std::string error;
  } rows[] = {{nullptr, "missing/invalid Page dictionary Type"},
              {arena.MakeInteger(1), "missing/invalid Page dictionary Type"},
              {arena.MakeName("Pages"), "page dictionary Type != Page"},
              {arena.MakeName("Page"), ""}};
  for (const Row& r : rows) {
    auto* dict = arena.MakeDict();
    // The first row sets Type to a null pointer and must give the same error as a Type that is not
    // a name.
    dict->Set("Type", r.type);
    auto page = p.doc->newPdfPageFromDict(dict);
    EXPECT_EQ(page.ok() ? std::string() : page.error().Text(), r.error);
  }
  // A page made in memory starts with its container already holding its dictionary and with an
  // empty resource dictionary, so callers can fill both without a null check.
  auto empty = NewPdfPage(arena);
  EXPECT_EQ(empty->GetContainingPdfObject()->Content(), empty->PageDict());
  EXPECT_EQ(empty->Resources->GetContainingPdfObject()->Len(), 0u);
}

}  // namespace
}  // namespace paglex::model
