// The code pages an RTF document names for its 8-bit text (\ansicpgN, a
// font's \fcharsetN): decoders of single bytes and of double-byte pairs.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fileText::rtf {

// The code page of a font charset: a Windows code page number, kSymbolCodePage
// for the symbol charset (bytes stand for themselves), 0 when the charset
// names no code page.
inline constexpr int kSymbolCodePage = -1;
int CharsetCodePage(std::int64_t charset);

class CodePage {
 public:
  virtual ~CodePage() = default;
  // `b` starts a two-byte character (never so in single-byte pages).
  virtual bool IsLead(std::uint8_t b) const = 0;
  // Append the character of one byte, or of a lead byte and the byte after
  // it, as UTF-8: ASCII as it is, U+FFFD where the page has no character.
  virtual void Single(std::uint8_t b, std::string& out) = 0;
  virtual void Pair(std::uint8_t lead, std::uint8_t trail, std::string& out) = 0;
};

// The pages of one document, each opened when first named.
class CodePages {
 public:
  CodePages();
  ~CodePages();
  CodePages(const CodePages&) = delete;
  CodePages& operator=(const CodePages&) = delete;

  // The page of a Windows code page number: the built-in single-byte tables,
  // GBK for 936, Johab for 1361, else any single- or double-byte page ICU
  // knows. nullptr when there is none.
  CodePage* Get(int number);

 private:
  // Only pages that opened are kept: there are a few hundred at most.
  std::vector<std::pair<int, std::unique_ptr<CodePage>>> open_;
};

}  // namespace fileText::rtf
