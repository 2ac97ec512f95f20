/*
 * Picks the 128-entry table for the upper half of a numbered code page and decodes byte strings
 * through such a table. Page 866 and the Windows pages are found by name among the WHATWG tables,
 * while the other IBM pages are arrays of their own. A caller gets the table first, tests it for
 * nullptr, and then passes it to the decoder.
 */
#include "util/code_page.h"

#include <cstring>

#include "common/utf.h"
#include "util/whatwg_tables.h"

namespace util {
namespace {

const std::uint16_t* whatwgTable(const char* name) {
  for (std::size_t i = 0; i < whatwg::kSingleByteTableCount; ++i) {
    if (std::strcmp(whatwg::kSingleByteTables[i].name, name) == 0) return whatwg::kSingleByteTables[i].high;
  }
  return nullptr;
}

}  // namespace

const std::uint16_t* SingleByteCodePage(int codePage) {
  switch (codePage) {
    case 437: return codepage::kIbm437;
    case 850: return codepage::kIbm850;
    case 852: return codepage::kIbm852;
    case 860: return codepage::kIbm860;
    case 862: return codepage::kIbm862;
    case 863: return codepage::kIbm863;
    case 865: return codepage::kIbm865;
    case 866: return whatwgTable("ibm866");
    default: break;
  }
  if (codePage < 1250 || codePage > 1258) return nullptr;
  static const char* const kWindows[] = {"windows-1250", "windows-1251", "windows-1252", "windows-1253", "windows-1254",
                                         "windows-1255", "windows-1256", "windows-1257", "windows-1258"};
  // The range check above keeps the index within 0..8: page 1252 gives 2, "windows-1252".
  return whatwgTable(kWindows[codePage - 1250]);
}

std::string SingleByteToUtf8(std::string_view bytes, const std::uint16_t* high) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char ch : bytes) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      // Byte 0x80 reads entry 0 and 0xFF entry 127; `high` must not be null here.
      char32_t cp = high[b - 0x80];
      common::AppendUtf8(out, cp != 0 ? cp : common::kReplacementChar);
    }
  }
  return out;
}

}  // namespace util
