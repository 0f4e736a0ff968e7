#pragma once

// Runs a program to completion for black-box tests: feeds it standard input, collects standard
// output and error, and kills it when it outlives a time limit.

#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace quillmar::testing {

struct ChildResult {
  std::string out;
  std::string err;
  int status = -1;  // exit status, or -1 when it did not exit normally
  bool timedOut = false;
};

// `environment` replaces the whole environment of the child. Standard input is closed once
// `input` is written.
ChildResult runChild(const std::vector<std::string>& arguments,
                     const std::map<std::string, std::string>& environment,
                     const std::string& input,
                     std::chrono::milliseconds limit = std::chrono::seconds(60));

}  // namespace quillmar::testing
