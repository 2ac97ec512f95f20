/*
 * Turns an OFD package into plain text by following its parts. OFD.xml gives the document
 * information and the path of the document part, that part lists the pages, and the pages are read
 * in that order into one string. ParseOfd passes on the first error these readers return and drops
 * the text gathered so far. Within a page each text object is compared with the one before it to
 * choose a line break or spaces, so objects must be handled in document order.
 */
#include "fileText/ofd2txt.h"

#include <charconv>
#include <optional>
#include <vector>

#include "fileText/xml_pull.h"

namespace fileText {
namespace {

constexpr std::string_view kOfdRoot = "OFD.xml";

struct TextObject {
  double x = 0, y = 0, width = 0, height = 0;
  double deltaX = 0;  // the total advance of the first text code
  std::vector<std::string> codes;
};

struct DocBody {
  std::string title, author, date, docRoot;
};

// Parts separated by single spaces (two in a row give an empty part).
std::vector<std::string_view> splitSpaces(std::string_view s) {
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t sp = s.find(' ');
    parts.push_back(s.substr(0, sp));
    // Must come before remove_prefix: npos + 1 is 0, so nothing would be removed and the loop
    // would not end. Empty input gives one empty part.
    if (sp == std::string_view::npos) return parts;
    s.remove_prefix(sp + 1);
  }
}

// A single-precision number; 0 for anything that is not one.
double number(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float f = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), f);
  // The whole text must be used up: "12mm" gives 0, not 12.
  if (ec != std::errc() || end != s.data() + s.size()) return 0;
  return f;
}

std::int64_t integer(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size()) return 0;
  return n;
}

// "OFD.xml": the document information and the path of the document part,
// from the first DocBody.
common::Result<DocBody> readBase(ZipPackage& package) {
  std::string doc;
  TRY(package.ReadMember(kOfdRoot, doc));
  XmlPull xml(doc);
  TRY(xml.ExpectRoot("OFD"));
  DocBody body;
  bool seen = false;       // the first DocBody has ended
  bool inDocInfo = false;  // the current child of DocBody is DocInfo
  for (;;) {
    XmlToken tok = xml.Next();
    if (tok == XmlToken::kEof) return body;
    if (tok == XmlToken::kError) return xml.error();
    // Depth has already dropped when an end is reported: a DocBody starts at 2 and ends at 1.
    if (tok == XmlToken::kEndElement && xml.Depth() == 1 && xml.Local() == "DocBody") seen = true;
    if (tok != XmlToken::kStartElement || seen) continue;
    std::string_view name = xml.Local();
    int depth = xml.Depth();
    // Each start at this depth sets or clears the flag, so a Title below a later sibling of
    // DocInfo is not taken.
    if (depth == 3) inDocInfo = name == "DocInfo";
    std::string* field = nullptr;
    if (depth == 4 && inDocInfo && name == "Title") field = &body.title;
    if (depth == 4 && inDocInfo && name == "Author") field = &body.author;
    if (depth == 4 && inDocInfo && name == "CreationDate") field = &body.date;
    if (depth == 3 && name == "DocRoot") field = &body.docRoot;
    if (field != nullptr) *field = TRY(xml.OwnText());
  }
}

// The page locations of the document part, in order.
common::Result<std::vector<std::string>> readPages(ZipPackage& package, const std::string& member) {
  std::string doc;
  TRY(package.ReadMember(member, doc));
  XmlPull xml(doc);
  TRY(xml.ExpectRoot("Document"));
  std::vector<std::string> pages;
  for (;;) {
    XmlToken tok = xml.Next();
    if (tok == XmlToken::kEof) return pages;
    if (tok == XmlToken::kError) return xml.error();
    if (tok == XmlToken::kStartElement && xml.Depth() == 3 && xml.Local() == "Page") pages.emplace_back(xml.Attr("BaseLoc"));
  }
}

// The current TextObject start element, read whole; nothing when it breaks.
std::optional<TextObject> readTextObject(XmlPull& xml) {
  TextObject obj;
  auto box = splitSpaces(xml.Attr("Boundary"));
  if (box.size() >= 4) {
    obj.x = number(box[0]);
    obj.y = number(box[1]);
    obj.width = number(box[2]);
    obj.height = number(box[3]);
  }
  // Counts open elements, the TextObject itself being 1. OwnText also takes the end of its
  // TextCode, so that branch leaves the level alone; other children raise it and their ends lower
  // it again.
  int level = 1;
  while (level > 0) {
    switch (xml.Next()) {
      case XmlToken::kStartElement:
        if (xml.Local() == "TextCode" && level == 1) {
          if (obj.codes.empty()) obj.deltaX = OfdDeltaX(xml.Attr("DeltaX"));
          auto text = xml.OwnText();
          if (!text.ok()) return std::nullopt;
          obj.codes.push_back(std::move(*text));
        } else {
          ++level;
        }
        break;
      case XmlToken::kEndElement:
        --level;
        break;
      case XmlToken::kCharData:
        break;
      case XmlToken::kEof:
      case XmlToken::kError:
        return std::nullopt;
    }
  }
  return obj;
}

void addText(const TextObject& cur, const TextObject& prev, std::string& out) {
  // y grows downwards. With prev at (100, 20), an object at (10, 25) breaks the line, being
  // further left and lower; one at (120, 25) does so only if its height is 5 or less. A page's
  // first object is compared with zeros, so y 20 with height 5 breaks too.
  if ((cur.x < prev.x && cur.y > prev.y) || cur.y - prev.y >= cur.height) {
    out += "\n    ";
  } else if (cur.x < prev.x || cur.y < prev.y) {
    out += ' ';
  }
  if (cur.codes.empty()) return;
  if (prev.deltaX > 0 && cur.deltaX > 0) {
    // size() counts bytes, so in UTF-8 this is a single ASCII character. An advance of 0.01 is
    // read as a float, about 0.0099999998, and still passes.
    out += ' ';
  } else if (cur.deltaX <= 0.01 && cur.codes.front().size() == 1 && prev.deltaX > 0) {
    out += ' ';
  }
  for (const std::string& code : cur.codes) out += code;
}

common::Status readPage(ZipPackage& package, const std::string& member, std::string& out) {
  std::string doc;
  TRY(package.ReadMember(member, doc));
  XmlPull xml(doc);
  TextObject prev;
  for (;;) {
    XmlToken tok = xml.Next();
    if (tok == XmlToken::kEof) return common::Ok();
    if (tok == XmlToken::kError) return xml.error();
    if (tok == XmlToken::kStartElement && xml.Local() == "TextObject") {
      if (auto obj = readTextObject(xml)) {
        addText(*obj, prev, out);
        // Only after addText, which needs both objects. A broken object leaves prev as it was.
        prev = std::move(*obj);
      }
    } else if (tok == XmlToken::kEndElement && xml.Local() == "ImageObject") {
      out += "\n\n";
    }
  }
}

}  // namespace

double OfdDeltaX(std::string_view list) {
  if (list.empty()) return 0;
  auto parts = splitSpaces(list);
  double total = 0;
  for (std::size_t i = 0; i < parts.size();) {
    if (parts[i] == "g") {
      if (i + 2 >= parts.size()) return 0;
      // "g 3 2.5 4" gives 3 × 2.5 + 4 = 11.5.
      total += static_cast<double>(integer(parts[i + 1])) * number(parts[i + 2]);
      i += 3;
    } else {
      total += number(parts[i]);
      ++i;
    }
  }
  return total;
}

common::Result<std::string> ParseOfd(ZipPackage& package) {
  DocBody base = TRY(readBase(package));
  std::string out = "Title: " + base.title + "\nAuthor: " + base.author + "\nDate: " + base.date + "\n\n";
  std::vector<std::string> pages = TRY(readPages(package, ResolvePartName("", base.docRoot)));
  std::string_view root = base.docRoot;
  // "/Doc_0/Document.xml" and "Doc_0/Document.xml" both give the folder "Doc_0", and
  // "Document.xml" an empty one; page locations are resolved against it.
  if (!root.empty() && root.front() == '/') root.remove_prefix(1);
  std::size_t slash = root.rfind('/');
  std::string folder(slash == std::string_view::npos ? std::string_view() : root.substr(0, slash));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    out += "----------Page" + std::to_string(i) + "----------\n";
    TRY(readPage(package, ResolvePartName(folder, pages[i]), out));
    out += "\n\n";
  }
  return out;
}

common::Result<std::string> OfdText::ToText(const std::string& path) {
  auto package = TRY(ZipPackage::Open(path, maxMemberBytes_));
  return ParseOfd(*package);
}

}  // namespace fileText
