#pragma once

#include <string>
#include <utility>

namespace engine {

// The outcome of one cloud call: success, or a failure with a text meant for the log
// ("Database Error : " + error). The text never carries a password.
struct CloudStatus {
  bool ok = true;
  std::string error;

  static CloudStatus Success() { return {}; }
  static CloudStatus Failure(std::string text) { return {false, std::move(text)}; }
};

}  // namespace engine
