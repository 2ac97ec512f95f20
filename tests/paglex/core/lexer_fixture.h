// A lexer over a text held in memory.
#pragma once

#include <memory>
#include <string>

#include "paglex/core/arena.h"
#include "paglex/core/lexer.h"

namespace paglex::core::testing {

struct LexerOver {
  explicit LexerOver(std::string text, PdfResolver* resolver = nullptr)
      : data(std::move(text)), source(data), lexer(&source, &arena, resolver) {}
  // What the lexer has not read yet.
  std::string Rest() {
    std::string rest;
    for (int c; (c = lexer.Reader().ReadByte()) >= 0;) rest += static_cast<char>(c);
    return rest;
  }
  std::string data;
  MemorySource source;
  PdfArena arena;
  PdfLexer lexer;
};

}  // namespace paglex::core::testing
