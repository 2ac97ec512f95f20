// The fax codec against peer coders: data made by netpbm, libtiff and
// ghostscript (tests/fixtures/ccitt/make_fixtures.sh) decodes to the source
// images bit for bit, and our own output decodes in libtiff's fax2tiff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "common/limits.h"
#include "paglex/internal/ccittfax/ccittfax.h"
#include "paglex/internal/ccittfax/fax_test_util.h"

namespace paglex::internal::ccittfax {
namespace {

const std::string kDir = std::string(VOSTREL_FIXTURES) + "/ccitt/";

common::Bytes B(const std::string& s) { return common::AsBytes(s); }

std::string mustRead(const std::string& name) {
  auto data = faxtest::ReadFile(kDir + name);
  EXPECT_TRUE(data.has_value()) << name;
  return data.value_or("");
}

faxtest::Pbm mustPbm(const std::string& name) {
  auto pbm = faxtest::ParsePbm(mustRead(name));
  EXPECT_TRUE(pbm.has_value()) << name;
  return pbm.value_or(faxtest::Pbm{});
}

Encoder options(std::int32_t k, bool eol, bool align, std::int32_t columns) {
  Encoder e;
  e.K = k;
  e.EndOfLine = eol;
  e.EncodedByteAlign = align;
  e.Columns = columns;
  e.BlackIs1 = true;  // pixel 1 black, as in PBM
  return e;
}

// Row i: white i, black 2623 - i, white 1: every run length 0 to 2623 of
// each colour (PBM values, black 1).
std::vector<Row> runsImage() {
  std::vector<Row> rows;
  for (int i = 0; i < 2624; ++i) {
    Row row(2624, 0);
    std::fill(row.begin() + i, row.begin() + 2623, 1);
    rows.push_back(std::move(row));
  }
  return rows;
}

TEST(FaxOracle, PeerDataDecodesToItsSource) {
  std::istringstream cases(mustRead("cases.txt"));
  std::string file, pbmName;
  int k = 0, eol = 0, align = 0, columns = 0, count = 0;
  while (cases >> file >> k >> eol >> align >> columns >> pbmName) {
    ++count;
    faxtest::Pbm pbm = mustPbm(pbmName);
    std::string data = mustRead(file);
    Encoder e = options(k, eol != 0, align != 0, columns);
    auto rows = e.Decode(B(data));
    ASSERT_TRUE(rows.ok()) << file << ": " << rows.error().Text();
    ASSERT_EQ(rows->size(), pbm.rows.size()) << file;
    for (std::size_t y = 0; y < rows->size(); ++y) ASSERT_EQ((*rows)[y], pbm.rows[y]) << file << " row " << y;
    auto packed = e.DecodePacked(B(data), common::limits::kMaxDecodedStream);
    ASSERT_TRUE(packed.ok()) << file;
    EXPECT_EQ(*packed, faxtest::Pack(*rows)) << file;
    // The other pixel values are the same rows inverted.
    e.BlackIs1 = false;
    auto inverted = e.DecodePacked(B(data), common::limits::kMaxDecodedStream);
    ASSERT_TRUE(inverted.ok());
    EXPECT_EQ(*inverted, faxtest::Pack(faxtest::FromPbm(pbm.rows, false))) << file;
  }
  EXPECT_GE(count, 50);
}

TEST(FaxOracle, EveryRunLengthFromPbmtog3) {
  std::string data = mustRead("runs.g3");
  auto rows = options(0, true, false, 2624).Decode(B(data));
  ASSERT_TRUE(rows.ok()) << rows.error().Text();
  EXPECT_TRUE(*rows == runsImage());
}

TEST(FaxOracle, FillBitsAreNotSkipped) {
  // libtiff's g3:fill pads before each EOL so that it ends a byte. The
  // decoder reads no fill bits: after the first row the padding is neither
  // an EOL nor a code, so decoding ends there (with EndOfLine, it fails). The first EOL has fill bits
  // before it too, so no row at all comes back.
  faxtest::Pbm pbm = mustPbm("page.pbm");
  std::string data = mustRead("page.tiffcp-g3fill.fax");
  auto rows = options(0, false, false, pbm.width).Decode(B(data));
  ASSERT_TRUE(rows.ok()) << rows.error().Text();
  EXPECT_TRUE(rows->empty());
  EXPECT_EQ(faxtest::Show(options(0, true, false, pbm.width).Decode(B(data))),
            "error:no EOL found while the EndOfLine parameter is true");
}

// Runs a command; false when it fails.
bool run(const std::string& cmd) { return std::system((cmd + " 2>/dev/null").c_str()) == 0; }

TEST(FaxOracle, OurOutputDecodesInFax2tiff) {
  if (!run("command -v fax2tiff >/dev/null") || !run("command -v tifftopnm >/dev/null")) GTEST_SKIP() << "fax2tiff or tifftopnm missing";
  std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("fax_oracle_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::vector<Row> image = runsImage();
  // fax2tiff counts the EOLs of an RTC as rows and needs the EOFB to end
  // group 4 data (and counts it as a row too): the image's rows come first.
  const struct {
    std::int32_t k;
    const char* flag;
    bool eob;
  } codings[] = {{0, "-1", false}, {2, "-2", false}, {-1, "-4", true}};
  for (const auto& c : codings) {
    Encoder e = options(c.k, false, false, 2624);
    e.EndOfBlock = c.eob;
    auto data = e.Encode(image);
    std::string fax = (dir / "in.fax").string(), tif = (dir / "out.tif").string(), pbm = (dir / "out.pbm").string();
    std::ofstream(fax, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                               static_cast<std::streamsize>(data.size()));
    ASSERT_TRUE(run("fax2tiff -M " + std::string(c.flag) + " -X 2624 -o " + tif + " " + fax + " >/dev/null")) << c.flag;
    ASSERT_TRUE(run("tifftopnm " + tif + " > " + pbm)) << c.flag;
    auto decoded = faxtest::ParsePbm(faxtest::ReadFile(pbm).value_or(""));
    ASSERT_TRUE(decoded.has_value()) << c.flag;
    ASSERT_GE(decoded->rows.size(), image.size()) << c.flag;
    decoded->rows.resize(image.size());
    EXPECT_TRUE(decoded->rows == image) << c.flag;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace paglex::internal::ccittfax
