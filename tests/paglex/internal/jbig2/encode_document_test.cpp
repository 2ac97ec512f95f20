// Document encoding: the embedded and file layouts, several pages, the
// refused second embedded page, and round trips of random bitmaps through
// every template, with and without typical prediction, in both forms,
// decoded by our decoder and by jbig2dec (skipped when it is missing).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "paglex/internal/bitwise/bitwise.h"
#include "paglex/internal/jbig2/jbig2.h"

namespace paglex::internal::jbig2 {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::shared_ptr<Bitmap> bitmapOf(int w, int h) { return *Bitmap::New(w, h); }

// The (number, type, page) of each segment header of a stream.
struct SegmentId {
  std::uint32_t number;
  int type;
  std::int64_t page;
  // Lets EXPECT_EQ compare whole lists of segments, so a wrong number, type, page or order fails
  // in one check.
  bool operator==(const SegmentId&) const = default;
};

std::vector<SegmentId> segmentsOf(const Bytes& data) {
  auto reader = std::make_shared<bitwise::Reader>(common::Bytes(data.data(), data.size()),
                                                  std::make_shared<Bytes>(data));
  auto doc = Document::DecodeDocument(reader, nullptr);
  // ASSERT_TRUE needs a function that returns void, so a failed decode is recorded here and the
  // empty list returned below makes the caller's comparison fail as well.
  EXPECT_TRUE(doc.ok()) << doc.error().Text();
  std::vector<SegmentId> out;
  if (!doc.ok()) return out;
  // Only segments held by a page are listed. The end-of-file segment belongs to page 0, so it
  // never shows up here and FileForm checks its bytes directly.
  for (const auto& [n, page] : (*doc)->Pages)
    for (const auto& h : page->Segments) out.push_back({h->SegmentNumber, h->Type, h->PageAssociation});
  return out;
}

TEST(Jbig2EncodeDocument, EmbeddedForm) {
  auto doc = Document::InitEncodeDocument(false);
  ASSERT_TRUE(doc->AddGenericPage(bitmapOf(8, 2), false).ok());
  auto second = doc->AddGenericPage(bitmapOf(8, 2), false);
  ASSERT_FALSE(second.ok());
  EXPECT_NE(second.error().Text().find(
                "Process: Document.AddGenericPage Message: document already contains page. FileMode disallows adding "
                "more than one page"),
            std::string::npos);
  EXPECT_EQ(doc->Pages.size(), 1u);
  auto out = doc->Encode();
  ASSERT_TRUE(out.ok()) << out.error().Text();
  // Segment number 0 in four bytes, 0x30 for type 48, no referred segments, page 1, then a data
  // length of 0x13 = 19. Header and data take 11 + 19 = 30 bytes, which is why the next segment is
  // looked for at offset 30.
  const Bytes head = {0, 0, 0, 0, 0x30, 0x00, 0x01, 0, 0, 0, 0x13};
  EXPECT_EQ(Bytes(out->begin(), out->begin() + 11), head);
  EXPECT_EQ(Bytes(out->begin() + 30, out->begin() + 37), (Bytes{0, 0, 0, 1, 0x26, 0x00, 0x01}));
  EXPECT_EQ(segmentsOf(*out), (std::vector<SegmentId>{{0, 48, 1}, {1, 38, 1}}));
  // A second Encode appends a second copy with the next numbers.
  auto again = doc->Encode();
  ASSERT_TRUE(again.ok());
  // Output accumulates in the document: the first copy stays in front, so the second starts at
  // out->size() and its first segment is number 2, after 0 and 1.
  EXPECT_EQ(again->size(), 2 * out->size());
  EXPECT_EQ(Bytes(again->begin() + static_cast<std::ptrdiff_t>(out->size()), again->begin() + static_cast<std::ptrdiff_t>(out->size()) + 4),
            (Bytes{0, 0, 0, 2}));
}

TEST(Jbig2EncodeDocument, FileForm) {
  auto doc = Document::InitEncodeDocument(true);
  ASSERT_TRUE(doc->AddGenericPage(bitmapOf(8, 2), false).ok());
  auto one = doc->Encode();
  ASSERT_TRUE(one.ok());
  // The file header is 13 bytes: eight of signature, one of flags, and a four-byte big-endian page
  // count.
  EXPECT_EQ(Bytes(one->begin(), one->begin() + 13),
            (Bytes{0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A, 0x01, 0, 0, 0, 1}));
  EXPECT_EQ(segmentsOf(*one), (std::vector<SegmentId>{{0, 48, 1}, {1, 38, 1}, {2, 49, 1}}));
  // The last 11 bytes are a bare segment header: number 3, type 0x33 = 51 (end of file), page 0
  // and data length 0.
  EXPECT_EQ(Bytes(one->end() - 11, one->end()), (Bytes{0, 0, 0, 3, 0x33, 0x00, 0x00, 0, 0, 0, 0}));

  auto two = Document::InitEncodeDocument(true);
  ASSERT_TRUE(two->AddGenericPage(bitmapOf(8, 2), false).ok());
  ASSERT_TRUE(two->AddGenericPage(bitmapOf(3, 5), true).ok());
  auto out = two->Encode();
  ASSERT_TRUE(out.ok());
  // Low byte of the page count, at 8 + 1 + 3 = 12.
  EXPECT_EQ((*out)[12], 2);
  // Segment numbers run on across pages instead of starting again, and each page closes with its
  // own type 49 segment. The end-of-file segment then takes number 6.
  EXPECT_EQ(segmentsOf(*out),
            (std::vector<SegmentId>{{0, 48, 1}, {1, 38, 1}, {2, 49, 1}, {3, 48, 2}, {4, 38, 2}, {5, 49, 2}}));
  EXPECT_EQ(Bytes(out->end() - 11, out->end() - 7), (Bytes{0, 0, 0, 6}));
}

TEST(Jbig2EncodeDocument, PageBitmapAndDefaultPixel) {
  auto bm = bitmapOf(10, 1);
  bm->Data[0] = static_cast<char>(0xF0);
  bm->Color = 1;
  auto doc = Document::InitEncodeDocument(false);
  ASSERT_TRUE(doc->AddGenericPage(bm, false).ok());
  // The caller's bitmap holds the inverted pixels afterwards.
  EXPECT_EQ(static_cast<std::uint8_t>(bm->Data[0]), 0x0F);
  // Ten columns leave two pixels in the second byte. They were 0 and are now 1; the mask leaves
  // out the six padding bits, whose value is not part of the image.
  EXPECT_EQ(static_cast<std::uint8_t>(bm->Data[1]) & 0xC0, 0xC0);
  auto out = doc->Encode();
  ASSERT_TRUE(out.ok());
  // The page data starts after the 11-byte header, and its flags follow four 4-byte fields (width,
  // height and two resolutions). 0x05 is bit 0 plus bit 2.
  EXPECT_EQ((*out)[11 + 16], 0x05);  // lossless, default pixel 1
}

// ---- Round trips ----

// Named after the process, so that runs side by side do not share the files.
std::string tempPath(const std::string& name) {
  return ::testing::TempDir() + "/" + std::to_string(::getpid()) + "-" + name;
}

void writeFile(const std::string& path, const Bytes& data) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Random rows of the density (in 1/16), some repeating the row above.
std::shared_ptr<Bitmap> randomBitmap(std::mt19937& rng, int w, int h, int density) {
  auto bm = bitmapOf(w, h);
  for (int y = 0; y < h; ++y) {
    // About a third of the rows after the first are copies, which gives typical prediction
    // repeated rows to code. Row 0 has nothing above it to copy.
    if (y > 0 && rng() % 3 == 0) {
      std::copy_n(bm->Data.begin() + (y - 1) * bm->RowStride, bm->RowStride, bm->Data.begin() + y * bm->RowStride);
      continue;
    }
    // The draw is 0 to 15, so density 0 sets no pixel and density 16 sets them all.
    for (int x = 0; x < w; ++x)
      if (static_cast<int>(rng() % 16) < density) (void)bm->SetPixel(x, y, 1);
  }
  return bm;
}

// Compares pixel by pixel with packed rows, leftmost pixel in the high bit, so padding bits do not
// matter. Pass invert when a 1 in rows stands for a 0 in the bitmap. Column 10 is read from byte 1
// of its row, shifted right by 7 - 2 = 5.
bool samePixels(const Bitmap& a, const std::string& rows, bool invert) {
  // Also turns the empty string of a failed jbig2dec run into a mismatch.
  if (rows.size() != static_cast<std::size_t>(a.Height) * static_cast<std::size_t>(a.RowStride)) return false;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x) {
      const std::size_t i = static_cast<std::size_t>(y * a.RowStride + x / 8);
      const bool bit = ((static_cast<std::uint8_t>(rows[i]) >> (7 - x % 8)) & 1) != 0;
      if (a.GetPixel(x, y) != (bit != invert)) return false;
    }
  return true;
}

bool haveJbig2dec() { return std::system("jbig2dec --version >/dev/null 2>&1") == 0; }

// jbig2dec's page as PBM rows (1 black); empty when it fails.
std::string jbig2decPage(const Bytes& data, bool embedded) {
  const std::string in = tempPath("roundtrip.jb2"), out = tempPath("roundtrip.pbm");
  writeFile(in, data);
  // A leftover page from an earlier run must not be taken for this one's result.
  std::remove(out.c_str());
  // Streams of the embedded form have no file header, which jbig2dec has to be told with -e.
  const std::string cmd = "jbig2dec " + std::string(embedded ? "-e " : "") + "-t pbm -o " + out + " " + in + " 2>/dev/null";
  const bool decoded = std::system(cmd.c_str()) == 0;
  const std::string pbm = decoded ? readFile(out) : std::string();
  std::remove(in.c_str());
  std::remove(out.c_str());
  if (!decoded) return {};
  std::istringstream header(pbm);
  std::string magic;
  int w = 0, h = 0;
  header >> magic >> w >> h;
  // PBM rows are padded to whole bytes, so 9 x 40 takes 2 * 40 = 80. Taking that many bytes from
  // the end avoids having to find where the text header stops.
  const std::size_t size = static_cast<std::size_t>((w + 7) / 8) * static_cast<std::size_t>(h);
  return pbm.size() >= size ? pbm.substr(pbm.size() - size) : std::string();
}

TEST(Jbig2EncodeDocument, RoundTrips) {
  const bool oracle = haveJbig2dec();
  // A fixed seed gives the same bitmaps on every run, so a failing case can be repeated.
  std::mt19937 rng(2024);
  struct Size {
    int w, h;
  };
  const Size sizes[] = {{1, 1}, {7, 3}, {8, 8}, {9, 40}, {16, 2}, {31, 17}, {33, 5}, {64, 12}, {65, 33}, {70, 40}};
  int cases = 0;
  for (const Size& s : sizes) {
    for (int gbTemplate = 0; gbTemplate < 4; ++gbTemplate) {
      for (bool tpgdon : {false, true}) {
        for (bool file : {false, true}) {
          // Each size runs 16 cases, and 16 % 5 = 1, so a given template, prediction and form
          // moves one density on with each size. Over the ten sizes it meets every density twice.
          const int density = static_cast<int>(cases++ % 5) * 4;  // 0, 4, 8, 12, 16 of 16
          auto source = randomBitmap(rng, s.w, s.h, density);
          // AddGenericPage changes the bitmap it is given, so source stays apart as the reference.
          auto given = source->Copy();  // the caller's bitmap: 0 black
          given->InverseData();
          given->Color = 0;
          auto doc = Document::InitEncodeDocument(file);
          ASSERT_TRUE(doc->AddGenericPage(given, tpgdon, gbTemplate).ok());
          auto out = doc->Encode();
          ASSERT_TRUE(out.ok()) << out.error().Text();
          const std::string what = std::to_string(s.w) + "x" + std::to_string(s.h) + " template " +
                                   std::to_string(gbTemplate) + (tpgdon ? " tpgdon" : "") + (file ? " file" : "");
          auto ours = DecodeBytes(common::Bytes(out->data(), out->size()), DecodeParameters{}, nullptr);
          ASSERT_TRUE(ours.ok()) << what << ": " << ours.error().Text();
          // Our decoder returns 1 for white while source has 1 for black, hence the inversion. PBM
          // rows already use 1 for black and are compared as they are.
          EXPECT_TRUE(samePixels(*source, *ours, true)) << what;
          if (oracle) {
            EXPECT_TRUE(samePixels(*source, jbig2decPage(*out, !file), false)) << "jbig2dec: " << what;
          }
        }
      }
    }
  }
}

TEST(Jbig2EncodeDocument, EmptyPages) {
  // Pages without pixels still make well-formed streams for our decoder
  // (jbig2dec refuses zero-sized images of its own accord).
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    for (bool tpgdon : {false, true}) {
      auto doc = Document::InitEncodeDocument(false);
      ASSERT_TRUE(doc->AddGenericPage(bitmapOf(w, h), tpgdon).ok());
      auto out = doc->Encode();
      ASSERT_TRUE(out.ok());
      auto ours = DecodeBytes(common::Bytes(out->data(), out->size()), DecodeParameters{}, nullptr);
      ASSERT_TRUE(ours.ok()) << w << "x" << h << ": " << ours.error().Text();
      // With no columns or no rows there are no bytes to return, yet the decode must still
      // succeed.
      EXPECT_EQ(ours->size(), 0u);
    }
  }
}

}  // namespace
}  // namespace paglex::internal::jbig2
