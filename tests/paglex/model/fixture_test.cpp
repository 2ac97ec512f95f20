// Real files: encrypted fixtures open with the empty password, and page
// counts, boxes and contents agree with qpdf and pdfinfo when they are
// installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "paglex/core/byte_source.h"
#include "paglex/core/qpdf_oracle.h"
#include "paglex/model/reader.h"

namespace paglex::model {
namespace {

// Opens PDF fixtures through PdfReader and compares what comes out with a plain copy, with qpdf
// and pdfinfo, or with fixed values. Each test reads a file into a string, wraps it in a
// MemorySource and builds a reader on that, so the three are declared in this order and live
// equally long. Encrypted files must pass Decrypt before pages are counted or fetched. The
// contents helper turns a whole document into one list of strings, which lets two files be
// compared with a single equality.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const std::string kPdfDir = std::string(VOSTREL_FIXTURES) + "/pdf/";
const std::string kModelDir = std::string(VOSTREL_FIXTURES) + "/pdf_model/";

// Every page's joined content.
std::vector<std::string> contents(PdfReader& r) {
  std::vector<std::string> out;
  // Pages are numbered from 1. The count is dereferenced unchecked, so an encrypted reader must be
  // unlocked before this is called.
  for (std::int64_t n = 1; n <= *r.GetNumPages(); ++n) {
    auto page = r.GetPage(n);
    // A page that fails to load replaces the whole list with its error text, while a failing
    // content stream below only fills its own page's slot.
    if (!page.ok()) return {page.error().Text()};
    auto text = (*page)->GetAllContentStreams();
    out.push_back(text.ok() ? *text : text.error().Text());
  }
  return out;
}

TEST(ModelFixtures, EmptyPasswordUnlocksEveryRevision) {
  // The encrypted files are copies of meta.pdf.
  const std::string plainData = readFile(kPdfDir + "meta.pdf");
  core::MemorySource plainSource{std::string_view(plainData)};
  auto plain = PdfReader::NewPdfReader(&plainSource);
  ASSERT_TRUE(plain.ok()) << plain.error().Text();
  const std::vector<std::string> want = contents(**plain);
  // A failed page load would leave a list of one, so the size check keeps an error text from
  // becoming the reference for the encrypted files.
  ASSERT_EQ(want.size(), 2u);
  for (const char* name : {"enc_r2_rc4_40.pdf", "enc_r3_rc4_128.pdf", "enc_r4_aes128.pdf", "enc_r4_aes128_objstm.pdf",
                           "enc_r5_aes256.pdf", "enc_r6_aes256.pdf", "enc_r6_aes256_objstm.pdf"}) {
    const std::string data = readFile(kPdfDir + name);
    core::MemorySource src{std::string_view(data)};
    auto reader = PdfReader::NewPdfReader(&src);
    ASSERT_TRUE(reader.ok()) << name << ": " << reader.error().Text();
    PdfReader& r = **reader;
    ASSERT_TRUE(*r.IsEncrypted()) << name;
    // The two messages differ by one letter, "need" for the count and "needs" for a page, and both
    // are matched exactly.
    EXPECT_EQ(r.GetNumPages().error().Text(), "file need to be decrypted first");
    EXPECT_EQ(r.GetPage(1).error().Text(), "file needs to be decrypted first");
    // Page 0 is no valid page number, but the lock is reported before the number is judged.
    EXPECT_EQ(r.GetPage(0).error().Text(), "file needs to be decrypted first");
    auto ok = r.Decrypt("");
    // Two answers are checked: ok() says the attempt ran without error, and the value says whether
    // the password fitted.
    ASSERT_TRUE(ok.ok() && *ok) << name;
    ASSERT_GE(*r.GetNumPages(), 1) << name;
    EXPECT_EQ(contents(r), want) << name;
  }
}

TEST(ModelFixtures, UserPasswordStaysLocked) {
  const std::string data = readFile(kPdfDir + "enc_r6_user_password.pdf");
  core::MemorySource src{std::string_view(data)};
  auto reader = PdfReader::NewPdfReader(&src);
  ASSERT_TRUE(reader.ok());
  auto ok = (*reader)->Decrypt("");
  ASSERT_TRUE(ok.ok());
  // A password that does not fit is a false value, not an error, and the reader stays locked.
  EXPECT_FALSE(*ok);
  EXPECT_EQ((*reader)->GetNumPages().error().Text(), "file need to be decrypted first");
  // This entry point reports the locked file as an error of its own instead of handing back a
  // reader.
  auto tried = PdfReader::newPdfReaderFromSeeker(&src, nullptr, true);
  ASSERT_FALSE(tried.ok());
  EXPECT_EQ(tried.error().Text(), "Unable to decrypt password protected file - need to specify pass to Decrypt");
}

// Page count and every page's media box against the peers.
void checkAgainstPeers(const std::string& path) {
  // A failed ASSERT leaves only this function, so the caller's loop goes on to the next file; the
  // trace names the file in each failure.
  SCOPED_TRACE(path);
  const std::string data = readFile(path);
  core::MemorySource src{std::string_view(data)};
  auto reader = PdfReader::NewPdfReader(&src);
  ASSERT_TRUE(reader.ok()) << reader.error().Text();
  PdfReader& r = **reader;
  if (*r.IsEncrypted()) {
    ASSERT_TRUE(*r.Decrypt(""));
  }
  const std::int64_t pages = *r.GetNumPages();
  // qpdf walks the tree as we do (--show-npages gives the root's Count).
  auto json = core::testing::qpdf::run("qpdf --json=2 --json-key=pages '" + path + "' 2>/dev/null");
  // No result from qpdf skips this half, and the pdfinfo half still runs.
  if (json) {
    auto doc = nlohmann::json::parse(*json);
    const auto& qpdfPages = doc["pages"];
    ASSERT_EQ(static_cast<std::int64_t>(qpdfPages.size()), pages);
    for (std::int64_t n = 1; n <= pages; ++n) {
      auto page = r.GetPage(n);
      if (!page.ok()) continue;
      std::string want;
      bool first = true;
      for (const auto& ref : qpdfPages[n - 1]["contents"]) {
        // References read like "12 0 R"; cutting at the first space leaves the object number "12"
        // for --show-object.
        const std::string number = ref.get<std::string>().substr(0, ref.get<std::string>().find(' '));
        auto data = core::testing::qpdf::run("qpdf --show-object=" + number + " --filtered-stream-data '" + path +
                                             "' 2>/dev/null");
        ASSERT_TRUE(data) << number;
        // Streams are joined by one space with none at the ends, so "a" and "b" give "a b" and a
        // page without contents gives an empty string.
        if (!first) want += ' ';
        want += *data;
        first = false;
      }
      auto text = (*page)->GetAllContentStreams();
      ASSERT_TRUE(text.ok()) << text.error().Text();
      EXPECT_EQ(*text, want) << "page " << n;
    }
  }
  // The page range is given because pdfinfo otherwise reports the first page only.
  auto info = core::testing::qpdf::run("pdfinfo -box -f 1 -l " + std::to_string(pages) + " '" + path + "' 2>/dev/null");
  if (!info) return;
  for (std::int64_t n = 1; n <= pages; ++n) {
    auto page = r.GetPage(n);
    if (!page.ok()) continue;  // kept with its error (bad_page.pdf)
    auto box = (*page)->GetMediaBox();
    ASSERT_TRUE(box.ok()) << box.error().Text();
    // pdfinfo: "Page    N MediaBox:   llx lly urx ury" (column widths vary).
    std::istringstream lines(*info);
    bool found = false;
    for (std::string line; std::getline(lines, line);) {
      long long number = 0;
      double llx, lly, urx, ury;
      // A space in the format matches any run of blanks. A CropBox line stops after the page
      // number and yields 1, so the coordinates are read only once all five values are set.
      if (std::sscanf(line.c_str(), "Page %lld MediaBox: %lf %lf %lf %lf", &number, &llx, &lly, &urx, &ury) == 5 &&
          number == n) {
        found = true;
        EXPECT_NEAR(box->Llx, llx, 0.01);
        EXPECT_NEAR(box->Lly, lly, 0.01);
        EXPECT_NEAR(box->Urx, urx, 0.01);
        EXPECT_NEAR(box->Ury, ury, 0.01);
      }
    }
    // Without this, a page whose line never matched would pass with no box compared.
    EXPECT_TRUE(found) << n << "\n" << *info;
  }
}

TEST(ModelFixtures, PageCountsAndBoxesAgreeWithPeers) {
  if (!core::testing::qpdf::haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  for (const auto& dir : {kPdfDir, kModelDir}) {
    // A missing fixture directory is passed over, since directory_iterator would throw on it.
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      // Damaged files and bad_page.pdf are where the peers differ by design.
      if (entry.path().extension() != ".pdf" || name.rfind("damaged_", 0) == 0 || name.rfind("bad_", 0) == 0 ||
          name == "enc_r6_user_password.pdf") {
        // The file with a user password cannot be unlocked by the empty one, which
        // checkAgainstPeers asserts.
        continue;
      }
      checkAgainstPeers(entry.path().string());
    }
  }
}

// The model fixtures' decided outcomes, as the dump tool prints them.
TEST(ModelFixtures, BadPageCostsOnlyItself) {
  const std::string data = readFile(kModelDir + "bad_page.pdf");
  core::MemorySource src{std::string_view(data)};
  auto reader = PdfReader::NewPdfReader(&src);
  ASSERT_TRUE(reader.ok()) << reader.error().Text();
  PdfReader& r = **reader;
  // The broken page 2 still counts and keeps its number, so page 3 is not renumbered.
  EXPECT_EQ(*r.GetNumPages(), 3);
  EXPECT_EQ(r.DeclaredPageCount(), 3);
  EXPECT_EQ(r.GetPage(2).error().Text(), "page MediaBox not an array");
  ASSERT_TRUE(r.GetPage(3).ok());
  // A bad CropBox does not fail the page: the box is left unset and the defect is listed in
  // Dropped.
  EXPECT_FALSE((*r.GetPage(3))->CropBox);
  ASSERT_EQ(r.Dropped().size(), 2u);
  EXPECT_EQ(r.Dropped()[0].error, "invalid Kids object");
  EXPECT_EQ(r.Dropped()[1].what, "page 3 CropBox");
}

TEST(ModelFixtures, TreeInheritsAndEncryptedCopyMatches) {
  // Indexed by file, then by page counted from 0.
  std::vector<std::vector<std::string>> seen;
  for (const char* name : {"tree.pdf", "tree_r4.pdf"}) {
    const std::string data = readFile(kModelDir + name);
    core::MemorySource src{std::string_view(data)};
    auto reader = PdfReader::NewPdfReader(&src);
    ASSERT_TRUE(reader.ok()) << reader.error().Text();
    PdfReader& r = **reader;
    if (*r.IsEncrypted()) {
      ASSERT_TRUE(*r.Decrypt(""));
    }
    // The file declares 10 pages but the tree holds 3, and GetNumPages must give the number found.
    EXPECT_EQ(r.DeclaredPageCount(), 10);
    ASSERT_EQ(*r.GetNumPages(), 3);
    PdfPage& first = **r.GetPage(1);
    EXPECT_EQ(*first.GetMediaBox(), (PdfRectangle{0, 0, 595, 842}));
    EXPECT_EQ(first.Resources->GetXObjectByName("Im").second, XObjectTypeImage);
    EXPECT_NE(first.Resources->GetFontByName("F1"), nullptr);
    PdfPage& third = **r.GetPage(3);  // no Parent: the root's box and resources
    EXPECT_EQ(*third.GetMediaBox(), (PdfRectangle{0, 0, 612, 792}));
    EXPECT_EQ(third.Rotate, 90);
    EXPECT_EQ(third.CropBox, (PdfRectangle{10, 10, 500, 700}));
    EXPECT_EQ(third.Resources->GetXObjectByName("Im").second, XObjectTypeUndefined);
    seen.push_back(contents(r));
  }
  // Both files have added their entry by now, because a failed ASSERT in the loop would have ended
  // the test.
  EXPECT_EQ(seen[0], seen[1]);
  EXPECT_EQ(seen[0][0], "BT /F1 12 Tf 72 700 Td (first) Tj ET BT /F1 12 Tf 72 700 Td (second) Tj ET");
}

}  // namespace
}  // namespace paglex::model
