#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace engine {

// Why a recoverable operation failed, in words fit for the log (the caller adds what it
// was doing: the file, the object).
struct Error {
  std::string message;
};

// The outcome of an operation that can fail for reasons outside the program (bad data,
// a missing file): a value or an Error. Programming errors are asserted instead.
//
//   Result<LayerTable> parsed = Parse(text);
//   if (!parsed.ok()) return Error{source + ": " + parsed.error().message};
//   Use(parsed.value());
//
// Reading value() of a failure or error() of a success is a programming error.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & {
    assert(ok());
    return std::get<0>(state_);
  }
  const T& value() const& {
    assert(ok());
    return std::get<0>(state_);
  }
  T&& value() && {
    assert(ok());
    return std::get<0>(std::move(state_));
  }
  const Error& error() const {
    assert(!ok());
    return std::get<1>(state_);
  }

 private:
  std::variant<T, Error> state_;
};

// Success carries nothing: `return {};` succeeds, `return Error{...};` fails.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }

  const Error& error() const {
    assert(!ok());
    return *error_;
  }

 private:
  std::optional<Error> error_;
};

}  // namespace engine
