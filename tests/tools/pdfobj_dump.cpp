// The dump behind the pdfobj_dump tool and the parser's oracle tests.
#include "pdfobj_dump.h"

#include <nettle/sha2.h>

#include <algorithm>
#include <vector>

#include "paglex/core/filters/filter_factory.h"

namespace pdfobjdump {

using namespace paglex::core;

// Hashes the bytes in one update and writes each digest byte high nibble first, so 0xAF becomes
// "af" and the result has 64 characters.
std::string Sha256Hex(std::string_view bytes) {
  sha256_ctx ctx;
  sha256_init(&ctx);
  sha256_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&ctx, sizeof digest, digest);
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : digest) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

namespace {

// An entry in an object stream has no offset of its own; it is located by the containing stream's
// number and its index there.
std::string entryText(const XrefObject& e) {
  if (e.XType == XrefTypeObjectStream) {
    return "in object stream " + std::to_string(e.OsObjNumber) + " index " + std::to_string(e.OsObjIndex);
  }
  return "offset " + std::to_string(e.Offset) + " gen " + std::to_string(e.Generation);
}

std::string objectText(PdfObject* obj) {
  // Streams come first because they need more than their text form: the dictionary is written, and
  // the decoded data is reduced to a hash. A decoding error takes the place of the hash and does
  // not stop the dump.
  if (auto* stream = As<PdfObjectStream>(obj)) {
    std::string text = "stream " + stream->Dict()->WriteString();
    auto decoded = DecodeStream(*stream);
    text += decoded.ok() ? "; sha256 " + Sha256Hex(*decoded) : "; decode error: " + decoded.error().Text();
    return text;
  }
  if (auto* ind = As<PdfIndirectObject>(obj)) return "indirect " + (ind->Content() ? ind->Content()->WriteString() : "null");
  return "direct " + (obj != nullptr ? obj->WriteString() : std::string("null"));
}

}  // namespace

std::string Dump(PdfParser& parser) {
  std::string out = "version " + parser.GetVersion().String() + "\n";
  out += "trailer " + parser.GetTrailer()->WriteString() + "\n";
  auto encrypted = parser.IsEncrypted();
  // From here on errors become the last line of the text, after the version and trailer already
  // gathered. DumpFile therefore still returns a successful result for a document that the empty
  // password doesn't open.
  if (!encrypted.ok()) return out + "error: " + encrypted.error().Text() + "\n";
  if (*encrypted) {
    auto authenticated = parser.Decrypt("");
    if (!authenticated.ok()) return out + "error: " + authenticated.error().Text() + "\n";
    if (!*authenticated) return out + "error: the empty password does not open the document\n";
  }

  // The numbers are copied out and sorted before any lookup, which gives a stable order and keeps
  // the loop below from iterating over the table while the parser works on it.
  std::vector<std::int32_t> numbers;
  for (const auto& [number, entry] : parser.GetXrefTable().ObjectMap) numbers.push_back(number);
  std::sort(numbers.begin(), numbers.end());
  for (std::int32_t n : numbers) {
    auto found = parser.LookupByNumber(n);
    const auto& map = parser.GetXrefTable().ObjectMap;
    // The entry is searched for after the lookup, so the line shows the table as the lookup left
    // it, with "no entry" if the number is gone.
    const XrefObject* entry = map.find(n);
    out += std::to_string(n) + ": " + (entry != nullptr ? entryText(*entry) : std::string("no entry")) + "; ";
    out += found.ok() ? objectText(*found) : "error: " + found.error().Text();
    out += "\n";
  }
  return out;
}

common::Result<std::string> DumpFile(const std::string& path) {
  // The parser gets a raw pointer to the source, so the source has to outlive it; locals are
  // destroyed in reverse order.
  auto source = TRY(FileSource::Open(path));
  auto parser = TRY(PdfParser::NewParser(source.get()));
  return Dump(*parser);
}

}  // namespace pdfobjdump
