// A definition error that knows the line it comes from.
#pragma once

#include <stdexcept>
#include <string>

namespace synth {

class ParseError : public std::runtime_error {
 public:
  ParseError(int line, const std::string& message)
      : std::runtime_error("line " + std::to_string(line) + ": " + message), line_(line) {}
  int line() const { return line_; }

 private:
  int line_;
};

}  // namespace synth
