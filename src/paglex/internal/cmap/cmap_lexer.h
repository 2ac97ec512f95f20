// The tokenizer of the CMap language (a PostScript subset) over bytes in
// memory. The end of the data, and input past the nesting and size bounds,
// end the read with errEndOfData, which the reader takes as success.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"

namespace paglex::internal::cmap {

// No more data to read (or the rest clipped); not a failure of the CMap.
inline const common::ErrorId errEndOfData{"end of cmap data"};
inline const common::ErrorId errCommentStart{"comment should start with %"};
inline const common::ErrorId errInvalidDict{"invalid dict"};
inline constexpr const char* kInvalidOperandEmpty = "invalid operand (empty)";
inline constexpr const char* kInvalidNameFormat = "invalid name: (%c)";
inline constexpr const char* kInvalidNameEscape = "invalid hex escape in name";

struct cmapObject {
  enum class Kind { Name, Operand, String, HexString, Int, Float, Array, Dict };
  Kind kind = Kind::Operand;
  // Name, Operand, String: the text; HexString: the decoded bytes.
  std::string text;
  std::int64_t intValue = 0;
  double floatValue = 0.0;
  std::vector<cmapObject> array;
  // Dictionary entries; a repeated key replaces the value in place.
  struct dictEntry;
  std::vector<dictEntry> dict;

  bool Is(Kind k) const { return kind == k; }
  bool IsOperand(std::string_view word) const { return kind == Kind::Operand && text == word; }
  const cmapObject* Find(std::string_view key) const;
};

struct cmapObject::dictEntry {
  std::string key;
  cmapObject value;
};

// The bytes of a hex string read by cMapParser::ReadLine.
struct hexBytes {
  static constexpr std::size_t kMaxBytes = 32;
  char bytes[kMaxBytes];
  std::size_t size = 0;
  std::string_view view() const { return {bytes, size}; }
};

class cMapParser {
 public:
  // Arrays and dictionaries nest at most this deep, and one object holds at
  // most kMaxHeldObjects objects; beyond either the data ends there.
  static constexpr int kMaxNesting = 64;
  static constexpr std::size_t kMaxHeldObjects = std::size_t{1} << 17;

  explicit cMapParser(std::string_view data) : data_(data) {}

  // The next object, comments skipped; errEndOfData at the end.
  common::Result<cmapObject> parseObject();

  // One regular line of a mapping section, read without making an object
  // per token: `shape` names its tokens in order, 'h' a hex string of an
  // even number of digits and at most hexBytes::kMaxBytes bytes (into
  // hex[0], hex[1], ...) and 'i' a decimal integer of at most nine digits
  // followed by white space (into `number`). True when the whole line has
  // that form; parseObject would then have read the same tokens with the
  // same values. Else false with nothing read: every other form (comments,
  // white space inside hex strings, signs, the end of the section) is left
  // to parseObject.
  bool ReadLine(std::string_view shape, hexBytes* hex, std::uint32_t& number);

  // Where the next read starts; Seek goes back there to read again.
  std::size_t Position() const { return pos_; }
  void Seek(std::size_t pos) { pos_ = pos < data_.size() ? pos : data_.size(); }
  // Passes over white space and the one byte after it (a byte that starts
  // no object, such as a stray ">").
  void SkipByte() {
    skipSpaces();
    if (pos_ < data_.size()) ++pos_;
  }

 private:
  common::Result<cmapObject> parseObjectAt(int depth);
  void skipSpaces();
  std::size_t left() const { return data_.size() - pos_; }
  common::Status parseComment();
  common::Result<cmapObject> parseName();
  common::Result<cmapObject> parseString();
  common::Result<cmapObject> parseHexString();
  common::Result<cmapObject> parseDict(int depth);
  common::Result<cmapObject> parseArray(int depth);
  common::Result<cmapObject> parseNumber();
  common::Result<cmapObject> parseOperand();
  common::Status countHeld();
  // The fast forms of ReadLine; `at` is moved past the token on success.
  bool scanHex(std::size_t& at, hexBytes& out) const;
  bool scanInt(std::size_t& at, std::uint32_t& out) const;

  std::string_view data_;
  std::size_t pos_ = 0;
  std::size_t held_ = 0;  // objects inside the container being read
};

}  // namespace paglex::internal::cmap
