#include "fileText/xlsx2txt.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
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

// Hands `take` the text of a string item (`si`, or a cell's `is`), the
// current start element, piece by piece: every `t` in it, plain or in
// rich-text runs, entities resolved; phonetic runs (`rPh`) left out.
template <typename Take>
common::Status stringItem(XmlPull& xml, Take&& take) {
  const int item = xml.Depth();
  while (TRY(xml.NextInside(item))) {
    if (xml.Token() != XmlToken::kStartElement) continue;
    if (xml.Local() == "t") {
      const int t = xml.Depth();
      while (TRY(xml.NextInside(t))) {
        if (xml.Token() == XmlToken::kCharData && xml.Depth() == t) TRY(take(xml.Text()));
      }
    } else if (xml.Local() == "rPh") {
      TRY(xml.Skip());
    }
  }
  return common::Ok();
}

// What the text of a named shared string holds beside it while it is read:
// the string and its entry among the slots.
constexpr std::size_t kNamedStringBytes = sizeof(std::string) + sizeof(PackageText::SlotUse);

// Reads the shared strings of member `index` as it inflates, keeping only
// the text of those the cells name (`named`, by index, as the text's slots
// give them), each followed by a space when it has text: into `texts`,
// charged at each of its places as it grows, so that a string named more
// often than the cap allows fails as soon as it does. `unreadable` tells a
// read error from an XML one.
common::Status sharedStrings(ZipPackage& package, std::size_t index, const std::vector<PackageText::SlotUse>& named,
                             std::vector<std::string>& texts, PackageText& out, bool& unreadable) {
  unreadable = true;
  auto reader = TRY(package.OpenReader(index));
  XmlPull xml([&]() -> common::Result<std::string_view> {
    auto piece = reader->Next();
    unreadable = !piece.ok();
    return piece;
  });
  TRY(xml.ExpectRoot("sst"));
  std::uint64_t item = 0;
  std::size_t next = 0;  // the first of `named` not behind the item
  while (TRY(xml.NextInside(1))) {
    if (xml.Token() != XmlToken::kStartElement) continue;
    if (xml.Local() != "si" || xml.Depth() != 2) {
      TRY(xml.Skip());
      continue;
    }
    const std::uint64_t at = item++;
    while (next < named.size() && named[next].slot < at) ++next;
    if (next == named.size() || named[next].slot != at) {
      TRY(xml.Skip());
      continue;
    }
    std::string& text = texts[next];
    const std::uint64_t places = named[next].places;
    TRY(stringItem(xml, [&](std::string_view piece) -> common::Status {
      if (piece.empty()) return common::Ok();
      // The text and the space after it.
      TRY(out.ChargeSlot(places, text.empty() ? 0 : text.size() + 1, text.size() + piece.size() + 1));
      text += piece;
      return common::Ok();
    }));
    if (!text.empty()) text += ' ';
  }
  // The rest of the part, for the checks made at its end.
  unreadable = true;
  while (!TRY(reader->Next()).empty()) {
  }
  return common::Ok();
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

// The index of a shared string as a cell gives it: a decimal integer with
// an optional sign, anything else read as 0; none when negative or beyond
// any table.
std::optional<std::uint64_t> sharedIndex(std::string_view index) {
  if (index.empty()) return std::nullopt;
  std::string_view digits = index;
  bool negative = false;
  if (digits.front() == '+' || digits.front() == '-') {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec == std::errc::result_out_of_range) return std::nullopt;
  if (ec != std::errc() || end != digits.data() + digits.size()) n = 0;
  if (negative && n != 0) return std::nullopt;
  return n;
}

// Appends the rows of one worksheet, each cell's text charged as it is
// added; a shared string has a slot, its text read later. A row is kept
// only once it has been read whole; an XML error ends the sheet there.
// Fails only when the text grows beyond the cap.
common::Status sheetRows(std::string_view doc, PackageText& out) {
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
            broken = !stringItem(xml, [&inlineText](std::string_view piece) {
                        inlineText += piece;
                        return common::Ok();
                      }).ok();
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
      // No part holds as many strings as 32 bits count.
      if (auto index = sharedIndex(value); index && *index < UINT32_MAX) {
        TRY(out.AppendSlot(static_cast<std::uint32_t>(*index)));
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
  const PackageRelationship* related = FirstRelationshipOfType(sheetParts.Relationships(), kSharedStringsType);
  auto strings = TRY(FindPartOfRoot(package, related, kSharedStrings, "sst"));  // a workbook of numbers has none
  if (strings) sheetParts.MarkRead(strings->index);
  auto sheets = workbookSheets(book.doc);
  if (!sheets.ok()) return MovedPartError(book.name, kWorkbook, std::move(sheets).error());
  // The sheets first, then the strings they name: only those are kept, and
  // each is charged as often as it is named while it is read.
  PackageText out;
  for (std::size_t i = 0; i < sheets->size(); ++i) {
    const SheetInfo& info = (*sheets)[i];
    std::string number = std::to_string(i + 1);
    std::string doc;
    auto index = sheetParts.Take(info.relId, "xl/worksheets/sheet" + number + ".xml");
    if (index && package.Read(*index, doc).ok()) TRY(sheetRows(doc, out));
    TRY(out.Append("-----page" + number + "-----" + info.name + "-----\n\n"));
  }
  const std::vector<PackageText::SlotUse> named = out.SlotPlaces();
  TRY(out.ChargeHeld(named.size() * kNamedStringBytes));
  std::vector<std::string> texts(named.size());
  const PackageText::Mark sheetsRead = out.Here();
  for (; strings; strings = TRY(FindPartOfRoot(package, nullptr, kSharedStrings, "sst"))) {
    bool unreadable = false;
    common::Status read = sharedStrings(package, strings->index, named, texts, out, unreadable);
    if (read.ok()) break;
    if (common::Is(read.error(), errPackageTextTooLarge)) return std::move(read).error();
    // A related part that breaks only past its start gives way to the part
    // of the usual name, as when it breaks before.
    if (!(unreadable && strings->related && package.Find(kSharedStrings))) {
      return MovedPartError(strings->name, kSharedStrings, std::move(read).error());
    }
    out.CutTo(sheetsRead);
    texts.assign(texts.size(), std::string());
  }
  return out.Take([&](std::uint32_t slot) {
    auto at = std::lower_bound(named.begin(), named.end(), slot,
                               [](const PackageText::SlotUse& use, std::uint32_t s) { return use.slot < s; });
    return at != named.end() && at->slot == slot ? std::string_view(texts[at - named.begin()]) : std::string_view();
  });
}

common::Result<std::string> XlsxText::ToText(const std::string& path) {
  auto package = TRY(ZipPackage::Open(path, maxMemberBytes_));
  return ParseXlsx(*package);
}

}  // namespace fileText
