// Workbook files: LibreOffice-made BIFF8 workbooks, hand-built BIFF5 and
// damaged containers, the dispatcher's spreadsheet names, and xls2csv as an
// oracle (skipped when catdoc is not installed).
#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "fileText/file_text.h"
#include "fileText/mscfb/names.h"
#include "fileText/xls/workbook.h"
#include "fileText/xls2txt.h"
#include "support/test_files.h"

namespace fileText {
namespace {

std::string fixture(const std::string& name) { return std::string(VOSTREL_FIXTURES) + "/xls/" + name; }

std::string longString() {
  std::string out;
  for (int k = 0; k < 1200; ++k) out += (k % 2) ? "é漢字ab" : "Ωx中文";
  return out;
}

TEST(XlsFileTest, Texts) {
  // Custom date codes (RK and NUMBER cells alike), a time alone as a number,
  // links adding where they lead, boolean and error results, and a sheet
  // whose chart comes before a link.
  const std::string mends =
      "Dates\n\n07/01/2008 1/7/2008 01.07.08 18:30 12 \n07/01/2008 18.06.20 \n"
      "Links\n\nsee B3 plain \nExample (https://example.com/) https://example.org/ \ntarget \n"
      "Formulas\n\nab TRUE #DIV/0! #N/A FALSE #VALUE! \n"
      "Chart\n\nfruit count \napples 12 \npears 7 \nsource (https://example.net/) \n";
  struct Case {
    const char* file;
    std::string text;
  } cases[] = {
      {"lo_sample.xls",
       "Data\n\nName Value When Link \nalpha 1 2020-06-18 Home (https://example.com/) \nbeta 1.5 2.5 0 \n"
       "Привет 123456789 0.1 3.14159 \n漢字  end \n1234.5 12:34 18.06.2020 18:00:05 \n"
       "Second\n\nx " + longString() + " \n-7 -0.25 \n"},
      {"lo_mends.xls", mends},
      {"xls_chart_cache.xls", mends},  // the chart's own cells are not the sheet's
      {"xls_formula_results.xls",
       "F\n\nshared plain \narray \ntable \n2.5   \nTRUE FALSE \n#NULL! #DIV/0! #VALUE! #REF! #NAME? #NUM! #N/A \n"
       "TRUE FALSE #DIV/0! \n"},
      {"xls_row_span.xls", "R\n\nleft   in \n"},
      {"xls_upper_workbook.xls",
       "One\n\nid name qty price \n1 apple 10 0.5 \n2 Äpfel -3 12.25 \n3 梨 1000000 99.99 \ngap  7 \n4 0 20 Ω \n"
       "Two\n\nk 42 \nv 2.5 \n"},
      {"xls_upper_book.xls", "S\n\nfrom BOOK \n"},
      {"lo_date1904.xls", "Dates\n\n2020-06-18 5 \n"},
      {"xls_biff5_cyrillic.xls", "Лист1\n\nПривет 2020-06-18 \n"},
      {"xls_book_and_workbook.xls", "S\n\nfrom Book \n"},
      {"xls_cutoff_64.xls", "S\n\nhello \n"},
      {"xls_slack.xls", "S\n\nhello \n"},
      // Accounting codes whose letters after "_" and "*" are no date letters,
      // an escaped date code, and a built-in date index that a FORMAT record
      // redefines: NUMBER (first column) and RK (second) cells alike.
      {"xls_format_codes.xls", "Formats\n\n12 12 \n12 12 \n12 12 \n18.06.2020 18.06.2020 \n18/06/2020 18/06/2020 \n"},
      // The same codes as LibreOffice writes them: "_X" prints a space and
      // "*X" nothing, as LibreOffice shows them.
      {"lo_formats.xls",
       "Formats\n\n12 12.34567890123 \n12 12.34567890123 \n12 12.34567890123 \n18.06.2020 18.06.2020 \n"
       "2020 06 2020 06 \n"},
      // The root's own "WORKBOOK", not an embedded object's "Workbook"; an
      // entry tree that cannot be walked leaves the listing to find it.
      {"xls_root_workbook.xls", "Root\n\nroot text \n"},
      {"xls_broken_tree.xls", "S\n\nhello \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto text = XlsText().ToText(fixture(c.file));
    ASSERT_TRUE(text.ok()) << text.error().Text();
    EXPECT_EQ(*text, c.text);
  }
  auto v4 = XlsText().ToText(fixture("xls_v4.xls"));
  ASSERT_TRUE(v4.ok()) << v4.error().Text();
  EXPECT_EQ(v4->substr(0, 20), "S\n\nhello \nrow1 \nrow2");
  EXPECT_EQ(v4->substr(v4->size() - 8), "row399 \n");
}

TEST(XlsFileTest, Failures) {
  struct Case {
    const char* file;
    const char* text;
  } cases[] = {
      {"xls_byte_order.xls", "not an excel file"},
      {"xls_filepass.xls", "the workbook is encrypted; encrypted Excel files are not supported"},
      {"xls_encrypted_package.xls", "the workbook is encrypted; encrypted Excel files are not supported"},
      // An encrypted package says so even beside a workbook stream.
      {"xls_encrypted_package_book.xls", "the workbook is encrypted; encrypted Excel files are not supported"},
      {"xls_no_workbook.xls", "no Workbook or Book stream in the compound file"},
      {"xls_unused_entry.xls", "no Workbook or Book stream in the compound file"},  // listed after an unused entry
      {"xls_name_length_1.xls", "ole2: directory entry with an unreadable name length (1)"},
      {"xls_name_length_68.xls", "ole2: directory entry with an unreadable name length (68)"},
      {"xls_bad_chain.xls", "mscfb: FAT index is outside DIFAT range; 131071"},
      {"../doc/cfb_short.cfb", "mscfb: EOF; 0"},  // the signature holds, the header is cut
      {"no such file.xls", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto text = XlsText().ToText(fixture(c.file));
    ASSERT_FALSE(text.ok());
    if (c.text != nullptr) {
      EXPECT_EQ(text.error().Text(), c.text);
    }
  }
}

TEST(XlsFileTest, EntryNamesWithoutCase) {
  // Simple upper-casing, one character for one: ß stays ß, ſ becomes S.
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"WORKBOOK", "Workbook", true}, {"book", "Book", true},  {"Éte", "éTE", true}, {"ſheet", "SHEET", true},
      {"Books", "Book", false},       {"Boo", "Book", false},  {"straße", "STRASSE", false},
  };
  for (const auto& c : cases) EXPECT_EQ(mscfb::SameNameIgnoringCase(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(XlsFileTest, DispatcherSendsCompoundSpreadsheetsHere) {
  TempDir dir;
  std::string bytes = ReadFile(fixture("xls_book_and_workbook.xls"));
  config::BaseConfig cfg;
  for (const char* name : {"a.xls", "b.ET", "c.xlsx", "d.xlsm", "e.xltm"}) {
    auto r = CheckAndToString(dir.Write(name, bytes), cfg);
    EXPECT_EQ(r.code, 0) << name << ": " << r.error.Text();
    EXPECT_EQ(r.text, "S\n\nfrom Book \n") << name;
  }
  auto r = CheckAndToString(dir.Write("f.xls", ReadFile(fixture("xls_no_workbook.xls"))), cfg);
  EXPECT_EQ(r.code, 1);
  // An encrypted package given any spreadsheet name, alone or beside a
  // workbook stream.
  for (const char* package : {"xls_encrypted_package.xls", "xls_encrypted_package_book.xls"}) {
    for (const char* name : {"g.xlsx", "h.xls", "i.et", "j.xlsm", "k.xltm"}) {
      r = CheckAndToString(dir.Write(name, ReadFile(fixture(package))), cfg);
      EXPECT_EQ(r.code, 1) << package << " as " << name;
      EXPECT_EQ(r.error.Text(), xls::errWorkbookEncrypted.text) << package << " as " << name;
    }
  }
}

// Runs xls2csv on a file; nullopt when it cannot be run.
std::optional<std::string> xls2csv(const std::string& file) {
  if (std::system("command -v xls2csv >/dev/null 2>&1") != 0) return std::nullopt;
  std::string cmd = "xls2csv -d utf-8 '" + file + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  std::string out;
  std::array<char, 4096> buf;
  std::size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe.get())) > 0) out.append(buf.data(), n);
  return out;
}

// The non-empty cell texts of each non-empty line.
std::vector<std::vector<std::string>> rows(const std::string& text, bool csv) {
  std::vector<std::vector<std::string>> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    std::vector<std::string> cells;
    std::string cur;
    bool quoted = false;
    for (char c : line) {
      if (csv && c == '"') quoted = !quoted;
      else if (!quoted && (c == (csv ? ',' : ' ') || c == '\f')) {
        if (!cur.empty()) cells.push_back(cur);
        cur.clear();
      } else {
        cur += c;
      }
    }
    if (!cur.empty()) cells.push_back(cur);
    if (!cells.empty()) out.push_back(cells);
  }
  return out;
}

TEST(XlsFileTest, CellTextsMatchXls2csv) {
  auto peer = xls2csv(fixture("lo_oracle.xls"));
  if (!peer || peer->empty()) GTEST_SKIP() << "xls2csv (catdoc) is not available";
  auto ours = XlsText().ToText(fixture("lo_oracle.xls"));
  ASSERT_TRUE(ours.ok()) << ours.error().Text();
  // Our text names each sheet on a line of its own: leave those lines out.
  std::vector<std::vector<std::string>> mine;
  for (auto& row : rows(*ours, false))
    if (!(row.size() == 1 && (row[0] == "One" || row[0] == "Two"))) mine.push_back(row);
  EXPECT_EQ(mine, rows(*peer, true));

  // Accounting and fill formats print their numbers as xls2csv does (its
  // dates print as serials, so the date rows after them are not compared).
  auto formatsPeer = xls2csv(fixture("lo_formats.xls"));
  ASSERT_TRUE(formatsPeer.has_value());
  auto formats = XlsText().ToText(fixture("lo_formats.xls"));
  ASSERT_TRUE(formats.ok()) << formats.error().Text();
  auto peerRows = rows(*formatsPeer, true);
  auto ourRows = rows(*formats, false);
  ASSERT_EQ(ourRows.size(), peerRows.size() + 1);  // and the sheet's name
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(ourRows[k + 1], peerRows[k]) << "row " << k;
}

}  // namespace
}  // namespace fileText
