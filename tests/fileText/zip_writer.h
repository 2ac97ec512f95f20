// Builds small ZIP files in memory for the package tests: members stored or
// deflated, with room to lie in the headers (sizes, CRC, flags) the way
// hostile files do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

namespace fileText::testing {

struct ZipMember {
  std::string name;
  std::string data;
  bool deflate = true;
  // Header values that differ from the truth, when set.
  std::int64_t declaredSize = -1;
  std::int64_t declaredCrc = -1;
  std::uint16_t flags = 0;
  std::uint16_t method = 0xFFFF;  // the real one unless set
};

inline void putLE(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline std::string rawDeflate(const std::string& data) {
  z_stream z{};
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 16, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

inline std::string MakeZip(const std::vector<ZipMember>& members) {
  std::string out, central;
  for (const ZipMember& m : members) {
    std::string body = m.deflate ? rawDeflate(m.data) : m.data;
    auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(m.data.data()), static_cast<uInt>(m.data.size())));
    if (m.declaredCrc >= 0) crc = static_cast<std::uint32_t>(m.declaredCrc);
    std::uint64_t size = m.declaredSize >= 0 ? static_cast<std::uint64_t>(m.declaredSize) : m.data.size();
    std::uint16_t method = m.method != 0xFFFF ? m.method : (m.deflate ? 8 : 0);
    std::string fields;  // version, flags, method, time, date, crc, sizes, name length, extra length
    putLE(fields, 20, 2);
    putLE(fields, m.flags, 2);
    putLE(fields, method, 2);
    putLE(fields, 0, 4);
    putLE(fields, crc, 4);
    putLE(fields, body.size(), 4);
    putLE(fields, size, 4);
    putLE(fields, m.name.size(), 2);
    putLE(fields, 0, 2);
    std::uint64_t offset = out.size();
    out += "PK\x03\x04";
    out += fields;
    out += m.name;
    out += body;
    central += "PK\x01\x02";
    putLE(central, 20, 2);  // made by
    central += fields;
    putLE(central, 0, 2);  // comment length
    putLE(central, 0, 2);  // disk
    putLE(central, 0, 2);  // internal attributes
    putLE(central, 0, 4);  // external attributes
    putLE(central, offset, 4);
    central += m.name;
  }
  std::uint64_t dirOffset = out.size();
  out += central;
  out += "PK\x05\x06";
  putLE(out, 0, 4);
  putLE(out, members.size(), 2);
  putLE(out, members.size(), 2);
  putLE(out, central.size(), 4);
  putLE(out, dirOffset, 4);
  putLE(out, 0, 2);
  return out;
}

}  // namespace fileText::testing
