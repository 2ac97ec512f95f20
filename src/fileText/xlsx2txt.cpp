#include "fileText/xlsx2txt.h"

#include <charconv>
#include <vector>

#include "fileText/listed_parts.h"
#include "fileText/package_relationships.h"
#include "fileText/package_text.h"
#include "fileText/xml_pull.h"

namespace fileText {
namespace {

// The usual names of the parts, read when the relationships name none.
constexpr std::string_view kSharedStrings = "xl/sharedStrings.xml";
constexpr std::string_view kWorkbook = "xl/workbook.xml";
constexpr std::string_view kSharedStringsType = "sharedStrings";

struct SheetInfo {
  std::string name;
  std::string relId;
};

// The text of a string item (`si`, or a cell's `is`), the current start
// element: every `t` in it, plain or in rich-text runs, entities resolved;
// phonetic runs (`rPh`) left out.
common::Result<std::string> stringItem(XmlPull& xml) {
  std::string out;
  int level = 1;
  for (;;) {
    switch (xml.Next()) {
      case XmlToken::kStartElement:
        if (xml.Local() == "t") {
          out += TRY(xml.OwnText());
        } else if (xml.Local() == "rPh") {
          TRY(xml.Skip());
        } else {
          ++level;
        }
        break;
      case XmlToken::kEndElement:
        if (--level == 0) return out;
        break;
      case XmlToken::kCharData:
        break;
      case XmlToken::kEof:
      case XmlToken::kError:
        return xml.error();
    }
  }
}

common::Result<std::vector<std::string>> sharedStrings(std::string_view doc) {
  std::vector<std::string> list;
  XmlPull xml(doc);
  TRY(xml.ExpectRoot("sst"));
  for (;;) {
    switch (xml.Next()) {
      case XmlToken::kStartElement:
        if (xml.Local() == "si" && xml.Depth() == 2) {
          list.push_back(TRY(stringItem(xml)));
        } else {
          TRY(xml.Skip());
        }
        break;
      case XmlToken::kEndElement:
        return list;  // the root's end
      case XmlToken::kCharData:
        break;
      case XmlToken::kEof:
      case XmlToken::kError:
        return xml.error();
    }
  }
}

common::Result<std::vector<SheetInfo>> workbookSheets(std::string_view doc) {
  XmlPull xml(doc);
  TRY(xml.ExpectRoot("workbook"));
  std::vector<SheetInfo> sheets;
  for (;;) {
    switch (xml.Next()) {
      case XmlToken::kStartElement:
        if (xml.Local() == "sheet" && xml.Depth() == 3) {
          SheetInfo info;
          info.name = xml.Attr("name");
          info.relId = xml.Attr("id");
          sheets.push_back(std::move(info));
        } else if (!(xml.Local() == "sheets" && xml.Depth() == 2)) {
          TRY(xml.Skip());
        }
        break;
      case XmlToken::kEndElement:
        if (xml.Depth() == 0) return sheets;
        break;
      case XmlToken::kCharData:
        break;
      case XmlToken::kEof:
      case XmlToken::kError:
        return xml.error();
    }
  }
}

std::string_view sharedString(const std::vector<std::string>& list, std::string_view index) {
  if (index.empty()) return {};
  // A decimal integer with an optional sign; anything else reads as 0.
  std::string_view digits = index;
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec == std::errc::result_out_of_range) return {};  // beyond any table
  if (ec != std::errc() || end != digits.data() + digits.size()) n = 0;
  if (negative && n != 0) return {};
  return n < list.size() ? std::string_view(list[static_cast<std::size_t>(n)]) : std::string_view();
}

// Appends the rows of one worksheet, each cell's text charged as it is
// added; the shared strings are kept by reference. A row is kept only once
// it has been read whole; an XML error ends the sheet there. Fails only
// when the text grows beyond the cap.
common::Status sheetRows(std::string_view doc, const std::vector<std::string>& shared, PackageText& out) {
  XmlPull xml(doc);
  if (!xml.ExpectRoot("worksheet").ok()) return common::Ok();
  PackageText::Mark rowStart;
  int rowDepth = 0;
  for (;;) {
    XmlToken tok = xml.Next();
    if (tok == XmlToken::kEof || tok == XmlToken::kError) break;
    if (tok == XmlToken::kEndElement) {
      if (rowDepth != 0 && xml.Depth() == rowDepth - 1) {
        TRY(out.Append("\n"));
        rowDepth = 0;
      }
      continue;
    }
    if (tok != XmlToken::kStartElement) continue;
    std::string_view name = xml.Local();
    if (xml.Depth() == 2 && name == "sheetData") continue;
    if (xml.Depth() == 3 && name == "row") {
      rowStart = out.Here();
      rowDepth = 3;
      continue;
    }
    if (rowDepth == 0 || xml.Depth() != 4 || name != "c") {
      if (!xml.Skip().ok()) break;
      continue;
    }
    // A cell: its type, its value and an inline string.
    std::string type(xml.Attr("t"));
    std::string value, inlineText;
    bool broken = false;
    for (bool inCell = true; inCell && !broken;) {
      switch (xml.Next()) {
        case XmlToken::kStartElement:
          if (xml.Local() == "v") {
            auto v = xml.OwnText();
            if (!v.ok()) broken = true; else value = std::move(*v);
          } else if (xml.Local() == "is") {
            auto t = stringItem(xml);
            if (!t.ok()) broken = true; else inlineText = std::move(*t);
          } else if (!xml.Skip().ok()) {
            broken = true;
          }
          break;
        case XmlToken::kEndElement:
          inCell = false;
          break;
        case XmlToken::kCharData:
          break;
        case XmlToken::kEof:
        case XmlToken::kError:
          broken = true;
          break;
      }
    }
    if (broken) break;
    if (type == "s") {
      std::string_view text = sharedString(shared, value);
      if (!text.empty()) {
        TRY(out.AppendLasting(text));
        TRY(out.Append(" "));
      }
    } else if (std::string_view text = value.empty() ? inlineText : value; !text.empty()) {
      TRY(out.Append(text));
      TRY(out.Append(" "));
    }
  }
  if (rowDepth != 0) out.CutTo(rowStart);  // the row broken off
  return common::Ok();
}

}  // namespace

common::Result<std::string> ParseXlsx(ZipPackage& package) {
  PackagePart book = TRY(ReadMainPart(package, kWorkbook, "workbook"));
  // The parts through the workbook's relationships; the shared strings by
  // their usual name where those name none, the sheets by position only
  // where those could not be read.
  ListedParts sheetParts(package, book);
  std::vector<std::string> shared;  // a workbook of numbers only has none
  auto strings = TRY(ReadRelatedPart(package, FirstRelationshipOfType(sheetParts.Relationships(), kSharedStringsType),
                                     kSharedStrings, "sst"));
  if (strings) {
    auto list = sharedStrings(strings->doc);
    if (!list.ok()) return MovedPartError(strings->name, kSharedStrings, std::move(list).error());
    shared = std::move(*list);
    if (auto index = package.Find(strings->name)) sheetParts.MarkRead(*index);
  }
  auto sheets = workbookSheets(book.doc);
  if (!sheets.ok()) return MovedPartError(book.name, kWorkbook, std::move(sheets).error());
  PackageText out;
  for (std::size_t i = 0; i < sheets->size(); ++i) {
    const SheetInfo& info = (*sheets)[i];
    std::string number = std::to_string(i + 1);
    std::string doc;
    auto index = sheetParts.Take(info.relId, "xl/worksheets/sheet" + number + ".xml");
    if (index && package.Read(*index, doc).ok()) TRY(sheetRows(doc, shared, out));
    TRY(out.Append("-----page" + number + "-----" + info.name + "-----\n\n"));
  }
  return out.Take();
}

common::Result<std::string> XlsxText::ToText(const std::string& path) {
  auto package = TRY(ZipPackage::Open(path, maxMemberBytes_));
  return ParseXlsx(*package);
}

}  // namespace fileText
