// pdfmodel_dump FILE: the document model's view of a PDF file. Prints the
// page count; per page its error, or its media box (or that error), its
// resource keys and the length and SHA-256 of its joined content; then what
// the open left out. Each page's fonts follow its line, with their kinds in
// pdffonts' words, then one line per colour space it names (kind and
// component count, or the error of the whole ColorSpace entry). Encrypted
// files are opened with the empty password.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "paglex/core/byte_source.h"
#include "paglex/core/object.h"
#include "paglex/core/security/crypto.h"
#include "paglex/model/colorspace.h"
#include "paglex/model/reader.h"
#include "paglex/model/resources.h"
#include "pdfmodel_fonts.h"

using paglex::model::PdfReader;

namespace {

std::string hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  }
  return out;
}

std::string resourceKeys(const paglex::model::PdfPageResources& r) {
  std::string keys;
  const std::pair<const char*, paglex::core::PdfObject*> entries[] = {
      {"ExtGState", r.ExtGState}, {"ColorSpace", r.ColorSpace}, {"Pattern", r.Pattern}, {"Shading", r.Shading},
      {"XObject", r.XObject},     {"Font", r.Font},             {"ProcSet", r.ProcSet}, {"Properties", r.Properties}};
  for (const auto& [key, value] : entries) {
    if (value == nullptr) continue;
    if (!keys.empty()) keys += ' ';
    keys += key;
  }
  return keys;
}

void printColorspaces(paglex::model::PdfPageResources& resources) {
  auto spaces = resources.GetColorspaces();
  if (!spaces.ok()) {
    std::printf("  colorspaces: error: %s\n", spaces.error().Text().c_str());
    return;
  }
  if (*spaces == nullptr) return;
  for (const std::string& name : (*spaces)->Names) {
    const auto cs = (*spaces)->Get(name);
    std::printf("  colorspace %s: %s, %d components\n", name.c_str(), cs->String().c_str(), cs->GetNumComponents());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pdfmodel_dump FILE\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string data = ss.str();
  paglex::core::MemorySource source{std::string_view(data)};
  auto opened = PdfReader::NewPdfReader(&source);
  if (!opened.ok()) {
    std::fprintf(stderr, "pdfmodel_dump: %s\n", opened.error().Text().c_str());
    return 1;
  }
  PdfReader& reader = **opened;
  if (auto encrypted = reader.IsEncrypted(); encrypted.ok() && *encrypted) {
    auto ok = reader.Decrypt("");
    if (!ok.ok() || !*ok) {
      std::fprintf(stderr, "pdfmodel_dump: %s\n", ok.ok() ? "wrong password" : ok.error().Text().c_str());
      return 1;
    }
  }
  const std::int64_t pages = *reader.GetNumPages();
  std::printf("pages: %lld\n", static_cast<long long>(pages));
  for (std::int64_t n = 1; n <= pages; ++n) {
    auto page = reader.GetPage(n);
    if (!page.ok()) {
      std::printf("page %lld: error: %s\n", static_cast<long long>(n), page.error().Text().c_str());
      continue;
    }
    std::string box;
    if (auto b = (*page)->GetMediaBox(); b.ok()) {
      char buf[128];
      std::snprintf(buf, sizeof buf, "[%g %g %g %g]", b->Llx, b->Lly, b->Urx, b->Ury);
      box = buf;
    } else {
      box = "error: " + b.error().Text();
    }
    std::string content;
    if (auto text = (*page)->GetAllContentStreams(); text.ok()) {
      content = std::to_string(text->size()) + " " + hex(paglex::core::crypto::Sha256(*text));
    } else {
      content = "error: " + text.error().Text();
    }
    std::printf("page %lld: mediabox %s; resources [%s]; content %s\n", static_cast<long long>(n), box.c_str(),
                resourceKeys(*(*page)->Resources).c_str(), content.c_str());
    for (const pdfmodel::PageFont& f : pdfmodel::PageFonts(*(*page)->Resources)) {
      std::printf("  font /%s: %s (%s)\n", f.name.c_str(), f.kind.c_str(), f.detail.c_str());
    }
    printColorspaces(*(*page)->Resources);
  }
  for (const auto& d : reader.Dropped()) std::printf("dropped: %s: %s\n", d.what.c_str(), d.error.c_str());
  return 0;
}
