// Real files: encrypted fixtures open with the empty password, and page
// counts, boxes and contents agree with qpdf and pdfinfo when they are
// installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "paglex/core/byte_source.h"
#include "paglex/core/qpdf_oracle.h"
#include "paglex/model/reader.h"

namespace paglex::model {
namespace {

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

const std::string kPdfDir = std::string(VOSTREL_FIXTURES) + "/pdf/";
const std::string kModelDir = std::string(VOSTREL_FIXTURES) + "/pdf_model/";

TEST(ModelFixtures, EmptyPasswordUnlocksEveryRevision) {
  for (const char* name : {"enc_r2_rc4_40.pdf", "enc_r3_rc4_128.pdf", "enc_r4_aes128.pdf", "enc_r4_aes128_objstm.pdf",
                           "enc_r5_aes256.pdf", "enc_r6_aes256.pdf", "enc_r6_aes256_objstm.pdf"}) {
    const std::string data = readFile(kPdfDir + name);
    core::MemorySource src{std::string_view(data)};
    auto reader = PdfReader::NewPdfReader(&src);
    ASSERT_TRUE(reader.ok()) << name << ": " << reader.error().Text();
    PdfReader& r = **reader;
    ASSERT_TRUE(*r.IsEncrypted()) << name;
    EXPECT_EQ(r.GetNumPages().error().Text(), "file need to be decrypted first");
    EXPECT_EQ(r.GetPage(1).error().Text(), "file needs to be decrypted first");
    EXPECT_EQ(r.GetPage(0).error().Text(), "file needs to be decrypted first");
    auto ok = r.Decrypt("");
    ASSERT_TRUE(ok.ok() && *ok) << name;
    ASSERT_GE(*r.GetNumPages(), 1) << name;
    auto page = r.GetPage(1);
    ASSERT_TRUE(page.ok()) << name << ": " << page.error().Text();
    auto text = (*page)->GetAllContentStreams();
    ASSERT_TRUE(text.ok()) << name << ": " << text.error().Text();
    EXPECT_NE(text->find("Tj"), std::string::npos) << name;
  }
}

TEST(ModelFixtures, UserPasswordStaysLocked) {
  const std::string data = readFile(kPdfDir + "enc_r6_user_password.pdf");
  core::MemorySource src{std::string_view(data)};
  auto reader = PdfReader::NewPdfReader(&src);
  ASSERT_TRUE(reader.ok());
  auto ok = (*reader)->Decrypt("");
  ASSERT_TRUE(ok.ok());
  EXPECT_FALSE(*ok);
  EXPECT_EQ((*reader)->GetNumPages().error().Text(), "file need to be decrypted first");
  auto tried = PdfReader::newPdfReaderFromSeeker(&src, nullptr, true);
  ASSERT_FALSE(tried.ok());
  EXPECT_EQ(tried.error().Text(), "Unable to decrypt password protected file - need to specify pass to Decrypt");
}

// Page count and every page's media box against the peers.
void checkAgainstPeers(const std::string& path) {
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
  auto npages = core::testing::qpdf::run("qpdf --show-npages '" + path + "' 2>/dev/null");
  if (npages) {
    EXPECT_EQ(std::to_string(pages) + "\n", *npages);
  }
  auto info = core::testing::qpdf::run("pdfinfo -box -f 1 -l " + std::to_string(pages) + " '" + path + "' 2>/dev/null");
  if (!info) return;
  for (std::int64_t n = 1; n <= pages; ++n) {
    auto page = r.GetPage(n);
    ASSERT_TRUE(page.ok()) << page.error().Text();
    auto box = (*page)->GetMediaBox();
    ASSERT_TRUE(box.ok()) << box.error().Text();
    // pdfinfo: "Page    N MediaBox:   llx lly urx ury" (column widths vary).
    std::istringstream lines(*info);
    bool found = false;
    for (std::string line; std::getline(lines, line);) {
      long long number = 0;
      double llx, lly, urx, ury;
      if (std::sscanf(line.c_str(), "Page %lld MediaBox: %lf %lf %lf %lf", &number, &llx, &lly, &urx, &ury) == 5 &&
          number == n) {
        found = true;
        EXPECT_NEAR(box->Llx, llx, 0.01);
        EXPECT_NEAR(box->Lly, lly, 0.01);
        EXPECT_NEAR(box->Urx, urx, 0.01);
        EXPECT_NEAR(box->Ury, ury, 0.01);
      }
    }
    EXPECT_TRUE(found) << n << "\n" << *info;
  }
}

TEST(ModelFixtures, PageCountsAndBoxesAgreeWithPeers) {
  if (!core::testing::qpdf::haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
  for (const auto& dir : {kPdfDir, kModelDir}) {
    if (!std::filesystem::exists(dir)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      if (entry.path().extension() != ".pdf" || name.rfind("damaged_", 0) == 0 || name == "enc_r6_user_password.pdf") continue;
      checkAgainstPeers(entry.path().string());
    }
  }
}

}  // namespace
}  // namespace paglex::model
