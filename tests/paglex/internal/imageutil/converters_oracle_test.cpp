// Every converter on small images of every source kind, against the outputs
// that tests/fixtures/imageutil/make_fixtures.py computes from the rules.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "paglex/internal/imageutil/convert.h"

namespace paglex::internal::imageutil {
namespace {

// Replays a fixture file through the converters and compares both output planes as hex text. A
// "source" line is turned into an image by fromHex and makeSource, and the result lines after it
// name a converter and the data and alpha expected from that same image. The order of lines
// therefore matters: a source has to come before its results. An empty plane is written as "-",
// since reading fields split by spaces could not show an empty one.
std::vector<std::uint8_t> fromHex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  if (hex == "-") return out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Builds the image that a source line describes. The layout of pix depends on the kind: packed
// rows for the raster kinds, and one, four or eight bytes per pixel for the others. The alpha
// argument is used by the raster kinds alone, and palette by the paletted one.
std::shared_ptr<RasterImage> makeSource(const std::string& kind, Rectangle r, const std::vector<std::uint8_t>& pix,
                                        const std::vector<std::uint8_t>& alpha,
                                        const std::vector<std::uint8_t>& palette) {
  // Maps a kind to its bits per component and component count, in the order NewImage takes them.
  static const std::map<std::string, std::pair<int, int>> raster = {
      {"Monochrome", {1, 1}}, {"Gray2", {2, 1}},   {"Gray4", {4, 1}},    {"Gray8", {8, 1}},  {"Gray16", {16, 1}},
      {"NRGBA16", {4, 3}},    {"NRGBA32", {8, 3}}, {"NRGBA64", {16, 3}}, {"CMYK32", {8, 4}}};
  if (auto it = raster.find(kind); it != raster.end()) {
    // Just the maximum corner is passed on, so a raster source starts at (0, 0) whatever minimum
    // the line gives.
    auto img = NewImage(r.Max.X, r.Max.Y, it->second.first, it->second.second, pix, alpha);
    EXPECT_TRUE(img.ok());
    return std::shared_ptr<RasterImage>(std::move(*img));
  }
  int w = r.Max.X - r.Min.X;
  // Walks the rectangle row by row and hands out the coordinates with the running index into pix.
  // With a width of 3, index 4 is the second pixel of the second row, at Min.X + 1, Min.Y + 1.
  auto each = [&](auto fn) {
    for (int i = 0; i < w * (r.Max.Y - r.Min.Y); ++i) fn(r.Min.X + i % w, r.Min.Y + i / w, static_cast<std::size_t>(i));
  };
  // Samples of 16 bits are stored high byte first, so 0x12 0x34 reads as 0x1234.
  auto u16 = [&](std::size_t at) { return static_cast<std::uint16_t>(pix[at] << 8 | pix[at + 1]); };
  if (kind == "gray") {
    auto img = std::make_shared<PlainGray>(r);
    each([&](int x, int y, std::size_t i) { img->SetGray(x, y, {pix[i]}); });
    return img;
  }
  if (kind == "nrgba" || kind == "rgba" || kind == "cmyk" || kind == "nycbcra") {
    std::shared_ptr<RasterImage> img;
    if (kind == "nrgba") img = std::make_shared<PlainNRGBA>(r);
    if (kind == "rgba") img = std::make_shared<PlainRGBA>(r);
    if (kind == "cmyk") img = std::make_shared<PlainCMYK>(r);
    if (kind == "nycbcra") img = std::make_shared<PlainNYCbCrA>(r);
    each([&](int x, int y, std::size_t i) {
      // These four kinds all use four bytes per pixel, so one offset serves them and just the
      // color type differs.
      const std::uint8_t* p = &pix[4 * i];
      Color c = kind == "nrgba"  ? Color(NRGBAColor{p[0], p[1], p[2], p[3]})
                : kind == "rgba" ? Color(RGBAColor{p[0], p[1], p[2], p[3]})
                : kind == "cmyk" ? Color(CMYKColor{p[0], p[1], p[2], p[3]})
                                 : Color(NYCbCrAColor{{p[0], p[1], p[2]}, p[3]});
      img->Set(x, y, c);
    });
    return img;
  }
  if (kind == "nrgba64" || kind == "rgba64") {
    std::shared_ptr<RasterImage> img;
    if (kind == "nrgba64") img = std::make_shared<PlainNRGBA64>(r);
    if (kind == "rgba64") img = std::make_shared<PlainRGBA64>(r);
    each([&](int x, int y, std::size_t i) {
      // Four components of two bytes each make eight bytes per pixel.
      std::size_t at = 8 * i;
      Color c = kind == "nrgba64" ? Color(NRGBA64Color{u16(at), u16(at + 2), u16(at + 4), u16(at + 6)})
                                  : Color(RGBA64Color{u16(at), u16(at + 2), u16(at + 4), u16(at + 6)});
      img->Set(x, y, c);
    });
    return img;
  }
  // A kind not matched above is treated as paletted, with one index byte per pixel and four
  // palette bytes per entry.
  std::vector<Color> entries;
  for (std::size_t i = 0; i + 3 < palette.size(); i += 4) {
    entries.push_back(RGBAColor{palette[i], palette[i + 1], palette[i + 2], palette[i + 3]});
  }
  auto img = std::make_shared<PlainPaletted>(r, entries);
  each([&](int x, int y, std::size_t i) { img->SetColorIndex(x, y, pix[i]); });
  return img;
}

// The reverse of fromHex, with lowercase digits and "-" for an empty plane, so the comparison with
// a fixture field is plain text.
std::string hex(const std::vector<std::uint8_t>& bytes) {
  if (bytes.empty()) return "-";
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

TEST(Converters, MatchTheReferenceOutputs) {
  const std::map<std::string, const ColorConverter*> converters = {
      {"Monochrome", &MonochromeConverter}, {"Gray2", &Gray2Converter},     {"Gray4", &Gray4Converter},
      {"Gray8", &Gray8Converter},           {"Gray16", &Gray16Converter},   {"NRGBA16", &NRGBA16Converter},
      {"NRGBA32", &NRGBA32Converter},       {"NRGBA64", &NRGBA64Converter}, {"CMYK32", &CMYK32Converter}};
  std::ifstream in(VOSTREL_FIXTURES "/imageutil/converters.txt");
  ASSERT_TRUE(in.good());
  // Kept across lines, because one source serves the result lines that follow it until the next
  // source replaces it.
  std::shared_ptr<RasterImage> src;
  std::string description, line;
  int checked = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string tag;
    fields >> tag;
    if (tag == "source") {
      std::string kind, pix, alpha, palette;
      Rectangle r;
      fields >> kind >> r.Min.X >> r.Min.Y >> r.Max.X >> r.Max.Y >> pix >> alpha >> palette;
      src = makeSource(kind, r, fromHex(pix), fromHex(alpha), fromHex(palette));
      description = kind + " " + std::to_string(r.Max.X) + "x" + std::to_string(r.Max.Y);
      continue;
    }
    std::string name, data, alpha;
    fields >> name >> data >> alpha;
    // An unknown converter name makes at() throw, which fails the test instead of skipping the
    // line.
    auto out = converters.at(name)->Convert(src);
    ASSERT_TRUE(out.ok()) << description << " to " << name;
    EXPECT_EQ(hex((*out)->Base().Data), data) << description << " to " << name;
    EXPECT_EQ(hex((*out)->Base().Alpha), alpha) << description << " to " << name;
    ++checked;
  }
  // Without this, a file with no result lines would pass.
  EXPECT_GT(checked, 0);
}

}  // namespace
}  // namespace paglex::internal::imageutil
