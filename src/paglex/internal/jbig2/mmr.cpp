#include "paglex/internal/jbig2/mmr.h"

#include <algorithm>
#include <vector>

#include "paglex/internal/bitwise/process_error.h"
#include "paglex/internal/ccittfax/ccittfax.h"

namespace paglex::internal::jbig2 {

common::Status DecodeMMR(bitwise::StreamReader& reader, std::int64_t offset, std::int64_t length, Bitmap& bitmap) {
  constexpr std::string_view kProcess = "UncompressMMR";
  if (bitmap.Width <= 0 || bitmap.Height <= 0) return common::Ok();
  const std::uint64_t size = reader.Length();
  if (offset < 0 || length < 0 || static_cast<std::uint64_t>(offset) > size)
    return bitwise::ProcessError(kProcess, "data outside the segment");
  const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(length),
                                                                       size - static_cast<std::uint64_t>(offset)));
  std::vector<std::uint8_t> data(count);
  if (auto s = reader.Seek(offset, 0); !s.ok()) return bitwise::WrapProcessError(s.error(), kProcess);
  if (count > 0) {
    auto got = reader.Read(data.data(), count);
    if (!got.ok()) return bitwise::WrapProcessError(got.error(), kProcess);
    data.resize(static_cast<std::size_t>(std::max<std::int64_t>(*got, 0)));
  }
  ccittfax::Encoder options;
  options.K = -1;
  options.Columns = bitmap.Width;
  options.Rows = bitmap.Height;
  options.EndOfBlock = false;
  options.BlackIs1 = true;
  auto rows = options.Decode(common::Bytes(data.data(), data.size()));
  if (!rows.ok()) return bitwise::WrapProcessError(rows.error(), kProcess);
  const std::size_t height = std::min(rows->size(), static_cast<std::size_t>(bitmap.Height));
  for (std::size_t y = 0; y < height; ++y) {
    const ccittfax::Row& row = (*rows)[y];
    std::uint8_t* dst = bitmap.bytes() + static_cast<std::int64_t>(y) * bitmap.RowStride;
    const std::size_t width = std::min(row.size(), static_cast<std::size_t>(bitmap.Width));
    for (std::size_t x = 0; x < width; ++x)
      if (row[x] != 0) dst[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  }
  return common::Ok();
}

}  // namespace paglex::internal::jbig2
