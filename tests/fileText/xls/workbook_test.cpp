// Workbooks built record by record: the text layout, shared strings cut by
// CONTINUE records, BIFF5 code pages, the cell records, hyperlinks, damaged
// records and the work bounds.
#include <gtest/gtest.h>

#include "common/limits.h"
#include "fileText/xls/biff.h"
#include "fileText/xls/sheet.h"
#include "fileText/xls/text.h"

namespace fileText::xls {
namespace {

using namespace testing;

std::string textOf(const std::string& stream) {
  auto text = WorkbookText(WorkBook::FromStream(stream));
  if (!text.ok()) return "ERROR: " + text.error().Text();
  return *text;
}

TEST(XlsWorkbookTest, SheetsAndRowsLayout) {
  std::string first = RowRec(0, 0, 3) + Label(0, 0, "a") + Label(0, 2, "c")  // gap column
                      + RowRec(1, 0, 0)                                       // empty span: empty line
                      + RowRec(2, 0, 3)                                       // three empty columns
                      + Label(4, 0, "no row record")                         // row 3 absent
                      + RowRec(5, 2, 4) + Label(5, 0, "left of the span") + Label(5, 2, "in");
  std::string second = Label(0, 1, "b");
  EXPECT_EQ(textOf(Workbook({{"One", first}, {"Two", second}})),
            "One\n\na  c \n\n   \nno row record \nleft of the span  in  \nTwo\n\n b \n");
}

TEST(XlsWorkbookTest, LaterCellReplacesEarlierAndRangesFillColumns) {
  std::string xfs = Xfs(std::vector<unsigned>(16, 0));
  // MULRK over columns 1..4 with three entries: column 4 has no text.
  std::string mulrk = Rec(0x00BD, U16(0) + U16(1) + U16(0) + U32(0x06) + U16(0) + U32(0x0A) + U16(0) + U32(0x0E) + U16(4));
  std::string mulblank = Rec(0x00BE, U16(1) + U16(0) + U16(0) + U16(0) + U16(5));
  std::string sheet = Label(0, 0, "old") + Label(0, 0, "new") + mulrk + mulblank + Label(1, 2, "x");
  EXPECT_EQ(textOf(Workbook({{"S", sheet}}, xfs)), "S\n\nnew 1 2 3  \n  x    \n");
}

TEST(XlsWorkbookTest, BadReferencesGiveEmptyOrNumberText) {
  std::string xfs = Xfs({0});
  std::string sst = Rec(0x00FC, U32(1) + U32(1) + U16(2) + Str8("ok"));
  std::string sheet = LabelSst(0, 0, 0) + LabelSst(0, 1, 1) + LabelSst(0, 2, 0xFFFFFFFF)  // beyond the table
                      + Number(0, 3, 77, 2.5) + Rk(0, 4, 77, 0x06);                        // XF beyond the list
  EXPECT_EQ(textOf(Workbook({{"S", sheet}}, xfs + sst)), "S\n\nok   2.5 1 \n");
}

TEST(XlsWorkbookTest, SharedStringsAcrossContinueRecords) {
  // String 0: 10 000 characters, 8-bit, then 16-bit, then 8-bit again.
  std::string sst = U32(9) + U32(5) + U16(10000) + U8(0) + std::string(3000, 'a');
  std::u16string cyr(3000, u'б');
  std::string cont1 = Str16(cyr);
  // String 1: formatting runs, its characters cut; its runs follow the rest.
  std::string cont2 = U8(0) + std::string(4000, 'c') + U16(4) + U8(0x08) + U16(1) + "ab";
  std::string cont3 = U8(0) + "cd" + U32(0)
                      // String 2: runs cut by the end of the record.
                      + U16(3) + U8(0x08) + U16(2) + "xyz" + U32(0);
  std::string cont4 = U32(0)  // the rest of string 2's runs
                      // String 3: a phonetic block cut by the end of the record.
                      + U16(2) + U8(0x04) + U32(6) + "pq" + std::string(2, '\x7F');
  std::string cont5 = std::string(4, '\x7F') + U16(2) + U8(0) + "ok";
  std::string globals = Rec(0x00FC, sst) + Rec(0x003C, cont1) + Rec(0x003C, cont2) + Rec(0x003C, cont3) +
                        Rec(0x003C, cont4) + Rec(0x003C, cont5);
  std::string sheet = LabelSst(0, 0, 1) + LabelSst(0, 1, 2) + LabelSst(0, 2, 3) + LabelSst(0, 3, 4) + LabelSst(1, 0, 0);
  std::string text = textOf(Workbook({{"S", sheet}}, globals));
  std::string big = std::string(3000, 'a');
  for (int k = 0; k < 3000; ++k) big += "б";
  big += std::string(4000, 'c');
  EXPECT_EQ(text, "S\n\nabcd xyz pq ok \n" + big + " \n");
}

TEST(XlsWorkbookTest, ContinueAfterAnotherRecordIsIgnored) {
  std::string globals = Rec(0x00FC, U32(2) + U32(2) + U16(1) + Str8("a")) + Rec(0x0042, U16(1252)) +
                        Rec(0x003C, U16(1) + Str8("b"));
  EXPECT_EQ(textOf(Workbook({{"S", LabelSst(0, 0, 0) + LabelSst(0, 1, 1)}}, globals)), "S\n\na  \n");
}

TEST(XlsWorkbookTest, Biff5CodePages) {
  // "\xC0\xE9\x8E" in each code page; no CODEPAGE and unknown ones read as Windows-1251.
  struct Case {
    int codePage;  // -1: no CODEPAGE record
    const char* text;
  } cases[] = {
      {1251, "АйЋ"}, {-1, "АйЋ"}, {1200, "АйЋ"}, {1252, "ÀéŽ"}, {866, "└щО"}, {437, "└ΘÄ"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    std::string globals = c.codePage < 0 ? "" : Rec(0x0042, U16(c.codePage));
    std::string text = textOf(Workbook({{"\xC0\xE9\x8E", Label5(0, 0, "\xC0\xE9\x8E")}}, globals, 0x0500));
    EXPECT_EQ(text, std::string(c.text) + "\n\n" + c.text + " \n");
  }
  // 936: GBK.
  std::string globals = Rec(0x0042, U16(936));
  EXPECT_EQ(textOf(Workbook({{"S", Label5(0, 0, "\xD6\xD0\xCE\xC4")}}, globals, 0x0500)), "S\n\n中文 \n");
}

TEST(XlsWorkbookTest, Biff5Formats) {
  // BIFF5 FORMAT: an 8-bit count and bytes; BIFF5 XF: the format in the second word.
  std::string globals = Rec(0x041E, U16(164) + U8(8) + "dd.mm.yy");
  for (int k = 0; k < 16; ++k) globals += Rec(0x00E0, U16(0) + U16(k == 15 ? 164 : 0) + std::string(12, '\0'));
  EXPECT_EQ(textOf(Workbook({{"S", Number(0, 0, 15, 44000)}}, globals, 0x0500)), "S\n\n18.06.20 \n");
}

std::string urlLink(unsigned r1, unsigned r2, unsigned c1, unsigned c2, const std::u16string& desc,
                    const std::u16string& url) {
  std::string body = U16(r1) + U16(r2) + U16(c1) + U16(c2) + std::string(16, '\0') + U32(2) + U32(0x17);
  body += U32(static_cast<std::uint32_t>(desc.size() + 1));
  for (char16_t u : desc) body += U16(u);
  body += U16(0);
  body += std::string("\xE0\xC9\xEA\x79\xF9\xBA\xCE\x11\x8C\x82\x00\xAA\x00\x4B\xA9\x0B", 16);
  std::string u;
  for (char16_t c : url) u += U16(c);
  u += U16(0) + std::string(24, '\x11');  // bytes after the terminating zero are not the URL
  return Rec(0x01B8, body + U32(static_cast<std::uint32_t>(u.size())) + u);
}

TEST(XlsWorkbookTest, Hyperlinks) {
  // Cells keep their text and add the address, unless it is their text.
  std::string sheet = RowRec(0, 0, 3) + Label(0, 0, "cell") + Label(0, 2, "kept") + Label(1, 1, "b") +
                      Label(2, 0, "http://x.org/") + urlLink(0, 2, 0, 1, u"Home", u"http://x.org/");
  EXPECT_EQ(textOf(Workbook({{"S", sheet}})), "S\n\ncell (http://x.org/) (http://x.org/) kept \n"
                                              "(http://x.org/) b (http://x.org/) \n"
                                              "http://x.org/ (http://x.org/) \n");

  // A file link adds its extended path; a link to a place in the workbook nothing.
  std::u16string path = u"C:\\d\\f.txt";
  std::string file = U16(0) + U16(0) + U16(0) + U16(0) + std::string(16, '\0') + U32(2) + U32(0x01) +
         std::string("\x03\x03\x00\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46", 16) + U16(0) + U32(6) +
         "f.txt" + std::string(1, '\0') + std::string(24, '\0') + U32(static_cast<std::uint32_t>(path.size() * 2 + 6)) +
         U32(static_cast<std::uint32_t>(path.size() * 2)) + U16(3);
  for (char16_t u : path) file += U16(u);
  std::string place = U16(1) + U16(1) + U16(0) + U16(0) + std::string(16, '\0') + U32(2) + U32(0x08) + U32(3) + U16('A') +
                      U16('1') + U16(0);
  EXPECT_EQ(textOf(Workbook({{"S", Rec(0x01B8, file) + Label(1, 0, "A1") + Rec(0x01B8, place)}})),
            "S\n\n(C:\\d\\f.txt) \nA1 \n");
}

TEST(XlsWorkbookTest, HyperlinkToTheLastRowEnds) {
  std::string text = textOf(Workbook({{"S", urlLink(65534, 65535, 0, 0, u"d", u"u")}}));
  EXPECT_EQ(text, "S\n\n(u) \n(u) \n");
}

TEST(XlsWorkbookTest, FormulaResults) {
  std::string xfs = Xfs({0});
  auto formula = [](unsigned row, unsigned col, const std::string& result) {
    return Rec(0x0006, U16(row) + U16(col) + U16(0) + result + U16(0) + U32(0) + "\x01\x02");
  };
  std::string stringResult = U8(0) + std::string(5, '\0') + U16(0xFFFF);
  std::string sheet = formula(0, 0, F64(2.5)) + formula(0, 1, stringResult) + Rec(0x0207, U16(3) + Str8("abc")) +
                      Rec(0x0207, U16(3) + Str8("not after a formula")) + formula(0, 2, stringResult);
  EXPECT_EQ(textOf(Workbook({{"S", sheet}}, xfs)), "S\n\n2.5 abc \n");
}

TEST(XlsWorkbookTest, NestedSubstreamsArePassedOver) {
  // A chart (with a nested object of its own) holds cells of its own; the
  // sheet goes on after the chart's EOF.
  std::string chart = Bof(0x0600, 0x20) + Number(0, 0, 0, 0) + Bof(0x0600, 0x20) + Label(0, 1, "inner") + Eof() +
                      Label(1, 0, "chart") + Eof();
  std::string sheet = Label(0, 0, "a") + Label(0, 1, "b") + chart + Label(1, 0, "after");
  EXPECT_EQ(textOf(Workbook({{"S", sheet}, {"T", Label(0, 0, "next")}})), "S\n\na b \nafter \nT\n\nnext \n");
  // A substream whose EOF is missing runs to the end of the stream.
  std::string cut = Workbook({{"S", Label(0, 0, "a") + Bof(0x0600, 0x20) + Label(1, 0, "chart")}});
  cut.resize(cut.size() - 4);
  EXPECT_EQ(textOf(cut), "S\n\na \n");
}

TEST(XlsWorkbookTest, FilePassStopsTheWorkbook) {
  std::string filepass = Rec(0x002F, U16(1) + U16(2) + U16(2) + std::string(64, '\x5A'));
  EXPECT_EQ(textOf(Workbook({{"S", Label(0, 0, "a")}}, filepass)),
            "ERROR: the workbook is encrypted; encrypted Excel files are not supported");
}

TEST(XlsWorkbookTest, DamagedRecords) {
  // A NUMBER too short for its fixed part reads as zeros; a LABEL whose count
  // runs past the record ends with the record; a sheet without EOF keeps
  // what it read.
  std::string sheet = Rec(0x0203, U16(0) + U16(1)) + Rec(0x0204, U16(1) + U16(0) + U16(0) + U16(50) + Str8("short"));
  std::string stream = Workbook({{"S", sheet}});
  stream.resize(stream.size() - 4);  // the sheet's EOF record
  EXPECT_EQ(textOf(stream), "S\n\n0 \nshort \n");
  // A sheet position past the end of the stream gives an empty sheet.
  std::string bad = Bof() + Rec(0x0085, U32(1u << 30) + U8(0) + U8(0) + U8(1) + Str8("X")) + Eof();
  EXPECT_EQ(textOf(bad), "X\n\n");
}

TEST(XlsWorkbookTest, WorkBounds) {
  // Many sheet entries over one sheet: each walk costs the sheet's bytes.
  std::string sheetRecords = Bof(0x0600, 0x10);
  for (int r = 0; r < 2000; ++r) sheetRecords += Rk(static_cast<unsigned>(r), 0, 0, 0x06);
  sheetRecords += Eof();
  std::string globals = Bof();
  const int entries = 100;
  std::uint32_t sheetPos = static_cast<std::uint32_t>(globals.size() + entries * 13 + 4);
  for (int k = 0; k < entries; ++k) globals += Rec(0x0085, U32(sheetPos) + U8(0) + U8(0) + U8(1) + Str8("s"));
  EXPECT_EQ(textOf(globals + Eof() + sheetRecords), std::string("ERROR: ") + errSheetWork.text);

  // Links and text have their own bounds, here made small.
  WorkBook wb = WorkBook::FromStream(Workbook({{"S", urlLink(0, 65535, 0, 3, u"d", u"u")}}));
  WorkSheet sheet;
  SheetBudget budget = BudgetFor(wb.stream.size());
  ASSERT_TRUE(sheet.Load(wb, wb.sheets[0].filepos, budget).ok());
  std::string out;
  SheetBudget links = budget;
  links.linkRows = 1000;
  EXPECT_EQ(sheet.WriteText(out, links).error().Text(), errLinkWork.text);
  SheetBudget text = budget;
  text.textBytes = 10000;
  out.clear();
  EXPECT_EQ(sheet.WriteText(out, text).error().Text(), errTextTooLong.text);
  EXPECT_LE(out.size(), 10000u + 21);
}

}  // namespace
}  // namespace fileText::xls
