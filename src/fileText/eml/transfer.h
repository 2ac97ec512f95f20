// Content transfer encodings: base64 and quoted-printable (RFC 2045), and
// the Q encoding of encoded words (RFC 2047).
#pragma once

#include <string>
#include <string_view>

namespace fileText::eml {

// Decoded bytes and whether the whole input was well-formed; on a fault
// the bytes are those decoded before it.
struct Decoded {
  std::string bytes;
  bool ok = true;
};

// Standard alphabet; line breaks and other white space are skipped, "="
// ends the data.
Decoded DecodeBase64(std::string_view text);
// "=XX" is a byte, "=" at a line end a soft break, trailing white space of
// a line dropped; a malformed "=" is kept as written.
Decoded DecodeQuotedPrintable(std::string_view text);
// "_" is a space, "=XX" a byte, everything else itself.
Decoded DecodeQ(std::string_view text);

// The body decoded by its Content-Transfer-Encoding (case ignored; 7bit,
// 8bit, binary and unknown ones leave it as it is).
std::string DecodeTransfer(std::string_view encoding, std::string_view body);

}  // namespace fileText::eml
