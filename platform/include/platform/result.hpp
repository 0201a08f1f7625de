#pragma once
// What a platform call gives back: success (with a value) or the errno of the
// failure. The error travels in the result, so a caller never reads the
// ambient errno, which any later call may have changed.
#include <cerrno>
#include <optional>
#include <utility>

namespace platform {

// Success, or the errno of a failure.
class [[nodiscard]] Status {
 public:
  Status() = default;  // success
  // A failure; an error of 0 (a call that failed without saying why) is EIO.
  static Status failure(int error) { return Status(error != 0 ? error : EIO); }
  // A failure with the errno the failing system call left.
  static Status fromErrno() { return failure(errno); }

  bool ok() const { return error_ == 0; }
  explicit operator bool() const { return ok(); }
  int error() const { return error_; }  // 0 on success

 private:
  explicit Status(int error) : error_(error) {}
  int error_ = 0;
};

// A value, or the errno of the failure that kept it from being made. Reads
// like std::optional: test it, then use * or ->.
template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a success
  // A failed status (never a successful one) becomes a result without value.
  Result(Status failure) : error_(failure.ok() ? EIO : failure.error()) {}  // NOLINT

  static Result failure(int error) { return Result(Status::failure(error)); }
  static Result fromErrno() { return Result(Status::fromErrno()); }

  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return has_value(); }
  int error() const { return error_; }  // 0 when there is a value
  Status status() const { return has_value() ? Status() : Status::failure(error_); }

  T& operator*() & { return *value_; }
  const T& operator*() const& { return *value_; }
  T&& operator*() && { return std::move(*value_); }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  T& value() & { return value_.value(); }
  const T& value() const& { return value_.value(); }
  T&& value() && { return std::move(value_.value()); }
  template <class U>
  T value_or(U&& fallback) const& {
    return value_.value_or(std::forward<U>(fallback));
  }
  // The value as an optional (the error dropped), for code that keeps one.
  std::optional<T> take() && { return std::move(value_); }

 private:
  std::optional<T> value_;
  int error_ = 0;
};

}  // namespace platform
