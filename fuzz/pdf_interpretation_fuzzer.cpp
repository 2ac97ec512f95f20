// Page interpretation. An input that starts with "%PDF" is opened as a
// document and every page is interpreted; any other input is the content
// of a built-in page whose resources hold standard and simple fonts, a
// refused font, colour spaces and forms (one drawing itself).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "paglex/core/byte_source.h"
#include "paglex/extractor/extractor.h"
#include "paglex/extractor/interpret/document_cache.h"
#include "paglex/model/page.h"
#include "paglex/model/reader.h"

using namespace paglex;

namespace {

// Null content means each page supplies its own content streams; otherwise the one string is run
// against every page's resources. A page that fails to load, or whose text can't be read, is
// skipped and the rest still run.
void interpretPages(model::PdfReader& reader, const std::string* content) {
  // Declared outside the loop so that one cache serves all the pages; it must outlive each
  // extractor made from it.
  extractor::DocumentCache cache;
  // A failed page count becomes 0, so the loop is not entered. Pages are numbered from 1, and the
  // limit of 100 bounds the time spent on one input.
  const std::int64_t pages = reader.GetNumPages().value_or(0);
  for (std::int64_t n = 1; n <= pages && n <= 100; ++n) {
    auto page = reader.GetPage(n);
    if (!page.ok()) continue;
    auto ex = extractor::Extractor::New(**page, cache);
    if (!ex.ok()) continue;
    auto text = content != nullptr ? common::Result<std::string>(*content) : (*page)->GetAllContentStreams();
    if (!text.ok()) continue;
    (void)(*ex)->extractPageText(*text, (*page)->Resources.get(), internal::transform::Matrix(), 0);
  }
}

// Length counts the data alone, without the line feed before endstream: "/Loop Do" gives /Length
// 8.
std::string stream(int n, const std::string& dict, const std::string& data) {
  return std::to_string(n) + " 0 obj\n<<" + dict + " /Length " + std::to_string(data.size()) + ">>\nstream\n" + data +
         "\nendstream\nendobj\n";
}

// A document without a cross-reference table: the parser's repair finds
// the objects.
const std::string& builtInDocument() {
  // Built on the first call and kept, since the source made for the reader is given a view of it.
  // Form 22 has no resources of its own, while form 21 binds F1 to object 11, where the page binds
  // it to object 10.
  static const std::string doc =
      "%PDF-1.7\n"
      "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
      "2 0 obj\n<< /Type /Pages /Kids [3 0 R] /Count 1 >>\nendobj\n"
      "3 0 obj\n<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources 4 0 R >>\nendobj\n"
      "4 0 obj\n<< /Font << /F1 10 0 R /F2 11 0 R /U 12 0 R >> "
      "/ColorSpace << /CS0 [/Pattern /DeviceRGB] /CS1 [/Indexed /DeviceRGB 1 <FF000000FF00>] "
      "/CS2 [/Separation /S /DeviceCMYK << /FunctionType 2 /Domain [0 1] /C0 [0 0 0 0] /C1 [0 1 0 0] /N 1 >>] >> "
      "/XObject << /Fm0 20 0 R /Fm1 21 0 R /Loop 22 0 R >> >>\nendobj\n"
      "10 0 obj\n<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>\nendobj\n"
      "11 0 obj\n<< /Type /Font /Subtype /TrueType /BaseFont /Plain /FirstChar 32 /LastChar 66 "
      "/Widths [250 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 500 600] >>\nendobj\n"
      "12 0 obj\n<< /Type /Font /Subtype /Type0 /BaseFont /Cid >>\nendobj\n" +
      stream(20, "/Subtype /Form /Matrix [1 0 0 1 10 10]", "BT /F1 10 Tf (form) Tj ET 0 0 m 10 10 l S") +
      stream(21, "/Subtype /Form /Resources << /Font << /F1 11 0 R >> /XObject << /Fm0 20 0 R >> >>",
             "BT /F1 12 Tf (AB) Tj ET /Fm0 Do") +
      stream(22, "/Subtype /Form", "/Loop Do") + "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
  return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // substr shortens to what is there, so input under four bytes compares unequal and is taken as
  // page content.
  const bool isPdf = input.substr(0, 4) == "%PDF";
  const std::string content(isPdf ? std::string_view() : input);
  core::MemorySource source(isPdf ? input : std::string_view(builtInDocument()));
  auto opened = model::PdfReader::NewPdfReader(&source);
  if (!opened.ok()) return 0;
  model::PdfReader& reader = **opened;
  auto encrypted = reader.IsEncrypted();
  if (!encrypted.ok()) return 0;
  if (*encrypted) {
    // This has to come before any page is read. An error from the call and a false result are
    // separate outcomes, and either one ends the run.
    auto ok = reader.Decrypt("");
    if (!ok.ok() || !*ok) return 0;
  }
  // The choice is passed as a pointer, not as an empty string, because empty input is itself valid
  // content for the built-in page.
  interpretPages(reader, isPdf ? nullptr : &content);
  return 0;
}
