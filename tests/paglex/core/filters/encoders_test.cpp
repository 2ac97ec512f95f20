// The encoding direction: every encoder against its decoder on random data,
// byte-exact examples, the stream dictionaries and MakeStream.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "filter_test_util.h"
#include "paglex/core/filters/ascii_filters.h"
#include "paglex/core/filters/ascii_codecs.h"
#include "paglex/core/filters/dct_codec.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/filters/flate_lzw_filters.h"
#include "paglex/core/filters/image_filters.h"
#include "paglex/core/filters/lzw_codec.h"
#include "paglex/core/filters/stream_encoder.h"

namespace paglex::core {
namespace {

using testing::B;

// Encodes and reports a failure under the filter's name. A function that returns a value cannot
// use ASSERT, so the test goes on with an empty string after a failure.
std::string encodeOk(StreamEncoder& enc, std::string_view data) {
  auto r = enc.EncodeBytes(B(data));
  EXPECT_TRUE(r.ok()) << enc.GetFilterName() << ": " << (r.ok() ? "" : r.error().Text());
  return r.ok() ? *r : std::string();
}

// The decoding twin of encodeOk, with the same empty string after a failure. It calls the encoder
// object's own DecodeBytes, so no stream dictionary takes part.
std::string decodeOk(StreamEncoder& enc, std::string_view data) {
  auto r = enc.DecodeBytes(B(data));
  EXPECT_TRUE(r.ok()) << enc.GetFilterName() << ": " << (r.ok() ? "" : r.error().Text());
  return r.ok() ? *r : std::string();
}

// Random data of several shapes: uniform bytes, long runs, a small alphabet
// (so LZW tables fill and clear), and the empty string.
std::vector<std::string> randomInputs() {
  std::mt19937 rng(20);
  std::vector<std::string> inputs = {"", "a", "ab", "aa", std::string(1000, '\0')};
  for (std::size_t size : {3u, 17u, 255u, 4096u, 70000u}) {
    // The runs stop at the first length that reaches size, so that string can be up to 299 bytes
    // longer. Single runs of up to 300 bytes also pass the 127 bytes that one run-length code
    // covers here.
    std::string uniform(size, '\0'), runs, small(size, '\0');
    for (auto& c : uniform) c = static_cast<char>(rng());
    for (auto& c : small) c = static_cast<char>('a' + rng() % 3);
    while (runs.size() < size) runs.append(1 + rng() % 300, static_cast<char>(rng() % 4));
    inputs.insert(inputs.end(), {uniform, runs, small});
  }
  return inputs;
}

// A new LZW encoder has EarlyChange 1, which EncodeBytes refuses, so tests that need LZW output
// start from this one.
std::unique_ptr<LZWEncoder> lzwEarly0() {
  auto enc = NewLZWEncoder();
  enc->EarlyChange = 0;
  return enc;
}

TEST(Encoders, RoundTripThroughTheDecoders) {
  std::vector<StreamEncoderPtr> encoders;
  encoders.push_back(NewFlateEncoder());
  encoders.push_back(lzwEarly0());
  encoders.push_back(std::make_unique<RunLengthEncoder>());
  encoders.push_back(std::make_unique<ASCIIHexEncoder>());
  encoders.push_back(std::make_unique<ASCII85Encoder>());
  encoders.push_back(NewRawEncoder());
  for (const auto& input : randomInputs()) {
    // The same encoder objects serve all inputs, so anything left over from one call would spoil a
    // later one.
    for (auto& enc : encoders) {
      // Empty run-length output has no end marker, which its decoder needs.
      if (input.empty() && enc->GetFilterName() == "RunLengthDecode") continue;
      std::string encoded = encodeOk(*enc, input);
      ASSERT_EQ(decodeOk(*enc, encoded), input) << enc->GetFilterName() << " size " << input.size();
    }
  }
}

TEST(Encoders, LzwTableFillsAndClears) {
  // Distinct strings exhaust the 4096 codes several times over.
  std::mt19937 rng(7);
  std::string input(300000, '\0');
  for (auto& c : input) c = static_cast<char>(rng() % 16);
  auto enc = lzwEarly0();
  EXPECT_EQ(decodeOk(*enc, encodeOk(*enc, input)), input);
}

TEST(Encoders, FlatePredictor11) {
  auto enc = NewFlateEncoder();
  enc->Predictor = 11;
  enc->Columns = 3;
  // Each row is a filter byte 1 (Sub) and the differences from the left neighbour: 1 2 4 becomes 1
  // 1 2, and 1 1 1 becomes 1 0 0. The explicit length keeps the zero bytes, at which a plain
  // literal would end.
  std::string rows = std::string("\x01\x01\x01\x02\x01\x01\x00\x00", 8);
  auto encoded = encodeOk(*enc, std::string("\x01\x02\x04\x01\x01\x01", 6));
  EXPECT_EQ(decodeOk(*enc, encoded), rows);  // DecodeBytes: no predictor step
  // The whole stream, with the predictor the dictionary names, gives the input back.
  std::mt19937 rng(11);
  for (int columns : {1, 5, 64}) {
    enc->Columns = columns;
    // The length is 37 whole rows for each width, because a partial row is refused.
    std::string input(static_cast<std::size_t>(columns) * 37, '\0');
    for (auto& c : input) c = static_cast<char>(rng());
    PdfArena arena;
    auto stream = MakeStream(arena, B(input), enc.get());
    ASSERT_TRUE(stream.ok());
    // DecodeStream works from the stream's dictionary, so this also checks that MakeStream wrote
    // the predictor and the columns there.
    auto decoded = DecodeStream(**stream);
    ASSERT_TRUE(decoded.ok()) << decoded.error().Text();
    EXPECT_EQ(*decoded, input) << columns;
  }
}

TEST(Encoders, RefusedParameters) {
  struct Case {
    std::function<StreamEncoderPtr()> make;
    std::string data;
    std::string text;
  };
  // Six bytes at 4 columns are one and a half rows, and 0 columns gets the same row length error.
  // A new LZW encoder with Predictor 2 has two refused settings at once, EarlyChange 1 being the
  // other, and its text shows that the predictor is tested first.
  const Case cases[] = {
      {[] { auto e = NewFlateEncoder(); e->Predictor = 12; return StreamEncoderPtr(std::move(e)); }, "abc",
       "unsupported encoding parameters"},
      {[] { auto e = NewFlateEncoder(); e->Predictor = 2; return StreamEncoderPtr(std::move(e)); }, "abc",
       "unsupported encoding parameters"},
      {[] { auto e = NewFlateEncoder(); e->Predictor = 11; e->Columns = 4; return StreamEncoderPtr(std::move(e)); },
       "abcdef", "invalid row length"},
      {[] { auto e = NewFlateEncoder(); e->Predictor = 11; e->Columns = 0; return StreamEncoderPtr(std::move(e)); },
       "abc", "invalid row length"},
      {[] { return StreamEncoderPtr(NewLZWEncoder()); }, "abc", "LZW Early Change = 0 only supported yet"},
      {[] { auto e = lzwEarly0(); e->Predictor = 11; return StreamEncoderPtr(std::move(e)); }, "abc",
       "LZW Predictor = 1 only supported yet"},
      {[] { auto e = NewLZWEncoder(); e->Predictor = 2; return StreamEncoderPtr(std::move(e)); }, "abc",
       "LZW Predictor = 1 only supported yet"},
      {[] { return StreamEncoderPtr(std::make_unique<JPXEncoder>()); }, "abc",
       "JPXDecode encoding is not yet implemented"},
  };
  for (const auto& c : cases) {
    auto enc = c.make();
    auto r = enc->EncodeBytes(B(c.data));
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().Text(), c.text);
  }
}

TEST(Encoders, ByteExactExamples) {
  struct Case {
    StreamEncoderPtr enc;
    std::string in, out;
  };
  // The cases hold unique pointers, which cannot be moved out of an initializer list, so they are
  // pushed one by one.
  std::vector<Case> cases;
  auto rl = [] { return std::make_unique<RunLengthEncoder>(); };
  // A run of n bytes is written as 257 - n and the byte: 257 - 3 = 0xFE, then 'a'. A literal list
  // is its length less one and the bytes: 01, then "bc". The 0x80 ends the data.
  cases.push_back({rl(), "aaabc", "\xFE\x61\x01\x62\x63\x80"});
  // The longest run, 257 - 127 = 130 = 0x82.
  cases.push_back({rl(), std::string(127, 'q'), "\x82q\x80"});
  // Empty input gives no bytes at all, not even the end marker.
  cases.push_back({rl(), "", ""});
  // A single byte is a literal list of length one, whose length byte is 0, so the expected string
  // needs an explicit size.
  cases.push_back({rl(), "x", std::string("\x00x\x80", 3)});
  cases.push_back({rl(), "xx", "\xFFx\x80"});
  // One byte more than the longest run: the run is closed at 127 and the last byte becomes a
  // literal.
  cases.push_back({rl(), std::string(128, 'q'), std::string("\x82q\x00q\x80", 5)});
  cases.push_back({std::make_unique<ASCIIHexEncoder>(), "abc", "61 62 63 >"});
  cases.push_back({std::make_unique<ASCIIHexEncoder>(), "\xff\x0a", "FF 0A >"});
  auto a85 = [] { return std::make_unique<ASCII85Encoder>(); };
  // A short last group of n bytes gives n + 1 digits, here four for three bytes.
  cases.push_back({a85(), "xyz", "G^4T~>"});
  cases.push_back({a85(), std::string(4, '\0'), "z~>"});
  // The short form "z" stands for four zero bytes only. The fifth zero is a group of its own and
  // takes the two digits "!!".
  cases.push_back({a85(), std::string(5, '\0'), "z!!~>"});
  cases.push_back({a85(), "Hello world", "87cURD]j7BEbo7~>"});
  cases.push_back({a85(), "", "~>"});
  for (auto& c : cases) EXPECT_EQ(encodeOk(*c.enc, c.in), c.out) << c.enc->GetFilterName() << " " << c.in;

  // The digits come highest power first: 82 * 85^4 + 23 * 85^3 + 54 * 85^2 + 12 * 85 + 0 is
  // 0xffffffff. Adding 33 to each gives the text "s8W-!".
  auto digits = base256Tobase85(0xffffffffu);
  EXPECT_EQ((std::vector<int>(digits.begin(), digits.end())), (std::vector<int>{82, 23, 54, 12, 0}));
}

TEST(Encoders, RunLengthLimitsRunsAndLiterals) {
  // No run or literal list passes 127 bytes, and every output decodes.
  std::mt19937 rng(3);
  for (const auto& input : randomInputs()) {
    std::string out = encodeOk(*std::make_unique<RunLengthEncoder>(), input);
    // Walks the code by its length bytes, with i on a length byte at the start of each step. A
    // wrong step would take data for a length, so the step sizes below must match the format.
    for (std::size_t i = 0; i < out.size();) {
      auto len = static_cast<std::uint8_t>(out[i]);
      if (len == 128) break;
      if (len < 128) {
        // A literal list holds len + 1 bytes, so 126 is the largest length byte for 127 of them.
        // The step covers these bytes and the length byte itself.
        EXPECT_LT(len, 127);
        i += len + 2u;
      } else {
        // A run stands for 257 - len copies, so 130 means 127 copies and a smaller value would
        // mean more.
        EXPECT_GE(len, 130);
        i += 2;
      }
    }
  }
}

TEST(MakeStream, RawAndFlate) {
  PdfArena arena;
  // Without an encoder the bytes are stored as they are, and the dictionary gets a Length and no
  // Filter.
  auto raw = MakeStream(arena, B("abc"), nullptr);
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ((*raw)->Stream(), "abc");
  EXPECT_EQ((*raw)->Dict()->WriteString(), "<</Length 3>>");
  EXPECT_EQ((*raw)->ObjectNumber(), 0);

  auto flate = NewFlateEncoder();
  std::string text = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap";
  auto s = MakeStream(arena, B(text), flate.get());
  ASSERT_TRUE(s.ok());
  // The length is that of the deflated data, not of the text. With default settings no DecodeParms
  // entry is written.
  EXPECT_EQ((*s)->Dict()->WriteString(),
            "<</Filter /FlateDecode/Length " + std::to_string((*s)->Stream().size()) + ">>");
  auto decoded = DecodeStream(**s);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(*decoded, text);

  auto refused = NewLZWEncoder();
  // A refusal by the encoder comes out of MakeStream with its text unchanged.
  auto bad = MakeStream(arena, B(text), refused.get());
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Text(), "LZW Early Change = 0 only supported yet");
}

}  // namespace
}  // namespace paglex::core

namespace paglex::core {
namespace {

// What a dictionary-making call gives, as PDF text ("none" for nothing).
std::string text(PdfObject* obj) { return obj == nullptr ? "none" : obj->WriteString(); }

// One encoder set-up with the exact PDF text of both dictionaries it makes. The order of the keys
// is part of the comparison.
struct DictCase {
  std::string name;
  std::function<StreamEncoderPtr()> make;
  std::string decodeParams;
  std::string streamDict;
};

// Turns a setter into a factory: each call makes a default T, lets set change it and returns it as
// a StreamEncoderPtr. The setter is captured by value because the factory is called after this
// function has returned. T is named by the caller and F is deduced.
template <typename T, typename F>
std::function<StreamEncoderPtr()> with(F set) {
  return [set] {
    auto e = std::make_unique<T>();
    set(*e);
    return StreamEncoderPtr(std::move(e));
  };
}

TEST(StreamDicts, EveryKind) {
  // A generic lambda, so that one do-nothing setter fits all the encoder types.
  auto none = [](auto&) {};
  // Some rules show only by comparing cases. Rows is written when EndOfBlock is false and left out
  // in "ccitt flags", where it is set to 9. EndOfLine is left out in "ccitt g4", where K is -1.
  // The empty JBIG2 parameters do not reach the stream dictionary. A chain of one has a plain
  // DecodeParms dictionary, while longer chains have an array with null for a member without
  // parameters, or no entry when no member has any. The outer EarlyChange of two LZW members is
  // that of the last one.
  const DictCase cases[] = {
      {"raw", with<RawEncoder>(none), "none", "<<>>"},
      {"jpx", with<JPXEncoder>(none), "none", "<<>>"},
      {"flate new", with<FlateEncoder>(none), "none", "<</Filter /FlateDecode>>"},
      {"flate 12", with<FlateEncoder>([](FlateEncoder& e) { e.Predictor = 12; e.Columns = 5; }),
       "<</Predictor 12/Columns 5>>", "<</Filter /FlateDecode/DecodeParms <</Predictor 12/Columns 5>>>>"},
      {"flate all", with<FlateEncoder>([](FlateEncoder& e) { e.Predictor = 2; e.BitsPerComponent = 4; e.Columns = 3; e.Colors = 3; }),
       "<</Predictor 2/BitsPerComponent 4/Columns 3/Colors 3>>",
       "<</Filter /FlateDecode/DecodeParms <</Predictor 2/BitsPerComponent 4/Columns 3/Colors 3>>>>"},
      {"lzw new", with<LZWEncoder>(none), "none", "<</Filter /LZWDecode/EarlyChange 1>>"},
      // EarlyChange 0 also stands in DecodeParms, where other readers look.
      {"lzw early 0", with<LZWEncoder>([](LZWEncoder& e) { e.EarlyChange = 0; }), "<</EarlyChange 0>>",
       "<</Filter /LZWDecode/DecodeParms <</EarlyChange 0>>/EarlyChange 0>>"},
      {"lzw 12 early 0", with<LZWEncoder>([](LZWEncoder& e) { e.EarlyChange = 0; e.Predictor = 12; e.Columns = 4; }),
       "<</Predictor 12/Columns 4/EarlyChange 0>>",
       "<</Filter /LZWDecode/DecodeParms <</Predictor 12/Columns 4/EarlyChange 0>>/EarlyChange 0>>"},
      {"lzw 12 early 1", with<LZWEncoder>([](LZWEncoder& e) { e.Predictor = 12; }), "<</Predictor 12>>",
       "<</Filter /LZWDecode/DecodeParms <</Predictor 12>>/EarlyChange 1>>"},
      {"dct", with<DCTEncoder>(none), "none", "<</Filter /DCTDecode>>"},
      {"runlength", with<RunLengthEncoder>(none), "none", "<</Filter /RunLengthDecode>>"},
      {"asciihex", with<ASCIIHexEncoder>(none), "none", "<</Filter /ASCIIHexDecode>>"},
      {"ascii85", with<ASCII85Encoder>(none), "none", "<</Filter /ASCII85Decode>>"},
      {"ccitt new", with<CCITTFaxEncoder>(none), "<</K 0/Columns 1728>>",
       "<</Filter /CCITTFaxDecode/DecodeParms <</K 0/Columns 1728>>>>"},
      {"ccitt g4", with<CCITTFaxEncoder>([](CCITTFaxEncoder& e) { e.K = -1; e.EndOfLine = true; e.Rows = 20; e.EndOfBlock = false; }),
       "<</K -1/Columns 1728/Rows 20/EndOfBlock false>>",
       "<</Filter /CCITTFaxDecode/DecodeParms <</K -1/Columns 1728/Rows 20/EndOfBlock false>>>>"},
      {"ccitt flags", with<CCITTFaxEncoder>([](CCITTFaxEncoder& e) { e.K = 2; e.EndOfLine = true; e.BlackIs1 = true; e.EncodedByteAlign = true; e.Rows = 9; e.DamagedRowsBeforeError = 3; e.Columns = 8; }),
       "<</K 2/Columns 8/BlackIs1 true/EncodedByteAlign true/EndOfLine true/DamagedRowsBeforeError 3>>",
       "<</Filter /CCITTFaxDecode/DecodeParms <</K 2/Columns 8/BlackIs1 true/EncodedByteAlign true/EndOfLine true/DamagedRowsBeforeError 3>>>>"},
      {"jbig2", with<JBIG2Encoder>(none), "<<>>", "<</Filter /JBIG2Decode>>"},
      {"multi empty", with<MultiEncoder>(none), "none", "<</Filter []>>"},
      {"multi a85 flate", with<MultiEncoder>([](MultiEncoder& m) { m.AddEncoder(std::make_unique<ASCII85Encoder>()); m.AddEncoder(NewFlateEncoder()); }),
       "none", "<</Filter [/ASCII85Decode /FlateDecode]>>"},
      {"multi one", with<MultiEncoder>([](MultiEncoder& m) { auto f = NewFlateEncoder(); f->Predictor = 12; m.AddEncoder(std::move(f)); }),
       "<</Predictor 12>>", "<</Filter [/FlateDecode]/DecodeParms <</Predictor 12>>>>"},
      {"multi hex lzw", with<MultiEncoder>([](MultiEncoder& m) { m.AddEncoder(std::make_unique<ASCIIHexEncoder>()); m.AddEncoder(lzwEarly0()); }),
       "[null <</EarlyChange 0>>]", "<</Filter [/ASCIIHexDecode /LZWDecode]/EarlyChange 0/DecodeParms [null <</EarlyChange 0>>]>>"},
      {"multi two lzw", with<MultiEncoder>([](MultiEncoder& m) { m.AddEncoder(lzwEarly0()); m.AddEncoder(NewLZWEncoder()); }),
       "[<</EarlyChange 0>> null]", "<</Filter [/LZWDecode /LZWDecode]/EarlyChange 1/DecodeParms [<</EarlyChange 0>> null]>>"},
  };
  for (const auto& c : cases) {
    PdfArena arena;
    auto enc = c.make();
    EXPECT_EQ(text(enc->MakeDecodeParams(arena)), c.decodeParams) << c.name;
    EXPECT_EQ(text(enc->MakeStreamDict(arena)), c.streamDict) << c.name;
  }
}

}  // namespace
}  // namespace paglex::core

namespace paglex::core {
namespace {

TEST(Encoders, ChainEncodesLastMemberFirst) {
  auto chain = NewMultiEncoder();
  chain->AddEncoder(std::make_unique<ASCII85Encoder>());
  chain->AddEncoder(NewFlateEncoder());
  std::string input = "a chain of filters, applied from the last to the first; " + std::string(300, 'x');
  std::string encoded = encodeOk(*chain, input);
  // The end marker of ASCII85 closes the output, which shows that the member added first was
  // applied last.
  EXPECT_TRUE(encoded.ends_with("~>"));
  EXPECT_EQ(decodeOk(*chain, encoded), input);

  // A chain whose LZW member says EarlyChange 0 only in its DecodeParms entry.
  auto hexLzw = NewMultiEncoder();
  hexLzw->AddEncoder(std::make_unique<ASCIIHexEncoder>());
  hexLzw->AddEncoder(lzwEarly0());
  PdfArena arena;
  std::string long_(5000, '\0');
  for (std::size_t i = 0; i < long_.size(); ++i) long_[i] = static_cast<char>(i * i % 251);
  // Both chains go through a dictionary this time, so DecodeStream has to find the filters, their
  // order and the LZW parameters by itself.
  for (StreamEncoder* enc : {static_cast<StreamEncoder*>(chain.get()), static_cast<StreamEncoder*>(hexLzw.get())}) {
    auto s = MakeStream(arena, B(long_), enc);
    ASSERT_TRUE(s.ok());
    auto decoded = DecodeStream(**s);
    ASSERT_TRUE(decoded.ok()) << decoded.error().Text();
    EXPECT_EQ(*decoded, long_) << enc->GetFilterName();
  }

  auto failing = NewMultiEncoder();
  failing->AddEncoder(NewLZWEncoder());
  // Encoding starts with this last member, so Flate succeeds before LZW refuses. The chain must
  // hand on that later error.
  failing->AddEncoder(NewFlateEncoder());
  auto r = failing->EncodeBytes(B("abc"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Text(), "LZW Early Change = 0 only supported yet");
}

// A smooth test picture: every sample a slow function of x, y and its component.
std::string picture(int width, int height, int components) {
  std::string data;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < components; ++c) {
        // Values from 256 up are mirrored, so 300 gives 211. Both 255 and 256 give 255, and both
        // 511 and 512 give 0, which leaves no jump for the JPEG to blur.
        int v = (x * 4 + y * 2 + c * 60) % 512;
        data.push_back(static_cast<char>(v < 256 ? v : 511 - v));  // no sharp edge
      }
  return data;
}

// Compares only the common length, so callers check the sizes first. Without that check an empty
// string would give 0 and pass.
int maxDifference(std::string_view a, std::string_view b) {
  int worst = 0;
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    worst = std::max(worst, std::abs(int(std::uint8_t(a[i])) - int(std::uint8_t(b[i]))));
  return worst;
}

std::unique_ptr<DCTEncoder> dct(int width, int height, int components, int bits, int quality = 95) {
  auto enc = NewDCTEncoder();
  enc->Width = width;
  enc->Height = height;
  enc->ColorComponents = components;
  enc->BitsPerComponent = bits;
  enc->Quality = quality;
  return enc;
}

TEST(DctEncoder, RoundTripsThroughTheDecoder) {
  for (int components : {1, 3, 4}) {
    auto enc = dct(40, 24, components, 8);
    std::string pixels = picture(40, 24, components);
    std::string jpeg = encodeOk(*enc, pixels);
    PdfArena arena;
    // Reads the JPEG header apart from the decoder, so the component count and the width are
    // checked in the file itself.
    auto header = ReadJpegHeader(B(jpeg));
    ASSERT_TRUE(header.ok());
    EXPECT_EQ(header->colorComponents, components);
    EXPECT_EQ(header->width, 40);
    std::string decoded = decodeOk(*enc, jpeg);
    ASSERT_EQ(decoded.size(), pixels.size()) << components;
    // The coding is lossy even at quality 95, so the samples need only be close.
    EXPECT_LE(maxDifference(decoded, pixels), 12) << components;
  }
  // Quality sets the compression.
  std::string pixels = picture(64, 64, 3);
  std::mt19937 rng(5);
  // The noise gives the picture fine detail. Low quality discards much of it, which makes the
  // sizes differ clearly.
  for (auto& c : pixels) c = static_cast<char>(c + rng() % 32);
  EXPECT_LT(encodeOk(*dct(64, 64, 3, 8, 10), pixels).size(), encodeOk(*dct(64, 64, 3, 8, 95), pixels).size());
}

TEST(DctEncoder, OtherLayoutsGoThroughRasterImages) {
  // 16-bit gray: the high bytes; 1-bit: black and white; 4-bit RGB: each
  // sample scaled to 8 bits.
  auto gray16 = dct(8, 8, 1, 16);
  std::string samples;
  // Each sample is two bytes, high byte first. The low byte 0x55 must leave no trace, since the
  // result is compared with the high bytes alone.
  for (int i = 0; i < 64; ++i) samples += {static_cast<char>(i * 3), static_cast<char>(0x55)};
  std::string decoded = decodeOk(*gray16, encodeOk(*gray16, samples));
  ASSERT_EQ(decoded.size(), 64u);  // a gray JPEG: one byte a pixel
  std::string high;
  for (int i = 0; i < 64; ++i) high.push_back(static_cast<char>(i * 3));
  EXPECT_LE(maxDifference(decoded, high), 12);

  // Each row is FF 00, eight white pixels and then eight black ones, so the checks below look at
  // the two ends of the first row.
  auto mono = dct(16, 2, 1, 1);
  decoded = decodeOk(*mono, encodeOk(*mono, std::string("\xFF\x00\xFF\x00", 4)));
  ASSERT_EQ(decoded.size(), 32u);
  EXPECT_GE(std::uint8_t(decoded[0]), 200);
  EXPECT_LE(std::uint8_t(decoded[15]), 55);

  // A row of 8 pixels with three 4-bit samples takes 96 bits, or 12 bytes. The decoded image has
  // one byte a sample, 8 * 8 * 3 = 192.
  auto rgb4 = dct(8, 8, 3, 4);
  EXPECT_EQ(decodeOk(*rgb4, encodeOk(*rgb4, std::string(8 * 12, '\xFF'))).size(), 8u * 8 * 3);
}

TEST(DctEncoder, RefusesShortDataAndUnknownLayouts) {
  const std::string kInvalid = "invalid image data size for provided dimensions";
  struct Case {
    int width, height, components, bits;
    std::size_t size;
  };
  // The first four cases have a known layout and one byte too few, as with 9 pixels of 1 bit,
  // where two rows of 2 bytes need 4. The next two have more than enough data, so it is the layout
  // that is refused. The negative width ends in the same error.
  const Case cases[] = {
      {10, 10, 1, 8, 99},      // 8-bit gray one byte short
      {10, 10, 3, 8, 299},     // RGB
      {10, 10, 1, 16, 199},    // 16-bit gray
      {9, 2, 1, 1, 3},         // 1-bit rows are padded: 2 bytes a row
      {4, 4, 2, 8, 1000},      // two components: no raster kind
      {4, 4, 4, 16, 1000},     // CMYK is 8-bit only
      {-1, 4, 1, 8, 1000},
  };
  for (const auto& c : cases) {
    auto r = dct(c.width, c.height, c.components, c.bits)->EncodeBytes(B(std::string(c.size, 'a')));
    ASSERT_FALSE(r.ok()) << c.width << "x" << c.height << " " << c.components << "/" << c.bits;
    EXPECT_EQ(r.error().Text(), kInvalid);
  }
  // libjpeg's own refusal passes through.
  for (auto& enc : {dct(0, 0, 3, 8), dct(0, 1 << 30, 3, 16), dct(1 << 30, 0, 1, 8)}) {
    auto empty = enc->EncodeBytes(B(""));
    ASSERT_FALSE(empty.ok());
    EXPECT_FALSE(empty.error().Text().empty());
  }
}

TEST(FaxAndJbig2Encoders, InputChecksBeforeTheCodecs) {
  auto fax = NewCCITTFaxEncoder();
  fax->Columns = 10;
  fax->Rows = 2;
  // Ten columns and two rows can come as 20 gray bytes or as 4 packed bytes, and a length of 3
  // fits neither form.
  auto shortData = fax->EncodeBytes(B("abc"));  // neither 20 bytes nor 2 rows of 2
  ASSERT_FALSE(shortData.ok());
  EXPECT_EQ(shortData.error().Text(), "provided invalid input data");
  auto noColumns = NewCCITTFaxEncoder();
  noColumns->Columns = 0;
  noColumns->Rows = 1 << 30;
  auto r0 = noColumns->EncodeBytes(B(""));
  ASSERT_FALSE(r0.ok());
  EXPECT_EQ(r0.error().Text(), "provided invalid input data");
  // Both image forms reach the fax codec and decode back to their rows
  // (a gray byte of 128 and up is white, as a 1 bit is).
  const std::pair<std::string, std::string> images[] = {
      {std::string(20, '\x80'), "\xFF\xC0\xFF\xC0"},
      {std::string(4, '\xF0'), "\xF0\xC0\xF0\xC0"},
  };
  // Ten pixels take two bytes with six padding bits, which come back as zeros: ten white pixels
  // are FF C0, and a row given as F0 F0 returns as F0 C0.
  for (const auto& [data, packed] : images) {
    auto coded = fax->EncodeBytes(B(data));
    ASSERT_TRUE(coded.ok()) << coded.error().Text();
    auto back = fax->DecodeBytesWithin(B(*coded), 1 << 20);
    ASSERT_TRUE(back.ok()) << back.error().Text();
    EXPECT_EQ(*back, packed);
  }

  auto jbig2 = NewJBIG2Encoder();
  jbig2->ColorComponents = 3;
  jbig2->BitsPerComponent = 1;
  // Three components are refused although the depth is 1 bit, so both fields must describe a
  // bilevel image.
  auto wrongImage = jbig2->EncodeBytes(B("ab"));
  ASSERT_FALSE(wrongImage.ok());
  EXPECT_EQ(wrongImage.error().Text(),
            "[PagLex]Process: JBIG2Encoder.EncodeBytes Message: provided invalid input image. JBIG2 Encoder requires "
            "binary images data");
  // With the image kind put right, the same call gets as far as the page settings and fails on the
  // resolution.
  jbig2->ColorComponents = 1;
  jbig2->DefaultPageSettings.ResolutionY = -2;
  auto invalid = jbig2->EncodeBytes(B("ab"));
  ASSERT_FALSE(invalid.ok());
  EXPECT_EQ(invalid.error().Text(),
            "[PagLex]Process: JBIG2Encoder.EncodeBytes. Process: validateEncoder Message: provided y resolution: "
            "'-2' must be positive or zero value");
  jbig2->DefaultPageSettings.ResolutionY = 0;
  // A new encoder has been given no image, so Encode has nothing to write and must return an
  // error.
  auto noDocument = NewJBIG2Encoder()->Encode();
  ASSERT_FALSE(noDocument.ok());
  EXPECT_EQ(noDocument.error().Text(),
            "[PagLex]Process: JBIG2Document.Encode Message: document input data not defined");
  jbig2->Width = 10;
  jbig2->Height = 3;
  // Ten pixels fill 2 bytes a row, so three rows need 6 bytes. Only part of the text is compared
  // here.
  auto shortRows = jbig2->EncodeBytes(B("abcde"));
  ASSERT_FALSE(shortRows.ok());
  EXPECT_NE(shortRows.error().Text().find("invalid data length: 5 - should be: 6"), std::string::npos);
}

TEST(FaxAndJbig2Encoders, Jbig2EncodesThroughTheCodec) {
  // Rows padded to whole bytes, and data of Width x Height bytes taken as
  // bits without padding; 0 is black. Both decode back to padded rows.
  const std::string padded = "\x0F\xC0\xF0\x40\xFF\xC0";
  // These are 30 bytes, one for each pixel of the 10 by 3 image, yet the pixels are read as
  // consecutive bits. The first ten bits, 0000111111, give the row 0F C0, the next ten,
  // 1111000001, give F0 40, and the following ten ones give FF C0.
  const std::string unpadded = std::string("\x0F\xFC\x1F\xFF") + std::string(26, '\xFF');
  for (bool fileMode : {false, true}) {
    for (const std::string& data : {padded, unpadded}) {
      auto enc = NewJBIG2Encoder();
      enc->ColorComponents = 1;
      enc->BitsPerComponent = 1;
      enc->Width = 10;
      enc->Height = 3;
      enc->DefaultPageSettings.FileMode = fileMode;
      enc->DefaultPageSettings.DuplicatedLinesRemoval = true;
      auto coded = enc->EncodeBytes(B(data));
      ASSERT_TRUE(coded.ok()) << coded.error().Text();
      // The file form starts with the JBIG2 file signature, and the embedded form must not have
      // it.
      EXPECT_EQ(coded->compare(0, 4, "\x97JB2") == 0, fileMode);
      // A new object decodes, so the page size has to come from the coded data and not from the
      // fields set above.
      auto back = NewJBIG2Encoder()->DecodeBytesWithin(B(*coded), 1 << 20);
      ASSERT_TRUE(back.ok()) << back.error().Text();
      EXPECT_EQ(*back, padded) << fileMode;
      // The embedded form holds one page: a second image is refused.
      if (!fileMode) {
        // The encoder keeps its page from the first call, so an encoder in embedded form serves
        // for one image only.
        auto second = enc->EncodeBytes(B(data));
        ASSERT_FALSE(second.ok());
        EXPECT_NE(second.error().Text().find("FileMode disallows adding more than one page"), std::string::npos);
      }
    }
  }
}

TEST(FaxAndJbig2Encoders, SettingsValidation) {
  struct Case {
    std::function<void(JBIG2EncoderSettings&)> set;
    std::string message;  // empty: valid
  };
  // Several cases set two wrong values at once and so fix the order of the checks: threshold
  // before x resolution, x before y, and default pixel value before compression. A threshold of
  // 1.0 is valid, as the range includes its ends.
  const Case cases[] = {
      {[](JBIG2EncoderSettings&) {}, ""},
      {[](JBIG2EncoderSettings& s) { s.Threshold = 1.0; s.DefaultPixelValue = 1; s.ResolutionX = 300; }, ""},
      {[](JBIG2EncoderSettings& s) { s.Threshold = 1.5; s.ResolutionX = -1; },
       "provided threshold value: '1.5' must be in range [0.0, 1.0]"},
      {[](JBIG2EncoderSettings& s) { s.Threshold = -0.25; }, "provided threshold value: '-0.25' must be in range [0.0, 1.0]"},
      {[](JBIG2EncoderSettings& s) { s.ResolutionX = -1; s.ResolutionY = -1; },
       "provided x resolution: '-1' must be positive or zero value"},
      {[](JBIG2EncoderSettings& s) { s.ResolutionY = -7; }, "provided y resolution: '-7' must be positive or zero value"},
      {[](JBIG2EncoderSettings& s) { s.DefaultPixelValue = 2; s.Compression = 1; },
       "default pixel value: '2' must be a value for the bit: {0,1}"},
      {[](JBIG2EncoderSettings& s) { s.Compression = 1; }, "provided compression is not implemented yet"},
  };
  for (const auto& c : cases) {
    // Each case starts from new default settings, which the first case shows to be valid, so an
    // error comes from what set changed.
    JBIG2EncoderSettings settings;
    c.set(settings);
    auto st = settings.Validate();
    if (c.message.empty()) {
      EXPECT_TRUE(st.ok()) << st.error().Text();
    } else {
      ASSERT_FALSE(st.ok()) << c.message;
      EXPECT_EQ(st.error().Text(), "[PagLex]Process: validateEncoder Message: " + c.message);
    }
  }
}

}  // namespace
}  // namespace paglex::core
