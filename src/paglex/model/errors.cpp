/*
 * Builds error texts by putting a value in place of the first "%s" of a message.
 */
#include "paglex/model/errors.h"

namespace paglex::model {

std::string FormatMessage(const char* format, std::string_view value) {
  std::string_view f(format);
  const std::size_t at = f.find("%s");
  if (at == std::string_view::npos) return std::string(f);
  std::string out(f.substr(0, at));
  // Appended as plain text, so a "%s" within the value stays.
  out += value;
  out += f.substr(at + 2);
  return out;
}

}  // namespace paglex::model
