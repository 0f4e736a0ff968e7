#pragma once

// What the agent server process costs beyond wall time, for the benchmarks that run it whole:
// the CPU time of the children a run waits for, and the system calls of a child counted by
// strace. Used by the one thread that runs the benchmarks.

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillmar::bench {

// The CPU time, user and system, of the child processes that `run` starts and waits for.
double childCPUSeconds(const std::function<void()>& run);

// `command` run under strace, which writes the count of each system call it and its threads
// make to `summary`; nothing when this machine has no strace.
std::optional<std::vector<std::string>> countingSystemCalls(const std::vector<std::string>& command,
                                                            const std::filesystem::path& summary);

// The counts by system call of a summary strace wrote. Throws std::runtime_error when it
// cannot be read.
std::map<std::string, long> systemCallCounts(const std::filesystem::path& summary);

}  // namespace quillmar::bench
