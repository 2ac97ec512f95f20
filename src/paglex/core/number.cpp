// ParseNumber: the one number reader of every PDF tokenizer.
#include <charconv>
#include <string>

#include "paglex/core/byte_class.h"
#include "paglex/core/lexer.h"

namespace paglex::core {
namespace {

// Text that does not convert, overflow included, gives 0.0.
double toFloat(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return 0.0;
  double v = 0.0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return 0.0;
  return v;
}

// Text that does not convert, overflow included, gives 0.
std::int64_t toInteger(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || text[0] == '+') return 0;
  std::int64_t v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return 0;
  return v;
}

// The state of the scan across buffer refills.
struct numberScan {
  bool allowSign = true;
  bool isFloat = false;

  // The length of the number's prefix of `chunk`; `ended` when a byte that
  // is not part of it was met.
  std::size_t Scan(std::string_view chunk, bool& ended) {
    for (std::size_t i = 0; i < chunk.size(); ++i) {
      char c = chunk[i];
      if (allowSign && (c == '+' || c == '-')) {
        allowSign = false;
      } else if (IsDecimalDigit(static_cast<std::uint8_t>(c))) {
      } else if (c == '.') {
        isFloat = true;
      } else if (c == 'e' || c == 'E') {
        isFloat = true;
        allowSign = true;
      } else {
        ended = true;
        return i;
      }
    }
    ended = false;
    return chunk.size();
  }
};

}  // namespace

common::Result<PdfObject*> ParseNumber(BufferedReader& reader, PdfArena& arena) {
  numberScan scan;
  std::string longText;  // only for a number that crosses a buffer refill
  std::string_view text;
  for (bool first = true;; first = false) {
    std::string_view chunk = reader.Fill();
    if (chunk.empty()) {
      if (!reader.AtEof()) return reader.Err();
      text = longText;
      break;
    }
    bool ended = false;
    std::size_t n = scan.Scan(chunk, ended);
    if (first && ended) {
      // The common case: the whole number is in the buffer.
      text = chunk.substr(0, n);
      reader.Discard(n);
      break;
    }
    longText.append(chunk.substr(0, n));
    reader.Discard(n);
    if (ended) {
      text = longText;
      break;
    }
  }
  if (scan.isFloat) return static_cast<PdfObject*>(arena.MakeFloat(toFloat(text)));
  return static_cast<PdfObject*>(arena.MakeInteger(toInteger(text)));
}

ScannedNumber ScanNumber(std::string_view text) {
  numberScan scan;
  bool ended = false;
  ScannedNumber out;
  out.length = scan.Scan(text, ended);
  out.isFloat = scan.isFloat;
  std::string_view digits = text.substr(0, out.length);
  if (out.isFloat) {
    out.real = toFloat(digits);
  } else {
    out.integer = toInteger(digits);
  }
  return out;
}

}  // namespace paglex::core
