// Code-page conversions at the points where text enters: UTF-16LE and GBK.
#pragma once

#include <string>
#include <string_view>

namespace util {

// UTF-16LE bytes to UTF-8: surrogate pairs become one 4-byte sequence, a
// lone half U+FFFD, an odd trailing byte is dropped. Never fails.
std::string U16ToUtf8(std::string_view bytes);

// GBK bytes to UTF-8 through the WHATWG gb18030 two-byte index: ASCII as is,
// 0x80 the euro sign, four-byte GB18030 sequences not recognised, anything
// undecodable U+FFFD. Never fails.
std::string GbkToUtf8Bytes(std::string_view bytes);
inline std::string GbkToUtf8(const std::string& s) { return GbkToUtf8Bytes(s); }

// The full GB18030 decoder (two- and four-byte sequences).
std::string Gb18030ToUtf8(std::string_view bytes);

}  // namespace util
