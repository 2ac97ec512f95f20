// Character sets of HTML bytes: the small code table, detection from the
// first bytes, and decoding to UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace fileText::htmlXe {

// Charset codes.
inline constexpr int kCharsetUndetermined = 0;
inline constexpr int kCharsetUtf8 = 1;
inline constexpr int kCharsetAnsi = 2;
inline constexpr int kCharsetGbk = 3;  // also given for ISO-8859-1: mislabelled Chinese pages
inline constexpr int kCharsetBig5 = 4;
inline constexpr int kCharsetUtf16LE = 5;

inline constexpr common::ErrorId errHtmlCharset{"error html charset"};

// The code of a charset label: quotes removed, lower-cased, looked up in
// the small table; 0 for any other label.
int ToHtmlCharset(std::string_view label);

// Detection from the first 512 bytes: a byte-order mark, the charset of a
// content-type declaration (where a UTF-16 label means UTF-8), else the lang
// attribute (zh-cn means GBK only when the bytes are not UTF-8). 0 when
// nothing usable is found.
int GetHtmlCharset(std::string_view bytes);

// The bytes as UTF-8 by their code. Code 0 is detected with GetHtmlCharset
// and, failing that, by the encoding sniffing of the HTML standard over
// the whole bytes, then by a charset declaration anywhere in the head
// when that sniffing only guessed. An unknown code fails with
// errHtmlCharset.
common::Result<std::string> DecodeHtmlBytes(std::string_view bytes, int code);

}  // namespace fileText::htmlXe
