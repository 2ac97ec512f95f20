// Single-byte Windows and IBM code pages by number, as the binary Office
// formats and RTF name them, decoded to UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace util {

// The code points of the bytes 0x80..0xFF of a code page (0 = unmapped), or
// nullptr unless `codePage` is IBM 437, 850, 852, 860, 862, 863, 865, 866 or
// Windows 1250 to 1258.
const std::uint16_t* SingleByteCodePage(int codePage);

// Bytes of a single-byte code page as UTF-8: ASCII as is, the high half
// through `high`, unmapped bytes U+FFFD.
std::string SingleByteToUtf8(std::string_view bytes, const std::uint16_t* high);

namespace codepage {
// Generated into code_page_tables.cpp by scripts/gen_code_page_tables.py.
extern const std::uint16_t kIbm437[128];
extern const std::uint16_t kIbm850[128];
extern const std::uint16_t kIbm852[128];
extern const std::uint16_t kIbm860[128];
extern const std::uint16_t kIbm862[128];
extern const std::uint16_t kIbm863[128];
extern const std::uint16_t kIbm865[128];
}  // namespace codepage

}  // namespace util
