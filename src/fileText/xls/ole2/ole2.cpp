/*
 * Checks a file's header before handing it to the container reader, then lists the directory and
 * decodes entry names. The check comes first so that a file with another signature or byte order
 * gives errNotExcel, not an error from the container reader.
 */
#include "fileText/xls/ole2/ole2.h"

#include <array>

#include "common/bytes.h"
#include "common/utf.h"

namespace fileText::xls::ole2 {
namespace {
constexpr std::uint32_t kSignature0 = 0xE011CFD0;
constexpr std::uint32_t kSignature1 = 0xE11AB1A1;
constexpr std::uint16_t kByteOrder = 0xFFFE;
}  // namespace

common::Result<std::unique_ptr<Ole>> Ole::Open(filebuffer::ReaderAt& source) {
  std::array<std::uint8_t, 512> head{};
  TRY(source.ReadAt(head, 0));
  common::Bytes b(head);
  if (common::LoadU32LE(b, 0) != kSignature0 || common::LoadU32LE(b, 4) != kSignature1 ||
      common::LoadU16LE(b, 28) != kByteOrder) {
    return errNotExcel;
  }
  auto cfb = TRY(mscfb::Reader::NewListed(source));
  return std::unique_ptr<Ole>(new Ole(std::move(cfb)));
}

std::vector<mscfb::File*> Ole::ListDir() const {
  // These pointers are borrowed from the container: they must not outlive this Ole.
  std::vector<mscfb::File*> out;
  for (const auto& f : cfb_->Entries()) {
    if (f->Entry().objectType == mscfb::kUnknown) break;
    out.push_back(f.get());
  }
  return out;
}

common::Result<std::string> Name(const mscfb::File& entry) {
  const auto& e = entry.Entry();
  if (e.nameLength < 2 || e.nameLength > 67) {
    return common::Error(std::string(errNameSize.text) + " (" + std::to_string(e.nameLength) + ")", errNameSize);
  }
  std::string name;
  {
    common::Utf16Decoder dec(name);
    // The length is in bytes and counts a terminating unit: 18 gives 9 units, of which 8 are
    // decoded; the limit of 67 gives 32.
    for (std::size_t k = 0; k + 1 < e.nameLength / 2u; ++k) dec.Put(e.rawName[k]);
  }
  return name;
}

}  // namespace fileText::xls::ole2
