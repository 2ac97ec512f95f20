/*
 * Steps through both names one code point at a time, so their byte lengths may differ, and
 * requires both to end together.
 */
#include "fileText/mscfb/names.h"

#include <unicode/uchar.h>

#include "common/utf.h"

namespace fileText::mscfb {

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (u_toupper(static_cast<UChar32>(common::NextUtf8(a, i))) != u_toupper(static_cast<UChar32>(common::NextUtf8(b, j))))
      return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace fileText::mscfb
