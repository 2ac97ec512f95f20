/*
 * Composes the text of process errors: body writes the process and the optional message,
 * ProcessError puts the header before it, and WrapProcessError also adds the cause's text.
 */
#include "paglex/internal/bitwise/process_error.h"

namespace paglex::internal::bitwise {
namespace {

std::string body(std::string_view process, std::string_view message) {
  std::string text = "Process: " + std::string(process);
  if (!message.empty()) text += " Message: " + std::string(message);
  return text;
}

}  // namespace

common::Error ProcessError(std::string_view process, std::string_view message) {
  return common::Error(std::string(kProcessHeader) + body(process, message));
}

common::Error WrapProcessError(const common::Error& cause, std::string_view process, std::string_view message) {
  // A process error is known by its header; any other cause keeps its text.
  std::string causeText = cause.Text();
  // With a cause "[PagLex]Process: A Message: x", wrapping as B gives "[PagLex]Process: B.
  // Process: A Message: x".
  if (causeText.starts_with(std::string(kProcessHeader) + "Process: ")) causeText.erase(0, kProcessHeader.size());
  return common::Error::Wrap(cause, std::string(kProcessHeader) + body(process, message) + ". " + causeText);
}

}  // namespace paglex::internal::bitwise
