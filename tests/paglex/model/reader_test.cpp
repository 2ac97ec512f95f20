// The document reader: structure loading, the page-tree walk and its
// recorded drops, page access and the reader identifier.
#include <gtest/gtest.h>

#include <set>

#include "paglex/core/object.h"
#include "paglex/model/reader.h"
#include "model_fixture.h"

namespace paglex::model {
namespace {

using testing::BuildPdf;
using testing::OpenedReader;

// References count the bodies by position, so whatever stands first is object 1 and the next is
// object 2. This catalog names 2 0 R in its text, so a test starting with it has to put the page
// tree root second.
const std::string kCatalog = "<</Type /Catalog /Pages 2 0 R>>";
// Parent is fixed to object 2 here, even where a test hangs the page under another node.
const std::string kPage = "<</Type /Page /Parent 2 0 R>>";

// Each row breaks one link of the chain trailer, Root, catalog, Pages, and expects the error of
// that link. Pages has to be a reference: a direct dictionary gets the same error as a missing
// entry.
TEST(PdfReader, OpenFailuresOfTheStructure) {
  struct Row {
    std::vector<std::string> bodies;
    std::string trailer;
    std::string error;
  } rows[] = {
      {{kCatalog}, "", "invalid Root (trailer: "},
      {{kCatalog}, "/Root <</Pages 2 0 R>>", "invalid Root (trailer: "},
      {{kCatalog}, "/Root 7 0 R", "missing catalog"},
      {{"42"}, "/Root 1 0 R", "invalid catalog"},
      {{"<</Type /Catalog /Pages <</Type /Pages /Kids [] /Count 0>> >>"}, "/Root 1 0 R", "pages in catalog should be a reference"},
      {{"<</Type /Catalog>>"}, "/Root 1 0 R", "pages in catalog should be a reference"},
      {{kCatalog, "[1 2]"}, "/Root 1 0 R", "pages object invalid"},
  };
  for (const Row& r : rows) {
    OpenedReader doc(BuildPdf(r.bodies, r.trailer));
    ASSERT_FALSE(doc.ok()) << r.error;
    // Only the prefix is compared, because the Root errors go on with a dump of the trailer.
    EXPECT_EQ(doc.Error().substr(0, r.error.size()), r.error);
  }
  // One full text pins that dump as well. Size is 2 for a single body, because object 0 counts
  // too.
  OpenedReader noRoot(BuildPdf({kCatalog}, ""));
  EXPECT_EQ(noRoot.Error(), "invalid Root (trailer: Dict(\"Size\": 2, ))");
}

// The walk's shapes: pages reached, the declared count, and what is dropped.
TEST(PdfReader, PageTreeShapes) {
  // Pages reached, declared count and drops are checked apart, since none follows from the others:
  // Count 10 over 3 leaves gives 3 pages, declares 10 and records nothing. A node met again is
  // skipped without a record, so Kids 3, 3, 4 give 2 pages. In the ancestor row, object 3 lists
  // its own parent 2 and page 5; 2 is passed over, and pages 5 and 4 remain.
  struct Row {
    const char* name;
    std::vector<std::string> bodies;
    std::int64_t pages;
    // Empty when Count is missing or is no integer, as with 2.5; that also adds a line to the
    // drops.
    std::optional<std::int64_t> declared;
    // The whole record in walk order, each entry ending in a newline. A kid that leads to no
    // object is named by its index in the parent's Kids; a node that was reached is named by its
    // own number.
    std::string dropped;
  } rows[] = {
      {"count 10 over 3 leaves", {kCatalog, "<</Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 10>>", kPage, kPage, kPage}, 3, 10, ""},
      {"count real", {kCatalog, "<</Type /Pages /Kids [3 0 R] /Count 2.5>>", kPage}, 1, std::nullopt,
       "Pages Count: pages count invalid\n"},
      {"count missing", {kCatalog, "<</Type /Pages /Kids [3 0 R]>>", kPage}, 1, std::nullopt,
       "Pages Count: pages count invalid\n"},
      {"page listed twice", {kCatalog, "<</Type /Pages /Kids [3 0 R 3 0 R 4 0 R] /Count 3>>", kPage, kPage}, 2, 3, ""},
      {"kid pointing to an ancestor",
       {kCatalog, "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>", "<</Type /Pages /Kids [2 0 R 5 0 R]>>", kPage, kPage},
       2, 2, ""},
      {"Type missing with Kids", {kCatalog, "<</Kids [3 0 R] /Count 1>>", "<</Kids [4 0 R]>>", kPage}, 1, 1, ""},
      {"Type as a reference", {kCatalog, "<</Type /Pages /Kids [3 0 R] /Count 1>>", "<</Type 4 0 R>>", "/Page"}, 1, 1, ""},
      {"bad subtree between good ones",
       {kCatalog, "<</Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3>>", kPage, "<</Type /Pages /Kids 7>>", kPage}, 2, 3,
       "page tree node 4 0: invalid Kids object\n"},
      {"leaf without Type or Kids", {kCatalog, "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>", "<</Parent 2 0 R>>", kPage},
       1, 2, "page tree node 3 0: node missing Type (Required)\n"},
      {"node not a dictionary", {kCatalog, "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>", "[1]", kPage}, 1, 2,
       "page tree node 3 0: node not a dictionary\n"},
      {"other Type", {kCatalog, "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>", "<</Type /Font>>", kPage}, 1, 2,
       "page tree node 3 0: table of content containing non Page/Pages object\n"},
      {"kid to a missing object", {kCatalog, "<</Type /Pages /Kids [9 0 R 3 0 R 4] /Count 2>>", kPage}, 1, 2,
       "Kids element 0 of page tree node 2 0: page not indirect object\n"
       "Kids element 2 of page tree node 2 0: page not indirect object\n"},
      {"Kids to a missing object", {kCatalog, "<</Type /Pages /Kids 9 0 R /Count 0>>"}, 0, 0,
       "page tree node 2 0: invalid Kids object\n"},
      {"bad root", {kCatalog, "<</Type /Outlines /Count 1>>"}, 0, 1,
       "page tree node 2 0: table of content containing non Page/Pages object\n"},
      {"root without Kids", {kCatalog, "<</Type /Pages /Count 1>>"}, 0, 1, "page tree node 2 0: invalid Kids object\n"},
      {"root that is a page", {kCatalog, "<</Type /Page /Count 1 /MediaBox [0 0 10 10]>>"}, 1, 1, ""},
      // Deep resolution: its failure ends only that walk.
      {"deep resolution fails", {kCatalog, "<</Type /Pages /Kids [3 0 R] /Count 1 /X 4 0 R>>", kPage, "5 0 R", "1"}, 1, 1,
       "deep resolution of page tree node 2 0: error tracing a reference\n"},
  };
  for (const Row& r : rows) {
    OpenedReader doc(BuildPdf(r.bodies));
    // A damaged page tree must not stop the document from opening. Even a root of the wrong Type
    // leaves an open reader, with 0 pages.
    ASSERT_TRUE(doc.ok()) << r.name << ": " << doc.Error();
    EXPECT_EQ(doc.Pages(), r.pages) << r.name;
    EXPECT_EQ(doc->DeclaredPageCount(), r.declared) << r.name;
    EXPECT_EQ(doc.Dropped(), r.dropped) << r.name;
  }
}

// The root, object 2, holds 3 and 5, and object 3 holds 4 and 6. The root has no Type, and pages 4
// and 6 have no Parent, so what is read back for these was filled in by the reader.
TEST(PdfReader, WalkOrderAndWriteBack) {
  OpenedReader doc(BuildPdf({kCatalog, "<</Kids [3 0 R 5 0 R] /Count 3 /Rotate 90>>",
                             "<</Type /Pages /Kids [4 0 R 6 0 R]>>", "<</Type /Page>>", kPage, "<</Type /Page>>"}));
  ASSERT_TRUE(doc.ok()) << doc.Error();
  std::vector<std::int64_t> order;
  for (auto* node : doc->PageContainers()) order.push_back(node->ObjectNumber());
  // The walk goes depth first in Kids order: the subtree under 3 gives 4 and 6 before its sibling
  // 5.
  EXPECT_EQ(order, (std::vector<std::int64_t>{4, 6, 5}));
  EXPECT_EQ(doc->Rotate(), 90);
  // The file leaves Type out here; the reader wrote it into the root.
  EXPECT_EQ(doc->PagesDict()->Get("Type")->String(), "Pages");
  // Kids hold the indirect objects; Parent the node the walk came through.
  auto* mid = core::As<core::PdfObjectDictionary>(doc->PageContainers()[0]->Content());
  EXPECT_EQ(mid->Get("Parent")->Kind(), core::PdfKind::Indirect);
  // This is page object 4, so its Parent is 3, the node that lists it, and not the root.
  EXPECT_EQ(core::As<core::PdfIndirectObject>(mid->Get("Parent"))->ObjectNumber(), 3);
  auto* kids = core::As<core::PdfObjectArray>(doc->PagesDict()->Get("Kids"));
  EXPECT_EQ(kids->Get(0)->Kind(), core::PdfKind::Indirect);
  // Every page record is the page tree node's.
  for (std::int64_t n = 1; n <= 3; ++n) {
    // Page numbers start at 1 while PageContainers is indexed from 0, hence n - 1 below.
    auto page = doc->GetPage(n);
    ASSERT_TRUE(page.ok());
    EXPECT_EQ((*page)->GetContainingPdfObject(), doc->PageContainers()[n - 1]);
    EXPECT_EQ((*page)->Reader(), &*doc);
  }
  EXPECT_EQ(doc->OutlineTree(), nullptr);
  EXPECT_EQ(doc->AcroForm(), nullptr);
  EXPECT_EQ(doc->GetDSS(), nullptr);
}

// A page with a bad MediaBox still counts as a page, and opening does not report it. Its error
// comes out when that page is asked for.
TEST(PdfReader, GetPageChecksThenThePagesError) {
  OpenedReader doc(BuildPdf({kCatalog, "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>", kPage,
                             "<</Type /Page /Parent 2 0 R /MediaBox 5>>"}));
  ASSERT_TRUE(doc.ok()) << doc.Error();
  EXPECT_EQ(doc.Pages(), 2);
  struct Row {
    std::int64_t n;
    std::string error;
  } rows[] = {{0, "page numbering must start at 1"},
              {-3, "page numbering must start at 1"},
              {3, "invalid page number (page count too short)"},
              {2, "page MediaBox not an array"},
              {1, ""}};
  // Page 1 is asked for last, after the failure of page 2, and must still load.
  for (const Row& r : rows) {
    auto page = doc->GetPage(r.n);
    EXPECT_EQ(page.ok() ? std::string() : page.error().Text(), r.error) << r.n;
  }
  // Errors from GetPage go to the caller and are not added to the record of drops.
  EXPECT_EQ(doc.Dropped(), "");
}

TEST(PdfReader, LazyLoadingAndDefaults) {
  EXPECT_TRUE(NewReaderOpts().LazyLoad);
  EXPECT_EQ(NewReaderOpts().Password, "");
  // Kids as an indirect object holding no array: seen only once deep
  // resolution has put the indirect object in place of the reference.
  const auto bytes = BuildPdf({kCatalog, "<</Type /Pages /Kids 3 0 R /Count 0>>", "5"});
  // Both readers get the same bytes, so the differing texts of the drop come from the loading mode
  // alone.
  OpenedReader eager(bytes, false);
  ASSERT_TRUE(eager.ok());
  EXPECT_FALSE(eager->IsLazy());
  EXPECT_EQ(eager.Dropped(), "page tree node 2 0: invalid Kids indirect object\n");
  OpenedReader lazy(bytes, true);
  ASSERT_TRUE(lazy.ok());
  EXPECT_EQ(lazy.Dropped(), "page tree node 2 0: invalid Kids object\n");

  // The view does not own its bytes. They belong to eager, which is declared first and so outlives
  // src.
  core::MemorySource src(std::string_view(eager.data));
  // Null options mean lazy loading, as in NewReaderOpts. NewPdfReader below loads eagerly from the
  // same source.
  auto byDefault = PdfReader::newPdfReaderFromSeeker(&src, nullptr, false);
  ASSERT_TRUE(byDefault.ok());
  EXPECT_TRUE((*byDefault)->IsLazy());
  auto textRoad = PdfReader::NewPdfReader(&src);
  ASSERT_TRUE(textRoad.ok());
  EXPECT_FALSE((*textRoad)->IsLazy());
  EXPECT_FALSE(*(*textRoad)->IsEncrypted());
  // Decrypt refuses a document that is not encrypted, with this text even though IsEncrypted was
  // asked just before.
  auto decrypt = (*textRoad)->Decrypt("");
  ASSERT_FALSE(decrypt.ok());
  EXPECT_EQ(decrypt.error().Text(), "check encryption first");
}

TEST(PdfReader, UniqueIdentifiers) {
  std::set<std::string> ids;
  for (int i = 0; i < 4; ++i) {
    auto id = makeUniqueID("r");
    ASSERT_TRUE(id.ok());
    // One character of prefix and 48 hex digits, which is 24 bytes.
    ASSERT_EQ(id->size(), 49u);
    EXPECT_EQ((*id)[0], 'r');
    // The search starts at 1 because the prefix r is no hex digit. Upper-case digits would fail
    // too.
    EXPECT_EQ(id->find_first_not_of("0123456789abcdef", 1), std::string::npos);
    ids.insert(*id);
  }
  // The set folds equal identifiers, so a size of 4 means that no two were the same.
  EXPECT_EQ(ids.size(), 4u);
}

}  // namespace
}  // namespace paglex::model
