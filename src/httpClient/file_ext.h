// The extension of a download's temporary file.
#pragma once

#include <string>
#include <string_view>

#include "common/result.h"

namespace httpClient {

// The extension a URL names: the query ("?..." unless the URL starts with
// it) and the fragment ("#...") are cut off, then the text from the last "."
// to the end, searching back no further than the last "/"; ".html" when
// there is none. Letter case is kept.
std::string getFileExt(std::string_view url);

// An extension is glued to a temporary name, so it must stay a plain suffix:
// "/", "\\", NUL or ".." in it, or more than kMaxDownloadExtension bytes,
// is refused.
common::Status CheckDownloadExtension(std::string_view ext);

}  // namespace httpClient
