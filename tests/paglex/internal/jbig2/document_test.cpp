// The document walk (embedded streams, file headers in both organisations),
// page composition with test regions, the entry points, hostile streams,
// and the structure-only fixtures against jbig2dec.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "paglex/internal/jbig2/jbig2.h"

namespace paglex::internal::jbig2 {
namespace {

std::string be32(std::uint32_t v) {
  return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
}

// A segment with short-form references and a 1-byte page association.
std::string seg(std::uint32_t number, int type, int page, const std::string& data = "",
                std::vector<int> refs = {}) {
  std::string s = be32(number) + static_cast<char>(type) + static_cast<char>(refs.size() << 5);
  for (int r : refs) s += static_cast<char>(r);
  return s + static_cast<char>(page) + be32(static_cast<std::uint32_t>(data.size())) + data;
}

std::string pageInfo(std::uint32_t w, std::uint32_t h, int flags = 0, int striping = 0) {
  return be32(w) + be32(h) + be32(0) + be32(0) + static_cast<char>(flags) + static_cast<char>(striping >> 8) +
         static_cast<char>(striping);
}

std::string regionInfo(std::uint32_t w, std::uint32_t h, std::uint32_t x, std::uint32_t y, int op) {
  return be32(w) + be32(h) + be32(x) + be32(y) + static_cast<char>(op);
}

std::string hex(const std::string& s) {
  static const char* k = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) out += std::string{k[c >> 4], k[c & 15]};
  return out;
}

std::string errorText(const common::Result<std::string>& r) { return r.ok() ? "ok:" + hex(*r) : r.error().Text(); }

common::Result<std::string> decode(const std::string& data, const Globals* g = nullptr, bool unpadded = false) {
  return DecodeBytes(common::AsBytes(data), DecodeParameters{unpadded, 0}, g);
}

TEST(Jbig2Document, EntryErrors) {
  struct Case {
    std::string data;
    std::string want;
  } cases[] = {
      {"", "[PagLex]Process: mapData. EOF"},
      {seg(0, 62, 0, "\0\0\0\0"), "[PagLex]Process: decodePage Message: page: '1' not found in the decoder"},
      {seg(0, 48, 2, pageInfo(8, 1)),
       "[PagLex]Process: decodePage. Process: Document.GetPage Message: invalid jbig2 document - page not found"},
      {seg(0, 49, 1), "[PagLex]Process: decodePage. Process: composePageBitmap Message: page information segment not "
                      "found"},
      // A normal page of height 2^31-1 meets the size limit.
      {seg(0, 48, 1, pageInfo(0x7FFFFFFF, 0xFFFFFFFF)), "image too large"},
      // A text region cut short fails the page.
      {seg(0, 48, 1, pageInfo(8, 1)) + seg(1, 6, 1, regionInfo(8, 1, 0, 0, 0) + "xxxx"),
       "[PagLex]Process: decodePage. Process: composePageBitmap. EOF"},
      // Striped page of unknown height without an end of stripe.
      {seg(0, 48, 1, pageInfo(8, 0xFFFFFFFF, 0, 0x8008)), "end of stripe"},
  };
  for (const auto& c : cases) {
    auto r = decode(c.data);
    ASSERT_FALSE(r.ok()) << c.want;
    if (c.want.starts_with("[PagLex]")) {
      EXPECT_EQ(r.error().Text(), c.want);
    } else {
      EXPECT_NE(r.error().Text().find(c.want), std::string::npos) << r.error().Text();
    }
  }
  // Referrals to segments held nowhere (neither page nor globals, or a
  // global segment read later) are passed over, and the page decodes.
  for (const std::string& data : {seg(0, 48, 1, pageInfo(8, 1)) + seg(1, 62, 1, "", {9}),
                                  seg(0, 62, 0, "", {1}) + seg(1, 62, 0) + seg(2, 48, 1, pageInfo(8, 1))}) {
    auto r = decode(data);
    EXPECT_TRUE(r.ok()) << r.error().Text();
  }
}

TEST(Jbig2Document, PagesAndLayouts) {
  // Default pixel 1: black, which the output shows as 0 bits; padding kept.
  EXPECT_EQ(errorText(decode(seg(0, 48, 1, pageInfo(10, 2, 0x04)))), "ok:003F003F");
  EXPECT_EQ(errorText(decode(seg(0, 48, 1, pageInfo(10, 2, 0x04)), nullptr, true)), "ok:000000");
  EXPECT_EQ(errorText(decode(seg(0, 48, 1, pageInfo(10, 1)))), "ok:FFC0");

  // Three or fewer bytes after the last segment end the walk; type 51 too.
  EXPECT_TRUE(decode(seg(0, 48, 1, pageInfo(8, 1)) + "abc").ok());
  EXPECT_TRUE(decode(seg(0, 48, 1, pageInfo(8, 1)) + seg(1, 51, 0) + "garbage after the end").ok());
  // A data length past the end ends the walk after that segment.
  std::string longData = seg(0, 48, 1, pageInfo(8, 1)) + seg(1, 62, 1, "");
  longData.replace(longData.size() - 4, 4, be32(0x7FFFFFFF));
  EXPECT_TRUE(decode(longData + std::string(40, 'z')).ok());

  // File headers: sequential with a page count, random access without.
  const std::string id("\x97\x4a\x42\x32\x0d\x0a\x1a\x0a", 8);
  std::string seq = id + "\x01" + be32(1) + seg(0, 48, 1, pageInfo(8, 1, 0x04)) + seg(1, 49, 1) + seg(2, 51, 0);
  auto doc = Document::DecodeDocument(std::make_shared<bitwise::Reader>(common::AsBytes(seq)), nullptr);
  ASSERT_TRUE(doc.ok()) << doc.error().Text();
  EXPECT_TRUE((*doc)->FullHeaders);
  EXPECT_EQ((*doc)->fileHeaderLength, 13);
  EXPECT_EQ((*doc)->NumberOfPages, 1u);
  EXPECT_FALSE((*doc)->NumberOfPagesUnknown);
  EXPECT_EQ((*doc)->Pages.at(1)->Segments.at(0)->SegmentDataStartOffset, 13u + 11u);
  EXPECT_EQ(errorText(decode(seq)), "ok:00");

  auto headerOnly = [](const std::string& s) { return s.substr(0, s.size() - (s.size() > 11 ? 19 : 0)); };
  std::string pi = pageInfo(9, 2, 0x04);
  std::string random = id + "\x02" + headerOnly(seg(0, 48, 1, pi)) + seg(1, 49, 1) + seg(2, 51, 0) + pi;
  auto rdoc = Document::DecodeDocument(std::make_shared<bitwise::Reader>(common::AsBytes(random)), nullptr);
  ASSERT_TRUE(rdoc.ok()) << rdoc.error().Text();
  EXPECT_EQ((*rdoc)->OrganizationType_, RandomAccessOrganization);
  EXPECT_EQ((*rdoc)->fileHeaderLength, 9);
  EXPECT_EQ((*rdoc)->Pages.at(1)->Segments.at(0)->SegmentDataStartOffset, 9u + 33u);
  EXPECT_EQ(errorText(decode(random)), "ok:007F007F");
}

TEST(Jbig2Document, Globals) {
  // Only page segments: no globals.
  std::string pageOnly = seg(0, 49, 1);
  EXPECT_EQ(DecodeGlobals(common::AsBytes(pageOnly)).error().Text(),
            "[PagLex]Process: DecodeGlobals Message: no global segments found");
  // Two headers numbered 3: the later one wins. The bytes are copied.
  auto data = std::make_unique<std::string>(seg(3, 62, 0, "a") + seg(3, 62, 0, "bb") + seg(5, 50, 0, be32(7)));
  auto g = DecodeGlobals(common::AsBytes(*data));
  data.reset();
  ASSERT_TRUE(g.ok());
  EXPECT_EQ(g->size(), 2u);
  EXPECT_EQ(g->at(3)->SegmentDataLength, 2u);
  // The kept header still reads its data.
  auto eos = g->at(5)->GetSegmentData();
  ASSERT_TRUE(eos.ok()) << eos.error().Text();
  EXPECT_EQ(dynamic_cast<EndOfStripe*>(eos->get())->LineNumber(), 7);

  // A page segment referring to a global one resolves through the globals.
  std::string page = seg(10, 48, 1, pageInfo(8, 1)) + seg(11, 62, 1, "", {10, 5});
  auto doc = Document::DecodeDocument(std::make_shared<bitwise::Reader>(common::AsBytes(page)), ToDocumentGlobals(&*g));
  ASSERT_TRUE(doc.ok()) << doc.error().Text();
  const auto& rts = (*doc)->Pages.at(1)->Segments.at(1)->RTSegments;
  ASSERT_EQ(rts.size(), 2u);
  EXPECT_EQ(rts[1], g->at(5));
  EXPECT_EQ(ToDocumentGlobals(&*g)->GetSegment(4).error().Text(),
            "[PagLex]Process: Globals.GetSegment Message: segment not found");
}

// A region whose bitmap the test sets.
class FakeRegion final : public Segmenter, public Regioner {
 public:
  FakeRegion(std::shared_ptr<Bitmap> bm, RegionSegment info, bool fail = false)
      : bm_(std::move(bm)), info_(info), fail_(fail) {}
  common::Status Init(Header&, std::shared_ptr<bitwise::StreamReader>) override { return common::Ok(); }
  std::string TypeName() const override { return "fake region"; }
  common::Result<std::shared_ptr<Bitmap>> GetRegionBitmap() override {
    ++decodes;
    if (fail_) return common::Error("region broken");
    return bm_;
  }
  RegionSegment* GetRegionInfo() override { return &info_; }
  int decodes = 0;

 private:
  std::shared_ptr<Bitmap> bm_;
  RegionSegment info_;
  bool fail_;
};

std::shared_ptr<Bitmap> solid(int w, int h) {
  auto b = *Bitmap::New(w, h);
  b->SetDefaultPixel();
  return b;
}

RegionSegment at(std::uint32_t x, std::uint32_t y, int op) {
  RegionSegment r;
  r.XLocation = x;
  r.YLocation = y;
  r.CombinaionOperator = op;
  return r;
}

// Decodes page 1 of `stream` with the given test regions on its immediate
// region segments, in file order; the page's own bitmap, 1 for black.
common::Result<std::shared_ptr<Bitmap>> compose(const std::string& stream,
                                                std::vector<std::shared_ptr<FakeRegion>> regions) {
  auto reader = std::make_shared<bitwise::Reader>(common::AsBytes(stream));
  auto doc = TRY(Document::DecodeDocument(reader, nullptr));
  auto& page = *doc->Pages.at(1);
  std::size_t next = 0;
  for (auto& h : page.Segments)
    if (IsImmediateRegion(h->Type) && next < regions.size()) h->SegmentData = regions[next++];
  auto bm = TRY(page.GetBitmap());
  for (auto& h : page.Segments) EXPECT_EQ(h->SegmentData, nullptr);  // dropped after composing
  return bm;
}

std::string rows(const Bitmap& b) { return b.String(); }

TEST(Jbig2Page, Composition) {
  const std::string region = seg(1, 38, 1, regionInfo(1, 1, 0, 0, 0));
  const std::string region2 = seg(2, 38, 1, regionInfo(1, 1, 0, 0, 0));
  // Default pixel 0, page operator OR: a 2 x 2 region at (1, 1).
  auto bm = compose(seg(0, 48, 1, pageInfo(4, 3)) + region, {std::make_shared<FakeRegion>(solid(2, 2), at(1, 1, 0))});
  ASSERT_TRUE(bm.ok()) << bm.error().Text();
  EXPECT_EQ(rows(**bm), "\n0000\n0110\n0110\n");

  // Default pixel 1 with page operator XOR (flags 0x14): the region clears.
  bm = compose(seg(0, 48, 1, pageInfo(4, 2, 0x14)) + region, {std::make_shared<FakeRegion>(solid(2, 1), at(0, 1, 4))});
  ASSERT_TRUE(bm.ok());
  EXPECT_EQ(rows(**bm), "\n1111\n0011\n");
  // With override (0x54) the region's own REPLACE places black on black.
  bm = compose(seg(0, 48, 1, pageInfo(4, 2, 0x54)) + region, {std::make_shared<FakeRegion>(solid(2, 1), at(0, 1, 4))});
  ASSERT_TRUE(bm.ok());
  EXPECT_EQ(rows(**bm), "\n1111\n1111\n");

  // Later over earlier: REPLACE of a clear region over a black one.
  auto clear = *Bitmap::New(2, 1);
  bm = compose(seg(0, 48, 1, pageInfo(3, 1, 0x40)) + region + region2,
               {std::make_shared<FakeRegion>(solid(2, 1), at(0, 0, 0)), std::make_shared<FakeRegion>(clear, at(1, 0, 4))});
  ASSERT_TRUE(bm.ok());
  EXPECT_EQ(rows(**bm), "\n100\n");

  // The whole-page shortcut: a page-sized region at (0, 0) under OR is the page.
  auto full = solid(3, 2);
  bm = compose(seg(0, 48, 1, pageInfo(3, 2)) + region, {std::make_shared<FakeRegion>(full, at(0, 0, 0))});
  ASSERT_TRUE(bm.ok());
  EXPECT_EQ(bm->get(), full.get());
  // Not under AND (blank AND black stays blank), nor away from (0, 0).
  bm = compose(seg(0, 48, 1, pageInfo(3, 2, 0x08)) + region, {std::make_shared<FakeRegion>(solid(3, 2), at(0, 0, 0))});
  ASSERT_TRUE(bm.ok());
  EXPECT_EQ(rows(**bm), "\n000\n000\n");
  bm = compose(seg(0, 48, 1, pageInfo(3, 2)) + region, {std::make_shared<FakeRegion>(solid(3, 2), at(1, 1, 0))});
  ASSERT_TRUE(bm.ok());
  EXPECT_EQ(rows(**bm), "\n000\n011\n");

  // Intermediate regions are not placed.
  bm = compose(seg(0, 48, 1, pageInfo(2, 1)) + seg(1, 36, 1, regionInfo(1, 1, 0, 0, 0)), {});
  ASSERT_TRUE(bm.ok());
  EXPECT_EQ(rows(**bm), "\n00\n");
}

TEST(Jbig2Page, StripesAndFailures) {
  // Height unknown: the stripes give 12 rows; regions sit at their own rows.
  std::string striped = seg(0, 48, 1, pageInfo(2, 0xFFFFFFFF, 0, 0x8008)) + seg(1, 38, 1, regionInfo(1, 1, 0, 0, 0)) +
                        seg(2, 50, 1, be32(7)) + seg(3, 38, 1, regionInfo(1, 1, 0, 0, 0)) + seg(4, 50, 1, be32(11));
  auto bm = compose(striped, {std::make_shared<FakeRegion>(solid(1, 1), at(0, 0, 0)),
                              std::make_shared<FakeRegion>(solid(1, 1), at(1, 9, 0))});
  ASSERT_TRUE(bm.ok()) << bm.error().Text();
  EXPECT_EQ((*bm)->Height, 12);
  EXPECT_TRUE((*bm)->GetPixel(0, 0));
  EXPECT_TRUE((*bm)->GetPixel(1, 9));

  // A failed composition leaves nothing half-decoded behind: the next
  // request decodes again and fails the same way.
  std::string two = seg(0, 48, 1, pageInfo(4, 1)) + seg(1, 6, 1, regionInfo(1, 1, 0, 0, 0)) +
                    seg(2, 6, 1, regionInfo(1, 1, 0, 0, 0));
  auto reader = std::make_shared<bitwise::Reader>(common::AsBytes(two));
  auto doc = *Document::DecodeDocument(reader, nullptr);
  auto& page = *doc->Pages.at(1);
  auto good = std::make_shared<FakeRegion>(solid(1, 1), at(0, 0, 0));
  page.Segments[1]->SegmentData = good;
  page.Segments[2]->SegmentData = std::make_shared<FakeRegion>(nullptr, at(0, 0, 0), true);
  auto r = page.GetBitmap();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().Text(),
            "[PagLex]Process: composePageBitmap. Process: createNormalPage. region broken");
  for (auto& h : page.Segments) EXPECT_EQ(h->SegmentData, nullptr);
  auto again = page.GetBitmap();
  ASSERT_FALSE(again.ok());
  EXPECT_TRUE(common::Is(again.error(), bitwise::errEOF));

  // GetSegment of a number the page lacks.
  std::string three = seg(1, 48, 1, pageInfo(1, 1)) + seg(2, 49, 1) + seg(3, 62, 1);
  auto d3 = *Document::DecodeDocument(std::make_shared<bitwise::Reader>(common::AsBytes(three)), nullptr);
  EXPECT_EQ(d3->Pages.at(1)->GetSegment(9).error().Text(),
            "[PagLex]Process: Page.GetSegment Message: segment with number: '9' not found in the page: '1'. Known "
            "segment numbers: [1 2 3]");
}

TEST(Jbig2Hostile, EndsWithErrorsInBoundedTime) {
  // 100,000 tiny segments on page 1 (end-of-stripe segments of a normal page).
  std::string many = seg(0, 48, 1, pageInfo(8, 1));
  for (std::uint32_t i = 1; i <= 100000; ++i) many += seg(i, 62, 1);
  EXPECT_TRUE(decode(many).ok());
  // A 2^31-1 square page.
  EXPECT_FALSE(decode(seg(0, 48, 1, pageInfo(0x7FFFFFFF, 0x7FFFFFFF))).ok());
  // A data length of 0x7FFFFFFF over 40 bytes, in a global end of stripe.
  std::string g = seg(1, 50, 0, be32(3));
  g.replace(7, 4, be32(0x7FFFFFFF));
  auto globals = DecodeGlobals(common::AsBytes(g + std::string(40, 'q')));
  ASSERT_TRUE(globals.ok());
  EXPECT_TRUE(globals->at(1)->GetSegmentData().ok());
  // Placing more pixels than the decode budget allows (most of it spent
  // before this page).
  std::string small = seg(0, 48, 1, pageInfo(8, 8)) + seg(1, 38, 1, regionInfo(1, 1, 0, 0, 0)) +
                      seg(2, 38, 1, regionInfo(1, 1, 0, 0, 0));
  auto doc = *Document::DecodeDocument(std::make_shared<bitwise::Reader>(common::AsBytes(small)), nullptr);
  ASSERT_TRUE(doc->budget().ChargePixels((1ull << 30) - 100).ok());
  auto& page = *doc->Pages.at(1);
  page.Segments[1]->SegmentData = std::make_shared<FakeRegion>(solid(8, 8), at(0, 0, 0));
  page.Segments[2]->SegmentData = std::make_shared<FakeRegion>(solid(8, 8), at(0, 0, 0));
  auto r = page.GetBitmap();
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(common::Is(r.error(), errBudgetExceeded));
}

// A segment with the long form of the referred-to count; each number is as
// wide as the segment's own number makes it.
std::string segManyRefs(std::uint32_t number, int type, int page, const std::vector<std::uint32_t>& refs) {
  const int width = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
  std::string s = be32(number) + static_cast<char>(type) + be32(0xE0000000u | static_cast<std::uint32_t>(refs.size()));
  s += std::string((refs.size() + 8) / 8, '\0');  // retention flags
  for (std::uint32_t r : refs)
    for (int b = width - 1; b >= 0; --b) s += static_cast<char>(r >> (8 * b));
  return s + static_cast<char>(page) + be32(0);
}

// 2,000 segments, then one naming 3,000 numbers that no segment has and one
// that a segment has: only the present one is resolved, and the lookups
// cost in proportion to the stream, a few steps per referral and one per
// header (a lookup that scans every segment for each absent number takes
// millions).
TEST(Jbig2Hostile, ReferralsToAbsentSegments) {
  constexpr std::uint32_t kSegments = 2000;
  constexpr std::uint32_t kAbsent = 3000;
  std::vector<std::uint32_t> refs;
  for (std::uint32_t i = 0; i < kAbsent; ++i) refs.push_back(kSegments + 10 + i);
  refs.push_back(7);

  struct Case {
    const char* name;
    int segmentsPage;   // page of the 2,000 segments (0: globals)
    int referringPage;  // page of the segment that refers
  } cases[] = {
      {"page segment, page referrals", 1, 1},
      {"global segment, global referrals", 0, 0},
      {"page segment, global referrals", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string data = seg(0, 48, 1, pageInfo(8, 2));
    for (std::uint32_t i = 1; i <= kSegments; ++i) data += seg(i, 62, c.segmentsPage);
    data += segManyRefs(kSegments + 1, 62, c.referringPage, refs) + seg(kSegments + 2, 49, 1);

    auto doc = Document::DecodeDocument(std::make_shared<bitwise::Reader>(common::AsBytes(data)), nullptr);
    ASSERT_TRUE(doc.ok()) << doc.error().Text();
    const auto& list = c.referringPage == 0 ? (*doc)->GlobalSegments->Segments : (*doc)->Pages.at(1)->Segments;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& h) { return h->SegmentNumber == kSegments + 1; });
    ASSERT_NE(it, list.end());
    const Header& referring = **it;
    EXPECT_EQ(referring.RTSNumbers.size(), kAbsent + 1);
    ASSERT_EQ(referring.RTSegments.size(), 1u);
    EXPECT_EQ(referring.RTSegments[0]->SegmentNumber, 7u);
    EXPECT_LE((*doc)->LookupSteps(), 2 * (kSegments + 3 * (kAbsent + 1)));

    auto page = decode(data);
    ASSERT_TRUE(page.ok()) << page.error().Text();
    EXPECT_EQ(hex(*page), "FFFF");  // a blank 8 x 2 page, 0 for black
  }
}

// ---- jbig2dec as an oracle ----

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Jbig2Oracle, StructureOnlyStreamsAgreeWithJbig2dec) {
  if (std::system("jbig2dec --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "jbig2dec not installed";
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/jbig2/";
  // striped.jb2 is left out: jbig2dec sizes a striped page without regions
  // by its maximum stripe size (8 rows), the decoder by its last end row.
  for (const char* name : {"blank_64x32.jb2", "black_10x3.jb2", "long_page_assoc.jb2", "references.jb2",
                           "file_sequential.jbig2", "file_random.jbig2", "file_sequential_region.jbig2",
                           "file_random_region.jbig2"}) {
    const std::string path = dir + name;
    const std::string stem = path.substr(0, path.rfind('.'));
    const std::string embedded = std::string(name).ends_with(".jb2") ? "-e " : "";
    const std::string out = ::testing::TempDir() + "/oracle.pbm";
    ASSERT_EQ(std::system(("jbig2dec " + embedded + "-t pbm -o " + out + " " + path + " 2>/dev/null").c_str()), 0);
    const std::string pbm = readFile(out);
    EXPECT_EQ(pbm, readFile(stem + ".pbm")) << name;  // the committed page
    std::istringstream header(pbm);
    std::string magic;
    int w = 0, h = 0;
    header >> magic >> w >> h;
    const std::string pixels = pbm.substr(pbm.size() - static_cast<std::size_t>((w + 7) / 8 * h));
    auto ours = decode(readFile(path));
    ASSERT_TRUE(ours.ok()) << name << ": " << ours.error().Text();
    ASSERT_EQ(ours->size(), pixels.size()) << name;
    // PBM has 1 for black, the decoder 0; only pixels are compared.
    const int rest = w % 8;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      unsigned mask = rest != 0 && (i + 1) % static_cast<std::size_t>((w + 7) / 8) == 0 ? (0xFF00u >> rest) & 0xFF : 0xFF;
      EXPECT_EQ((~static_cast<unsigned>((*ours)[i])) & mask, static_cast<unsigned>(pixels[i]) & mask) << name << " " << i;
    }
  }
}

}  // namespace
}  // namespace paglex::internal::jbig2
