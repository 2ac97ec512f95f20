// The outline walk: shapes, cut subtrees, cycles and the errors that leave
// the document without outlines.
#include <gtest/gtest.h>

#include "model_pdf.h"
#include "paglex/core/object.h"
#include "paglex/model/outline.h"

namespace paglex::model {
namespace {

using testing::OpenedReader;

// Builds small files around an Outlines entry, opens them with the reader and compares the
// resulting tree with a one-line text form. The chain builders vary the links and item bodies,
// while title and shape turn nodes into text, with "-" for no node and "root" for a node that is
// not an item. Outline trouble must not keep the document from opening: depending on the case the
// tree is cut short, or is absent with or without a dropped message.
std::string title(const PdfOutlineTreeNode* node) {
  if (node == nullptr) return "-";
  if (auto* item = node->AsItem()) return item->Title->Bytes();
  return "root";
}

// The tree as text: each node's title, its children in parentheses.
std::string shape(const PdfOutlineTreeNode* node) {
  std::string out;
  bool firstSibling = true;
  for (; node != nullptr;) {
    if (!firstSibling) out += " ";
    firstSibling = false;
    out += title(node);
    // Children are handled by recursion and siblings by the loop, so stack use grows with nesting
    // only. The test with 10000 levels walks its tree without this function for that reason.
    if (node->First != nullptr) out += "(" + shape(node->First) + ")";
    auto* item = node->AsItem();
    // A node that is not an item has no Next, so it ends its sibling list even when the file gave
    // it one.
    node = item != nullptr ? item->Next : nullptr;
  }
  return out;
}

// Objects 5, 6 and 7 are the siblings under the outline root 4. The first is fixed and the callers
// supply the other two, so a case can damage the middle or the end of the chain.
std::map<int, std::string> chainOf3(const std::string& second, const std::string& third) {
  return {{4, "<< /Type /Outlines /First 5 0 R /Last 7 0 R /Count 3 >>"},
          {5, "<< /Title (one) /Parent 4 0 R /Next 6 0 R >>"},
          {6, second},
          {7, third}};
}

TEST(Outlines, Shapes) {
  struct Case {
    const char* name;
    std::map<int, std::string> objects;
    std::string shape;
    std::string lastTitle;
  };
  const std::string item3 = "<< /Title (three) /Parent 4 0 R /Prev 6 0 R >>";
  // A bad item cuts the chain at that point: with a number as Title in object 6, object 7 is never
  // reached and the shape is "root(one)". A bad First costs only the children, so the siblings
  // after it are still there.
  const Case cases[] = {
      {"plain chain", chainOf3("<< /Title (two) /Next 7 0 R >>", item3), "root(one two three)", "three"},
      // Read as a root: its Next is not read, its children are.
      {"item without Title", chainOf3("<< /First 8 0 R /Next 7 0 R >>", item3), "root(one root(kid))", "root"},
      {"Title a number", chainOf3("<< /Title 5 /Next 7 0 R >>", item3), "root(one)", "one"},
      {"Next back to first",
       chainOf3("<< /Title (two) /Next 7 0 R >>", "<< /Title (three) /Next 5 0 R >>"), "root(one two three)",
       "three"},
      {"First is itself", chainOf3("<< /Title (two) /First 6 0 R /Next 7 0 R >>", item3), "root(one two three)",
       "three"},
      {"First a direct dictionary",
       chainOf3("<< /Title (two) /First << /Title (x) >> /Next 7 0 R >>", item3), "root(one two three)", "three"},
      {"child Count by reference",
       chainOf3("<< /Title (two) /Next 7 0 R >>", "<< /Title (three) /Count 9 0 R >>"), "root(one two)", "two"},
      {"Next to null", chainOf3("<< /Title (two) /Next 7 0 R >>", "null"), "root(one two)", "two"},
      {"Next to a missing object", chainOf3("<< /Title (two) /Next 70 0 R >>", item3), "root(one two)", "two"},
      {"nested",
       chainOf3("<< /Title (two) /First 7 0 R /Next 8 0 R >>", "<< /Title (three) /First 9 0 R >>"),
       "root(one two(three(four)) five)", "five"},
  };
  // Taken by value because the loop adds objects to each case's map.
  for (auto c : cases) {
    c.objects.emplace(8, "<< /Title (kid) >>");
    c.objects.emplace(9, "<< /Title (four) >>");
    // The emplace above has already stored "kid" as object 8, so it has to be overwritten here to
    // serve as the fifth item.
    if (std::string(c.name) == "nested") c.objects[8] = "<< /Title (five) >>";
    OpenedReader r("/Outlines 4 0 R", c.objects);
    ASSERT_TRUE(r.reader.ok()) << c.name << ": " << r.reader.error().Text();
    EXPECT_EQ(r->GetNumPages().value(), 1) << c.name;
    PdfOutlineTreeNode* tree = r->OutlineTree();
    ASSERT_NE(tree, nullptr) << c.name;
    EXPECT_EQ(shape(tree), c.shape) << c.name;
    // Last is the final node the walk kept, not the file's /Last, which names object 7 in each
    // case. For "Next to null" it is "two".
    EXPECT_EQ(title(tree->Last), c.lastTitle) << c.name;
    EXPECT_EQ(r.DroppedText("Outlines"), "") << c.name;
  }
}

TEST(Outlines, LinksComeFromTheWalk) {
  // Object 6 claims object 7 as both its Prev and its Parent, and object 7 has neither entry. The
  // expected links below can therefore come only from the order of the walk.
  OpenedReader r("/Outlines 4 0 R", chainOf3("<< /Title (two) /Next 7 0 R /Prev 7 0 R /Parent 7 0 R >>",
                                              "<< /Title (three) /SE 5 0 R /C [1 0 0] /Count 2 >>"));
  ASSERT_TRUE(r.reader.ok());
  PdfOutlineTreeNode* root = r->OutlineTree();
  ASSERT_NE(root->AsOutline(), nullptr);
  EXPECT_EQ(root->AsOutline()->Count, 3);
  auto* one = root->First->AsItem();
  auto* two = one->Next->AsItem();
  auto* three = two->Next->AsItem();
  EXPECT_EQ(one->Prev, nullptr);
  EXPECT_EQ(two->Prev, one);
  EXPECT_EQ(three->Prev, two);
  for (auto* item : {one, two, three}) EXPECT_EQ(item->Parent, root);
  // The file has an SE entry pointing at object 5, yet the field is expected to stay null, while
  // Count and C of the same item are read.
  EXPECT_EQ(three->SE, nullptr);
  EXPECT_EQ(three->Count, 2);
  ASSERT_NE(three->C, nullptr);
  EXPECT_EQ(three->C->WriteString(), "[1 0 0]");
  // The record's container is its own, not the file's object.
  auto* container = core::As<core::PdfIndirectObject>(three->GetContainingPdfObject());
  ASSERT_NE(container, nullptr);
  EXPECT_EQ(container->ObjectNumber(), 0);
  EXPECT_EQ(core::As<core::PdfObjectDictionary>(container->Content())->Len(), 0u);
}

// Covers what the Outlines entry itself may be. Null, an array or a stream gives no tree and no
// message, while a wrong target or a bad Count or Title gives no tree and a dropped text.
TEST(Outlines, RootRows) {
  struct Case {
    const char* name;
    std::string entry;
    std::map<int, std::string> objects;
    bool hasTree;
    std::string dropped;
  };
  // A Title decides how the root is read, and so which message a bad Count gives: without one it
  // is "not a number", with one it is "count not an integer" plus the kind found.
  const Case cases[] = {
      {"absent", "", {}, false, ""},
      {"null", "/Outlines null", {}, false, ""},
      {"array", "/Outlines [4 0 R]", {{4, "<< /Title (x) >>"}}, false, ""},
      {"reference to null", "/Outlines 4 0 R", {{4, "null"}}, false, ""},
      {"reference to a number", "/Outlines 4 0 R", {{4, "12"}}, false,
       "outline indirect object should contain a dictionary"},
      {"direct dictionary", "/Outlines << /First 5 0 R >>", {{5, "<< /Title (x) >>"}}, true, ""},
      {"root Count by reference", "/Outlines 4 0 R", {{4, "<< /Count 5 0 R >>"}, {5, "3"}}, false, "not a number"},
      {"root Count a name", "/Outlines 4 0 R", {{4, "<< /Count /x >>"}}, false, "not a number"},
      {"root with a number Title", "/Outlines 4 0 R", {{4, "<< /Title 3 >>"}}, false,
       "title not a string (integer)"},
      {"root item Count a real", "/Outlines 4 0 R", {{4, "<< /Title (x) /Count 2.5 >>"}}, false,
       "count not an integer (real)"},
      {"root item Count by reference", "/Outlines 4 0 R", {{4, "<< /Title (x) /Count 5 0 R >>"}, {5, "1"}}, false,
       "count not an integer (reference)"},
      {"stream", "/Outlines 4 0 R", {{4, "<< /Length 0 >>\nstream\n\nendstream"}}, false, ""},
  };
  for (const auto& c : cases) {
    OpenedReader r(c.entry, c.objects);
    ASSERT_TRUE(r.reader.ok()) << c.name << ": " << r.reader.error().Text();
    EXPECT_EQ(r->GetNumPages().value(), 1) << c.name;
    EXPECT_EQ(r->OutlineTree() != nullptr, c.hasTree) << c.name;
    EXPECT_EQ(r.DroppedText("Outlines"), c.dropped) << c.name;
  }
}

TEST(Outlines, RootCountRealIsTruncatedAndItemRootKeepsItsChain) {
  // A real Count is accepted on a root without Title and cut to an integer, 3.9 to 3, whereas the
  // 2.5 on a titled root in the rows above is an error.
  OpenedReader r("/Outlines 4 0 R", {{4, "<< /Count 3.9 /First 5 0 R >>"}, {5, "<< /Title (a) >>"}});
  ASSERT_TRUE(r.reader.ok());
  EXPECT_EQ(r->OutlineTree()->AsOutline()->Count, 3);

  OpenedReader item("/Outlines 4 0 R", {{4, "<< /Title (a) /Next 5 0 R >>"}, {5, "<< /Title (b) >>"}});
  ASSERT_TRUE(item.reader.ok());
  // The root is an item here, so its Next is followed and the two titles stand side by side
  // without parentheses.
  EXPECT_EQ(shape(item->OutlineTree()), "a b");
}

// Makes n items numbered from 5, linked by First or by Next. For n = 3 the links run 5 to 6, 6 to
// 7 and 7 back to 5, and the table size is 8.
std::string longChain(int n, bool nested) {
  core::testing::PdfBuilder b;
  b.Obj(1, "<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>");
  b.Obj(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  b.Obj(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] >>");
  b.Obj(4, "<< /First 5 0 R >>");
  const char* link = nested ? "/First" : "/Next";
  for (int i = 0; i < n; ++i) {
    int num = 5 + i;
    std::string body = "<< /Title (t) ";
    // The last item points back at the first: a cycle.
    body += std::string(link) + " " + std::to_string(i + 1 < n ? num + 1 : 5) + " 0 R >>";
    b.Obj(num, body);
  }
  b.Table(5 + n, "/Root 1 0 R");
  return b.out;
}

TEST(Outlines, LongChainsAndDeepNestingEndNormally) {
  for (bool nested : {false, true}) {
    // Nesting is tested with fewer items than the flat chain, 10000 against 100000.
    const int n = nested ? 10000 : 100000;
    std::string data = longChain(n, nested);
    core::MemorySource source{std::string_view(data)};
    auto reader = PdfReader::NewPdfReader(&source);
    ASSERT_TRUE(reader.ok());
    int count = 0;
    PdfOutlineTreeNode* node = (*reader)->OutlineTree()->First;
    // This loop ends only if the reader left out the link back to the first item. Each item must
    // be counted exactly once.
    while (node != nullptr) {
      ++count;
      auto* item = node->AsItem();
      node = nested ? item->First : item->Next;
    }
    EXPECT_EQ(count, n) << nested;
  }
}

}  // namespace
}  // namespace paglex::model
