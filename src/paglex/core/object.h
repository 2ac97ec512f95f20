// The PDF object kinds. Every object of a document lives in that document's
// PdfArena (arena.h) and is handled through non-owning pointers; "absent" is
// a null pointer, and the null object is one shared immutable instance
// (MakeNull()). Objects are shared, never copied, and changed in place.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace paglex::core {

class PdfArena;
class PdfObjectReference;

enum class PdfKind : std::uint8_t {
  Bool,
  Integer,
  Float,
  Name,
  String,
  Array,
  Dictionary,
  Null,
  Reference,
  Indirect,
  Stream,
  Other,  // a type of another package (inline image, signature dictionary)
};

class PdfObject {
 public:
  PdfObject(const PdfObject&) = delete;
  PdfObject& operator=(const PdfObject&) = delete;
  virtual ~PdfObject() = default;

  PdfKind Kind() const { return kind_; }
  // Diagnostic text (a name's text, a string's bytes as they are).
  std::string String() const;
  // The object in PDF syntax.
  std::string WriteString() const;

 protected:
  explicit constexpr PdfObject(PdfKind kind) : kind_(kind) {}

  // The two forms for kinds of other packages (PdfKind::Other); the object
  // kinds of this package never use them.
  virtual std::string OwnString() const { return std::string(); }
  virtual std::string OwnWriteString() const { return std::string(); }
  // What TypeName prints for such a kind ("inline image").
  virtual std::string OwnTypeName() const { return "object"; }

 private:
  friend class textWriter;
  friend std::string TypeName(const PdfObject* obj);
  PdfKind kind_;
};

// The kind of an object as error texts print it, in the words of PDF:
// "boolean", "integer", "real", "name", "string", "array", "dictionary",
// "stream", "null", "reference", "indirect object"; "null" for no object too.
std::string TypeName(const PdfObject* obj);

// The kind-checked downcast: nullptr unless `obj` is of kind T.
template <typename T>
T* As(PdfObject* obj) {
  return obj != nullptr && obj->Kind() == T::kKind ? static_cast<T*>(obj) : nullptr;
}
template <typename T>
const T* As(const PdfObject* obj) {
  return obj != nullptr && obj->Kind() == T::kKind ? static_cast<const T*>(obj) : nullptr;
}

// Resolves references of one document; implemented by the document's parser.
class PdfResolver {
 public:
  // The object the reference names (an indirect object or a stream), or the
  // null object when it cannot be resolved. Never nullptr, never fails.
  virtual PdfObject* Resolve(const PdfObjectReference& ref) = 0;

 protected:
  ~PdfResolver() = default;
};

class PdfObjectBool final : public PdfObject {
 public:
  static constexpr PdfKind kKind = PdfKind::Bool;
  explicit PdfObjectBool(bool v) : PdfObject(kKind), value_(v) {}
  bool Value() const { return value_; }
  void SetValue(bool v) { value_ = v; }

 private:
  bool value_;
};

class PdfObjectInteger final : public PdfObject {
 public:
  static constexpr PdfKind kKind = PdfKind::Integer;
  explicit PdfObjectInteger(std::int64_t v) : PdfObject(kKind), value_(v) {}
  std::int64_t Value() const { return value_; }
  void SetValue(std::int64_t v) { value_ = v; }

 private:
  std::int64_t value_;
};

class PdfObjectFloat final : public PdfObject {
 public:
  static constexpr PdfKind kKind = PdfKind::Float;
  explicit PdfObjectFloat(double v) : PdfObject(kKind), value_(v) {}
  double Value() const { return value_; }
  void SetValue(double v) { value_ = v; }

 private:
  double value_;
};

// A name's bytes without the slash, "#" escapes decoded. The text lives in
// the arena and does not change.
class PdfObjectName final : public PdfObject {
 public:
  static constexpr PdfKind kKind = PdfKind::Name;
  explicit PdfObjectName(std::string_view arenaText) : PdfObject(kKind), text_(arenaText) {}
  std::string_view Text() const { return text_; }

 private:
  std::string_view text_;
};

class PdfObjectString final : public PdfObject {
 public:
  static constexpr PdfKind kKind = PdfKind::String;
  PdfObjectString(PdfArena* arena, std::string_view arenaBytes, bool isHex)
      : PdfObject(kKind), arena_(arena), bytes_(arenaBytes), isHex_(isHex) {}

  // The bytes as text (a view, valid until SetBytes or the arena's end).
  std::string_view Str() const { return bytes_; }
  // A copy of the bytes.
  std::string Bytes() const { return std::string(bytes_); }
  bool IsHex() const { return isHex_; }
  // Replaces the bytes (decryption); the new bytes are copied into the arena.
  void SetBytes(std::string_view bytes);

 private:
  PdfArena* arena_;
  std::string_view bytes_;
  bool isHex_;
};

class PdfObjectArray final : public PdfObject {
 public:
  static constexpr PdfKind kKind = PdfKind::Array;
  explicit PdfObjectArray(PdfArena* arena);

  std::size_t Len() const { return elements_.size(); }
  // The element at i, nullptr when i is outside the array.
  PdfObject* Get(std::size_t i) const { return i < elements_.size() ? elements_[i] : nullptr; }
  // Replaces element i when it exists; does nothing otherwise.
  void Set(std::size_t i, PdfObject* obj) {
    if (i < elements_.size()) elements_[i] = obj;
  }
  void Append(PdfObject* obj) { elements_.push_back(obj); }
  void Append(std::span<PdfObject* const> objs) { elements_.insert(elements_.end(), objs.begin(), objs.end()); }
  void Reserve(std::size_t n) { elements_.reserve(n); }
  std::span<PdfObject* const> Elements() const { return elements_; }

 private:
  std::pmr::vector<PdfObject*> elements_;
};

// A map from key to object that keeps the order in which keys were first
// set. Values are never absent.
class PdfObjectDictionary final : public PdfObject {
 public:
  static constexpr PdfKind kKind = PdfKind::Dictionary;
  struct Entry {
    std::string_view key;  // in the arena
    PdfObject* value;
  };
  explicit PdfObjectDictionary(PdfArena* arena);

  // The value stored under the key as stored (no reference followed), or nullptr.
  PdfObject* Get(std::string_view key) const;
  // Stores the value; a new key joins the end of the key order, a present key
  // keeps its place. A nullptr value is ignored (values are never absent).
  void Set(std::string_view key, PdfObject* value);
  // Set, but only for a present value of one of the eleven object kinds.
  void SetIfNotNil(std::string_view key, PdfObject* value);
  // Removes the key; the other keys keep their order. An absent key changes nothing.
  void Remove(std::string_view key);
  void Clear();
  // The keys in order (views into the arena).
  std::vector<std::string_view> Keys() const;
  std::span<const Entry> Entries() const { return entries_; }
  std::size_t Len() const { return entries_.size(); }
  // The bytes of the value under the key when that value is itself a string
  // (no resolution); else nullopt.
  std::optional<std::string_view> GetString(std::string_view key) const;

  PdfArena* Arena() const { return arena_; }

 private:
  friend class PdfLexer;
  static constexpr std::size_t kIndexThreshold = 16;
  void reserveEntries(std::size_t n) { entries_.reserve(n); }
  std::ptrdiff_t find(std::string_view key) const;
  // Set with a key that already lives in the arena (not copied again).
  void setEntry(std::string_view key, PdfObject* value, bool keyInArena);
  void rebuildIndex();

  PdfArena* arena_;
  std::pmr::vector<Entry> entries_;
  using keyIndex = std::pmr::unordered_map<std::string_view, std::size_t>;
  bool indexed() const { return index_ != nullptr && !index_->empty(); }

  // Key to position, made in the arena once the dictionary grows past
  // kIndexThreshold keys (small dictionaries are searched in order).
  keyIndex* index_ = nullptr;
};

// The null object; MakeNull() gives the one shared instance.
class PdfObjectNull final : public PdfObject {
 public:
  static constexpr PdfKind kKind = PdfKind::Null;
  constexpr PdfObjectNull() : PdfObject(kKind) {}
};

// The shared null object. It has no state and is never changed.
PdfObjectNull* MakeNull();

// The reference part shared by references, indirect objects and streams.
struct PdfReferencePart {
  PdfResolver* resolver = nullptr;  // the parser that read it; nullptr when made in memory
  std::int64_t objectNumber = 0;
  std::int64_t generationNumber = 0;
};

class PdfObjectReference final : public PdfObject {
 public:
  static constexpr PdfKind kKind = PdfKind::Reference;
  explicit PdfObjectReference(PdfReferencePart part) : PdfObject(kKind), part_(part) {}

  PdfResolver* Resolver() const { return part_.resolver; }
  std::int64_t ObjectNumber() const { return part_.objectNumber; }
  std::int64_t GenerationNumber() const { return part_.generationNumber; }
  // What the reference names, through its resolver; the null object when it
  // has no resolver or cannot be resolved. Never nullptr, never fails.
  PdfObject* Resolve() const;

 private:
  PdfReferencePart part_;
};

class PdfIndirectObject final : public PdfObject {
 public:
  static constexpr PdfKind kKind = PdfKind::Indirect;
  PdfIndirectObject(PdfReferencePart part, PdfObject* content)
      : PdfObject(kKind), part_(part), content_(content) {}

  const PdfReferencePart& Reference() const { return part_; }
  void SetReference(PdfReferencePart part) { part_ = part; }
  PdfResolver* Resolver() const { return part_.resolver; }
  std::int64_t ObjectNumber() const { return part_.objectNumber; }
  std::int64_t GenerationNumber() const { return part_.generationNumber; }
  PdfObject* Content() const { return content_; }
  void SetContent(PdfObject* obj) { content_ = obj; }

 private:
  PdfReferencePart part_;
  PdfObject* content_;
};

// A stream: its dictionary and its bytes as stored in the file (still
// encoded). Dictionary lookups on the stream see its dictionary.
class PdfObjectStream final : public PdfObject {
 public:
  static constexpr PdfKind kKind = PdfKind::Stream;
  PdfObjectStream(PdfReferencePart part, PdfObjectDictionary* dict, std::string data)
      : PdfObject(kKind), part_(part), dict_(dict), data_(std::move(data)) {}

  const PdfReferencePart& Reference() const { return part_; }
  void SetReference(PdfReferencePart part) { part_ = part; }
  PdfResolver* Resolver() const { return part_.resolver; }
  std::int64_t ObjectNumber() const { return part_.objectNumber; }
  std::int64_t GenerationNumber() const { return part_.generationNumber; }

  PdfObjectDictionary* Dict() const { return dict_; }
  void SetDict(PdfObjectDictionary* dict) { dict_ = dict; }
  PdfObject* Get(std::string_view key) const { return dict_ != nullptr ? dict_->Get(key) : nullptr; }
  void Set(std::string_view key, PdfObject* value) {
    if (dict_ != nullptr) dict_->Set(key, value);
  }

  // The stored bytes (`Stream`).
  const std::string& Stream() const { return data_; }
  void SetStream(std::string data) { data_ = std::move(data); }

 private:
  PdfReferencePart part_;
  PdfObjectDictionary* dict_;
  std::string data_;  // heap-owned, so replacing it frees the old bytes
};

}  // namespace paglex::core
