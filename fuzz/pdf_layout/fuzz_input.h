// Numbers, texts and marks read from fuzzer input for the layout targets.
#pragma once

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "paglex/extractor/interpret/text_mark.h"

namespace layoutfuzz {

// A text of up to 7 bytes; numbers as small integers (halves) or, after a
// 0xFF marker, raw doubles.
class input {
 public:
  input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return pos_ < size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  double number() {
    std::uint8_t b = byte();
    if (b != 0xFF) return static_cast<double>(static_cast<std::int8_t>(b)) / 2;
    double d = 0;
    if (size_ - pos_ >= sizeof d) {
      std::memcpy(&d, data_ + pos_, sizeof d);
      pos_ += sizeof d;
    }
    return d;
  }
  std::string text() {
    std::size_t n = byte() % 8;
    std::string s;
    while (n-- > 0 && more()) s += static_cast<char>(byte());
    return s;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Marks until the input ends or `limit` are made: text, x, y, width,
// height, font size.
inline std::vector<paglex::extractor::textMark*> readMarks(input& in, std::deque<paglex::extractor::textMark>& store,
                                                           std::size_t limit) {
  std::vector<paglex::extractor::textMark*> marks;
  while (in.more() && marks.size() < limit) {
    paglex::extractor::textMark& m = store.emplace_back();
    m.text = in.text();
    double x = in.number(), y = in.number();
    static_cast<paglex::model::PdfRectangle&>(m) = paglex::model::PdfRectangle{x, y, x + in.number(), y + in.number()};
    m.fontsize = in.number();
    marks.push_back(&m);
  }
  return marks;
}

}  // namespace layoutfuzz
