// A command-line front to the image codecs, for comparisons with peer tools.
//   codec_cli ccitt [options] < raw fax data > image.pbm
//   codec_cli ccitt-encode [options] < image.pbm > raw fax data
//   codec_cli jbig2-encode image.pbm [--tpgdon] [--file] [--template N] > stream
//     (the embedded form unless --file; one generic region per page)
// Options: --k N, --columns N, --rows N, --eol, --align, --no-eob,
// --black-is-1 (the fax codec's parameters); ccitt --packed decodes through
// the packed path.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "paglex/internal/ccittfax/ccittfax.h"
#include "paglex/internal/imageutil/image.h"
#include "paglex/internal/jbig2/document.h"

namespace {

using paglex::internal::ccittfax::Encoder;
using paglex::internal::ccittfax::Row;

// Returns 2 so that a caller can write return usage(). Rejected images and failed codec steps end
// in 1 instead.
int usage() {
  std::fprintf(stderr,
               "usage: codec_cli ccitt|ccitt-encode [--k N] [--columns N] [--rows N] [--eol] [--align]\n"
               "                 [--no-eob] [--black-is-1] [--packed]  < input > output\n"
               "       codec_cli jbig2-encode image.pbm [--tpgdon] [--file] [--template N] > output\n");
  return 2;
}

std::string readStdin() {
  // This has to come before the first read from cin. Output goes through stdio's stdout and not
  // cout, so turning the synchronisation off cannot reorder anything written.
  std::ios::sync_with_stdio(false);
  // Streambuf iterators skip no whitespace, so binary fax data and PBM rasters arrive byte for
  // byte.
  return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

void writeStdout(const void* data, std::size_t size) { std::fwrite(data, 1, size, stdout); }

// A P4 PBM (black 1) into rows of the codec's values: white when the
// monochrome image's gray level is 128 or more.
bool readPbm(const std::string& data, const Encoder& e, std::vector<Row>& rows, int& width) {
  std::size_t pos = 0;
  // Reads the next header number and moves the shared pos along: past whitespace, past # comments
  // up to the end of their line, then past the digits. It stops on the byte after the last digit
  // without consuming it, and takes no more digits once the value has reached 2^30.
  auto token = [&]() -> long {
    while (pos < data.size() && (std::isspace(static_cast<unsigned char>(data[pos])) || data[pos] == '#')) {
      if (data[pos] == '#')
        while (pos < data.size() && data[pos] != '\n') ++pos;
      else
        ++pos;
    }
    long v = 0;
    bool any = false;
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])) && v < (1l << 30)) {
      v = v * 10 + (data[pos++] - '0');
      any = true;
    }
    // -1 stands for "no digits here", which the range check on width and height then rejects.
    return any ? v : -1;
  };
  if (data.compare(0, 2, "P4") != 0) return false;
  pos = 2;
  // The declarators are evaluated left to right, so the width is read before the height, as the
  // PBM header orders them. An image with no rows is accepted, one with no columns is not.
  long w = token(), h = token();
  if (w < 1 || h < 0) return false;
  // Exactly one byte separates the header from the raster. Skipping more would be wrong, because a
  // raster byte may itself look like whitespace or '#'.
  ++pos;
  // Each row is padded to whole bytes: a width of 10 gives (10 + 7) / 8 = 2.
  std::size_t stride = (static_cast<std::size_t>(w) + 7) / 8;
  // The ++pos above can step past the end when the file stops after the height. The min makes the
  // remainder 0 then, where a plain unsigned subtraction would wrap to a huge size.
  if (data.size() - std::min(pos, data.size()) < stride * static_cast<std::size_t>(h)) return false;
  // The raster utilities' monochrome image has a set bit white: invert.
  std::vector<std::uint8_t> bits(data.begin() + static_cast<std::ptrdiff_t>(pos),
                                 data.begin() + static_cast<std::ptrdiff_t>(pos + stride * h));
  for (auto& b : bits) b = static_cast<std::uint8_t>(~b);
  auto image = paglex::internal::imageutil::NewImage(static_cast<int>(w), static_cast<int>(h), 1, 1, std::move(bits));
  if (!image.ok()) return false;
  auto* gray = dynamic_cast<const paglex::internal::imageutil::Gray*>(image->get());
  if (gray == nullptr) return false;
  // The codec's value for white depends on BlackIs1, and black is the other value. A black pixel
  // (bit 1 in the file, 0 after the inversion, gray below 128) is stored as 0 without BlackIs1 and
  // as 1 with it.
  const std::uint8_t white = e.BlackIs1 ? 0 : 1;
  for (long y = 0; y < h; ++y) {
    Row row(static_cast<std::size_t>(w));
    for (long x = 0; x < w; ++x)
      row[x] = gray->GrayAt(static_cast<int>(x), static_cast<int>(y)).Y >= 128 ? white : static_cast<std::uint8_t>(1 - white);
    rows.push_back(std::move(row));
  }
  width = static_cast<int>(w);
  return true;
}

// A P4 PBM's size and rows (1 black); false when it is not one.
bool readPbmRows(const std::string& data, long& width, long& height, std::string& rows) {
  // pos already stands past the two magic bytes, but token is not called until the comparison
  // below has passed, so shorter data is turned away first.
  std::size_t pos = 2;
  auto token = [&]() -> long {
    while (pos < data.size() && (std::isspace(static_cast<unsigned char>(data[pos])) || data[pos] == '#')) {
      if (data[pos] == '#')
        while (pos < data.size() && data[pos] != '\n') ++pos;
      else
        ++pos;
    }
    long v = 0;
    bool any = false;
    while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])) && v < (1l << 30)) {
      v = v * 10 + (data[pos++] - '0');
      any = true;
    }
    return any ? v : -1;
  };
  if (data.compare(0, 2, "P4") != 0) return false;
  width = token();
  height = token();
  // A width of 0 passes here, unlike in readPbm, and gives a raster of 0 bytes. Both outputs are
  // already assigned when this fails, so callers must look at the result first.
  if (width < 0 || height < 0) return false;
  ++pos;
  const std::size_t size = (static_cast<std::size_t>(width) + 7) / 8 * static_cast<std::size_t>(height);
  // pos is compared first because the subtraction is unsigned. Bytes after the raster are ignored:
  // a 10 by 3 image needs 2 * 3 = 6 and takes just those.
  if (pos > data.size() || data.size() - pos < size) return false;
  rows = data.substr(pos, size);
  return true;
}

// Takes its image from the path in argv[2], not from stdin as the fax modes do. Every step that
// fails prints its error and returns 1 before anything is written, so stdout holds either a whole
// stream or nothing from here.
int jbig2Encode(int argc, char** argv) {
  namespace jb = paglex::internal::jbig2;
  if (argc < 3) return usage();
  bool tpgdon = false, file = false;
  int gbTemplate = 0;
  // Options start after the image path. A --template that is the last argument has no value to
  // take and falls through to usage.
  for (int i = 3; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--tpgdon") tpgdon = true;
    else if (a == "--file") file = true;
    else if (a == "--template" && i + 1 < argc) gbTemplate = std::atoi(argv[++i]);
    else return usage();
  }
  std::ifstream in(argv[2], std::ios::binary);
  // A file that cannot be opened reads as empty and is reported below as not being a P4 PBM.
  const std::string pbm((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  long width = 0, height = 0;
  std::string rows;
  if (!readPbmRows(pbm, width, height, rows)) {
    std::fprintf(stderr, "codec_cli: not a P4 PBM\n");
    return 1;
  }
  // The document encoder takes 0 for black.
  for (char& c : rows) c = static_cast<char>(~c);
  auto bm = jb::Bitmap::NewWithData(width, height, std::move(rows));
  if (!bm.ok()) {
    std::fprintf(stderr, "codec_cli: %s\n", bm.error().Text().c_str());
    return 1;
  }
  auto doc = jb::Document::InitEncodeDocument(file);
  auto st = doc->AddGenericPage(*bm, tpgdon, gbTemplate);
  if (!st.ok()) {
    std::fprintf(stderr, "codec_cli: %s\n", st.error().Text().c_str());
    return 1;
  }
  auto out = doc->Encode();
  if (!out.ok()) {
    std::fprintf(stderr, "codec_cli: %s\n", out.error().Text().c_str());
    return 1;
  }
  writeStdout(out->data(), out->size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string mode = argv[1];
  if (mode == "jbig2-encode") return jbig2Encode(argc, argv);
  Encoder e;
  bool packed = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument and advances i, so the loop does not see the value as an option. A
    // missing value, or one that does not start with a number, counts as 0.
    auto number = [&]() { return i + 1 < argc ? std::atoi(argv[++i]) : 0; };
    if (a == "--k") e.K = number();
    else if (a == "--columns") e.Columns = number();
    else if (a == "--rows") e.Rows = number();
    else if (a == "--eol") e.EndOfLine = true;
    else if (a == "--align") e.EncodedByteAlign = true;
    else if (a == "--no-eob") e.EndOfBlock = false;
    else if (a == "--black-is-1") e.BlackIs1 = true;
    else if (a == "--packed") packed = true;
    else return usage();
  }
  std::string input = readStdin();
  // The mirror of white in readPbm: the value a decoded Row holds for a black pixel.
  const std::uint8_t black = e.BlackIs1 ? 1 : 0;
  if (mode == "ccitt") {
    common::Bytes data = common::AsBytes(input);
    std::string header;
    std::string body;
    // Bytes per output row. The max keeps the stride at 1 or more, so that the division by it in
    // the packed branch is defined even for --columns 0.
    std::size_t stride = (static_cast<std::size_t>(std::max(e.Columns, 1)) + 7) / 8;
    std::size_t height = 0;
    if (packed) {
      auto out = e.DecodePacked(data, 1ull << 30);
      if (!out.ok()) {
        std::fprintf(stderr, "codec_cli: %s\n", out.error().Text().c_str());
        return 1;
      }
      // Rows of Columns pixels; a 1 bit is black only with BlackIs1.
      height = out->size() / stride;
      // The height was rounded down, so a trailing part of a row is dropped and the raster matches
      // the header.
      body = out->substr(0, height * stride);
      // P4 wants 1 for black. Without BlackIs1 the byte 0xF0, four white pixels and then four
      // black, becomes 0x0F.
      if (!e.BlackIs1)
        for (char& c : body) c = static_cast<char>(~c);
    } else {
      auto rows = e.Decode(data);
      if (!rows.ok()) {
        std::fprintf(stderr, "codec_cli: %s\n", rows.error().Text().c_str());
        return 1;
      }
      height = rows->size();
      for (const Row& row : *rows) {
        std::string bytes(stride, '\0');
        // Pixels go in from the high bit down: x = 10 sets 0x80 >> 2 = 0x20 in byte 1. Pixels
        // beyond the stride are ignored, and a short row stays white to its end because the bytes
        // start at zero.
        for (std::size_t x = 0; x < row.size() && x < stride * 8; ++x)
          if (row[x] == black) bytes[x / 8] = static_cast<char>(bytes[x / 8] | (0x80 >> (x % 8)));
        body += bytes;
      }
    }
    // The height is the number of rows that came out of the decoder, not the --rows value, so the
    // header can be built only after decoding.
    header = "P4\n" + std::to_string(e.Columns) + " " + std::to_string(height) + "\n";
    writeStdout(header.data(), header.size());
    writeStdout(body.data(), body.size());
    return 0;
  }
  if (mode == "ccitt-encode") {
    std::vector<Row> rows;
    int width = 0;
    if (!readPbm(input, e, rows, width)) {
      std::fprintf(stderr, "codec_cli: not a P4 PBM\n");
      return 1;
    }
    auto out = e.Encode(rows);
    writeStdout(out.data(), out.size());
    return 0;
  }
  return usage();
}
