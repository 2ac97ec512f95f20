// The fixed messages of the dispatcher's result codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace fileText {

inline constexpr std::string_view kMsgUnsupported = "a unsupported file format!";  // code 5
inline constexpr std::string_view kMsgNotAReader = "Error interface error!";       // code 6
inline constexpr std::string_view kMsgDownloadEmpty = "http file is null";         // code 8
inline constexpr std::string_view kRuntimeErrorPrefix = "runtime error - ";        // code 1, escaped std::exception
inline constexpr std::string_view kOtherErrorPrefix = "error - ";                  // code 1, anything else thrown

// Code 2: "Open \"<path>\" error!"
inline std::string OpenErrorMessage(std::string_view path) {
  std::string m = "Open \"";
  m.append(path).append("\" error!");
  return m;
}

// Code 4: "The file <size>M out of system Max size(<limit>M)!", both in whole MiB.
inline std::string TooLargeMessage(std::int64_t sizeBytes, std::int64_t limitBytes) {
  return "The file " + std::to_string(sizeBytes / 1048576) + "M out of system Max size(" +
         std::to_string(limitBytes / 1048576) + "M)!";
}

}  // namespace fileText
