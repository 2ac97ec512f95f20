/*
 * Derives a file extension from a URL by plain text scanning, and vets an extension before it goes
 * into a file name.
 */
#include "httpClient/file_ext.h"

#include "common/limits.h"

namespace httpClient {

std::string getFileExt(std::string_view url) {
  auto cutAt = [&url](char c) {
    size_t pos = url.find(c);
    if (pos != std::string_view::npos && pos != 0) url = url.substr(0, pos);
  };
  cutAt('#');
  cutAt('?');
  for (size_t i = url.size(); i > 0; --i) {
    char c = url[i - 1];
    if (c == '/') break;
    if (c == '.') return std::string(url.substr(i - 1));
  }
  return ".html";
}

common::Status CheckDownloadExtension(std::string_view ext) {
  // The length 3 keeps the NUL in the set.
  bool unsafe = ext.size() > common::limits::kMaxDownloadExtension ||
                ext.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
                ext.find("..") != std::string_view::npos;
  if (unsafe) return common::Error("invalid file extension \"" + std::string(ext) + "\"");
  return common::Ok();
}

}  // namespace httpClient
