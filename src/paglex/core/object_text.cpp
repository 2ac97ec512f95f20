// The two text forms of objects: String (diagnostics) and WriteString (PDF
// syntax). Written with an explicit stack; a container met again inside
// itself (possible only for graphs built in memory) is written as null.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

#include "paglex/core/object.h"

namespace paglex::core {
namespace {

// Turns an object graph into text, appending to one string for either diagnostics or PDF syntax,
// with one flag choosing the form throughout. The writer emits a scalar at once; for an array or
// dictionary it emits only the opening bracket and pushes a frame, and its loop then advances the
// top frame entry by entry until the closing bracket pops it. Nesting therefore costs heap memory,
// not call stack. Both public entry points run a fresh writer over a local string.
constexpr char kHex[] = "0123456789abcdef";

// True for bytes outside 0x21 to 0x7E, so blanks and control bytes count, and for the delimiters
// and "#" itself, which would otherwise end the name or start an escape.
bool nameByteNeedsEscape(std::uint8_t c) {
  if (c < 0x21 || c > 0x7E) return true;
  switch (c) {
    case '#': case '(': case ')': case '<': case '>': case '[': case ']':
    case '{': case '}': case '/': case '%':
      return true;
    default:
      return false;
  }
}

void appendName(std::string& out, std::string_view text) {
  out += '/';
  for (char ch : text) {
    // Where char is signed, a byte from 0x80 up would be negative and index before kHex. The
    // unsigned value keeps both halves in 0 to 15: a blank, 0x20, gives "#20".
    auto c = static_cast<std::uint8_t>(ch);
    if (nameByteNeedsEscape(c)) {
      out += '#';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
}

void appendStringSyntax(std::string& out, const PdfObjectString& s) {
  std::string_view bytes = s.Str();
  // The hex form needs no escapes, and two digits for each byte keep the digit count even.
  if (s.IsHex()) {
    out += '<';
    for (char ch : bytes) {
      auto c = static_cast<std::uint8_t>(ch);
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
    out += '>';
    return;
  }
  out += '(';
  for (char ch : bytes) {
    switch (ch) {
      case '\n': out += "\\n"; break;
      // A bare carriage return inside a literal string is read back as a line feed, so it has to
      // be escaped to survive.
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\\': out += "\\\\"; break;
      default: out += ch;
    }
  }
  out += ')';
}

void appendInt(std::string& out, std::int64_t v) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room.
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

void appendFloat(std::string& out, double v, bool pdf) {
  char buf[512];
  if (pdf) {
    // Shortest fixed-point digits that read back as the same value.
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    out.append(buf, res.ptr);
    // Integral digits beyond the 64-bit range would read back as the
    // integer 0: keep them a real.
    if (std::isfinite(v) && (v >= 0x1p63 || v < -0x1p63)) out += ".0";
  } else {
    // The length returned is that of the full text, even if it was cut; the append is therefore
    // capped at what the buffer holds without its terminating zero.
    int n = std::snprintf(buf, sizeof buf, "%f", v);
    if (n > 0) out.append(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
  }
}

}  // namespace

class textWriter {
 public:
  textWriter(std::string& out, bool pdf) : out_(out), pdf_(pdf) {}

  // Each pass handles one entry or one closing bracket of the innermost open container. A scalar
  // root leaves the stack empty, so the loop never runs.
  void Write(const PdfObject* root) {
    emit(root);
    while (!stack_.empty()) {
      frame& f = stack_.back();
      if (auto* arr = As<PdfObjectArray>(f.container)) {
        if (f.next < arr->Len()) {
          // PDF numbers need a blank between them: without it, 1 and 2 would read back as 12.
          if (f.next > 0) out_ += pdf_ ? " " : ", ";
          const PdfObject* elem = arr->Get(f.next++);
          emit(elem);  // may grow the stack: f is not used afterwards
        } else {
          out_ += ']';
          pop();
        }
        continue;
      }
      // Only the Array and Dictionary cases of emit push frames, so whatever is not an array here
      // is a dictionary.
      auto* dict = static_cast<const PdfObjectDictionary*>(f.container);
      if (!pdf_ && f.next > 0) out_ += ", ";
      if (f.next < dict->Len()) {
        // The index moves on before emit, since a nested container may reallocate the stack and
        // leave f dangling.
        const PdfObjectDictionary::Entry& e = dict->Entries()[f.next++];
        // No separator is needed before a key, because its "/" ends the previous value: two
        // entries give <</A 1/B 2>>.
        if (pdf_) {
          appendName(out_, e.key);
          out_ += ' ';
        } else {
          out_ += '"';
          out_ += e.key;
          out_ += "\": ";
        }
        emit(e.value);
      } else {
        out_ += pdf_ ? ">>" : ")";
        pop();
      }
    }
  }

 private:
  struct frame {
    const PdfObject* container;
    std::size_t next;
  };
  // Up to this depth the path is searched directly on the stack; only containers below it are
  // hashed, so shallow graphs never touch the set.
  static constexpr std::size_t kLinearDepth = 32;

  // Looks at open ancestors only. A container shared by two siblings is written out in full both
  // times.
  bool onPath(const PdfObject* obj) const {
    std::size_t n = std::min(stack_.size(), kLinearDepth);
    for (std::size_t i = 0; i < n; ++i) {
      if (stack_[i].container == obj) return true;
    }
    return deep_.count(obj) != 0;
  }
  // The caller checks onPath first, so a container is on the stack at most once and pop can erase
  // it from the set outright.
  void push(const PdfObject* obj) {
    if (stack_.size() >= kLinearDepth) deep_.insert(obj);
    stack_.push_back(frame{obj, 0});
  }
  void pop() {
    // Tested before the frame goes, mirroring push: the 33rd frame was inserted at size 32 and is
    // erased at size 33.
    if (stack_.size() > kLinearDepth) deep_.erase(stack_.back().container);
    stack_.pop_back();
  }

  void emit(const PdfObject* obj) {
    if (obj == nullptr) {
      out_ += "null";
      return;
    }
    switch (obj->Kind()) {
      case PdfKind::Bool:
        out_ += static_cast<const PdfObjectBool*>(obj)->Value() ? "true" : "false";
        return;
      case PdfKind::Integer:
        appendInt(out_, static_cast<const PdfObjectInteger*>(obj)->Value());
        return;
      case PdfKind::Float:
        appendFloat(out_, static_cast<const PdfObjectFloat*>(obj)->Value(), pdf_);
        return;
      case PdfKind::Name:
        if (pdf_) {
          appendName(out_, static_cast<const PdfObjectName*>(obj)->Text());
        } else {
          out_ += static_cast<const PdfObjectName*>(obj)->Text();
        }
        return;
      case PdfKind::String:
        if (pdf_) {
          appendStringSyntax(out_, *static_cast<const PdfObjectString*>(obj));
        } else {
          out_ += static_cast<const PdfObjectString*>(obj)->Str();
        }
        return;
      case PdfKind::Null:
        out_ += "null";
        return;
      case PdfKind::Reference: {
        auto* ref = static_cast<const PdfObjectReference*>(obj);
        if (!pdf_) out_ += "Ref(";
        appendInt(out_, ref->ObjectNumber());
        out_ += ' ';
        appendInt(out_, ref->GenerationNumber());
        out_ += pdf_ ? " R" : ")";
        return;
      }
      case PdfKind::Indirect: {
        auto* io = static_cast<const PdfIndirectObject*>(obj);
        if (!pdf_) out_ += "IObject:";
        appendInt(out_, io->ObjectNumber());
        // Written as a reference with generation 0, not as its content, so the output does not
        // follow the object.
        if (pdf_) out_ += " 0 R";
        return;
      }
      case PdfKind::Stream: {
        auto* s = static_cast<const PdfObjectStream*>(obj);
        if (pdf_) {
          appendInt(out_, s->ObjectNumber());
          out_ += " 0 R";
        } else {
          out_ += "Object stream ";
          appendInt(out_, s->ObjectNumber());
          out_ += ": ";
          // Recursion stops here after one step: a dictionary only gets its opening text and a
          // frame, and the loop in Write does the rest.
          emit(s->Dict());
        }
        return;
      }
      case PdfKind::Array:
        if (onPath(obj)) {
          out_ += "null";
          return;
        }
        out_ += '[';
        push(obj);
        return;
      case PdfKind::Dictionary:
        if (onPath(obj)) {
          out_ += "null";
          return;
        }
        out_ += pdf_ ? "<<" : "Dict(";
        push(obj);
        return;
      case PdfKind::Other:
        // Such an object supplies its own text in one piece; nothing is pushed, so onPath does not
        // see containers inside it.
        out_ += pdf_ ? obj->OwnWriteString() : obj->OwnString();
        return;
    }
  }

  std::string& out_;
  bool pdf_;
  std::vector<frame> stack_;
  std::unordered_set<const PdfObject*> deep_;
};

// A null pointer and a null object share one name, so callers may pass a failed lookup of an entry
// directly.
std::string TypeName(const PdfObject* obj) {
  if (obj == nullptr) return "null";
  switch (obj->Kind()) {
    case PdfKind::Bool: return "boolean";
    case PdfKind::Integer: return "integer";
    case PdfKind::Float: return "real";
    case PdfKind::Name: return "name";
    case PdfKind::String: return "string";
    case PdfKind::Array: return "array";
    case PdfKind::Dictionary: return "dictionary";
    case PdfKind::Null: return "null";
    case PdfKind::Reference: return "reference";
    case PdfKind::Indirect: return "indirect object";
    case PdfKind::Stream: return "stream";
    case PdfKind::Other: break;
  }
  return obj->OwnTypeName();
}

std::string PdfObject::String() const {
  std::string out;
  textWriter(out, false).Write(this);
  return out;
}

std::string PdfObject::WriteString() const {
  std::string out;
  textWriter(out, true).Write(this);
  return out;
}

}  // namespace paglex::core
