#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace veltribo {

// What went wrong, as one line for a person ("FILE: reason"), and, when the
// system refused a call, its reason as the C library numbers it (ENOENT,
// ENOSPC, ...), by which callers tell the cases apart; 0 otherwise.
struct Error {
  std::string message;
  int errnum = 0;

  // A system call that failed: the system's own reason ("No space left on
  // device"), after what was being done when that is given ("WHAT: reason").
  static Error FromErrno(int errnum, const std::string& what = {}) {
    const std::string reason = std::strerror(errnum);
    return Error{what.empty() ? reason : what + ": " + reason, errnum};
  }
  // The same failure said of `what`: "WHAT: message", with the same number.
  Error Of(const std::string& what) const { return Error{what + ": " + message, errnum}; }
};

// A value or the Error that prevented it; the one way code outside the game
// half reports failure.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : v_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<0>(v_); }
  const T& value() const { return std::get<0>(v_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T value_or(T other) const { return ok() ? value() : std::move(other); }

  const Error& error() const { return std::get<1>(v_); }
  const std::string& message() const { return error().message; }

 private:
  std::variant<T, Error> v_;
};

// Success carries nothing.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const { return *error_; }
  const std::string& message() const { return error_->message; }

 private:
  std::optional<Error> error_;
};

using Status = Result<void>;

// Returns the error of a failed Status or Result from the enclosing function.
#define VELTRIBO_TRY(expr)                                                           \
  do {                                                                               \
    if (auto&& veltribo_try_ = (expr); !veltribo_try_) return veltribo_try_.error(); \
  } while (0)

// Declares `name` holding the value of a Result, or returns its error.
#define VELTRIBO_TRY_KEEP(name, expr)                     \
  auto name##_or_error_ = (expr);                         \
  if (!name##_or_error_) return name##_or_error_.error(); \
  auto name = std::move(*name##_or_error_)

}  // namespace veltribo
