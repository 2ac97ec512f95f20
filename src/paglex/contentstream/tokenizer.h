// The content-stream tokenizer: reads data objects and operator tokens from
// a content text held in memory, as if one line feed followed the text (so
// the last token always ends on white space). Arrays and dictionaries are
// read with an explicit stack; objects are made in an arena, or only
// scanned when there is none (the inline image's end test).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.h"
#include "paglex/core/arena.h"
#include "paglex/core/object.h"

namespace paglex::contentstream {

inline const common::ErrorId errInvalidOperand{"invalid operand"};
inline const common::ErrorId errContentStreamMemory{"content stream operations exceed the memory limit"};

// One read: a data object or an operator token.
struct token {
  core::PdfObject* object = nullptr;  // the data object (not for an operator)
  std::string_view op;                // the operator's text, a view into the content
  bool isOperator = false;
};

// The reusable buffers of the readers. A tokenizer that only tests a few
// bytes ahead borrows its parent's, so the test allocates nothing.
struct tokenWorkspace {
  struct frame {
    bool isArray;
    bool awaitingValue;  // a dictionary's key has been read
    std::size_t base;    // arrays: first element in `elements`; dictionaries: key start in `keys`
    core::PdfObjectDictionary* dict;
  };
  std::vector<frame> frames;
  std::vector<core::PdfObject*> elements;  // elements of the open arrays, all levels
  std::string keys;                        // pending keys of the open dictionaries
  std::string scratch;                     // the text of the current string or name
};

class tokenizer {
 public:
  // With `arena` nullptr every data object is given as the shared null.
  tokenizer(std::string_view text, core::PdfArena* arena, tokenWorkspace* work)
      : text_(text), arena_(arena), work_(work) {}

  void SetArena(core::PdfArena* arena) { arena_ = arena; }
  // parseObject fails with errContentStreamMemory once the arena and the
  // open arrays' elements take more than this.
  void SetMemoryLimit(std::uint64_t bytes) { memoryLimit_ = bytes; }

  // One data object or operator token. The end of the data (inside an
  // object too) is errEOF.
  common::Result<token> parseObject();
  // Skips white space; the count.
  std::size_t skipSpaces();
  // Skips white space and comments.
  void skipComments();

  // The cursor: byte i of the text, the appended line feed at Size(), -1 beyond.
  int ByteAt(std::size_t i) const {
    return i < text_.size() ? static_cast<std::uint8_t>(text_[i]) : i == text_.size() ? '\n' : -1;
  }
  std::string_view Text() const { return text_; }
  std::size_t Pos() const { return pos_; }
  void SetPos(std::size_t pos) { pos_ = pos; }
  // Bytes not yet read, the appended line feed included.
  std::size_t Left() const { return text_.size() + 1 - pos_; }

 private:
  struct dispatched {
    token tok;
    bool opened = false;  // an array or dictionary was opened
  };
  common::Result<dispatched> readToken();
  common::Status parseName();  // into scratch
  common::Status parseString();
  common::Status parseHexString();
  common::Status open(bool isArray);
  core::PdfObject* closeArray();
  core::PdfObject* closeDict();
  void store(core::PdfObject* value);

  core::PdfObject* makeName();
  core::PdfObject* makeString(std::string_view bytes, bool isHex);

  std::string_view text_;
  std::size_t pos_ = 0;  // up to text_.size() + 1
  core::PdfArena* arena_;
  tokenWorkspace* work_;
  std::uint64_t memoryLimit_ = UINT64_MAX;
};

}  // namespace paglex::contentstream
