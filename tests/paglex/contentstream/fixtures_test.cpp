// Content written by a real producer (ghostscript) and a hand-written page
// with marked content, parsed whole.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "content_fixture.h"

namespace paglex::contentstream {
namespace {

// Reads in binary mode so that image bytes and line ends stay as stored. A file that cannot be
// opened gives an empty string, not an error, which is why the first test asserts that its text is
// not empty.
std::string readFixture(const std::string& name) {
  std::ifstream in(std::string(VOSTREL_FIXTURES) + "/contentstream/" + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ContentStreamFixtures, GhostscriptPageWithInlineImage) {
  std::string text = readFixture("gs_page.txt");
  ASSERT_FALSE(text.empty());
  auto p = testing::ParseText(text);
  ASSERT_EQ(p.error, "");
  std::vector<std::string_view> ops;
  for (const auto& op : p.ops) ops.push_back(op.Operand);
  // Counting from 0, "BI" is entry 25 of this list; the image lookup below relies on that
  // position.
  EXPECT_EQ(ops, (std::vector<std::string_view>{"q", "cm", "g", "q", "cm", "BT", "Tf", "Tm", "Tj", "TL", "'", "ET",
                                                "Q", "w", "G", "m", "l", "l", "h", "S", "rg", "re", "f", "q", "cm",
                                                "BI", "Q", "Q"}));
  EXPECT_EQ(testing::Describe(p.ops).substr(0, 60), "q; 0.1f 0 0 0.1f 0 0 cm; 0 g; q; 10 0 0 10 0 0 cm; BT; /R7 1");

  // The image's bytes are exactly its Flate data: 8 rows of 8 grey samples,
  // each row with its predictor byte.
  const auto* image = ContentStreamInlineImage::From(p.ops[25].Params.back());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Filter->WriteString(), "/Fl");
  EXPECT_EQ(image->DecodeParms->WriteString(), "<</Predictor 15/Columns 8>>");
  unsigned char out[256];
  // On entry outLen is the room in the buffer, 256; uncompress replaces it with the number of
  // bytes written. Image data cut short would not return Z_OK.
  uLongf outLen = sizeof out;
  ASSERT_EQ(uncompress(out, &outLen, reinterpret_cast<const Bytef*>(image->Stream().data()), image->Stream().size()),
            Z_OK);
  // 8 rows of 1 predictor byte and 8 samples make 8 * 9 = 72; inflating alone does not undo the
  // predictor.
  EXPECT_EQ(outLen, 72u);
}

TEST(ContentStreamFixtures, MarkedContentPage) {
  auto p = testing::ParseText(readFixture("marked.txt"));
  ASSERT_EQ(p.error, "");
  EXPECT_EQ(testing::Describe(p.ops),
            "/Span <</ActualText <feff0041>/Lang (en-US)>> BDC; BT; /F1 9.5f Tf; 0 Tw; 12 TL; "
            "1 0 0 1 56.8f 770.2f Tm; [(Hel) -12.5 (lo) 250 <0057006f>] TJ; T*; (line continued) Tj; 0.5f Tc; "
            "(\\(paren\\)) '; ET; EMC; /OC /MC0 BDC; q; 2 0 0 2 10 10 cm; {abcdEFGH} BI; Q; EMC");
}

}  // namespace
}  // namespace paglex::contentstream
