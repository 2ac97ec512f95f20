// Generated PDFs (tests/fixtures/pdf_marks, made by make_fixtures.py): their
// marks and paths match the committed pdf_marks output, and every glyph
// origin matches mutool's structured text within half a unit (skipped
// without mutool).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pdf_marks_dump.h"

namespace {

// Two tests walk the same list of fixture PDFs, each stem naming a .pdf and a .marks file. The
// first formats the marks read from a PDF and compares the text with the committed file. The
// second runs mutool on the PDF, parses its output into glyphs per page and pairs them with our
// marks in both directions: each non-space mark claims one unclaimed glyph, then unclaimed glyphs
// on the page are reported. The matched flag carries the pairing from the first pass to the
// second, so the order of the two loops matters.
struct fixture {
  const char* name;
};

constexpr fixture kFixtures[] = {{"standard14"}, {"embedded"}, {"forms"}, {"reportlab"}, {"type3"}};

std::string dir() { return std::string(VOSTREL_FIXTURES) + "/pdf_marks/"; }

// A file that cannot be opened gives an empty string rather than an error, so callers must check
// for that themselves.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(MarksFixtures, MatchCommittedOutput) {
  for (const fixture& f : kFixtures) {
    const std::string pdf = readFile(dir() + f.name + ".pdf");
    ASSERT_FALSE(pdf.empty()) << f.name;
    pdfmarks::documentMarks doc = pdfmarks::ReadDocumentMarks(pdf);
    ASSERT_EQ(doc.error, "") << f.name;
    EXPECT_EQ(pdfmarks::FormatDocumentMarks(doc), readFile(dir() + f.name + ".marks")) << f.name;
  }
}

// One character of mutool's structured text, or one of our marks.
struct glyph {
  std::string text;
  double x = 0, y = 0;  // origin, y up
  bool matched = false;
};

// The leading space in the key keeps "x" from matching the tail of a longer name such as "bbox".
// The value comes back still XML-escaped, and a missing or unterminated attribute gives "".
std::string attribute(const std::string& line, const std::string& name) {
  const std::string key = " " + name + "=\"";
  std::size_t at = line.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  std::size_t end = line.find('"', at);
  return end == std::string::npos ? "" : line.substr(at, end - at);
}

// Each continuation byte carries six bits, lowest last: U+00E9 becomes 0xC3 (0xC0 | 3) and then
// 0xA9 (0x80 | 0x29).
void appendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string unescapeXml(const std::string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      out += s[i];
      continue;
    }
    std::size_t end = s.find(';', i);
    // An ampersand with no semicolon after it is no entity, so the rest is kept as it stands.
    if (end == std::string::npos) {
      out += s.substr(i);
      break;
    }
    std::string entity = s.substr(i + 1, end - i - 1);
    if (entity == "amp") out += '&';
    else if (entity == "lt") out += '<';
    else if (entity == "gt") out += '>';
    else if (entity == "quot") out += '"';
    else if (entity == "apos") out += '\'';
    else if (entity.size() > 2 && entity[0] == '#' && entity[1] == 'x') appendUtf8(out, std::stoul(entity.substr(2), nullptr, 16));
    else if (entity.size() > 1 && entity[0] == '#') appendUtf8(out, std::stoul(entity.substr(1)));
    // Jumps to the semicolon, which the loop's increment then passes; an entity not listed above
    // adds nothing.
    i = end;
  }
  return out;
}

// mutool's characters per page, origins with y flipped to grow upwards.
std::vector<std::vector<glyph>> mutoolGlyphs(const std::string& pdf) {
  std::vector<std::vector<glyph>> pages;
  const std::string cmd = "mutool draw -q -F stext -o - '" + pdf + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return pages;
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  pclose(p);
  std::istringstream lines(out);
  double height = 0;
  for (std::string line; std::getline(lines, line);) {
    // The height must be read before the page's characters, since each of them is flipped with it:
    // at height 792, a y of 92 becomes 700.
    if (line.rfind("<page ", 0) == 0) {
      pages.emplace_back();
      height = std::stod(attribute(line, "height"));
    } else if (line.rfind("<char ", 0) == 0 && !pages.empty()) {
      glyph g;
      g.text = unescapeXml(attribute(line, "c"));
      g.x = std::stod(attribute(line, "x"));
      g.y = height - std::stod(attribute(line, "y"));
      pages.back().push_back(g);
    }
  }
  return pages;
}

bool haveMutool() { return std::system("mutool -v >/dev/null 2>&1") == 0; }

// Empty text counts as space too, as does U+00A0, written here as its two UTF-8 bytes.
bool isSpace(const std::string& text) { return text.empty() || text == " " || text == "\xC2\xA0"; }

TEST(MarksFixtures, GlyphOriginsMatchMutool) {
  if (!haveMutool()) GTEST_SKIP() << "mutool is not installed";
  for (const fixture& f : kFixtures) {
    const std::string path = dir() + f.name + ".pdf";
    pdfmarks::documentMarks doc = pdfmarks::ReadDocumentMarks(readFile(path));
    ASSERT_EQ(doc.error, "") << f.name;
    std::vector<std::vector<glyph>> theirs = mutoolGlyphs(path);
    // Equal counts also make indexing theirs[p] valid in the loop below.
    ASSERT_EQ(theirs.size(), doc.pages.size()) << f.name;
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
      ASSERT_EQ(doc.pages[p].error, "") << f.name << " page " << p + 1;
      const auto& text = doc.pages[p].result.pageText;
      for (const auto& m : text.rawMarks) {
        if (isSpace(m.text)) continue;
        glyph* match = nullptr;
        for (glyph& g : theirs[p]) {
          // Skipping claimed glyphs makes a letter drawn twice at one spot need two mutool glyphs.
          // The tolerance applies to each axis separately.
          if (!g.matched && g.text == m.text && std::fabs(g.x - m.origin.X) <= 0.5 &&
              std::fabs(g.y - m.origin.Y) <= 0.5) {
            match = &g;
            break;
          }
        }
        EXPECT_NE(match, nullptr) << f.name << " page " << p + 1 << ": no mutool glyph for \"" << m.text
                                  << "\" at (" << m.origin.X << ", " << m.origin.Y << ")";
        if (match != nullptr) match->matched = true;
      }
      const auto& box = text.pageBox;
      for (const glyph& g : theirs[p]) {
        // Glyphs mutool reports outside the page box need no mark; the box's edges count as
        // inside.
        bool onPage = g.x >= box.Llx && g.x <= box.Urx && g.y >= box.Lly && g.y <= box.Ury;
        if (g.matched || isSpace(g.text) || !onPage) continue;
        ADD_FAILURE() << f.name << " page " << p + 1 << ": no mark for mutool's \"" << g.text << "\" at (" << g.x
                      << ", " << g.y << ")";
      }
    }
  }
}

}  // namespace
