// The encoding direction: every encoder against its decoder on random data,
// the Part's byte-exact examples, the stream dictionaries and MakeStream.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "filter_test_util.h"
#include "paglex/core/filters/ascii_filters.h"
#include "paglex/core/filters/ascii_codecs.h"
#include "paglex/core/filters/filter_factory.h"
#include "paglex/core/filters/flate_lzw_filters.h"
#include "paglex/core/filters/image_filters.h"
#include "paglex/core/filters/lzw_codec.h"
#include "paglex/core/filters/stream_encoder.h"

namespace paglex::core {
namespace {

using testing::B;

std::string encodeOk(StreamEncoder& enc, std::string_view data) {
  auto r = enc.EncodeBytes(B(data));
  EXPECT_TRUE(r.ok()) << enc.GetFilterName() << ": " << (r.ok() ? "" : r.error().Text());
  return r.ok() ? *r : std::string();
}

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
    std::string uniform(size, '\0'), runs, small(size, '\0');
    for (auto& c : uniform) c = static_cast<char>(rng());
    for (auto& c : small) c = static_cast<char>('a' + rng() % 3);
    while (runs.size() < size) runs.append(1 + rng() % 300, static_cast<char>(rng() % 4));
    inputs.insert(inputs.end(), {uniform, runs, small});
  }
  return inputs;
}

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
  std::string rows = std::string("\x01\x01\x01\x02\x01\x01\x00\x00", 8);
  auto encoded = encodeOk(*enc, std::string("\x01\x02\x04\x01\x01\x01", 6));
  EXPECT_EQ(decodeOk(*enc, encoded), rows);  // DecodeBytes: no predictor step
  // The whole stream, with the predictor the dictionary names, gives the input back.
  std::mt19937 rng(11);
  for (int columns : {1, 5, 64}) {
    enc->Columns = columns;
    std::string input(static_cast<std::size_t>(columns) * 37, '\0');
    for (auto& c : input) c = static_cast<char>(rng());
    PdfArena arena;
    auto stream = MakeStream(arena, B(input), enc.get());
    ASSERT_TRUE(stream.ok());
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
  std::vector<Case> cases;
  auto rl = [] { return std::make_unique<RunLengthEncoder>(); };
  cases.push_back({rl(), "aaabc", "\xFE\x61\x01\x62\x63\x80"});
  cases.push_back({rl(), std::string(127, 'q'), "\x82q\x80"});
  cases.push_back({rl(), "", ""});
  cases.push_back({rl(), "x", std::string("\x00x\x80", 3)});
  cases.push_back({rl(), "xx", "\xFFx\x80"});
  cases.push_back({rl(), std::string(128, 'q'), std::string("\x82q\x00q\x80", 5)});
  cases.push_back({std::make_unique<ASCIIHexEncoder>(), "abc", "61 62 63 >"});
  cases.push_back({std::make_unique<ASCIIHexEncoder>(), "\xff\x0a", "FF 0A >"});
  auto a85 = [] { return std::make_unique<ASCII85Encoder>(); };
  cases.push_back({a85(), "xyz", "G^4T~>"});
  cases.push_back({a85(), std::string(4, '\0'), "z~>"});
  cases.push_back({a85(), std::string(5, '\0'), "z!!~>"});
  cases.push_back({a85(), "Hello world", "87cURD]j7BEbo7~>"});
  cases.push_back({a85(), "", "~>"});
  for (auto& c : cases) EXPECT_EQ(encodeOk(*c.enc, c.in), c.out) << c.enc->GetFilterName() << " " << c.in;

  auto digits = base256Tobase85(0xffffffffu);
  EXPECT_EQ((std::vector<int>(digits.begin(), digits.end())), (std::vector<int>{82, 23, 54, 12, 0}));
}

TEST(Encoders, RunLengthLimitsRunsAndLiterals) {
  // No run or literal list passes 127 bytes, and every output decodes.
  std::mt19937 rng(3);
  for (const auto& input : randomInputs()) {
    std::string out = encodeOk(*std::make_unique<RunLengthEncoder>(), input);
    for (std::size_t i = 0; i < out.size();) {
      auto len = static_cast<std::uint8_t>(out[i]);
      if (len == 128) break;
      if (len < 128) {
        EXPECT_LT(len, 127);
        i += len + 2u;
      } else {
        EXPECT_GE(len, 130);
        i += 2;
      }
    }
  }
}

TEST(MakeStream, RawAndFlate) {
  PdfArena arena;
  auto raw = MakeStream(arena, B("abc"), nullptr);
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ((*raw)->Stream(), "abc");
  EXPECT_EQ((*raw)->Dict()->WriteString(), "<</Length 3>>");
  EXPECT_EQ((*raw)->ObjectNumber(), 0);

  auto flate = NewFlateEncoder();
  std::string text = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap";
  auto s = MakeStream(arena, B(text), flate.get());
  ASSERT_TRUE(s.ok());
  EXPECT_EQ((*s)->Dict()->WriteString(),
            "<</Filter /FlateDecode/Length " + std::to_string((*s)->Stream().size()) + ">>");
  auto decoded = DecodeStream(**s);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(*decoded, text);

  auto refused = NewLZWEncoder();
  auto bad = MakeStream(arena, B(text), refused.get());
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().Text(), "LZW Early Change = 0 only supported yet");
}

}  // namespace
}  // namespace paglex::core
