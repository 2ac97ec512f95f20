#include "fileText/docx2txt.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <span>
#include <vector>

#include "common/limits.h"
#include "fileText/package_relationships.h"
#include "fileText/package_text.h"
#include "fileText/xml_pull.h"
#include "util/fold_case.h"

namespace fileText {
namespace {

constexpr std::string_view kPageRefFill = " ...... ";
constexpr std::string_view kOdtTab = "\t\t\t";

constexpr std::string_view kOdtContent = "content.xml";
constexpr std::string_view kWordFolder = "word";
// The usual name of the main part, read when the package's relationships
// name none.
constexpr std::string_view kWordMain = "word/document.xml";
// The parts of a Word package that hold its notes and comments, each named
// as the last segment of its relationship type and the usual file name, in
// the order the binary Word format keeps those stories after the body.
constexpr std::array<std::string_view, 3> kWordNoteParts = {"footnotes", "comments", "endnotes"};

// Whether a `footnote` or `endnote` element of this `type` is a note of
// the text; the others are the separator lines Word draws above the notes.
bool isTextNote(std::string_view type) { return type.empty() || type == "normal"; }

// Ends the text with a line feed unless it ends with one already: each
// note, comment and notes part stands on lines of its own.
void endLine(std::string& out) {
  if (!out.empty() && out.back() != '\n') out += '\n';
}

// Spaces of a `s` element: its count when that is a positive number, one
// otherwise, never more than the cap.
std::uint64_t spaceCount(std::string_view c) {
  std::uint64_t n = 0;
  auto [end, ec] = std::from_chars(c.data(), c.data() + c.size(), n);
  if (ec == std::errc::result_out_of_range) return common::limits::kMaxOdtSpaceRun;
  if (ec != std::errc() || end != c.data() + c.size() || n == 0) return 1;
  return std::min(n, common::limits::kMaxOdtSpaceRun);
}

// Elements inside a paragraph whose text is not part of its running text:
// a note (citation and body), an annotation (author, date and text), a
// frame's text box.
bool setOff(std::string_view local) { return local == "note" || local == "annotation" || local == "text-box"; }

// Elements of several parts, each a word of its own: a note's citation and
// body, an annotation's creator, date and text.
bool hasParts(std::string_view local) { return local == "note" || local == "annotation"; }

// The text of an OpenDocument paragraph or heading, the current start
// element: all character data inside it, spans and links included; `tab`
// writes three TABs, `s` its count of spaces, `line-break` a line feed;
// notes, annotations and text boxes are set off by a space at each side,
// and the parts of a note or annotation (its children and its paragraphs)
// from one another. Ends at the element's end, or at the end of input or an XML error; fails
// only when the text grows beyond the cap.
common::Result<std::string> odtText(XmlPull& xml, const std::string& before) {
  std::string out;
  int level = 1;
  std::vector<int> setOffLevels;  // bounded by the XML nesting cap
  int partsLevel = 0;             // of the innermost open note or annotation, else 0
  std::vector<int> outerParts;    // of the notes and annotations around it
  for (;;) {
    switch (xml.Next()) {
      case XmlToken::kStartElement: {
        ++level;
        std::string_view name = xml.Local();
        if (partsLevel != 0 && (level == partsLevel + 1 || name == "p" || name == "h") && !out.empty() &&
            out.back() != ' ') {
          out += ' ';
        }
        if (setOff(name)) {
          out += ' ';
          setOffLevels.push_back(level);
          if (hasParts(name)) {
            outerParts.push_back(partsLevel);
            partsLevel = level;
          }
        } else if (name == "tab") {
          out += kOdtTab;
        } else if (name == "line-break") {
          out += '\n';
        } else if (name == "s") {
          auto n = static_cast<std::size_t>(spaceCount(xml.Attr("c")));
          TRY(CheckPackageText(before, out.size() + n));
          out.append(n, ' ');
        }
        break;
      }
      case XmlToken::kEndElement:
        if (!setOffLevels.empty() && setOffLevels.back() == level) {
          out += ' ';
          setOffLevels.pop_back();
        }
        if (partsLevel == level) {
          partsLevel = outerParts.back();
          outerParts.pop_back();
        }
        if (--level == 0) return out;
        break;
      case XmlToken::kCharData:
        out += xml.Text();
        break;
      case XmlToken::kEof:
      case XmlToken::kError:
        return out;
    }
  }
}

// The walk from the body on; ends silently at the end of input or at an
// XML error, fails when the text grows beyond the cap.
common::Status parseNodes(XmlPull& xml, bool odt, std::string& out) {
  bool cell = false, row = false, table = false, textBox = false;
  // Depths of the open `r` elements: a `tab` right inside one is a tab
  // character (those under `tabs` are tab stops).
  std::vector<int> runs;
  for (;;) {
    XmlToken tok = xml.Next();
    if (tok == XmlToken::kEof || tok == XmlToken::kError) return common::Ok();
    if (tok == XmlToken::kStartElement) {
      std::string_view name = xml.Local();
      if (name == "h") {
        out += TRY(odtText(xml, out));
        out += '\n';
      } else if (name == "p") {
        if (odt) {
          std::string text = TRY(odtText(xml, out));
          if (!text.empty()) {
            out += text;
            out += '\n';
          }
        }
      } else if (name == "t") {
        auto text = xml.OwnText();
        if (text.ok()) out += *text;
        table = true;
      } else if (name == "tc") {
        cell = true;
      } else if (name == "tr") {
        row = true;
      } else if (name == "desc" || name == "span" || name == "textbox") {
        auto text = xml.OwnText();
        if (text.ok()) out += *text;
      } else if (name == "instrText") {
        auto text = xml.OwnText();
        if (text.ok() && text->find("PAGEREF") != std::string::npos) out += kPageRefFill;
      } else if (name == "txbxContent") {
        textBox = true;
      } else if (!odt && name == "r") {
        runs.push_back(xml.Depth());
      } else if (!odt && name == "tab" && !runs.empty() && runs.back() == xml.Depth() - 1) {
        out += '\t';
      } else if (!odt && name == "noBreakHyphen") {
        out += '-';
      } else if (!odt && (name == "br" || name == "cr")) {
        out += '\n';
      } else if (!odt && (name == "footnote" || name == "endnote") && !isTextNote(xml.Attr("type"))) {
        if (!xml.Skip().ok()) return common::Ok();
      }
    } else if (tok == XmlToken::kEndElement) {
      std::string_view name = xml.Local();
      if (name == "p") {
        out += '\n';
      } else if (name == "tc") {
        if (cell) out += ' ';
        cell = false;
      } else if (name == "tr") {
        if (row) out += '\n';
        row = false;
      } else if (name == "tbl") {
        if (table) out += '\n';
        table = false;
      } else if (name == "txbxContent") {
        if (textBox) out += '\n';
        textBox = false;
      } else if (!odt && name == "r" && !runs.empty() && runs.back() == xml.Depth() + 1) {
        runs.pop_back();
      } else if (!odt && (name == "footnote" || name == "endnote" || name == "comment")) {
        endLine(out);
      }
    }
  }
}

// Whether the package's manifest gives encryption data for `part`. A
// package without a readable manifest is read as it is.
bool odfPartEncrypted(ZipPackage& package, std::string_view part) {
  std::string manifest;
  if (!package.ReadMember("META-INF/manifest.xml", manifest).ok()) return false;
  XmlPull xml(manifest);
  int entryDepth = 0;  // of the open file-entry for `part`, else 0
  for (;;) {
    XmlToken tok = xml.Next();
    if (tok == XmlToken::kEof || tok == XmlToken::kError) return false;
    if (tok == XmlToken::kStartElement) {
      if (xml.Local() == "file-entry" && util::EqualFold(xml.Attr("full-path"), part)) {
        entryDepth = xml.Depth();
      } else if (xml.Local() == "encryption-data" && entryDepth != 0) {
        return true;
      }
    } else if (tok == XmlToken::kEndElement && xml.Depth() + 1 == entryDepth) {
      entryDepth = 0;
    }
  }
}

// The members holding the notes and comments of a Word package, in the
// order of kWordNoteParts: each the part of the main part's first
// relationship of its type when the package holds it, else the part of the
// usual name under "word/", else none.
std::array<std::optional<std::size_t>, kWordNoteParts.size()> wordNoteParts(const ZipPackage& package,
                                                                            std::span<const PackageRelationship> rels) {
  std::array<std::optional<std::size_t>, kWordNoteParts.size()> parts;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const PackageRelationship* related = FirstRelationshipOfType(rels, kWordNoteParts[i]);
    std::string usual = std::string(kWordFolder) + "/" + std::string(kWordNoteParts[i]) + ".xml";
    parts[i] = FindRelatedPart(package, related, usual);
  }
  return parts;
}

// Appends the notes and comments of a Word package after its body, each on
// lines of its own. A part is read once however many relationships name it,
// and never when it is the body; a part that cannot be read adds nothing,
// one that breaks off adds its text so far: the body stands either way.
common::Status appendWordNotes(ZipPackage& package, std::string_view mainPart, std::string& out) {
  std::vector<std::size_t> done;
  if (auto main = package.Find(mainPart)) done.push_back(*main);
  // A relationships part that is missing or breaks off leaves the usual
  // names, or the relationships read before the break.
  std::vector<PackageRelationship> rels = ReadRelationshipsLeniently(package, mainPart);
  for (const auto& index : wordNoteParts(package, rels)) {
    if (!index || std::find(done.begin(), done.end(), *index) != done.end()) continue;
    done.push_back(*index);
    std::string part;
    if (!package.Read(*index, part).ok()) continue;
    endLine(out);
    XmlPull xml(part);
    TRY(parseNodes(xml, false, out));
  }
  return common::Ok();
}

}  // namespace

common::Result<std::string> ParseDocx(ZipPackage& package, const std::string& suffix) {
  bool odt = suffix == ".odt";
  if (odt && odfPartEncrypted(package, kOdtContent)) return common::Error(errOdfEncrypted);
  PackagePart main;
  if (odt) {
    main.name = kOdtContent;
    TRY(package.ReadMember(kOdtContent, main.doc));
  } else {
    main = TRY(ReadMainPart(package, kWordMain, "document"));
  }
  XmlPull xml(main.doc);
  for (;;) {
    XmlToken tok = xml.Next();
    if (tok == XmlToken::kEof || tok == XmlToken::kError) {
      return odt ? xml.error() : MovedPartError(main.name, kWordMain, xml.error());
    }
    if (tok == XmlToken::kStartElement && xml.Local() == "body") break;
  }
  std::string out;
  TRY(parseNodes(xml, odt, out));
  if (!odt) TRY(appendWordNotes(package, main.name, out));
  return out;
}

common::Result<std::string> DocxText::ToText(const std::string& path) {
  auto package = TRY(ZipPackage::Open(path, maxMemberBytes_));
  return ParseDocx(*package, suffix_);
}

}  // namespace fileText
