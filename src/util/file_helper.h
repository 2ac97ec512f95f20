// Small file utilities shared by the front end and the readers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"

namespace util {

// False only when the file system answers that the path does not exist
// (the path itself, links not followed); true for every other answer.
bool FileExist(const std::string& path);

// Creates one directory level (mode 0700) when the path does not exist;
// failures are not reported.
void CreateDir(const std::string& path);

// Appends `text` to the file, creating it (0666 & umask) with EF BB BF first
// when this call created it.
common::Status AppenUtf8ToFile(const std::string& path, std::string_view text);

// The smallest value; 2147483647 for an empty list.
std::int32_t Min(const std::vector<std::int32_t>& values);

// "<op> <path>: <system message for err>", the form file errors take.
std::string SystemErrorText(std::string_view op, std::string_view path, int err);

// Writes all of `data` to `fd` (retrying short writes); false with errno
// set on failure.
bool WriteAll(int fd, std::string_view data);

// Reads the whole file (opened without blocking on FIFOs); read errors are
// reported with SystemErrorText.
common::Result<std::string> ReadWholeFile(const std::string& path);

}  // namespace util
