// Reading text files in whatever encoding they were written, as UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace util {

// The lower-cased WHATWG name of an encoding label (surrounding ASCII white
// space and case ignored), or "" for an unknown label.
std::string LookupEncodingLabel(std::string_view label);

// Encoding sniffing of the HTML standard over the first 1024 bytes of
// `data`, with no transport-level type: a byte-order mark, else a charset
// declared by a meta element, else "utf-8" when a byte is >= 0x80 and the
// bytes are valid UTF-8 (an incomplete sequence at the end aside), else
// "windows-1252". When those 1024 bytes are ASCII, the whole of `data`
// decides: valid UTF-8 with some byte >= 0x80 is "utf-8". Returns the
// encoding's lower-cased name.
std::string DetermineEncoding(std::string_view data);

// Valid UTF-8, an incomplete sequence at the very end aside.
bool IsUtf8Text(std::string_view bytes);

// The meta prescan alone: the declared encoding's name, or "".
std::string PrescanMetaCharset(std::string_view head);

// The meta prescan over a page's head, however far it runs: from the start
// of `data` to a "</head>" end tag or a "<body>" start tag, at most
// limits::kMaxHtmlHeadScanBytes bytes.
std::string PrescanHeadCharset(std::string_view data);

// Decodes bytes of the named encoding (a name DetermineEncoding returns) to
// UTF-8; malformed input becomes U+FFFD. Fails only for an encoding we
// cannot decode.
common::Result<std::string> DecodeToUtf8(std::string_view bytes, std::string_view encodingName);

// The text of a file as UTF-8. A UTF-8 byte-order mark stays; a UTF-16LE one
// becomes EF BB BF with the rest converted. Without `detect` other files come
// back unconverted; with it they are decoded from DetermineEncoding's
// encoding. An empty file gives the empty text.
common::Result<std::string> LoadEncodingStr(const std::string& path, bool detect);

}  // namespace util
