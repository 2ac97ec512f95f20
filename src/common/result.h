// Result<T>: a value or an Error. TRY(expr) unwraps a Result or returns its
// error from the enclosing function (which must return some Result<U>).
#pragma once

#include <cassert>
#include <type_traits>
#include <utility>
#include <variant>

#include "common/error.h"

namespace common {

// The variant is built and tested by index, not by type: 0 is the value, 1 the error. The
// constructors are implicit, so a function can return a T, an Error or an ErrorId directly.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(const T& value) : v_(std::in_place_index<0>, value) {}
  Result(T&& value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}
  Result(const ErrorId& id) : v_(std::in_place_index<1>, Error(id)) {}
  // Converts to T first, then stores the result at index 0, so a string literal can be returned as
  // Result<std::string>. T and Error are excluded to leave them to the constructors above.
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U&&, T> &&
                                                    !std::is_same_v<std::decay_t<U>, T> &&
                                                    !std::is_same_v<std::decay_t<U>, Error>>>
  Result(U&& value) : v_(std::in_place_index<0>, T(std::forward<U>(value))) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Requires ok(). With asserts compiled out, std::get still throws std::bad_variant_access on an
  // error.
  T& value() & { assert(ok()); return std::get<0>(v_); }
  const T& value() const& { assert(ok()); return std::get<0>(v_); }
  // Lets a move-only T, such as a std::unique_ptr, be moved out of an expiring Result; the
  // reference points into that Result and must not outlive it.
  T&& value() && { assert(ok()); return std::get<0>(std::move(v_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const& { assert(!ok()); return std::get<1>(v_); }
  Error&& error() && { assert(!ok()); return std::get<1>(std::move(v_)); }

  // Copies the held value, so T must be copyable and this Result stays as it was.
  T value_or(T other) const& { return ok() ? value() : std::move(other); }

 private:
  std::variant<T, Error> v_;
};

// A variant cannot hold void, so a flag beside a default-built Error tells success from failure.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : err_(std::move(error)), failed_(true) {}
  Result(const ErrorId& id) : err_(id), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  void value() const { assert(ok()); }
  // Here only the assert guards the precondition: without it, a success yields the default-built
  // Error.
  const Error& error() const& { assert(!ok()); return err_; }
  Error&& error() && { assert(!ok()); return std::move(err_); }

 private:
  Error err_;
  bool failed_ = false;
};

using Status = Result<void>;
inline Status Ok() { return Status(); }

}  // namespace common

// Unwraps a Result: evaluates to its value, or returns its error from the
// enclosing function. Uses a GNU statement expression (GCC and Clang).
#define TRY(expr)                                              \
  ({                                                           \
    auto&& vostrel_try_result_ = (expr);                       \
    if (!vostrel_try_result_.ok())                             \
      return std::move(vostrel_try_result_).error();           \
    std::move(vostrel_try_result_).value();                    \
  })
