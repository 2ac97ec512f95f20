// The filter records and their factory: Filter and DecodeParms handling,
// chains, the decoded-size cap and whole-stream decoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paglex/core/filters/ascii_filters.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/filters/flate_codec.h"
#include "paglex/core/filters/flate_lzw_filters.h"
#include "paglex/core/filters/image_filters.h"
#include "filter_test_util.h"

namespace paglex::core {
namespace {

using testing::Deflate;
using testing::ReadFixture;
using testing::TestDoc;

// Folds value and error into one string so that a table row can hold either. Decoded data that
// itself began with "error:" would look like a failure, so the test data must not decode to that.
std::string outcome(const common::Result<ByteBuffer>& r) { return r.ok() ? *r : "error:" + r.error().Text(); }

// Runs the whole path from dictionary text to output: TestDoc parses the dictionary, resolving
// references through its objects, and DecodeStream picks the filters from it. Objects a case
// refers to must be added to the doc first, because an unknown number resolves to null.
std::string decode(TestDoc& doc, std::string_view dict, std::string data) {
  return outcome(DecodeStream(*doc.Stream(dict, std::move(data))));
}

// Builds the encoder without decoding. The stream data is empty, so this suits filters whose
// builder does not read the data; DCTDecode's builder fails on empty input.
std::string builderError(TestDoc& doc, std::string_view dict) {
  auto enc = NewEncoderFromStream(*doc.Stream(dict, ""));
  return enc.ok() ? "ok:" + (*enc)->GetFilterName() : enc.error().Text();
}

// Four rows of four bytes, PNG Up/Sub filtered, as Flate data.
std::string pngRows() { return std::string("\x02\x01\x02\x03\x04\x01\x01\x01\x01\x01", 10); }
// Both five-byte rows of pngRows decode to 1 2 3 4. Type 2 (Up) adds the row above, which counts
// as zeros for the first row; type 1 (Sub) adds the byte to the left, so 1 1 1 1 becomes 1, 1+1,
// 1+2, 1+3.
const std::string kPngPlain("\x01\x02\x03\x04\x01\x02\x03\x04", 8);

TEST(FilterFactory, FilterEntryKinds) {
  TestDoc doc;
  doc.Add(7, doc.arena.MakeName("ASCIIHexDecode"));
  // A reference to a name works as the Filter value itself but not inside an array, and
  // one-element and longer arrays report that with different texts. In the run-length case, length
  // byte 2 copies three bytes and 0x80 ends the data; its literal is split because "\x02abc" would
  // be read as one long hex escape.
  const struct {
    const char* dict;
    std::string data;
    std::string expected;
  } cases[] = {
      {"<< >>", "raw", "raw"},
      {"<< /Filter null >>", "raw", "raw"},
      {"<< /Filter [] >>", "raw", "raw"},
      {"<< /Filter 7 0 R >>", "4142>", "AB"},
      {"<< /Filter /A85 >>", "87cURD]j7BEbo7~>", "Hello world"},
      {"<< /Filter [/ASCIIHexDecode] >>", "4142>", "AB"},
      {"<< /Filter /AHx >>", "4142>", "error:unsupported encoding method (AHx)"},
      {"<< /Filter /Fl >>", "", "error:unsupported encoding method (Fl)"},
      {"<< /Filter [7 0 R] >>", "4142>", "error:filter array member not a Name object"},
      {"<< /Filter (FlateDecode) >>", "", "error:filter not a Name or Array object"},
      {"<< /Filter [/A85 /FlateDecode] >>", "", "error:invalid filter in multi filter array"},
      {"<< /Filter [/FlateDecode /RunLengthDecode] >>", "", "error:invalid filter in multi filter array"},
      {"<< /Filter [/ASCIIHexDecode 7 0 R] >>", "", "error:multi filter array element not a name"},
      {"<< /Filter /RunLengthDecode >>", "\x02" "abc\x80", "abc"},
      {"<< /Filter /JPXDecode >>", "jp2", "error:JPXDecode encoding is not yet implemented"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(doc, c.dict, c.data), c.expected) << c.dict;
}

TEST(FilterFactory, FilterNames) {
  TestDoc doc;
  // A chain's name joins its members with spaces, in the order of the Filter array.
  EXPECT_EQ(builderError(doc, "<< /Filter [/ASCII85Decode /FlateDecode] >>"), "ok:ASCII85Decode FlateDecode");
  EXPECT_EQ(builderError(doc, "<< >>"), "ok:Raw");
  EXPECT_EQ(builderError(doc, "<< /Filter /LZWDecode >>"), "ok:LZWDecode");
  auto chain = newMultiDecoderFromStream(*doc.Stream("<< /Filter [/ASCIIHexDecode /FlateDecode] >>", ""));
  ASSERT_TRUE(chain.ok());
  EXPECT_EQ((*chain)->GetFilterArray(doc.arena)->WriteString(), "[/ASCIIHexDecode /FlateDecode]");
}

TEST(FilterFactory, FlateDecodeParmsLookup) {
  TestDoc doc;
  // Serves as the target of 3 0 R in two roles: as DecodeParms it is a valid dictionary, while as
  // the value of Predictor it is the wrong type and must be rejected.
  doc.Add(3, doc.Dict("<< /Predictor 12 /Columns 4 >>"));
  // The same ten inflated bytes feed each case, so the output shows whether the predictor ran:
  // pngRows() still holds the type bytes, kPngPlain has lost them.
  std::string z = Deflate(pngRows());
  // A DecodeParms array must have exactly one element for a lone Flate filter: zero or two give
  // the range check error. A null, bare or as that element, means no parameters. Numbers must be
  // integers, so 12.0 and 4.0 fail.
  const struct {
    const char* dict;
    std::string expected;
  } cases[] = {
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >> >>", kPngPlain},
      {"<< /Filter /FlateDecode /DecodeParms 3 0 R >>", kPngPlain},
      {"<< /Filter /FlateDecode /DecodeParms [3 0 R] >>", kPngPlain},
      {"<< /Filter [/FlateDecode] /DecodeParms [<< /Predictor 12 /Columns 4 >>] >>", kPngPlain},
      {"<< /Filter /FlateDecode /DecodeParms null >>", pngRows()},
      {"<< /Filter /FlateDecode /DecodeParms [null] >>", pngRows()},
      {"<< /Filter /FlateDecode /DecodeParms [] >>", "error:range check error"},
      {"<< /Filter /FlateDecode /DecodeParms [<< >> << >>] >>", "error:range check error"},
      {"<< /Filter /FlateDecode /DecodeParms 5 >>", "error:invalid DecodeParms"},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 12.0 >> >>", "error:invalid Predictor"},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 3 0 R >> >>", "error:invalid Predictor"},
      {"<< /Filter /FlateDecode /DecodeParms << /BitsPerComponent /Eight >> >>", "error:invalid BitsPerComponent"},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4.0 >> >>", "error:predictor column invalid"},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 12 /Colors (1) >> >>",
       "error:predictor colors not an integer"},
      // Without a predictor, Columns and Colors are not read.
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 1 /Columns 4.0 /Colors /X >> >>", pngRows()},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 3 >> >>", "error:unsupported predictor (3)"},
      // BitsPerComponent is checked only with a predictor.
      {"<< /Filter /FlateDecode /DecodeParms << /BitsPerComponent 1 >> >>", pngRows()},
      {"<< /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 /BitsPerComponent 1 >> >>",
       "error:invalid BitsPerComponent=1 (only 8 supported)"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(doc, c.dict, z), c.expected) << c.dict;
}

TEST(FilterFactory, EmptyAndPredictedEmptyFlate) {
  TestDoc doc;
  // Zero bytes are not a zlib stream, yet Flate accepts them as empty output; LZW reports an
  // unexpected EOF for the same input.
  EXPECT_EQ(decode(doc, "<< /Filter /FlateDecode >>", ""), "");
  // Here the zlib stream is valid but inflates to nothing, and the predictor fails when it has no
  // row to work on.
  EXPECT_EQ(decode(doc, "<< /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >> >>", Deflate("")),
            "error:range check error");
  // A row is one type byte plus four columns of one color, 5 bytes. 11 is not a multiple of 5, and
  // the message gives both numbers.
  EXPECT_EQ(decode(doc, "<< /Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >> >>",
                   Deflate(std::string(11, '\0'))),
            "error:invalid row length (11/5)");
}

TEST(FilterFactory, LzwParameters) {
  TestDoc doc;
  // The two files hold the same plain data coded with EarlyChange 0 and 1, so decoding with the
  // wrong setting cannot pass unnoticed.
  std::string lzw0 = ReadFixture("sample.lzw0"), lzw1 = ReadFixture("sample.lzw1");
  std::string plain = ReadFixture("sample.bin");
  // With no EarlyChange entry the default is 1.
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode >>", lzw1), plain);
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /EarlyChange 0 >>", lzw0), plain);
  // A valid EarlyChange in DecodeParms overrides the one in the stream dictionary.
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /EarlyChange 1 /DecodeParms << /EarlyChange 0 >> >>", lzw0), plain);
  // EarlyChange 2 in DecodeParms is ignored; the stream dictionary's stays.
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /EarlyChange 0 /DecodeParms << /EarlyChange 2 >> >>", lzw0), plain);
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /DecodeParms << /EarlyChange 2 >> >>", lzw1), plain);
  // The value 2 that is ignored in DecodeParms is an error in the stream dictionary itself.
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /EarlyChange 2 >>", lzw1),
            "error:invalid EarlyChange value (not 0 or 1)");
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /EarlyChange 1.0 >>", lzw1), "error:invalid EarlyChange");
  // LZW is stricter than Flate here: a null DecodeParms is an error, not a lack of parameters.
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /DecodeParms null >>", lzw1), "error:invalid DecodeParms");
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /DecodeParms [] >>", lzw1), "error:invalid DecodeParms");
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /DecodeParms [5] >>", lzw1), "error:invalid DecodeParms");
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /DecodeParms [<< >>] >>", lzw1), plain);
  // Without a predictor any BitsPerComponent decodes.
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /DecodeParms << /BitsPerComponent 1 >> >>", lzw1), plain);
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode >>", ""), "error:unexpected EOF");
}

TEST(FilterFactory, LzwWithPredictors) {
  TestDoc doc;
  std::string image = ReadFixture("image.bin");
  // Three colors by 30 columns make rows of 90 bytes. Predictor 2 stores no type byte, while the
  // PNG rows of predictor 15 take 91 bytes each before decoding.
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /DecodeParms << /Predictor 2 /Colors 3 /Columns 30 >> >>",
                   ReadFixture("image.p2.lzw")),
            image);
  EXPECT_EQ(decode(doc, "<< /Filter /LZWDecode /DecodeParms << /Predictor 15 /Colors 3 /Columns 30 >> >>",
                   ReadFixture("image.p15.lzw")),
            image);
  // With a predictor, BitsPerComponent must be 8 for LZW as for Flate.
  EXPECT_EQ(decode(doc,
                   "<< /Filter /LZWDecode /DecodeParms << /Predictor 15 /Colors 3 /Columns 30 /BitsPerComponent 4 "
                   ">> >>",
                   ReadFixture("image.p15.lzw")),
            "error:invalid BitsPerComponent=4 (only 8 supported)");
}

TEST(FilterChain, DecodeParmsPerMember) {
  TestDoc doc;
  std::string hexOfPng;
  // The loop variable is unsigned so that bytes from 0x80 up give a digit index of 8 to 15; a
  // signed char would shift to a negative index.
  for (unsigned char c : Deflate(pngRows())) {
    static const char* kDigits = "0123456789abcdef";
    hexOfPng += kDigits[c >> 4];
    hexOfPng += kDigits[c & 15];
  }
  hexOfPng += '>';
  // A single dictionary is accepted for the whole chain, and the hex member is unaffected by it. A
  // non-empty array needs at least one element per filter; extra elements are tolerated, as the
  // three nulls for two filters show.
  const struct {
    const char* dict;
    std::string expected;
  } cases[] = {
      // Every member applies its own predictor.
      {"<< /Filter [/ASCIIHexDecode /FlateDecode] /DecodeParms [null << /Predictor 12 /Columns 4 >>] >>", kPngPlain},
      {"<< /Filter [/ASCIIHexDecode /FlateDecode] /DecodeParms << /Predictor 12 /Columns 4 >> >>", kPngPlain},
      {"<< /Filter [/ASCIIHexDecode /FlateDecode] >>", pngRows()},
      {"<< /Filter [/ASCIIHexDecode /FlateDecode] /DecodeParms [null] >>",
       "error:missing elements in decode params array"},
      // An empty array hands nothing in: Flate reads DecodeParms itself.
      {"<< /Filter [/ASCIIHexDecode /FlateDecode] /DecodeParms [] >>", "error:range check error"},
      {"<< /Filter [/ASCIIHexDecode /FlateDecode] /DecodeParms [null null null] >>", pngRows()},
  };
  for (const auto& c : cases) EXPECT_EQ(decode(doc, c.dict, hexOfPng), c.expected) << c.dict;
}

TEST(FilterChain, Ascii85ThenFlateWithPredictor) {
  // [/ASCII85Decode /FlateDecode] with /Predictor 12: ghostscript's ASCII85
  // of the PNG-predicted Flate image.
  TestDoc doc;
  std::string image = ReadFixture("image.bin");
  std::string a85 = ReadFixture("image.p12.a85");
  EXPECT_EQ(decode(doc,
                   "<< /Filter [/ASCII85Decode /FlateDecode] /DecodeParms [null << /Predictor 12 /Colors 3 "
                   "/Columns 30 >>] >>",
                   a85),
            image);
  // DecodeBytes of a chain is decompression alone.
  auto chain = newMultiDecoderFromStream(*doc.Stream(
      "<< /Filter [/ASCII85Decode /FlateDecode] /DecodeParms [null << /Predictor 12 /Colors 3 /Columns 30 >>] >>",
      ""));
  ASSERT_TRUE(chain.ok());
  // The chain was built from a stream with empty data, so the encoded bytes are passed in here.
  auto raw = (*chain)->DecodeBytes(testing::B(a85));
  ASSERT_TRUE(raw.ok());
  // Rows of 90 bytes and 40 type bytes mean 3600 bytes of image and 3640 bytes before the
  // predictor is undone.
  EXPECT_EQ(raw->size(), image.size() + 40);  // one type byte a row
}

TEST(DecodedSizeCap, FlateBombAndChainedBomb) {
  TestDoc doc;
  // 600 MiB of zeros deflated twice, in 1 KB; inflated once it is the
  // single bomb of about 600 KB.
  std::string chained = ReadFixture("bomb.zz");
  // The limit of 1 MiB leaves room for the intermediate 600 KB stream, so this step must succeed.
  auto single = InflateZlib(testing::B(chained), 1u << 20);
  ASSERT_TRUE(single.ok());
  EXPECT_EQ(decode(doc, "<< /Filter /FlateDecode >>", *single), "error:decoded stream too large");
  // The error must be the same when the oversized output comes from the second member of a chain.
  EXPECT_EQ(decode(doc, "<< /Filter [/FlateDecode /FlateDecode] >>", chained), "error:decoded stream too large");
}

TEST(DecodedSizeCap, ChainMembersShareTheCap) {
  MultiEncoder chain;
  // Members decode in the order they are added: hex first, then run-length.
  chain.AddEncoder(std::make_unique<ASCIIHexEncoder>());
  chain.AddEncoder(std::make_unique<RunLengthEncoder>());
  // 3 bytes of run-length data decode to 128: 3 + 128 count against the cap.
  std::string hex = "817880>";
  // The hex gives 81 78 80. Length byte 0x81 is 129, which repeats the next byte 257 - 129 = 128
  // times, and 0x80 ends the data. The total of 131 equals the cap and still passes.
  EXPECT_EQ(outcome(chain.DecodeDataWithin(testing::B(hex), 3 + 128)), std::string(128, 'x'));
  // One byte less fails although the final 128 bytes alone would fit in 130, which proves that the
  // intermediate output is counted.
  EXPECT_EQ(outcome(chain.DecodeDataWithin(testing::B(hex), 3 + 127)), "error:decoded stream too large");
}

}  // namespace
}  // namespace paglex::core
