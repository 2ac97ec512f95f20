// The process error of the JBIG2 codec and the bit writers: "[PagLex]",
// "Process: " and the failing operation, " Message: " and the message when
// there is one, ". " and the cause's text when one is wrapped. A wrapped
// process error loses its header, so a chain prints it once, at its start.
#pragma once

#include <string>
#include <string_view>

#include "common/error.h"

namespace paglex::internal::bitwise {

inline constexpr std::string_view kProcessHeader = "[PagLex]";

common::Error ProcessError(std::string_view process, std::string_view message);
// `cause` stays reachable for common::Is; its header is not repeated.
common::Error WrapProcessError(const common::Error& cause, std::string_view process, std::string_view message = {});

// A list of numbers between brackets, separated by spaces: "[1 2 3]".
template <typename List>
std::string FormatList(const List& list) {
  std::string s = "[";
  bool first = true;
  for (const auto& v : list) {
    if (!first) s += ' ';
    first = false;
    s += std::to_string(v);
  }
  return s + "]";
}

}  // namespace paglex::internal::bitwise
