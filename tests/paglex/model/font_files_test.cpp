// Fonts of real files: every string a page shows decodes, through its
// font, to the text the fixture's script wrote.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "paglex/core/byte_source.h"
#include "paglex/core/object.h"
#include "paglex/model/font.h"
#include "paglex/model/page.h"
#include "paglex/model/reader.h"
#include "paglex/model/resources.h"

namespace paglex::model {
namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A test-only scanner over a decoded content stream: the operand strings of
// each Tj and TJ, decoded with the font the last Tf chose.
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
        } else if (op == "Tj" || op == "TJ") {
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

}  // namespace
}  // namespace paglex::model
