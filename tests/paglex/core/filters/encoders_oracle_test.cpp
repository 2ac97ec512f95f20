// Peers decode what the encoders write: an image stream made by MakeStream,
// in a one-page PDF, rendered by ghostscript and taken out by qpdf. Each test
// is skipped when its peer is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "filter_test_util.h"
#include "paglex/core/filters/ascii_filters.h"
#include "paglex/core/filters/flate_lzw_filters.h"
#include "paglex/core/filters/image_filters.h"
#include "support/pdf_file.h"
#include "support/test_files.h"

namespace paglex::core {
namespace {

// Checks the encoders against outside decoders, so a mistake that an encoder shares with its own
// decoder can still show. Sample bytes go through imageStream into a stream object, imagePdf
// places it in a file as object 4, and run hands that file to a command and collects the output.
// Lossless data must come back from qpdf byte for byte, while ghostscript's pixels get a small
// tolerance. The picture size is shared by the samples, the image dictionary and the page box,
// which have to agree for one sample to land on one pixel.
constexpr int kWidth = 33, kHeight = 17;

bool havePeer(const char* name) {
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Collects the whole standard output of a shell command. A pipe that does not open and a non-zero
// exit status both give nullopt, so output cut short by a failing command is not compared as if it
// were complete.
std::optional<std::string> run(const std::string& cmd) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((cmd + " 2>/dev/null").c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  std::string out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  // The status is needed here, and the deleter would drop it. Releasing the pointer first keeps
  // the deleter from closing the same pipe again.
  if (pclose(pipe.release()) != 0) return std::nullopt;
  return out;
}

// Gray or RGB samples: random bytes in the top half, runs below.
std::string samples(int components) {
  // The fixed seed gives the same picture on each run.
  std::mt19937 rng(17);
  std::string data(static_cast<std::size_t>(kWidth * kHeight * components), '\0');
  // The lower half holds one value for each block of 50 bytes: in a gray picture of 561 bytes,
  // index 300 gives 6 * 37 = 222 and index 350 gives 259, which wraps to 3.
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = i < data.size() / 2 ? static_cast<char>(rng()) : static_cast<char>(i / 50 * 37);
  return data;
}

// A one-page PDF (one pixel a point) that draws the image object 4.
std::string imagePdf(const PdfObjectStream& image) {
  // An image fills the unit square, so the matrix stretches it to 33 by 17 points, the size of the
  // page box.
  std::string content = "q " + std::to_string(kWidth) + " 0 0 " + std::to_string(kHeight) + " 0 0 cm /Im1 Do Q";
  // The references count these strings from 1, so their order is fixed: the image has to stay
  // fourth, for the page's resources and for the qpdf calls that ask for object 4.
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(kWidth) + " " + std::to_string(kHeight) +
          "] /Contents 5 0 R /Resources << /XObject << /Im1 4 0 R >> >> >>",
      image.Dict()->WriteString() + "\nstream\n" + image.Stream() + "\nendstream",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  return testsupport::PdfFileOf(objects);
}

// MakeStream supplies the data with its filter entries, and the keys that make it an image are
// added afterwards. A failed encoding is recorded with EXPECT, since ASSERT needs a void function,
// and callers must test for the null result. They also keep the arena in scope while they use the
// pointer.
PdfObjectStream* imageStream(PdfArena& arena, const std::string& pixels, int components, StreamEncoder* enc) {
  auto made = MakeStream(arena, testing::B(pixels), enc);
  EXPECT_TRUE(made.ok()) << enc->GetFilterName();
  if (!made.ok()) return nullptr;
  PdfObjectStream* s = *made;
  s->Set("Type", arena.MakeName("XObject"));
  s->Set("Subtype", arena.MakeName("Image"));
  s->Set("Width", arena.MakeInteger(kWidth));
  s->Set("Height", arena.MakeInteger(kHeight));
  s->Set("ColorSpace", arena.MakeName(components == 1 ? "DeviceGray" : "DeviceRGB"));
  s->Set("BitsPerComponent", arena.MakeInteger(8));
  return s;
}

// The pixels of a binary PNM (P5 or P6) file: four header fields, comments
// skipped, one white-space byte, then the samples.
std::string pnmPixels(const std::string& pnm) {
  std::size_t pos = 0;
  // The fields are the magic number, width, height and maximum value, as in "P5 33 17 255".
  for (int fields = 0; fields < 4; ++fields) {
    // Comments may follow one another, so white space and comment lines are skipped in turns until
    // a field starts.
    for (;;) {
      while (pos < pnm.size() && std::isspace(static_cast<unsigned char>(pnm[pos]))) ++pos;
      if (pos >= pnm.size() || pnm[pos] != '#') break;
      while (pos < pnm.size() && pnm[pos] != '\n') ++pos;
    }
    while (pos < pnm.size() && !std::isspace(static_cast<unsigned char>(pnm[pos]))) ++pos;
  }
  // Exactly one byte is skipped, because the first sample may itself have the value of a space or
  // a line feed.
  return pos < pnm.size() ? pnm.substr(pos + 1) : std::string();
}

// The largest difference of two equally long sample strings; -1 when their
// lengths differ.
int maxDifference(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return -1;
  // The bytes go through uint8_t because char may be signed: 0x80 and 0x7F differ by 1, not by
  // 255.
  int worst = 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    worst = std::max(worst, std::abs(int(std::uint8_t(a[i])) - int(std::uint8_t(b[i]))));
  return worst;
}

// ghostscript's rendering of the image at one pixel a point.
std::optional<std::string> renderWithGs(const TempDir& dir, const std::string& pdf, int components) {
  std::string in = dir.Write("in.pdf", pdf);
  std::string out = dir.File("out.pnm");
  // The gray device writes one sample a pixel and the colour device three, so the output is as
  // long as the source pixels.
  std::string device = components == 1 ? "pgmraw" : "ppmraw";
  if (!run("gs -q -dNOPAUSE -dBATCH -dSAFER -dInterpolateControl=0 -sDEVICE=" + device + " -r72 -sOutputFile='" +
           out + "' '" + in + "'"))
    return std::nullopt;
  return pnmPixels(ReadFile(out));
}

struct LosslessCase {
  std::string name;
  // A factory, so that each case in each test starts with a new encoder.
  std::function<StreamEncoderPtr()> make;
};

std::vector<LosslessCase> losslessCases() {
  return {
      {"Flate", [] { return StreamEncoderPtr(NewFlateEncoder()); }},
      {"Flate PNG Sub", [] {
         auto e = NewFlateEncoder();
         e->Predictor = 11;
         // The predictor works on whole rows, and 561 gray bytes are 17 rows of 33.
         e->Columns = kWidth;
         return StreamEncoderPtr(std::move(e));
       }},
      {"LZW EarlyChange 0", [] {
         auto e = NewLZWEncoder();
         e->EarlyChange = 0;
         return StreamEncoderPtr(std::move(e));
       }},
      {"RunLength", [] { return StreamEncoderPtr(std::make_unique<RunLengthEncoder>()); }},
      {"ASCII85", [] { return StreamEncoderPtr(std::make_unique<ASCII85Encoder>()); }},
      {"ASCIIHex", [] { return StreamEncoderPtr(std::make_unique<ASCIIHexEncoder>()); }},
      {"ASCII85 Flate", [] {
         auto m = NewMultiEncoder();
         // The member added first is the outermost filter: the pixels are deflated, then written
         // as ASCII85.
         m->AddEncoder(std::make_unique<ASCII85Encoder>());
         m->AddEncoder(NewFlateEncoder());
         return StreamEncoderPtr(std::move(m));
       }},
      {"ASCIIHex LZW", [] {
         auto m = NewMultiEncoder();
         m->AddEncoder(std::make_unique<ASCIIHexEncoder>());
         auto lzw = NewLZWEncoder();
         lzw->EarlyChange = 0;
         m->AddEncoder(std::move(lzw));
         return StreamEncoderPtr(std::move(m));
       }},
  };
}

TEST(EncodersOracle, QpdfDecodesTheLosslessEncoders) {
  if (!havePeer("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  TempDir dir;
  std::string pixels = samples(1);
  for (const auto& c : losslessCases()) {
    PdfArena arena;
    auto enc = c.make();
    PdfObjectStream* image = imageStream(arena, pixels, 1, enc.get());
    ASSERT_NE(image, nullptr);
    std::string in = dir.Write("in.pdf", imagePdf(*image));
    // The specialized level is needed for RunLength, which qpdf leaves encoded at its default
    // level.
    auto decoded = run("qpdf --decode-level=specialized --show-object=4 --filtered-stream-data '" + in + "'");
    ASSERT_TRUE(decoded.has_value()) << c.name;
    EXPECT_EQ(*decoded, pixels) << c.name;
  }
}

TEST(EncodersOracle, QpdfDecodesLongLzwAndFlate) {
  // Long enough for 12-bit LZW codes and several table resets.
  if (!havePeer("qpdf")) GTEST_SKIP() << "qpdf is not installed";
  TempDir dir;
  std::mt19937 rng(23);
  std::string data(200000, '\0');
  for (auto& c : data) c = static_cast<char>('a' + rng() % 5);
  auto lzw = NewLZWEncoder();
  lzw->EarlyChange = 0;
  auto flate = NewFlateEncoder();
  // The casts give both list elements one pointer type, without which the list has no type to
  // deduce.
  for (StreamEncoder* enc : {static_cast<StreamEncoder*>(lzw.get()), static_cast<StreamEncoder*>(flate.get())}) {
    PdfArena arena;
    auto s = MakeStream(arena, testing::B(data), enc);
    ASSERT_TRUE(s.ok());
    // This stream has no image keys, which does no harm because qpdf only extracts object 4 and
    // does not draw it.
    std::string in = dir.Write("in.pdf", imagePdf(**s));
    auto decoded = run("qpdf --decode-level=specialized --show-object=4 --filtered-stream-data '" + in + "'");
    ASSERT_TRUE(decoded.has_value()) << enc->GetFilterName();
    // Comparing inside EXPECT_TRUE keeps 200000 bytes out of a failure message.
    EXPECT_TRUE(*decoded == data) << enc->GetFilterName() << ": " << decoded->size() << " bytes";
  }
}

TEST(EncodersOracle, GhostscriptRendersTheLosslessEncoders) {
  if (!havePeer("gs")) GTEST_SKIP() << "ghostscript is not installed";
  TempDir dir;
  std::string pixels = samples(1);
  for (const auto& c : losslessCases()) {
    PdfArena arena;
    auto enc = c.make();
    PdfObjectStream* image = imageStream(arena, pixels, 1, enc.get());
    ASSERT_NE(image, nullptr);
    auto rendered = renderWithGs(dir, imagePdf(*image), 1);
    ASSERT_TRUE(rendered.has_value()) << c.name;
    // gs maps gray through its colour management, which may round a
    // sample by one; a wrong decoding differs everywhere.
    int worst = maxDifference(*rendered, pixels);
    // The lower bound matters: a length mismatch gives -1, which would pass the upper bound alone.
    EXPECT_GE(worst, 0) << c.name << ": " << rendered->size() << " samples";
    EXPECT_LE(worst, 2) << c.name;
  }
}

TEST(EncodersOracle, GhostscriptRendersDct) {
  if (!havePeer("gs")) GTEST_SKIP() << "ghostscript is not installed";
  TempDir dir;
  for (int components : {1, 3}) {
    // A smooth picture, so the JPEG stays close to it.
    std::string pixels(static_cast<std::size_t>(kWidth * kHeight * components), '\0');
    // The value depends on the column only, from 20 at the left to 32 * 6 + 20 = 212 at the right,
    // so it does not wrap.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>(i / components % kWidth * 6 + 20);
    auto enc = NewDCTEncoder();
    enc->Width = kWidth;
    enc->Height = kHeight;
    enc->ColorComponents = components;
    enc->Quality = 90;
    PdfArena arena;
    PdfObjectStream* image = imageStream(arena, pixels, components, enc.get());
    ASSERT_NE(image, nullptr);
    // JPEG loses detail, so the reference is our own decoding of the same stream and not the
    // source pixels. What remains is the difference between two decoders.
    auto ours = enc->DecodeBytes(testing::B(image->Stream()));
    ASSERT_TRUE(ours.ok());
    auto rendered = renderWithGs(dir, imagePdf(*image), components);
    ASSERT_TRUE(rendered.has_value()) << components;
    int worst = maxDifference(*rendered, *ours);
    EXPECT_GE(worst, 0) << components << ": " << rendered->size() << " samples";
    EXPECT_LE(worst, 3) << components;  // two JPEG decoders of one file
  }
}

}  // namespace
}  // namespace paglex::core
