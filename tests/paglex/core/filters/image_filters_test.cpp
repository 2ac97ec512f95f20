// The image filters: DCT through libjpeg-turbo, the CCITTFax and JBIG2
// parameter handling, JBIG2 pages through the codec, JPX refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <jpeglib.h>

#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/filters/image_filters.h"
#include "paglex/core/filters/jpeg_guard.h"
#include "filter_test_util.h"

namespace paglex::core {
namespace {

using testing::ReadFixture;
using testing::TestDoc;

std::string outcome(const common::Result<ByteBuffer>& r) { return r.ok() ? *r : "error:" + r.error().Text(); }

std::string toHex(std::string_view data) {
  static const char* kDigits = "0123456789abcdef";
  std::string hex;
  for (unsigned char c : data) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex + ">";
}

// Every pixel of `out` is within 3 of `pixel`.
void expectFlat(const std::string& out, std::string_view pixel, std::size_t pixels) {
  ASSERT_EQ(out.size(), pixel.size() * pixels);
  for (std::size_t i = 0; i < out.size(); ++i) {
    int got = static_cast<unsigned char>(out[i]), want = static_cast<unsigned char>(pixel[i % pixel.size()]);
    ASSERT_LE(std::abs(got - want), 3) << "byte " << i;
  }
}

TEST(DctFilter, ComponentLayouts) {
  TestDoc doc;
  const struct {
    const char* file;
    int components;
    std::string pixel;  // expected decoded pixel
  } cases[] = {
      {"gray.jpg", 1, "\x5a"},
      {"rgb.jpg", 3, "\xc8\x64\x32"},
      // Inks 10 20 30 40 as stored, under an Adobe marker: Adobe files
      // store inverted inks, so the stored bytes are 255 minus each ink.
      {"cmyk.jpg", 4, "\x0a\x14\x1e\x28"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto* stream = doc.Stream("<< /Filter /DCTDecode /Width 99 /ColorSpace /DeviceGray >>", ReadFixture(c.file));
    auto built = newDCTDecoderFromStream(*stream, nullptr);
    ASSERT_TRUE(built.ok());
    EXPECT_EQ((*built)->Width, 16);
    EXPECT_EQ((*built)->Height, 8);
    EXPECT_EQ((*built)->ColorComponents, c.components);
    EXPECT_EQ((*built)->BitsPerComponent, 8);
    EXPECT_EQ((*built)->Quality, 75);
    auto out = DecodeStream(*stream);
    ASSERT_TRUE(out.ok()) << out.error().Text();
    expectFlat(*out, c.pixel, 16 * 8);
  }
}

TEST(DctFilter, CmykWithoutAdobeMarkerHoldsInks) {
  TestDoc doc;
  std::string jpeg = ReadFixture("cmyk.jpg");
  ASSERT_EQ(jpeg.substr(2, 2), "\xff\xee");
  jpeg.erase(2, 2 + 14);  // the APP14 segment
  auto out = DecodeStream(*doc.Stream("<< /Filter /DCTDecode >>", jpeg));
  ASSERT_TRUE(out.ok()) << out.error().Text();
  expectFlat(*out, "\xf5\xeb\xe1\xd7", 16 * 8);
}

// An 8x8 gray progressive JPEG made with libjpeg.
std::string progressiveJpeg() {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buf = nullptr;
  unsigned long len = 0;
  jpeg_mem_dest(&cinfo, &buf, &len);
  cinfo.image_width = 8;
  cinfo.image_height = 8;
  cinfo.input_components = 1;
  cinfo.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&cinfo);
  jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  unsigned char row[8] = {0, 30, 60, 90, 120, 150, 180, 210};
  while (cinfo.next_scanline < 8) {
    JSAMPROW r = row;
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::string out(reinterpret_cast<char*>(buf), len);
  free(buf);
  return out;
}

// The first scan (SOS header and entropy data) of a JPEG: from its marker to
// the next marker that is not a stuffed byte or a restart.
std::pair<std::size_t, std::size_t> firstScan(const std::string& jpeg) {
  std::size_t sos = jpeg.find("\xff\xda");
  std::size_t i = sos + 2 + ((static_cast<unsigned char>(jpeg[sos + 2]) << 8) | static_cast<unsigned char>(jpeg[sos + 3]));
  while (i + 1 < jpeg.size()) {
    unsigned char m = static_cast<unsigned char>(jpeg[i + 1]);
    if (static_cast<unsigned char>(jpeg[i]) == 0xff && m != 0 && (m < 0xd0 || m > 0xd7)) break;
    ++i;
  }
  return {sos, i - sos};
}

TEST(DctFilter, ProgressiveScanLimit) {
  TestDoc doc;
  std::string jpeg = progressiveJpeg();
  auto good = DecodeStream(*doc.Stream("<< /Filter /DCTDecode >>", jpeg));
  ASSERT_TRUE(good.ok()) << good.error().Text();
  EXPECT_EQ(good->size(), 64u);
  // The DC scan repeated 1500 times: libjpeg only warns about each repeat.
  auto [start, len] = firstScan(jpeg);
  std::string many = jpeg.substr(0, start);
  for (int i = 0; i < 1500; ++i) many += jpeg.substr(start, len);
  many += jpeg.substr(start + len);
  EXPECT_EQ(outcome(DecodeStream(*doc.Stream("<< /Filter /DCTDecode >>", many))), "error:jpeg: too many scans");

  // Scans times samples is bounded too: a large image with a few hundred
  // scans would otherwise take minutes. Here 64 samples and a budget of
  // three scans' work.
  static unsigned char pixels[64];
  auto output = [](void*, const PaglexJpegInfo*) -> unsigned char* { return pixels; };
  PaglexJpegInfo info;
  char message[PAGLEX_JPEG_MESSAGE_MAX];
  const auto* data = reinterpret_cast<const unsigned char*>(jpeg.data());
  EXPECT_EQ(PaglexJpegRun(data, jpeg.size(), 1 << 20, 1000, 64 * 3, 64, output, nullptr, &info, message),
            kPaglexJpegTooManyScans);
  EXPECT_EQ(PaglexJpegRun(data, jpeg.size(), 1 << 20, 1000, 64 * 100, 64, output, nullptr, &info, message),
            kPaglexJpegOk);
}

TEST(DctFilter, HeaderIsReadAfterThePrecedingFilters) {
  TestDoc doc;
  std::string jpeg = ReadFixture("gray.jpg");
  auto out = DecodeStream(*doc.Stream("<< /Filter [/ASCIIHexDecode /DCTDecode] >>", toHex(jpeg)));
  ASSERT_TRUE(out.ok()) << out.error().Text();
  expectFlat(*out, "\x5a", 16 * 8);
}

TEST(DctFilter, Failures) {
  TestDoc doc;
  // Not a JPEG: the builder fails before any decoding.
  auto notJpeg = NewEncoderFromStream(*doc.Stream("<< /Filter /DCTDecode >>", "plain text"));
  ASSERT_FALSE(notJpeg.ok());
  EXPECT_NE(notJpeg.error().Text().find("JPEG"), std::string::npos) << notJpeg.error().Text();
  EXPECT_FALSE(NewEncoderFromStream(*doc.Stream("<< /Filter /DCTDecode >>", "")).ok());

  // 30000 x 30000 in the frame header: refused before pixels are allocated.
  std::string huge = ReadFixture("gray.jpg");
  std::size_t sof = huge.find("\xff\xc0");
  ASSERT_NE(sof, std::string::npos);
  huge.replace(sof + 5, 4, "\x75\x30\x75\x30");
  EXPECT_EQ(outcome(DecodeStream(*doc.Stream("<< /Filter /DCTDecode >>", huge))), "error:image too large");

  // Damaged entropy data decodes without a crash (libjpeg pads the image).
  std::string damaged = ReadFixture("rgb.jpg");
  for (std::size_t i = damaged.size() / 2; i < damaged.size() - 2; i += 7) damaged[i] ^= 0x5a;
  auto out = DecodeStream(*doc.Stream("<< /Filter /DCTDecode >>", damaged));
  if (out.ok()) {
    EXPECT_EQ(out->size(), 16u * 8 * 3);
  }
}

TEST(CcittFilter, Parameters) {
  TestDoc doc;
  const struct {
    const char* dict;
    const char* expected;  // K EOL align Columns Rows EOB BlackIs1 Damaged, or the error
  } cases[] = {
      {"<< /Filter /CCITTFaxDecode /DecodeParms << >> >>", "0 0 0 1728 0 1 0 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 10 /Rows 2 >> >>", "-1 0 0 10 2 1 0 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /Columns 10.7 /K 1.9 >> >>", "1 0 0 10 0 1 0 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /Columns 3 0 R >> >>", "0 0 0 1728 0 1 0 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /BlackIs1 1 >> >>", "0 0 0 1728 0 1 1 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /BlackIs1 true >> >>", "0 0 0 1728 0 1 1 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /BlackIs1 4294967296 >> >>", "0 0 0 1728 0 1 1 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /BlackIs1 0.5 /EndOfBlock -1 >> >>", "0 0 0 1728 0 0 0 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /BlackIs1 4 0 R >> >>", "0 0 0 1728 0 1 1 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /BlackIs1 0 /Decode [1 0] >> >>", "0 0 0 1728 0 1 0 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /Decode [1 0] >> >>", "0 0 0 1728 0 1 1 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /Decode [0 1] >> >>", "0 0 0 1728 0 1 0 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /Decode [1] >> >>", "0 0 0 1728 0 1 0 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /Decode [1.0 0] >> >>", "0 0 0 1728 0 1 0 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /EndOfLine true /EncodedByteAlign 2 /EndOfBlock false "
       "/DamagedRowsBeforeError 5 >> >>",
       "0 1 1 1728 0 0 0 5"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms << /EndOfBlock 0 >> >>", "0 0 0 1728 0 0 0 0"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms [<< /K -1 >>] >>", "-1 0 0 1728 0 1 0 0"},
      {"<< /Filter /CCITTFaxDecode >>", "invalid DecodeParms"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms null >>", "invalid DecodeParms"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms [] >>", "invalid DecodeParms"},
      {"<< /Filter /CCITTFaxDecode /DecodeParms [null] >>", "invalid DecodeParms"},
  };
  doc.Add(3, doc.arena.MakeInteger(10));
  doc.Add(4, doc.arena.MakeBool(true));
  for (const auto& c : cases) {
    auto built = newCCITTFaxDecoderFromStream(*doc.Stream(c.dict, ""), std::nullopt);
    std::string got;
    if (!built.ok()) {
      got = built.error().Text();
    } else {
      const CCITTFaxEncoder& e = **built;
      got = std::to_string(e.K) + " " + std::to_string(e.EndOfLine) + " " + std::to_string(e.EncodedByteAlign) +
            " " + std::to_string(e.Columns) + " " + std::to_string(e.Rows) + " " + std::to_string(e.EndOfBlock) +
            " " + std::to_string(e.BlackIs1) + " " + std::to_string(e.DamagedRowsBeforeError);
    }
    EXPECT_EQ(got, c.expected) << c.dict;
  }
}

TEST(CcittFilter, Decodes) {
  TestDoc doc;
  // Two white rows of ten pixels (V0, V0, EOFB): two bytes a row, the last
  // six bits 0.
  const std::string twoRows("\xc0\x04\x00\x40", 4);
  EXPECT_EQ(outcome(DecodeStream(*doc.Stream("<< /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 10 >> >>",
                                             twoRows))),
            std::string("\xff\xc0\xff\xc0", 4));
  EXPECT_EQ(outcome(DecodeStream(*doc.Stream(
                "<< /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 10 /BlackIs1 true >> >>", twoRows))),
            std::string("\x00\x00\x00\x00", 4));
  // The codec's errors pass unchanged.
  EXPECT_EQ(outcome(DecodeStream(*doc.Stream("<< /Filter /CCITTFaxDecode /DecodeParms << /K -1 >> >>",
                                             std::string("\x00\x10\xff", 3)))),
            "error:EOFB code is corrupted");
  EXPECT_EQ(outcome(DecodeStream(*doc.Stream("<< /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns 0 >> >>",
                                             twoRows))),
            "error:invalid Columns");
}

TEST(CcittFilter, Tiff2pdfImageStream) {
  // tiff2pdf's stream of a group 4 page (tests/fixtures/ccitt), BlackIs1
  // false: the packed rows are the source PBM's rows inverted (a 1 bit
  // white), each row's two fill bits 0.
  TestDoc doc;
  std::string dict = ReadFixture("../ccitt/tiff2pdf.dict");
  std::string data = ReadFixture("../ccitt/tiff2pdf.stream");
  std::string pbm = ReadFixture("../ccitt/page.pbm");
  const std::string header = "P4\n2550 500\n";
  ASSERT_EQ(pbm.compare(0, header.size(), header), 0);
  std::string want = pbm.substr(header.size());
  ASSERT_EQ(want.size(), 319u * 500);
  for (std::size_t i = 0; i < want.size(); ++i)
    want[i] = static_cast<char>(~want[i] & (i % 319 == 318 ? 0xFC : 0xFF));
  auto out = DecodeStream(*doc.Stream(dict, data));
  ASSERT_TRUE(out.ok()) << out.error().Text();
  EXPECT_TRUE(*out == want);
}

TEST(CcittFilter, RowsPackIntoBits) {
  // Two rows of ten pixels: two bytes each, the last six bits 0.
  std::vector<std::vector<std::uint8_t>> rows = {{1, 0, 1, 0, 1, 0, 1, 0, 1, 1}, {0, 0, 0, 0, 0, 0, 0, 1, 1, 0}};
  EXPECT_EQ(outcome(PackFaxRows(rows, 100)), std::string("\xaa\xc0\x01\x80", 4));
  EXPECT_EQ(outcome(PackFaxRows(rows, 3)), "error:decoded stream too large");
}

TEST(Jbig2Filter, Parameters) {
  TestDoc doc;
  // A globals stream holding only a page's segment (an end of page).
  doc.Add(5, doc.Stream("<< >>", std::string("\0\0\0\0\x31\0\x01\0\0\0\0", 11)));
  doc.Add(6, doc.Dict("<< /Width 40 >>"));
  auto build = [&](const char* dict) { return newJBIG2DecoderFromStream(*doc.Stream(dict, "x"), std::nullopt); };

  auto plain = build("<< /Filter /JBIG2Decode /DecodeParms << /Width 10.7 /Height 20 /BitsPerComponent 1 "
                     "/ColorComponents 1 >> >>");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ((*plain)->Width, 10);
  EXPECT_EQ((*plain)->Height, 20);
  EXPECT_EQ((*plain)->BitsPerComponent, 1);
  EXPECT_EQ((*plain)->ColorComponents, 1);
  EXPECT_TRUE((*plain)->Globals.empty());

  auto fromArray = build("<< /Filter /JBIG2Decode /DecodeParms [6 0 R] >>");
  ASSERT_TRUE(fromArray.ok());
  EXPECT_EQ((*fromArray)->Width, 40);
  EXPECT_TRUE(build("<< /Filter /JBIG2Decode /DecodeParms [] >>").ok());
  EXPECT_TRUE(build("<< /Filter /JBIG2Decode /DecodeParms [<< >> << >>] >>").ok());
  EXPECT_TRUE(build("<< /Filter /JBIG2Decode /DecodeParms [null] >>").ok());
  EXPECT_TRUE(build("<< /Filter /JBIG2Decode >>").ok());
  EXPECT_TRUE(build("<< /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 7 >> >>").ok());

  auto null = build("<< /Filter /JBIG2Decode /DecodeParms null >>");
  ASSERT_FALSE(null.ok());
  EXPECT_EQ(null.error().Text(),
            "[PagLex]Process: newJBIG2DecoderFromStream Message: invalid DecodeParms type: null");
  // An indirect dictionary or one-element array is used; an indirect null
  // keeps the error.
  auto ref = build("<< /Filter /JBIG2Decode /DecodeParms 6 0 R >>");
  ASSERT_TRUE(ref.ok()) << ref.error().Text();
  EXPECT_EQ((*ref)->Width, 40);
  doc.Add(8, doc.Parse("[6 0 R]"));
  auto refArray = build("<< /Filter /JBIG2Decode /DecodeParms 8 0 R >>");
  ASSERT_TRUE(refArray.ok());
  EXPECT_EQ((*refArray)->Width, 40);
  auto refNull = build("<< /Filter /JBIG2Decode /DecodeParms 9 0 R >>");
  ASSERT_FALSE(refNull.ok());
  EXPECT_EQ(refNull.error().Text(),
            "[PagLex]Process: newJBIG2DecoderFromStream Message: invalid DecodeParms type: reference");

  // Globals raw and Flate-compressed: one extension segment of page 0.
  const std::string global("\0\0\0\0\x3e\0\0\0\0\0\x04\0\0\0\0", 15);
  doc.Add(10, doc.Stream("<< >>", global));
  doc.Add(11, doc.Stream("<< /Filter /FlateDecode >>", testing::Deflate(global)));
  for (const char* d : {"<< /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 10 0 R >> >>",
                        "<< /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 11 0 R >> >>"}) {
    auto withGlobals = build(d);
    ASSERT_TRUE(withGlobals.ok()) << d << ": " << withGlobals.error().Text();
    EXPECT_EQ((*withGlobals)->Globals.size(), 1u) << d;
  }
  // A globals stream coded as JBIG2 with globals of its own is refused.
  doc.Add(12, doc.Stream("<< /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 12 0 R >> >>", global));
  auto nested = build("<< /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 12 0 R >> >>");
  ASSERT_FALSE(nested.ok());
  EXPECT_NE(nested.error().Text().find("nested JBIG2Globals"), std::string::npos) << nested.error().Text();

  // The codec finds no global segment in the globals stream.
  auto globals = build("<< /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 5 0 R >> >>");
  ASSERT_FALSE(globals.ok());
  EXPECT_EQ(globals.error().Text(),
            "[PagLex]Process: newJBIG2DecoderFromStream Message: corrupted jbig2 encoded data. Process: "
            "DecodeGlobals Message: no global segments found");
  EXPECT_EQ(outcome(DecodeStream(*doc.Stream("<< /Filter /JBIG2Decode >>", "x"))),
            "error:[PagLex]Process: mapData. Process: NewHeader. Process: parse. Process: readSegmentNumber. EOF");

  // A page of 10 x 2 black pixels (default pixel 1): 0 bits, padding kept.
  std::string page("\0\0\0\0\x30\0\x01\0\0\0\x13"
                   "\0\0\0\x0a\0\0\0\x02\0\0\0\0\0\0\0\0\x04\0\0", 30);
  EXPECT_EQ(toHex(outcome(DecodeStream(*doc.Stream("<< /Filter /JBIG2Decode >>", page)))), "003f003f>");
}

// The rows a JBIG2 page decodes to through the filter (0 black, padding
// bits 0) from a fixture PBM of tests/fixtures/jbig2 (1 black).
std::string jbig2Rows(const std::string& pbmName) {
  const std::string pbm = ReadFixture("../jbig2/" + pbmName);
  const std::size_t nl1 = pbm.find('\n'), nl2 = pbm.find('\n', nl1 + 1);
  const int w = std::atoi(pbm.c_str() + nl1 + 1);
  std::string rows = pbm.substr(nl2 + 1);
  const std::size_t stride = static_cast<std::size_t>((w + 7) / 8);
  const unsigned last = w % 8 != 0 ? (0xFF00u >> (w % 8)) & 0xFF : 0xFF;
  for (std::size_t i = 0; i < rows.size(); ++i)
    rows[i] = static_cast<char>(~rows[i] & ((i + 1) % stride == 0 ? last : 0xFF));
  return rows;
}

TEST(Jbig2Filter, RegionsDecodeThroughTheFilter) {
  TestDoc doc;
  // A halftone page whose pattern dictionary is a global segment, with its
  // JBIG2Globals raw and Flate-compressed, DecodeParms direct, indirect
  // and in arrays.
  const std::string globals = ReadFixture("../jbig2/ht_global.globals");
  doc.Add(20, doc.Stream("<< >>", globals));
  doc.Add(21, doc.Stream("<< /Filter /FlateDecode >>", testing::Deflate(globals)));
  doc.Add(22, doc.Dict("<< /JBIG2Globals 21 0 R >>"));
  doc.Add(23, doc.Parse("[22 0 R]"));
  const std::string halftone = ReadFixture("../jbig2/ht_global.jb2");
  const std::string want = jbig2Rows("ht_global.expected.pbm");
  for (const char* dict : {"<< /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 20 0 R >> >>",
                           "<< /Filter /JBIG2Decode /DecodeParms << /JBIG2Globals 21 0 R >> >>",
                           "<< /Filter /JBIG2Decode /DecodeParms 22 0 R >>",
                           "<< /Filter /JBIG2Decode /DecodeParms [<< /JBIG2Globals 20 0 R >>] >>",
                           "<< /Filter [/JBIG2Decode] /DecodeParms 23 0 R >>"}) {
    auto out = DecodeStream(*doc.Stream(dict, halftone));
    ASSERT_TRUE(out.ok()) << dict << ": " << out.error().Text();
    EXPECT_TRUE(*out == want) << dict;
  }
  // Without its globals the page misses the dictionary.
  EXPECT_FALSE(DecodeStream(*doc.Stream("<< /Filter /JBIG2Decode >>", halftone)).ok());
  // Generic regions, MQ and MMR coded, without globals.
  for (const char* name : {"gen_t0_tpgdon", "mmr_w65"}) {
    auto out = DecodeStream(*doc.Stream("<< /Filter /JBIG2Decode >>", ReadFixture(std::string("../jbig2/") + name + ".jb2")));
    ASSERT_TRUE(out.ok()) << name << ": " << out.error().Text();
    EXPECT_TRUE(*out == jbig2Rows(std::string(name) + ".pbm")) << name;
  }
}

TEST(Jbig2Filter, ProcessErrorWrapsAnotherOnce) {
  common::Error inner = Jbig2ProcessError("DecodeGlobals", "no global segments found");
  EXPECT_EQ(Jbig2ProcessError("newJBIG2DecoderFromStream", "corrupted jbig2 encoded data", &inner).Text(),
            "[PagLex]Process: newJBIG2DecoderFromStream Message: corrupted jbig2 encoded data. Process: "
            "DecodeGlobals Message: no global segments found");
}

}  // namespace
}  // namespace paglex::core
