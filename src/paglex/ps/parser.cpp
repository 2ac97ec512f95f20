// The program reader. Nested procedures are kept on an explicit stack, so
// reading never recurses; every step decides on at most five bytes ahead.
#include "paglex/ps/parser.h"

#include <vector>

#include "common/limits.h"
#include "paglex/common/logger.h"
#include "paglex/core/byte_class.h"
#include "paglex/core/byte_source.h"
#include "paglex/core/lexer.h"
#include "paglex/ps/errors.h"

namespace paglex::ps {
namespace {

bool isWhiteSpace(int c) { return core::IsWhiteSpace(static_cast<std::uint8_t>(c)); }
bool isDelimiter(int c) { return core::IsDelimiter(static_cast<std::uint8_t>(c)); }
bool isDigit(char c) { return core::IsDecimalDigit(static_cast<std::uint8_t>(c)); }

void skipSpaces(core::BufferedReader& reader) {
  for (int c = reader.PeekByte(); c >= 0 && isWhiteSpace(c); c = reader.PeekByte()) reader.Discard(1);
}

// The procedures being read, outermost first.
class openPrograms {
 public:
  bool Open() {
    if (open_.size() >= static_cast<std::size_t>(common::limits::kMaxPsNesting)) return false;
    open_.emplace_back();
    return true;
  }
  void Append(PSObject obj) { open_.back().Append(std::move(obj)); }
  // Closes the innermost procedure; the whole program once the outermost
  // closes, else nullptr.
  PSProgramRef Close() {
    PSProgram done = std::move(open_.back());
    open_.pop_back();
    if (open_.empty()) return std::make_shared<const PSProgram>(std::move(done));
    open_.back().Append(PSObject(std::move(done)));
    return nullptr;
  }

 private:
  std::vector<PSProgram> open_;
};

}  // namespace

common::Result<PSProgramRef> PSParser::Parse() {
  auto& log = logging::Log();
  core::MemorySource source(text_);
  core::BufferedReader reader(&source);
  skipSpaces(reader);
  std::string_view head = reader.Peek(2);
  if (head.size() < 2) return core::errEOF;
  if (head[0] != '{') return errNotAProgram;

  openPrograms open;
  reader.Discard(1);
  open.Open();
  for (;;) {
    skipSpaces(reader);
    std::string_view peek = reader.Peek(2);
    log.Trace("Peek string: %s", peek);
    if (peek.size() < 2) break;  // the end of the text; a last lone byte stays unread
    char c = peek[0];
    if (c == '}') {
      log.Trace("EOF function");
      reader.Discard(1);
      if (PSProgramRef whole = open.Close()) return whole;
    } else if (c == '{') {
      log.Trace("Function!");
      if (!open.Open()) return errStackOverflow;
      reader.Discard(1);
    } else if (isDigit(c) || (c == '-' && isDigit(peek[1]))) {
      log.Trace("->Number!");
      core::NumberValue n = TRY(core::ReadNumber(reader));
      // An integer keeps the low 32 bits of its 64-bit value.
      open.Append(n.isFloat ? MakeReal(n.real)
                            : MakeInteger(static_cast<std::int32_t>(static_cast<std::uint32_t>(n.integer))));
    } else {
      log.Trace("->Operand or bool?");
      std::string_view word = reader.Peek(5);
      log.Trace("Peek str: %s", word);
      // Matched as prefixes: "trueX" is true and the name X.
      if (word.starts_with("false")) {
        reader.Discard(5);
        open.Append(MakeBool(false));
      } else if (word.starts_with("true")) {
        reader.Discard(4);
        open.Append(MakeBool(true));
      } else {
        std::string name;
        for (int b = reader.PeekByte(); b >= 0 && !isWhiteSpace(b) && !isDelimiter(b); b = reader.PeekByte()) {
          name += static_cast<char>(b);
          reader.Discard(1);
        }
        if (name.empty()) return errEmptyOperand;
        open.Append(MakeOperand(name));
      }
    }
  }
  for (;;) {
    if (PSProgramRef whole = open.Close()) return whole;
  }
}

}  // namespace paglex::ps
