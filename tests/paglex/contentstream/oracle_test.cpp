// mutool as an oracle: it rewrites a page's content through its own content
// parser ("mutool clean -c"); our parse of its rewrite must give the same
// operations as our parse of the original. Skipped without mutool.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>

#include "content_fixture.h"
#include "support/pdf_file.h"
#include "support/test_files.h"

namespace paglex::contentstream {
namespace {

// A one-page PDF whose content stream (object 4) is `content`.
std::string onePagePdf(const std::string& content) {
  // The entry at index i is meant as object i + 1, and the references between the entries depend
  // on this order. /Length counts only the content, not the line feed added before "endstream".
  // Both font names that the inputs use, F1 and R7, lead to object 5.
  const std::string objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R /R7 5 0 R >> >> >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  return testsupport::PdfFileOf(objects);
}

std::optional<std::string> run(const std::string& cmd) {
  // The deleter closes the pipe if an append throws; the normal path takes it back with release()
  // below.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((cmd + " 2>/dev/null").c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  std::string out;
  std::array<char, 4096> buf;
  // Each block is appended with its length, so zero bytes in the output are kept.
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  // The exit status is needed, so the pipe is closed by hand; release() keeps the deleter from
  // closing it a second time.
  if (pclose(pipe.release()) != 0) return std::nullopt;
  return out;
}

TEST(ContentStreamOracle, SameOperationsAsMutoolsRewrite) {
  if (std::system("command -v mutool >/dev/null 2>&1") != 0) GTEST_SKIP() << "mutool is not installed";
  // In the last input "\xE9" and "B MP" are separate literals because a hex escape would otherwise
  // take the B as a further digit.
  const std::string inputs[] = {
      ReadFile(std::string(VOSTREL_FIXTURES) + "/contentstream/gs_page.txt"),
      ReadFile(std::string(VOSTREL_FIXTURES) + "/contentstream/marked.txt"),
      "q 1 0 0 1 +5 -.5 cm 0.25 0 0 RG BT /F1 12 Tf [(a\\(b\\)c\\\\) -250 <00410042> 3.5 (\\101\\12x)] TJ\n"
      "(two\\\r\nlines) Tj (nested (paren) text) ' 1 2 (q) \" ET\n"
      "/P <</MCID 3 /Alt (x) /A [1 [2 <ab>] /N#20x] /B true /C null>> BDC EMC %comment\n"
      "/T#C3#A9 MP /Name#23 MP /A\xE9" "B MP 0.1 0.2 0.3 rg Q\n",
  };
  TempDir dir;
  for (const std::string& content : inputs) {
    std::string in = dir.Write("in.pdf", onePagePdf(content));
    std::string out = dir.File("out.pdf");
    // Both files are reused in each round. The && keeps a failed clean from showing the previous
    // round's out.pdf. The content is read back as object 4, its number in onePagePdf.
    auto rewritten = run("mutool clean -c '" + in + "' '" + out + "' && mutool show -b '" + out + "' 4");
    ASSERT_TRUE(rewritten.has_value()) << content;
    auto ours = testing::ParseText(content);
    auto theirs = testing::ParseText(*rewritten);
    ASSERT_EQ(ours.error, "");
    ASSERT_EQ(theirs.error, "") << *rewritten;
    // Equal counts are asserted first, since the loop indexes both lists by the same i.
    ASSERT_EQ(ours.ops.size(), theirs.ops.size()) << *rewritten;
    for (std::size_t i = 0; i < ours.ops.size(); ++i) {
      const ContentStreamOperation &a = ours.ops[i], &b = theirs.ops[i];
      EXPECT_EQ(a.Operand, b.Operand) << i;
      if (a.Operand == "BI") {
        // mutool adds entries to the image dictionary; the bytes must agree.
        EXPECT_EQ(ContentStreamInlineImage::From(a.Params.back())->Stream(),
                  ContentStreamInlineImage::From(b.Params.back())->Stream());
        continue;
      }
      ASSERT_EQ(a.Params.size(), b.Params.size()) << a.Operand;
      for (std::size_t k = 0; k < a.Params.size(); ++k) {
        // The text forms are compared, so spelling may differ but kind may not: "+5" and "5" both
        // give "5", while "5.0" would give "5f".
        EXPECT_EQ(testing::DescribeOperand(a.Params[k]), testing::DescribeOperand(b.Params[k])) << a.Operand;
      }
    }
  }
}

}  // namespace
}  // namespace paglex::contentstream
