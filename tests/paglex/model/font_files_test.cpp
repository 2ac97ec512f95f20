// Fonts of real files: every string a page shows decodes, through its
// font, to the text the fixture's script wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "paglex/core/byte_source.h"
#include "paglex/core/object.h"
#include "paglex/model/font.h"
#include "paglex/model/page.h"
#include "paglex/model/reader.h"
#include "paglex/model/resources.h"
#include "pdfmodel_fonts.h"

namespace paglex::model {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A test-only scanner over a decoded content stream: the operand strings of
// each Tj, TJ, ' and ", decoded with the font the last Tf chose.
class showScanner {
 public:
  showScanner(std::string_view content, const PdfPageResources& resources) : s_(content), res_(resources) {}

  std::vector<std::string> Run() {
    std::vector<std::string> lines;
    std::vector<std::string> strings;
    std::string lastName;
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == '(') {
        strings.push_back(literal());
      } else if (c == '<' && i_ + 1 < s_.size() && s_[i_ + 1] != '<') {
        strings.push_back(hex());
      } else if (c == '/') {
        std::size_t start = ++i_;
        while (i_ < s_.size() && !isDelim(s_[i_])) ++i_;
        lastName = std::string(s_.substr(start, i_ - start));
      } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '\'' || c == '"') {
        std::size_t start = i_++;
        while (i_ < s_.size() && !isDelim(s_[i_])) ++i_;
        std::string_view op = s_.substr(start, i_ - start);
        if (op == "Tf") {
          PdfFontLoad l = NewPdfFontFromPdfObject(res_.GetFontByName(lastName));
          EXPECT_TRUE(l.ok()) << lastName << ": " << (l.err ? l.err->Text() : "");
          font_ = l.font;
        } else if (op == "Tj" || op == "TJ" || op == "'" || op == "\"") {
          std::string text;
          for (const std::string& bytes : strings) text += font_.CharcodesToStrings(font_.BytesToCharcodes(bytes)).text;
          lines.push_back(text);
        }
        strings.clear();
      } else {
        ++i_;
      }
    }
    return lines;
  }

 private:
  static bool isDelim(char c) { return std::string_view(" \t\r\n\f\0()<>[]{}/%", 16).find(c) != std::string_view::npos; }
  std::string literal() {
    std::string out;
    int depth = 0;
    for (++i_; i_ < s_.size(); ++i_) {
      char c = s_[i_];
      if (c == '\\' && i_ + 1 < s_.size()) {
        char n = s_[++i_];
        if (n >= '0' && n <= '7') {
          int v = 0;
          for (int k = 0; k < 3 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7'; ++k, ++i_) v = v * 8 + (s_[i_] - '0');
          --i_;
          out += static_cast<char>(v);
        } else {
          static const std::map<char, char> esc{{'n', '\n'}, {'r', '\r'}, {'t', '\t'}, {'b', '\b'}, {'f', '\f'}};
          auto it = esc.find(n);
          out += it != esc.end() ? it->second : n;
        }
      } else if (c == '(') {
        ++depth;
        out += c;
      } else if (c == ')') {
        if (depth-- == 0) {
          ++i_;
          return out;
        }
        out += c;
      } else {
        out += c;
      }
    }
    return out;
  }
  std::string hex() {
    std::string digits;
    for (++i_; i_ < s_.size() && s_[i_] != '>'; ++i_) {
      if (std::isxdigit(static_cast<unsigned char>(s_[i_]))) digits += s_[i_];
    }
    ++i_;
    if (digits.size() % 2 != 0) digits += '0';
    std::string out;
    for (std::size_t k = 0; k < digits.size(); k += 2) out += static_cast<char>(std::stoi(digits.substr(k, 2), nullptr, 16));
    return out;
  }

  std::string_view s_;
  const PdfPageResources& res_;
  std::size_t i_ = 0;
  PdfFont font_ = DefaultFont();
};

std::vector<std::string> shownTexts(const std::string& pdfPath) {
  std::string data = readFile(pdfPath);
  core::MemorySource source(data);
  auto reader = PdfReader::NewPdfReader(&source);
  EXPECT_TRUE(reader.ok()) << pdfPath;
  if (!reader.ok()) return {};
  std::vector<std::string> lines;
  std::int64_t pages = (*reader)->GetNumPages().value();
  for (std::int64_t p = 1; p <= pages; ++p) {
    PdfPage* page = (*reader)->GetPage(p).value();
    auto content = page->GetAllContentStreams();
    EXPECT_TRUE(content.ok());
    auto got = showScanner(*content, *page->Resources).Run();
    lines.insert(lines.end(), got.begin(), got.end());
  }
  return lines;
}

std::vector<std::string> expectedLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(FontFiles, ReportlabFontsDecodeToTheirText) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/fontmodel/";
  EXPECT_EQ(shownTexts(dir + "fonts_reportlab.pdf"), expectedLines(dir + "fonts_reportlab.txt"));
}

// Programs with their own encoding (LF and CRLF line ends) and a broken
// ToUnicode, which the font loads without.
TEST(FontFiles, EmbeddedProgramsAndBrokenToUnicode) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/fontmodel/";
  EXPECT_EQ(shownTexts(dir + "fonts_programs.pdf"), expectedLines(dir + "fonts_programs.txt"));
}

// LibreOffice Writer: TrueType subsets whose codes only ToUnicode explains.
TEST(FontFiles, WriterText) {
  const std::string dir = std::string(VOSTREL_FIXTURES) + "/fontmodel/";
  EXPECT_EQ(shownTexts(dir + "fonts_writer.pdf"), expectedLines(dir + "fonts_writer.txt"));
}

const std::string kDir = std::string(VOSTREL_FIXTURES) + "/fontmodel/";

// Reportlab's CJK fonts: unembedded, predefined UCS2 encoding CMaps, no
// ToUnicode; text through the collections' UCS2 CMaps.
TEST(FontFiles, ReportlabCJK) {
  EXPECT_EQ(shownTexts(kDir + "fonts_cjk_reportlab.pdf"), expectedLines(kDir + "fonts_cjk_reportlab.txt"));
}

// LibreOffice Writer's export of a CJK paragraph in Noto Sans CJK.
TEST(FontFiles, WriterCJK) {
  EXPECT_EQ(shownTexts(kDir + "fonts_cjk_writer.pdf"), expectedLines(kDir + "fonts_cjk_writer.txt"));
}

// Ghostscript's Type 3 font from a PostScript one (Differences of standard
// glyph names, no ToUnicode).
TEST(FontFiles, GhostscriptType3) {
  EXPECT_EQ(shownTexts(kDir + "fonts_type3_gs.pdf"), expectedLines(kDir + "fonts_type3_gs.txt"));
}

// Type0 over CIDFontType2 with ToUnicode, Adobe-KR, an embedded encoding
// CMap, CIDFontType0C, and a Type3 font with a skewed FontMatrix.
TEST(FontFiles, CompositeAndType3) {
  EXPECT_EQ(shownTexts(kDir + "fonts_composite.pdf"), expectedLines(kDir + "fonts_composite.txt"));
}

// Fonts the peers read (pdftotext gives these lines): ToUnicode over a
// standard encoding, unknown glyph names, a ToUnicode with a bad header,
// an identity code the ToUnicode lacks, and fonts built leniently.
TEST(FontFiles, FontsThePeersRead) {
  EXPECT_EQ(shownTexts(kDir + "fonts_mends.pdf"), expectedLines(kDir + "fonts_mends.txt"));
}

// Codes one source of text leaves to another: an Identity-H CMap given as
// ToUnicode (no text: taken as absent), a ToUnicode that maps one code of
// a Type3, Type1 or TrueType font (the others read through the encoding),
// and Differences without BaseEncoding over the built-in encoding of an
// embedded CFF or Type 1 program (ligatures at 12 and 14).
TEST(FontFiles, EncodingFallbacks) {
  EXPECT_EQ(shownTexts(kDir + "fonts_encoding_fallbacks.pdf"), expectedLines(kDir + "fonts_encoding_fallbacks.txt"));
}

// The first page of a fixture, kept open.
struct openedPage {
  explicit openedPage(const std::string& path) : data(readFile(path)), source(std::string_view(data)) {
    auto r = PdfReader::NewPdfReader(&source);
    EXPECT_TRUE(r.ok()) << path;
    if (!r.ok()) return;
    reader = std::move(*r);
    auto p = reader->GetPage(1);
    EXPECT_TRUE(p.ok()) << path;
    if (p.ok()) page = *p;
  }
  PdfFont Font(std::string_view name) const {
    PdfFontLoad l = NewPdfFontFromPdfObject(page->Resources->GetFontByName(name));
    EXPECT_TRUE(l.ok()) << name << ": " << (l.err ? l.err->Text() : "");
    return l.font;
  }
  std::string data;
  core::MemorySource source;
  std::unique_ptr<PdfReader> reader;
  PdfPage* page = nullptr;
};

double width(const PdfFont& font, std::uint32_t code) {
  MetricsResult m = font.GetCharMetrics(code);
  EXPECT_TRUE(m.found) << code;
  return m.metrics.Wx;
}

// Widths are looked up by CID: the code goes through the encoding CMap.
TEST(FontFiles, WidthsByCID) {
  openedPage cjk(kDir + "fonts_cjk_reportlab.pdf");
  ASSERT_NE(cjk.page, nullptr);
  // HYSMyeongJo-Medium, UniKS-UCS2-H: U+0020 is CID 1 (W [1 [333 416] ...]).
  EXPECT_EQ(width(cjk.Font("F4"), 0x0020), 333);
  // STSong-Light, UniGB-UCS2-H: U+0021 is CID 2, U+4E2D an ideograph of the default width.
  EXPECT_EQ(width(cjk.Font("F2"), 0x0021), 270);
  EXPECT_EQ(width(cjk.Font("F2"), 0x4E2D), 1000);

  openedPage comp(kDir + "fonts_composite.pdf");
  ASSERT_NE(comp.page, nullptr);
  // The embedded CMap's own code <A0> is CID 843, W [843 [777]].
  EXPECT_EQ(width(comp.Font("F3"), 0xA0), 777);
  // Through 90ms-RKSJ-H, "K" is a CID outside W [1 95 500].
  EXPECT_EQ(width(comp.Font("F3"), 'K'), 1000);
  // Type3: width 1000 through FontMatrix [0.001 0 0.0002 0.001 0 0].
  EXPECT_DOUBLE_EQ(width(comp.Font("F5"), 1), 1.0);
  EXPECT_DOUBLE_EQ(width(comp.Font("F5"), 65), 0.7);

  openedPage gs(kDir + "fonts_type3_gs.pdf");
  ASSERT_NE(gs.page, nullptr);
  PdfFont boxes = gs.Font("R9");
  EXPECT_DOUBLE_EQ(width(boxes, 'H'), 0.6);
  EXPECT_DOUBLE_EQ(width(boxes, ' '), 0.25);
}

std::string runCommand(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
  ::pclose(pipe);
  return out;
}

// pdftotext reads the same lines, ligatures spelt out.
TEST(FontFiles, EncodingFallbacksAgreeWithPdftotext) {
  if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext not installed";
  std::istringstream text(runCommand("pdftotext '" + kDir + "fonts_encoding_fallbacks.pdf' - 2>/dev/null"));
  std::vector<std::string> theirs;
  for (std::string line; std::getline(text, line);)
    if (!line.empty() && line != "\f") theirs.push_back(line);
  std::vector<std::string> ours = expectedLines(kDir + "fonts_encoding_fallbacks.txt");
  for (std::string& line : ours)
    for (const auto& [ligature, letters] : {std::pair<std::string, std::string>{"\uFB01", "fi"}, {"\uFB03", "ffi"}})
      for (std::size_t at; (at = line.find(ligature)) != std::string::npos;) line.replace(at, ligature.size(), letters);
  EXPECT_EQ(ours, theirs);
}

// pdffonts and the model agree on the kind of every font.
TEST(FontFiles, KindsAgreeWithPdffonts) {
  if (std::system("pdffonts -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdffonts not installed";
  for (const char* name : {"fonts_cjk_reportlab.pdf", "fonts_cjk_writer.pdf", "fonts_type3_gs.pdf",
                           "fonts_composite.pdf", "fonts_writer.pdf"}) {
    std::istringstream lines(runCommand("pdffonts '" + kDir + name + "' 2>/dev/null"));
    std::vector<std::string> theirs;
    std::string line;
    for (int skip = 0; skip < 2 && std::getline(lines, line); ++skip) {
    }
    while (std::getline(lines, line)) {
      if (line.size() < 54) continue;
      std::string kind = line.substr(37, 17);
      kind.erase(kind.find_last_not_of(' ') + 1);
      theirs.push_back(kind);
    }
    openedPage opened(kDir + name);
    ASSERT_NE(opened.page, nullptr) << name;
    std::vector<std::string> ours;
    for (const pdfmodel::PageFont& f : pdfmodel::PageFonts(*opened.page->Resources)) ours.push_back(f.kind);
    std::sort(theirs.begin(), theirs.end());
    std::sort(ours.begin(), ours.end());
    EXPECT_EQ(ours, theirs) << name;
  }
}

}  // namespace
}  // namespace paglex::model
