// What a word holds and says of itself: its marks, box, size and text.
#include "paglex/extractor/layout/word.h"

#include <algorithm>

#include "paglex/extractor/interpret/format_text.h"
#include "paglex/extractor/layout/text_props.h"

namespace paglex::extractor {

void textWord::appendMark(textMark* mark, const PdfRectangle& pageBox) {
  marks.push_back(mark);
  static_cast<PdfRectangle&>(*this) = unionRect(*this, mark->bbox());
  fontsize = largerOf(fontsize, mark->fontsize);
  depth = pageBox.Ury - Lly;
}

void textWord::addDiacritic(std::string_view combining) {
  textMark* last = marks.back();
  last->text.append(combining);
  last->text = toNFKC(last->text);
}

std::string textWord::computeText() const {
  // Sized once and filled in place: most marks hold one byte, which an
  // append per mark would pay a call for.
  std::size_t size = 0;
  for (const textMark* m : marks) size += m->text.size();
  std::string s(size, '\0');
  char* out = s.data();
  for (const textMark* m : marks) {
    const std::string& t = m->text;
    if (t.size() == 1) {
      *out++ = t.front();
    } else {
      out = std::copy(t.begin(), t.end(), out);
    }
  }
  return s;
}

std::string textWord::String() const {
  return formatText("%.2f {%6.2f %6.2f %6.2f %6.2f} fontsize=%.2f \"", depth, Llx, Lly, Urx, Ury, fontsize) + text +
         "\"";
}

bool isListNumber(const textWord& w) {
  const std::string& t = w.text;
  std::size_t digits = 0;
  while (digits < t.size() && t[digits] >= '0' && t[digits] <= '9') ++digits;
  return digits > 0 && digits + 1 == t.size() && (t.back() == '.' || t.back() == ')');
}

bool isNumber(const textWord& w) { return !w.text.empty() && w.text.find_first_not_of("0123456789") == std::string::npos; }

std::optional<std::uint32_t> numberValue(const textWord& w) {
  if (!isNumber(w) || w.text.size() > 9) return std::nullopt;
  std::uint32_t v = 0;
  for (char c : w.text) v = 10 * v + static_cast<std::uint32_t>(c - '0');
  return v;
}

bool startsWithLetter(const std::string& t) {
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '(' || t[i] == '[' || t[i] == '"' || t[i] == '\'')) ++i;
  return i < t.size() && isLetterByte(t[i]);
}

bool isSectionNumber(const textWord& w) {
  const std::string& t = w.text;
  std::size_t groups = 0, at = 0;
  while (at <= t.size()) {
    std::size_t end = at;
    while (end < t.size() && t[end] >= '0' && t[end] <= '9') ++end;
    const bool letter = groups == 0 && end == at && at < t.size() && t[at] >= 'A' && t[at] <= 'Z';
    if (letter) end = at + 1;
    // Three digits hold every section's number; more make a figure.
    if (end == at || end - at > 3) return false;
    ++groups;
    if (end == t.size()) break;
    if (t[end] != '.') return false;
    at = end + 1;
  }
  return groups >= 2 && t.back() != '.';
}

double fontSizeMismatch(double w, double p) {
  // The ratios are NaN only where the difference is too, and std::min and
  // std::max keep a NaN first argument.
  return std::min(2 * std::fabs(w - p) / (p + w), std::max(w / p, p / w));
}

}  // namespace paglex::extractor
