#include "bench/session_costs.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillmar::bench {
namespace {

double seconds(const timeval& time) {
  return double(time.tv_sec) + double(time.tv_usec) * 1e-6;
}

double childrenSoFar() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

double childCPUSeconds(const std::function<void()>& run) {
  const double before = childrenSoFar();
  run();
  return childrenSoFar() - before;
}

std::optional<std::vector<std::string>> countingSystemCalls(const std::vector<std::string>& command,
                                                            const std::filesystem::path& summary) {
  for (const char* strace : {"/usr/bin/strace", "/bin/strace"}) {
    if (::access(strace, X_OK) != 0) continue;
    std::vector<std::string> counted{strace, "-f", "-c", "-o", summary.string()};
    counted.insert(counted.end(), command.begin(), command.end());
    return counted;
  }
  return std::nullopt;
}

// The summary is a table: "% time", "seconds", "usecs/call", "calls", "errors" (blank when
// there were none) and "syscall", between dashed rules, and a "total" line.
std::map<std::string, long> systemCallCounts(const std::filesystem::path& summary) {
  std::ifstream file(summary);
  if (!file) throw std::runtime_error("no strace summary at " + summary.string());
  std::map<std::string, long> counts;
  for (std::string line; std::getline(file, line);) {
    std::istringstream fields(line);
    std::vector<std::string> words;
    for (std::string word; fields >> word;) words.push_back(word);
    if (words.size() < 5 || words.front() == "%" || words.front().starts_with("-") ||
        words.back() == "total")
      continue;
    counts[words.back()] = std::stol(words[3]);
  }
  return counts;
}

}  // namespace quillmar::bench
