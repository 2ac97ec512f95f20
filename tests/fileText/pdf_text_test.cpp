// PdfText end to end: golden pages (exact bytes), encryption, bad pages,
// and the invariants every document's text keeps.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "common/utf.h"
#include "fileText/pdf2txt.h"
#include "paglex/core/byte_source.h"
#include "support/debug_sink.h"
#include "support/pdf_file.h"
#include "support/word_sequence.h"

namespace fileText {
namespace {

namespace fs = std::filesystem;

const std::string kDebugFile = CatchDebugLines("vostrel_pdf_text_debug_");

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/pdf_text/" + name; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string page(int n, const std::string& text) {
  return "----------Page" + std::to_string(n) + "----------\n" + text + "\n\n";
}

common::Result<std::string> convert(const std::string& path) {
  PdfText reader;
  return reader.ToText(path);
}

TEST(PdfText, GoldenPages) {
  const std::string grid = "R0C0 R0C1 R0C2\nR1C0 R1C1 R1C2\nR2C0 R2C1 R2C2\n\n";
  std::string ten;
  for (int i = 1; i <= 10; ++i) ten += page(i, "Text of page " + std::to_string(i) + "\n\n");
  struct golden {
    const char* file;
    std::string want;
  };
  const golden cases[] = {
      {"hello.pdf", "----------Page1----------\nHello World\n\n\n\n"},
      {"hyphen.pdf", page(1, "paragraph\n\n")},
      {"columns.pdf", page(1, "Left one\nLeft two\n\nRight one\nRight two\n\n")},
      {"grid.pdf", page(1, grid + "Turned line\n\n")},
      {"grid_270.pdf", page(1, grid)},
      // Four paragraphs are too few for a table; the reading order takes
      // the left column first.
      {"borderless.pdf", page(1, "A1 B1\nA2 B2\nA3 B3\n\n") + page(2, "C1\n\nC2\n\nD1\n\nD2\n\n")},
      {"empty.pdf", page(1, "\n\n")},
      {"ten.pdf", ten},
      {"tj.pdf", page(1, "Hello World\n\n")},
      {"tj_aes256.pdf", page(1, "Hello World\n\n")},
      // Right-to-left lines drawn left to right come out as they are read;
      // the lam-alef glyph keeps its two letters in order.
      {"rtl.pdf", page(1, "שלום עולם\n\nسلام 2024\n\nגרסה 365 של Writer\n\nsee שלום here\n\n")},
      // A bad font or operation drops only what it concerns; the page and
      // its other text stay.
      {"missing_font.pdf", page(1, "Kept page\n\n") + page(2, "\n\n")},
      {"missing_font1.pdf", page(1, "\n\n")},
      {"skip_font.pdf", page(1, "Good one\n\nGood two\n\n")},
      {"skip_operand.pdf", page(1, "Good one\n\nGood two\n\nGood three\n\n")},
      {"self_form.pdf", page(1, "Good one\n\nIn form\n\nGood two\n\n")},
      // Replacement text of a marked-content span; fake bold; a stray
      // operator token in a TJ array.
      {"actual_text.pdf", page(1, "Say His now\n\n")},
      {"fake_bold.pdf", page(1, "Bold text\n\n")},
      {"tj_token.pdf", page(1, "extensively\n\n")},
      // A span its stream never closes leaves its glyphs their own text,
      // and an EMC inside a form closes nothing the page opened (as mutool
      // reads both); a backslash before a byte that names no escape keeps
      // the byte; word spacing widens no two-byte code; a glyph set right
      // after itself at a large size is no fake bold; control characters
      // are dropped, and their glyphs (half the font size wide here) part
      // the words around them.
      {"actual_text_open.pdf", page(1, "Say XYs now\n\nNext line\n\n")},
      {"actual_text_form.pdf", page(1, "Say\n\nIn form\n\nAfter form\n\n")},
      {"escapes.pdf", page(1, "Due 9/30/2011 aqb\n\n")},
      {"word_spacing_cid.pdf", page(1, "Wide spacing here\n\n")},
      {"fake_bold_large.pdf", page(1, "will suggest\n\n")},
      {"controls.pdf", page(1, "ab cd ef\n\n")},
      // A dropped control that advances like a space ends its word; one of
      // no width stays inside it.
      {"glyph_numbers.pdf", page(1, "9$7 &RGH\n\n\u041f\u0440\u0438\u0432\u0435\u0442 \u043c\u0438\u0440\n\nabcd\n\n")},
  };
  for (const golden& c : cases) {
    common::Result<std::string> text = convert(fixture(c.file));
    ASSERT_TRUE(text.ok()) << c.file << ": " << text.error().Text();
    EXPECT_EQ(*text, c.want) << c.file;
  }
}

TEST(PdfText, Failures) {
  // A user password we do not have; a file that is no PDF; no file.
  struct failure {
    std::string path;
    std::string message;
  };
  const failure cases[] = {
      {fixture("tj_user.pdf"), "Wrong password"},
      {fixture("bad_contents1.pdf"), "unsupported encoding method (NoSuchFilter)"},
      {fixture("make_fixtures.py"), ""},
      {fixture("absent.pdf"), ""},
  };
  for (const failure& c : cases) {
    common::Result<std::string> text = convert(c.path);
    ASSERT_FALSE(text.ok()) << c.path;
    if (!c.message.empty()) {
      EXPECT_EQ(text.error().Text(), c.message) << c.path;
    }
  }
}

// A page whose content cannot be read gives the bytes of an empty page; one
// that passed operations over names the first in the debug sink.
TEST(PdfText, BadPageGivesEmptyPageBytes) {
  common::Result<std::string> text = convert(fixture("bad_contents.pdf"));
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, page(1, "Kept page\n\n") + page(2, "\n\n"));
  const std::string debug = readFile(kDebugFile);
  EXPECT_NE(debug.find("pdf page 2: unsupported encoding method (NoSuchFilter)"), std::string::npos) << debug;
  ASSERT_TRUE(convert(fixture("missing_font.pdf")).ok());
  EXPECT_NE(readFile(kDebugFile).find("pdf page 2: 1 operation passed over, the first: Tf: font not in resources"),
            std::string::npos)
      << readFile(kDebugFile);
}

// The page blocks of a text: markers 1..N in order, each block ending in
// four line feeds.
void expectPageBlocks(const std::string& text, std::int64_t pages, const std::string& name) {
  std::size_t pos = 0;
  for (std::int64_t i = 1; i <= pages; ++i) {
    const std::string marker = "----------Page" + std::to_string(i) + "----------\n";
    ASSERT_EQ(text.compare(pos, marker.size(), marker), 0) << name << ": marker " << i;
    const std::string next = "----------Page" + std::to_string(i + 1) + "----------\n";
    std::size_t end = i == pages ? text.size() : text.find(next, pos + marker.size());
    ASSERT_NE(end, std::string::npos) << name << ": no marker " << i + 1;
    ASSERT_GE(end - pos, marker.size() + 4) << name << ": page " << i;
    EXPECT_EQ(text.compare(end - 4, 4, "\n\n\n\n"), 0) << name << ": page " << i;
    pos = end;
  }
  EXPECT_EQ(pos, text.size()) << name;
}

std::int64_t qpdfPages(const std::string& path) {
  std::string cmd = "qpdf --show-npages '" + path + "' 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (p == nullptr) return -1;
  char buf[64] = {0};
  std::int64_t n = -1;
  if (std::fgets(buf, sizeof buf, p) != nullptr) n = std::atoll(buf);
  ::pclose(p);
  return n;
}

std::vector<std::string> pdfsIn(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    if (e.path().extension() == ".pdf") out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// qpdf's count is the page tree's declared Count; these trees declare a
// Count their leaves do not have.
bool declaresFalseCount(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  return name == "tree.pdf" || name == "tree_r4.pdf";
}

TEST(PdfText, InvariantsOnEveryFixture) {
  if (std::system("qpdf --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "qpdf is not installed";
  std::vector<std::string> files;
  for (const char* dir : {"pdf_text", "pdf_tables", "pdf_model", "pdf"}) {
    for (std::string& f : pdfsIn(std::string(VOSTREL_FIXTURES) + "/" + dir)) files.push_back(std::move(f));
  }
  for (const std::string& f : files) {
    common::Result<std::string> text = convert(f);
    if (!text.ok()) continue;  // files made to fail
    const std::int64_t pages = qpdfPages(f);
    if (pages >= 0 && !declaresFalseCount(f)) expectPageBlocks(*text, pages, f);
    EXPECT_TRUE(common::IsValidUtf8(*text)) << f;
    common::Result<std::string> again = convert(f);
    ASSERT_TRUE(again.ok()) << f;
    EXPECT_EQ(*again, *text) << f << ": a second run differs";
  }
}

// The R manuals when installed: the three smallest, or all of them with
// VOSTREL_PDF_MANUALS=all (fullrefman.pdf has 2,415 pages).
std::vector<std::string> rManuals() {
  const std::string dir = "/usr/share/R/doc/manual/";
  const char* all = std::getenv("VOSTREL_PDF_MANUALS");
  if (all != nullptr && std::string(all) == "all") return pdfsIn(dir);
  std::vector<std::string> out;
  for (const char* name : {"R-data.pdf", "R-FAQ.pdf", "R-lang.pdf"}) {
    if (fs::exists(dir + name)) out.push_back(dir + name);
  }
  return out;
}

TEST(PdfText, InvariantsOnTheRManuals) {
  if (std::system("qpdf --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "qpdf is not installed";
  const std::vector<std::string> files = rManuals();
  if (files.empty()) GTEST_SKIP() << "the R manuals (r-doc-pdf) are not installed";
  for (const std::string& f : files) {
    common::Result<std::string> text = convert(f);
    ASSERT_TRUE(text.ok()) << f << ": " << text.error().Text();
    expectPageBlocks(*text, qpdfPages(f), f);
    EXPECT_TRUE(common::IsValidUtf8(*text)) << f;
  }
}

TEST(PdfText, ConcurrentConversionsAgree) {
  const std::vector<std::string> files = pdfsIn(std::string(VOSTREL_FIXTURES) + "/pdf_tables");
  ASSERT_FALSE(files.empty());
  for (const std::string& f : files) {
    common::Result<std::string> want = convert(f);
    ASSERT_TRUE(want.ok()) << f << ": " << want.error().Text();
    std::vector<std::future<common::Result<std::string>>> runs;
    for (int i = 0; i < 8; ++i) runs.push_back(std::async(std::launch::async, [&f] { return convert(f); }));
    for (auto& r : runs) {
      common::Result<std::string> got = r.get();
      ASSERT_TRUE(got.ok()) << f;
      EXPECT_EQ(*got, *want) << f;
    }
  }
}

// Four pages, each "BT /F1 12 Tf 72 720 Td (ab) Tj ET": 5 operations, 2 marks
// and 33 content bytes.
std::string fourPageDocument() {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R 7 0 R] /Count 4 >>",
                                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  for (int i = 0; i < 4; ++i) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents 8 0 R >>");
  }
  const std::string content = "BT /F1 12 Tf 72 720 Td (ab) Tj ET";
  objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  return testsupport::PdfFileOf(objects);
}

TEST(PdfText, DocumentBudgetLeavesLaterPagesEmpty) {
  const std::string pdf = fourPageDocument();
  constexpr std::uint64_t kPlenty = std::uint64_t{1} << 40;
  struct budgetCase {
    const char* name;
    PdfDocumentBudget budget;
    int pagesRun;  // the pages after these are left empty
  };
  const budgetCase cases[] = {
      {"plenty", {kPlenty, kPlenty, kPlenty}, 4},
      {"operations met by page 2", {10, kPlenty, kPlenty}, 2},
      {"operations crossed by page 3", {11, kPlenty, kPlenty}, 3},
      {"marks", {kPlenty, 3, kPlenty}, 2},
      {"content bytes", {kPlenty, kPlenty, 34}, 2},
      {"spent by the first page", {1, 1, 1}, 1},
  };
  for (const budgetCase& c : cases) {
    const std::size_t debugBefore = readFile(kDebugFile).size();
    paglex::core::MemorySource source{std::string_view(pdf)};
    common::Result<std::string> text = PdfDocumentText(&source, c.budget);
    ASSERT_TRUE(text.ok()) << c.name << ": " << text.error().Text();
    std::string want;
    for (int i = 1; i <= 4; ++i) want += page(i, i <= c.pagesRun ? "ab\n\n" : "\n\n");
    EXPECT_EQ(*text, want) << c.name;
    const std::string debug = readFile(kDebugFile).substr(debugBefore);
    const std::string line = "pdf pages " + std::to_string(c.pagesRun + 1) + " to 4: document budget exhausted";
    EXPECT_EQ(debug.find(line) != std::string::npos, c.pagesRun < 4) << c.name << ": " << debug;
  }
}

// A document of pages each drawing its lines of text in Helvetica 12.
std::string documentOfPages(const std::vector<std::vector<std::string>>& pages) {
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string kids;
  const std::size_t first = objects.size() + 1;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    kids += std::to_string(first + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                      "/Contents " + std::to_string(first + 2 * i + 1) + " 0 R >>");
    std::string content = "BT /F1 12 Tf 14 TL 72 720 Td";
    for (const std::string& line : pages[i]) content += " (" + line + ") Tj T*";
    content += " ET";
    objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  }
  objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>";
  return testsupport::PdfFileOf(objects);
}

// A name broken before its inner capital on page 1 and spelt whole on page
// 3 reads whole; the pages' texts stay in their places.
TEST(PdfText, AHyphenWeighedByALaterPage) {
  const std::string pdf = documentOfPages({{"fonts set in Open-", "Type with the new engine"},
                                           {"quiet people walk along the river"},
                                           {"and OpenType features", "our friend Jean-", "Paul came late"}});
  paglex::core::MemorySource source{std::string_view(pdf)};
  common::Result<std::string> text = PdfDocumentText(&source);
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_EQ(*text, page(1, "fonts set in OpenType with the new engine\n\n") +
                       page(2, "quiet people walk along the river\n\n") +
                       page(3, "and OpenType features\nour friend Jean-Paul came late\n\n"));
}

// One 1 MB /ActualText named in /Properties and used by 2,000 spans on each
// of three pages that share one content stream: every span asks for its
// copy, and the text stays within a small multiple of the file (the cut
// is noted in the debug sink). The text after the spans is still read.
TEST(PdfText, ReplacementTextNamedByManySpansIsBounded) {
  std::string content = "BT /F1 1 Tf 72 720 Td ";
  for (int i = 0; i < 2000; ++i) content += "/Span /P0 BDC (a) Tj EMC ";
  content += "ET BT /F1 12 Tf 72 600 Td (after) Tj ET";
  std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                      "<< /Type /Pages /Kids [4 0 R 5 0 R 6 0 R] /Count 3 >>",
                                      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  for (int i = 0; i < 3; ++i) {
    objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R "
                      "/Resources << /Font << /F1 3 0 R >> /Properties << /P0 8 0 R >> >> >>");
  }
  objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
  objects.push_back("<< /ActualText (" + std::string(1 << 20, 'x') + ") >>");
  const std::string pdf = testsupport::PdfFileOf(objects);
  const std::size_t debugBefore = readFile(kDebugFile).size();
  paglex::core::MemorySource source{std::string_view(pdf)};
  common::Result<std::string> text = PdfDocumentText(&source, PdfDocumentBudget{});
  ASSERT_TRUE(text.ok()) << text.error().Text();
  EXPECT_LT(text->size(), pdf.size());
  std::size_t after = 0;
  for (std::size_t at = text->find("after"); at != std::string::npos; at = text->find("after", at + 1)) ++after;
  EXPECT_EQ(after, 3u);
  EXPECT_NE(readFile(kDebugFile).substr(debugBefore).find("replacement text budget exhausted"), std::string::npos);
}

// The text of a page drawn through a form, as imposing or including tools
// write it: 660 words, each under /ActualText written in the form. The
// form's bytes pay for its spans, so every word is read, in the order
// pdftotext and mutool read them.
TEST(PdfText, ReplacementTextOfAPageDrawnThroughAForm) {
  const std::string path = fixture("form_page_spans.pdf");
  common::Result<std::string> text = convert(path);
  ASSERT_TRUE(text.ok()) << text.error().Text();
  std::vector<std::string> words = Words(*text);
  words.erase(std::remove(words.begin(), words.end(), "page1"), words.end());
  EXPECT_EQ(words.size(), 660u);
  EXPECT_EQ(words.back(), "finis");
  for (const char* peer : {"pdftotext '%s' -", "mutool draw -q -F txt '%s'"}) {
    const std::string tool = std::string(peer).substr(0, std::string(peer).find(' '));
    if (std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) != 0) continue;
    char cmd[512];
    std::snprintf(cmd, sizeof cmd, peer, path.c_str());
    std::string theirs;
    if (FILE* p = ::popen((std::string(cmd) + " 2>/dev/null").c_str(), "r")) {
      char buf[4096];
      for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) theirs.append(buf, n);
      ::pclose(p);
    }
    EXPECT_EQ(Words(theirs).size(), 660u) << tool;
    ExpectSameWords(*text, theirs);
  }
}

// With the debug sink on, a document ends with one line of its totals and
// the time of each stage.
TEST(PdfText, StageTimesInTheDebugSink) {
  const std::size_t debugBefore = readFile(kDebugFile).size();
  ASSERT_TRUE(convert(fixture("missing_font.pdf")).ok());
  const std::string debug = readFile(kDebugFile).substr(debugBefore);
  EXPECT_NE(debug.find("pdf document: 2 pages, "), std::string::npos) << debug;
  for (const char* stage : {" open ", " decode ", " parse ", " interpret ", " rulings ", " words ", " paragraphs ",
                            " tables ", " reading-order ", " output "}) {
    EXPECT_NE(debug.find(stage), std::string::npos) << stage << " in " << debug;
  }
}

}  // namespace
}  // namespace fileText
