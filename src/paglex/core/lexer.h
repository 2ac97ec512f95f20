// PdfLexer: reads PDF objects in their written syntax from a seekable byte
// source through a 4096-byte buffered reader, making them in a PdfArena.
// The document parser builds on it (positions, lines, comments, objects).
// Tolerant of damaged input; looks at most 15 bytes ahead.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/result.h"
#include "paglex/core/arena.h"
#include "paglex/core/byte_class.h"
#include "paglex/core/byte_source.h"
#include "paglex/core/object.h"

namespace paglex::core {

// Reads one number (digits, ".", "e"/"E" and signs where a sign is
// accepted) and makes a PdfObjectInteger, or a PdfObjectFloat when the text
// holds "." or an exponent. Text that does not convert gives 0 or 0.0; the
// end of input ends the number. Only another read failure is an error.
common::Result<PdfObject*> ParseNumber(BufferedReader& reader, PdfArena& arena);

// The number at the start of `text` read as ParseNumber reads it, for
// tokenizers over bytes in memory: how many bytes it takes and its value
// (`real` when `isFloat`, else `integer`).
struct ScannedNumber {
  std::size_t length = 0;
  bool isFloat = false;
  std::int64_t integer = 0;
  double real = 0.0;
};
ScannedNumber ScanNumber(std::string_view text);

// The object and generation numbers of a reference text "N G R" (leading
// minus signs ignored; values beyond 32 bits read as 2147483647), or
// "unable to parse reference".
common::Result<std::pair<std::int64_t, std::int64_t>> parseReference(std::string_view text);

class PdfLexer {
 public:
  // References read carry `resolver` (the document's parser; may be set later).
  PdfLexer(ByteSource* source, PdfArena* arena, PdfResolver* resolver = nullptr);
  PdfLexer(const PdfLexer&) = delete;
  PdfLexer& operator=(const PdfLexer&) = delete;

  PdfArena& Arena() { return *arena_; }
  ByteSource* Source() const { return source_; }
  // Replaces the source (e.g. by an offsetReader over it) and drops the buffer.
  void SetSource(ByteSource* source);
  void SetResolver(PdfResolver* resolver) { resolver_ = resolver; }
  // parseObject fails with errObjectMemoryLimit once the arena holds more
  // than this many bytes (common::limits::kMaxPdfObjectMemory by default).
  void SetMemoryLimit(std::uint64_t bytes) { memoryLimit_ = bytes; }

  // The buffered reader in use; UseReader redirects reading to another one
  // (nullptr goes back to the lexer's own), e.g. while an object is read out
  // of an object stream's decoded bytes.
  BufferedReader& Reader() { return *reader_; }
  void UseReader(BufferedReader* reader) { reader_ = reader != nullptr ? reader : &ownReader_; }

  // Moves to an absolute position of the source (negative counts as 0) and
  // drops everything buffered; seek failures are ignored.
  void SetFileOffset(std::int64_t offset);
  // The position of the next byte the buffered reader will deliver.
  std::int64_t GetFileOffset();
  // Fills the front of `buf` with at least n bytes (n <= buf.size()); the
  // count, or "failed reading".
  common::Result<std::size_t> ReadAtLeast(std::span<std::uint8_t> buf, std::size_t n);

  // Skips white space; the count. A read failure (the end of input
  // included) gives the error.
  common::Result<std::size_t> skipSpaces();
  // Skips any run of white space and comments.
  common::Status skipComments();
  // One comment, "%" included, up to the line end (not taken).
  common::Result<std::string> readComment();
  // Bytes up to, not including, the next CR or LF.
  common::Result<std::string> readTextLine();

  // One direct object or reference.
  common::Result<PdfObject*> parseObject();
  // A dictionary; the reader must stand on its "<<".
  common::Result<PdfObjectDictionary*> ParseDict();
  common::Result<PdfObjectArray*> parseArray();
  common::Result<PdfObjectName*> parseName();
  common::Result<PdfObjectString*> parseString();
  common::Result<PdfObjectString*> parseHexString();
  common::Result<PdfObjectBool*> parseBool();
  common::Result<PdfObject*> parseNull();
  common::Result<PdfObject*> parseNumber() { return ParseNumber(*reader_, *arena_); }

 private:
  // Counts the nesting of arrays and dictionaries.
  class nestingGuard;
  // Reads a name (slash and "#" escapes handled) into scratch_.
  common::Status readName();
  // skipSpaces for callers that ignore its failure (the next peek sees it).
  void skipWhite() {
    int c = reader_->PeekByte();
    if (c >= 0 && IsWhiteSpace(static_cast<std::uint8_t>(c))) (void)skipSpaces();
  }

  ByteSource* source_;
  PdfArena* arena_;
  PdfResolver* resolver_;
  BufferedReader ownReader_;
  BufferedReader* reader_;
  int depth_ = 0;
  std::uint64_t memoryLimit_;
  std::string scratch_;  // reused text buffer of the single readers
  std::vector<PdfObject*> elements_;  // array elements being read, all levels
  std::vector<PdfObjectDictionary::Entry> entries_;  // dictionary entries being read, all levels
};

}  // namespace paglex::core
