// MindText with its XML and JSON readers, on maps built in the test.
#include <gtest/gtest.h>

#include "fileText/json2txt.h"
#include "fileText/mind2txt.h"
#include "fileText/xml2txt.h"
#include "fileText/zip_package.h"
#include "package_fixture.h"

namespace fileText {
namespace {

using testing::ConvertMembers;
using testing::ZipMember;

// 1 << 20 is 1,048,576, far above any member passed through mind(), so the size limit is met only
// by the reader built with 100 in Packages.
constexpr std::uint64_t kCap = 1 << 20;

// Each call builds a new MindText, so no text carries over between packages. The extension of
// fileName selects the format, which is why every case names its map.
common::Result<std::string> mind(const std::string& fileName, std::vector<ZipMember> members) {
  MindText reader(kCap);
  return ConvertMembers(reader, members, fileName);
}

TEST(MindTest, XmlText) {
  // Maps a name to its action: "*" writes the text found there plus a space, while other values
  // are written as they stand on reaching the name. So Text holding two tp elements gives "\n\r",
  // then "one ", then "two ".
  const ActionTable emmx{{"tp", "*"}, {"title", "*"}, {"Text", "\n\r"}};
  struct Case {
    const char* label;
    std::string start;
    std::string doc;
    std::string want;
  } cases[] = {
      {"own text of a title", "page", "<Page><title>Own <b>child</b>text &amp;</title></Page>", "Own text & "},
      {"Text then its tp descendants", "page", "<page><Text><p><tp>one</tp></p><tp>two</tp></Text></page>", "\n\rone two "},
      {"Title does not match title", "page", "<page><Title>no</Title><title>yes</title></page>", "yes "},
      {"no start element", "page", "<sheet><title>x</title></sheet>", ""},
      {"before the start is not taken; after its end is", "page",
       "<r><title>before</title><page><title>in</title></page><title>after</title></r>", "in after "},
      {"broken documents keep what was read", "page", "<page><title>kept</title><title>lost", "kept "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    XmlText reader(c.start, emmx);
    (void)reader.ParseBody(c.doc);
    // The status of ParseBody is dropped because the table includes broken input. The text
    // gathered before the break must survive: "kept " stays, and the unclosed "lost" adds nothing.
    EXPECT_EQ(reader.Text(), c.want);
  }
  // The input is well formed, so the error comes from reaching the end without finding the start
  // element.
  XmlText noStart("page", emmx);
  auto st = noStart.ParseBody("<a/>");
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().Text(), "EOF");
}

TEST(MindTest, JsonText) {
  // The same actions keyed by JSON names. A string that is an array element or the whole document
  // is looked up by its own value, so "x" gives nothing and "data" gives "\n\r".
  const ActionTable gmind{{"text", "*"}, {"data", "\n\r"}};
  struct Case {
    const char* label;
    std::string doc;
    std::string want;
  } cases[] = {
      {"data object before its texts", R"({"root":{"data":{"text":"A","n":1},"children":[{"data":{"text":"B"}}]}})",
       "\n\rA \n\rB "},
      {"a text holding a number gives nothing", R"({"text":5,"data":{"text":null}})", "\n\r"},
      {"strings in arrays go by their own text", R"({"list":["x","text","data"]})", "text \n\r"},
      {"arrays in arrays are not visited", R"([[{"text":"no"}],{"text":"yes"}])", "yes "},
      {"a top-level string", R"("text")", "text "},
      {"document order", R"({"text":"z","a":{"text":"y"},"text2":"no"})", "z y "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    JsonText reader("content.json", gmind);
    auto st = reader.Parse(c.doc);
    ASSERT_TRUE(st.ok()) << st.error().Text();
    EXPECT_EQ(reader.Text(), c.want);
  }
  // Input cut short, arrays nested 20000 deep, and text after the value. The brackets balance, so
  // the second fails for its depth alone.
  for (const std::string& bad : {std::string(R"({"text":"a",)"), std::string(20000, '[') + std::string(20000, ']'),
                                 std::string(R"({"text":"a"} trailing)")}) {
    JsonText reader("content.json", gmind);
    EXPECT_FALSE(reader.Parse(bad).ok());
    // Unlike XmlText, a failed parse leaves no text, even though "a" was complete before the
    // fault.
    EXPECT_EQ(reader.Text(), "");
  }
}

TEST(MindTest, Packages) {
  // Members by name and extension, in directory order, with nothing between.
  auto emmx = mind("map.emmx", {{"page/page2.xml", "<page><title>second</title></page>"},
                                {"Page/Map1.xml", "<page><title>skipped: no lower-case word</title></page>"},
                                {"pages/one.XML", "<page><title>first</title></page>"},
                                {"page/thumb.png", "<page><title>no</title></page>"}});
  ASSERT_TRUE(emmx.ok()) << emmx.error().Text();
  // page2.xml leads because it is stored first. The extension matches in either case, but "page"
  // must be lower case in the path, and the .png is passed over.
  EXPECT_EQ(*emmx, "second first ");

  auto xmind = mind("map.xmind", {{"content.json", R"({"title":"json only"})"}, {"meta.xml", "<sheet><title>no</title></sheet>"}});
  ASSERT_TRUE(xmind.ok());
  // Having no content.xml is not an error for .xmind: the result is ok and empty.
  EXPECT_EQ(*xmind, "");

  auto xmindXml = mind("map.xmind", {{"content.xml", "<xmap-content><sheet><topic><title>Root</title><children><topics>"
                                                     "<topic><title>Leaf</title></topic></topics></children></topic></sheet>"
                                                     "</xmap-content>"}});
  ASSERT_TRUE(xmindXml.ok());
  EXPECT_EQ(*xmindXml, "\n\rRoot \n\rLeaf ");

  auto gmind = mind("map.gmind", {{"content.json", R"({"data":{"text":"G"}})"}, {"broken/content.json", "{"}});
  ASSERT_TRUE(gmind.ok());
  // The second content.json does not parse, yet it neither fails the package nor adds text.
  EXPECT_EQ(*gmind, "\n\rG ");

  // The member unpacks to 1011 bytes against a limit of 100, and the whole conversion fails.
  MindText small(100);
  auto bomb = ConvertMembers(small, {{"content.json", "{\"text\":\"" + std::string(1000, 'x') + "\"}"}}, "map.gmind");
  ASSERT_FALSE(bomb.ok());
  EXPECT_TRUE(common::Is(bomb.error(), errZipMemberTooLarge));

  // An unsupported compression method also fails the conversion, rather than skipping the member.
  auto unsupported = mind("map.gmind", {{"content.json", "{}", false, -1, -1, 0, 12}});
  ASSERT_FALSE(unsupported.ok());
  EXPECT_TRUE(common::Is(unsupported.error(), errZipAlgorithm));

  auto damaged = mind("map.gmind", {{"content.json", R"({"text":"still read"})", true, -1, 77}});
  ASSERT_TRUE(damaged.ok());
  EXPECT_EQ(*damaged, "still read ");

  // content.xml is a name .xmind accepts, so the refusal rests on the .mm extension.
  auto other = mind("map.mm", {{"content.xml", "<sheet/>"}});
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.error().Text(), "unknow error");
}

}  // namespace
}  // namespace fileText
