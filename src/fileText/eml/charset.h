// Text of a mail part or encoded word in its declared charset, as UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace fileText::eml {

// Double quotes removed, white space trimmed.
std::string StdCharset(std::string_view label);

// UTF-8 as it is; GBK, GB2312, GB18030 and ISO-8859-1 (mislabelled Chinese
// mail) through the GBK decoder; Big5 as Big5; any other label by the
// WHATWG label table; no label, or one the table does not know, by the
// sniffing of the HTML standard over the bytes.
std::string DecodeCharset(std::string_view label, std::string_view bytes);

}  // namespace fileText::eml
