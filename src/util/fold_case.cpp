/*
 * Folds letter case in UTF-8 text, either into a new string or while comparing two. Simple folding
 * maps one code point to exactly one, so EqualFold can walk both strings in step without a buffer;
 * "ß" and "ss" therefore differ.
 */
#include "util/fold_case.h"

#include <unicode/uchar.h>

#include "common/utf.h"

namespace util {

std::string FoldCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t pos = 0; pos < s.size();) {
    auto c = static_cast<unsigned char>(s[pos]);
    if (c < 0x80) {  // ASCII fast path
      out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : static_cast<char>(c));
      ++pos;
      continue;
    }
    char32_t cp = common::NextUtf8(s, pos);
    common::AppendUtf8(out, static_cast<char32_t>(u_foldCase(static_cast<UChar32>(cp), U_FOLD_CASE_DEFAULT)));
  }
  return out;
}

bool EqualFold(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    char32_t x = common::NextUtf8(a, i);
    char32_t y = common::NextUtf8(b, j);
    // Identical code points skip both ICU lookups.
    if (x != y && u_foldCase(static_cast<UChar32>(x), U_FOLD_CASE_DEFAULT) !=
                      u_foldCase(static_cast<UChar32>(y), U_FOLD_CASE_DEFAULT)) {
      return false;
    }
  }
  // Fails when one string is merely a prefix of the other.
  return i == a.size() && j == b.size();
}

}  // namespace util
