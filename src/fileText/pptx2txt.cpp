#include "fileText/pptx2txt.h"

#include <functional>
#include <vector>

#include "fileText/listed_parts.h"
#include "fileText/package_relationships.h"
#include "fileText/xml_pull.h"

namespace fileText {
namespace {

// The usual names of the parts, read when the relationships name none.
constexpr std::string_view kPresentation = "ppt/presentation.xml";
constexpr std::string_view kSlidePrefix = "ppt/slides/slide";

// Walks a whole part; an XML error in it fails it.
common::Status drain(XmlPull& xml, const std::function<void()>& onStart) {
  for (;;) {
    XmlToken tok = xml.Next();
    if (tok == XmlToken::kEof) return common::Ok();
    if (tok == XmlToken::kError) return xml.error();
    if (tok == XmlToken::kStartElement) onStart();
  }
}

// The slide ids of `sldIdLst`, in order: of the attributes named `id` the
// last (in ordinary files the relationship id).
common::Result<std::vector<std::string>> slideIds(std::string_view doc) {
  XmlPull xml(doc);
  TRY(xml.ExpectRoot("presentation"));
  std::vector<std::string> ids;
  TRY(drain(xml, [&] {
    if (xml.Local() == "sldId" && xml.Depth() == 3) ids.emplace_back(xml.Attr("id"));
  }));
  return ids;
}

// Appends one slide's text; stops at the slide's end, the end of input or
// an XML error. The runs of a paragraph follow one another as written (a
// word may be split over runs); a paragraph that gave text ends in a space.
void slideText(std::string_view doc, std::string& out) {
  XmlPull xml(doc);
  bool text = false, paragraph = false, cell = false, row = false, table = false, group = false;
  for (;;) {
    XmlToken tok = xml.Next();
    if (tok == XmlToken::kEof || tok == XmlToken::kError) return;
    std::string_view name = xml.Local();
    if (tok == XmlToken::kStartElement) {
      if (name == "t") {
        auto t = xml.OwnText();
        if (t.ok() && !t->empty()) {
          out += *t;
          text = true;
          paragraph = true;
        }
      } else if (name == "tc") {
        cell = true;
      } else if (name == "tr") {
        row = true;
      } else if (name == "tbl") {
        table = true;
      } else if (name == "grpSp") {
        group = true;
      }
    } else if (tok == XmlToken::kEndElement) {
      if (name == "br") {
        out += '\n';
      } else if (name == "p") {
        if (paragraph) out += ' ';
        paragraph = false;
      } else if (name == "sp") {
        if (group && text) {
          out += ' ';
          text = false;
        }
      } else if (name == "tc") {
        if (cell) out += ' ';
        cell = false;
      } else if (name == "tr") {
        if (table && row) {
          out += '\n';
          row = false;
        }
      } else if (name == "tbl") {
        table = false;
      } else if (name == "grpSp") {
        if (group) out += ' ';
        group = false;
      } else if (name == "txBody") {
        if (!table && !group && text) {
          out += '\n';
          text = false;
        }
      } else if (name == "sld") {
        return;
      }
    }
  }
}

}  // namespace

common::Result<std::string> ParsePptx(ZipPackage& package) {
  PackagePart presentation = TRY(ReadMainPart(package, kPresentation, "presentation"));
  auto ids = slideIds(presentation.doc);
  if (!ids.ok()) return PartError(presentation.name, std::move(ids).error());
  // The slides through the presentation's relationships; by their usual
  // names, in presentation order, only where those could not be read.
  ListedParts slides(package, presentation);
  std::string out;
  for (std::size_t i = 0; i < ids->size(); ++i) {
    std::string number = std::to_string(i + 1);
    // A slide that cannot be found or read gives no text.
    std::string doc;
    auto index = slides.Take((*ids)[i], std::string(kSlidePrefix) + number + ".xml");
    if (index && package.Read(*index, doc).ok()) slideText(doc, out);
    out += "-----Slide_" + number + "-----\n\n";
  }
  return out;
}

common::Result<std::string> PptxText::ToText(const std::string& path) {
  auto package = TRY(ZipPackage::Open(path, maxMemberBytes_));
  return ParsePptx(*package);
}

}  // namespace fileText
