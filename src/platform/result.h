#pragma once

#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace veltribo {

// What went wrong, as one line for a person: "FILE: reason".
struct Error {
  std::string message;
};

// The message for a failed system call: what was being done, then the
// system's own reason ("No space left on device").
inline Error SystemError(const std::string& what, int errnum) {
  return Error{what + ": " + std::strerror(errnum)};
}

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
