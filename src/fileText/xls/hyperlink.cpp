/*
 * Decodes a hyperlink record in one forward pass and picks the address it leads to outside the
 * workbook. The optional parts lie back to back with no index, so the flag word decides which are
 * read, and reading them in another order would misplace those that follow. Counts and lengths are
 * cut to what the body holds, so a short record gives shorter or empty strings, not an error.
 */
#include "fileText/xls/hyperlink.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/utf.h"

namespace fileText::xls {
namespace {

// Flags of the hyperlink object.
constexpr std::uint32_t kHasMoniker = 0x01;
constexpr std::uint32_t kSiteGaveDisplayName = 0x04;
constexpr std::uint32_t kHasLocation = 0x08;
constexpr std::uint32_t kHasDisplayName = 0x10;
constexpr std::uint32_t kHasFrameName = 0x80;

constexpr std::array<std::uint8_t, 16> kUrlMoniker = {0xE0, 0xC9, 0xEA, 0x79, 0xF9, 0xBA, 0xCE, 0x11,
                                                      0x8C, 0x82, 0x00, 0xAA, 0x00, 0x4B, 0xA9, 0x0B};
constexpr std::array<std::uint8_t, 16> kFileMoniker = {0x03, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                       0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

std::string utf16Text(common::Bytes b) {
  return common::Utf16LEToUtf8(common::AsStringView(b.first(b.size() & ~std::size_t{1})));
}

// A 32-bit count and that many UTF-16 units whose last, the terminating
// zero, is dropped. A count beyond the record takes what is there.
std::string countedString(Body& body) {
  // Held in 64 bits so that doubling a count near 2^32 cannot wrap. A count of 5 takes 10 bytes
  // and keeps 8; with only 7 left, all 7 are taken, no terminator is cut, and utf16Text drops the
  // odd byte.
  std::uint64_t count = body.U32();
  if (count == 0) return {};
  common::Bytes b = body.Take(static_cast<std::size_t>(std::min<std::uint64_t>(count * 2, body.Left())));
  if (b.size() == count * 2) b = b.first(b.size() - 2);
  return utf16Text(b);
}

// `b` must hold at least 16 bytes, since only the length of `g` bounds the comparison.
bool sameGuid(common::Bytes b, const std::array<std::uint8_t, 16>& g) { return std::equal(g.begin(), g.end(), b.begin()); }

}  // namespace

std::string Hyperlink::Target() const {
  if (isUrl) return url;
  if (!extendedFilePath.empty()) return extendedFilePath;
  // The short path is counted with its terminating zero.
  std::string_view path = shortFilePath;
  path = path.substr(0, path.find('\0'));
  bool ascii = std::all_of(path.begin(), path.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
  return ascii ? std::string(path) : std::string();
}

Hyperlink ParseHyperlink(Body& body) {
  Hyperlink h;
  // A body under 32 bytes reads as all zeros: no flags, hence no strings, and a range of just row
  // 0, column 0.
  common::Bytes head = body.Fixed(32);
  h.firstRow = common::LoadU16LE(head, 0);
  h.lastRow = common::LoadU16LE(head, 2);
  h.firstCol = common::LoadU16LE(head, 4);
  h.lastCol = common::LoadU16LE(head, 6);
  std::uint32_t flags = common::LoadU32LE(head, 28);  // after the class id and stream version
  if (flags & (kHasDisplayName | kSiteGaveDisplayName)) h.description = countedString(body);
  if (flags & kHasFrameName) h.targetFrame = countedString(body);
  if (flags & kHasMoniker) {
    common::Bytes clsid = body.Fixed(16);
    if (sameGuid(clsid, kUrlMoniker)) {
      h.isUrl = true;
      std::uint32_t length = body.U32();
      common::Bytes b = body.Take(length);
      // The length counts bytes; the text ends at the first zero unit, or at the last whole unit
      // if there is none.
      std::size_t units = b.size() / 2;
      for (std::size_t k = 0; k < units; ++k) {
        if (b[2 * k] == 0 && b[2 * k + 1] == 0) {
          units = k;
          break;
        }
      }
      h.url = utf16Text(b.first(units * 2));
    } else if (sameGuid(clsid, kFileMoniker)) {
      body.U16();  // up-level count
      std::uint32_t length = body.U32();
      h.shortFilePath = std::string(common::AsStringView(body.Take(length)));
      body.Skip(24);
      // A zero size means no extended path follows, which leaves Target() the short one.
      if (body.U32() != 0) {
        std::uint32_t bytes = body.U32();
        body.Skip(2);
        h.extendedFilePath = utf16Text(body.Take(bytes / 2 * 2));
      }
    } else {
      return h;  // the moniker's length is unknown: nothing after it can be found
    }
  }
  if (flags & kHasLocation) h.textMark = countedString(body);
  return h;
}

}  // namespace fileText::xls
