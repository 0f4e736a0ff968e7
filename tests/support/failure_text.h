#pragma once

// The text of the failure `action` throws, for tests that compare error messages.

#include <exception>
#include <string>

namespace quillmar::testing {

template <typename Action>
std::string failureText(Action&& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "(no failure)";
}

}  // namespace quillmar::testing
