// The one error type of the code base: a message, an optional identity and
// an optional wrapped cause.
#pragma once

#include <memory>
#include <string>
#include <utility>

namespace common {

// Identity of a well-known error. Compared by address, so define each one
// once (as a namespace-scope `inline const ErrorId` or in a .cpp file).
struct ErrorId {
  const char* text;  // the fixed message of the error
};

class Error {
 public:
  Error() = default;
  explicit Error(std::string text) : text_(std::move(text)) {}
  // An error with the fixed text and identity of `id`.
  explicit Error(const ErrorId& id) : text_(id.text), id_(&id) {}
  Error(std::string text, const ErrorId& id) : text_(std::move(text)), id_(&id) {}

  // An error whose text is `text` and which keeps `cause` for `Is`.
  static Error Wrap(Error cause, std::string text) {
    Error e(std::move(text));
    e.cause_ = std::make_shared<const Error>(std::move(cause));
    return e;
  }
  // An error with the fixed text and identity of `id` that keeps `cause`
  // for `Is` (an identity of its own over a recognisable cause).
  static Error Wrap(Error cause, const ErrorId& id) {
    Error e(id);
    e.cause_ = std::make_shared<const Error>(std::move(cause));
    return e;
  }
  // "prefix: cause", keeping the cause for `Is`.
  static Error Prefix(Error cause, const std::string& prefix) {
    std::string text = prefix + ": " + cause.Text();
    return Wrap(std::move(cause), std::move(text));
  }

  const std::string& Text() const { return text_; }
  const ErrorId* Id() const { return id_; }
  const Error* Cause() const { return cause_.get(); }

 private:
  std::string text_;
  const ErrorId* id_ = nullptr;
  std::shared_ptr<const Error> cause_;
};

// True when `err` or any error it wraps has identity `id`.
inline bool Is(const Error& err, const ErrorId& id) {
  for (const Error* e = &err; e != nullptr; e = e->Cause()) {
    if (e->Id() == &id) return true;
  }
  return false;
}

}  // namespace common
