// How fast the agent server answers, seen two ways.
//
// As a whole `quillmar --mcp` process: 10,000 pings piped through it, against the same bytes
// piped through cat, spawned the same way (the floor for any process that reads and writes
// lines through pipes). Start and exit alone are measured too, to tell the fixed cost from the
// cost per message.
//
// In process: the read tools, each answered as a session answers its tools/call line, on a
// generated 10-site workspace, cold (the first call of a new server, which reads the point
// index, or data.json when there is no index) and warm (later calls on unchanged files,
// answered from the server's copy), with the store's loadPoints for scale, and the first
// compare_periods, the first question that needs the day sums; and, warm, what_changed, the
// weekly-review prompt and the portfolio summary resource. The whole process query runs with
// its point index, with a cache folder it cannot use, which makes every start read data.json,
// and on an empty workspace, the floor for a session that has points to read; and on a 40-site
// sample, where a long session's warm query_metric calls are measured by the server's CPU time
// and system calls per call (strace counts them, where the machine has it). The clock is
// stopped so that every run queries the same days, and the keychain is a memory one so that no
// keyring is asked.
//
// Children get a temporary home and workspace folder and no session bus; nothing here leaves
// the machine. Prints messages per second and the ratios after the usual benchmark table.

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "bench/measure.h"
#include "bench/recording_reporter.h"
#include "bench/sample_folder.h"
#include "bench/session_costs.h"
#include "kit/agent/mcp_server.h"
#include "kit/workspace/workspace_store.h"
#include "tests/fakes/memory_keychain.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace quillmar;
using nlohmann::json;
using Environment = std::map<std::string, std::string>;

constexpr int pingCount = 10'000;
constexpr double pingTarget = 50'000;  // messages per second through the whole process
constexpr int keepDays = 400;
constexpr double warmTarget = 1e-3;       // seconds for a query on unchanged files
constexpr double coldTarget = 40e-3;      // seconds for the first query after start
constexpr int warmCalls = 200;            // the warm calls of a long session
constexpr double warmCPUTarget = 1.2e-3;  // server CPU seconds for each of them

std::string pingLines() {
  std::string lines;
  for (int id = 1; id <= pingCount; ++id) {
    lines += R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":"ping"})" + "\n";
  }
  return lines;
}

// An agent host's session that makes `calls` calls of the same tool: initialize, the
// initialized notification, the calls. The server exits when the input ends.
std::string callSession(const std::string& tool, const json& arguments, int calls = 1) {
  json messages = json::array({
      {{"jsonrpc", "2.0"},
       {"id", 1},
       {"method", "initialize"},
       {"params",
        {{"protocolVersion", "2025-06-18"},
         {"capabilities", json::object()},
         {"clientInfo", {{"name", "agent_bench"}, {"version", "1"}}}}}},
      {{"jsonrpc", "2.0"}, {"method", "notifications/initialized"}},
  });
  for (int id = 2; id < 2 + calls; ++id) {
    messages.push_back({{"jsonrpc", "2.0"},
                        {"id", id},
                        {"method", "tools/call"},
                        {"params", {{"name", tool}, {"arguments", arguments}}}});
  }
  std::string lines;
  for (const json& message : messages) lines += message.dump() + "\n";
  return lines;
}

// What an agent host would give the server, minus anything that reaches the user's session: no
// D-Bus address, so not even a stray keyring lookup can leave the temporary home. TZ is passed
// on so that the child's "today" is the one this process generated the sample for.
Environment childEnvironment(const std::filesystem::path& home,
                             const std::filesystem::path& workspace) {
  Environment environment{{"HOME", home.string()},
                          {"PATH", "/usr/bin:/bin"},
                          {"QUILLMAR_WORKSPACE", workspace.string()}};
  if (const char* zone = std::getenv("TZ")) environment["TZ"] = zone;
  return environment;
}

// Runs a child to completion and insists that it exited cleanly with `lines` lines of output.
std::string runLines(const std::vector<std::string>& command, const Environment& environment,
                     const std::string& input, std::ptrdiff_t lines) {
  testing::ChildResult result = testing::runChild(command, environment, input);
  const auto got = std::count(result.out.begin(), result.out.end(), '\n');
  if (result.timedOut || result.status != 0 || got != lines) {
    throw std::runtime_error(
        command.front() + " gave " + std::to_string(got) + " of " + std::to_string(lines) +
        " lines, exit status " + std::to_string(result.status) +
        (result.timedOut ? ", timed out" : "") + ": " + result.err.substr(0, 300));
  }
  return std::move(result.out);
}

std::vector<json> parseLines(const std::string& out) {
  std::vector<json> messages;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    messages.push_back(json::parse(out.substr(start, end - start)));
  }
  return messages;
}

// Checked once before timing, so the timed runs only count lines.
void checkPingAnswers(const std::string& out) {
  const std::vector<json> answers = parseLines(out);
  for (int id = 1; id <= pingCount; ++id) {
    const json& answer = answers.at(std::size_t(id - 1));
    if (answer.value("id", json()) != id || answer.value("result", json()) != json::object()) {
      throw std::runtime_error("unexpected answer to ping " + std::to_string(id) + ": " +
                               answer.dump());
    }
  }
}

// The rows of the call's answer, the last line of a one-call session.
std::size_t sessionRows(const std::string& out) {
  const json answer = parseLines(out).back();
  const json& result = answer.at("result");
  if (result.value("isError", false)) throw std::runtime_error("the call failed: " + answer.dump());
  return result.at("structuredContent").at("rows").size();
}

// What the server spends on each warm query_metric of a long session: its CPU time, user and
// system (the least of a few runs, less that of a session of one call), and its system calls,
// counted by strace where the machine has it.
void printWarmCosts(const std::vector<std::string>& quillmar, const Environment& environment,
                    const std::string& once, const std::string& warm,
                    const std::filesystem::path& summary) {
  const auto run = [&](const std::vector<std::string>& command, const std::string& input) {
    // Every line is answered but the initialized notification.
    runLines(command, environment, input, std::count(input.begin(), input.end(), '\n') - 1);
  };
  const auto leastCPU = [&](const std::string& input) {
    double least = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 5; ++i)
      least = std::min(least, bench::childCPUSeconds([&] { run(quillmar, input); }));
    return least;
  };
  const double perCall = (leastCPU(warm) - leastCPU(once)) / warmCalls;
  std::printf("warm query_metric sessions 30, %d calls in one session:\n", warmCalls);
  std::printf("  server CPU per call %9.3f ms (target %g ms: %s)\n", perCall * 1e3,
              warmCPUTarget * 1e3, perCall <= warmCPUTarget ? "met" : "MISSED");

  const std::optional<std::vector<std::string>> counted =
      bench::countingSystemCalls(quillmar, summary);
  if (!counted) {
    std::printf("  system calls not counted: no strace on this machine\n");
    return;
  }
  run(*counted, once);
  const std::map<std::string, long> base = bench::systemCallCounts(summary);
  run(*counted, warm);
  std::map<std::string, double> perCallCounts;
  std::printf("  system calls per call:");
  for (const auto& [name, count] : bench::systemCallCounts(summary)) {
    const auto before = base.find(name);
    const double calls = double(count - (before == base.end() ? 0 : before->second)) / warmCalls;
    perCallCounts[name] = calls;
    if (calls >= 0.005) std::printf(" %s %.2f", name.c_str(), calls);
  }
  // Below one in ten calls: no call of its own grows or maps memory.
  const bool met = perCallCounts["write"] <= 3 && perCallCounts["brk"] < 0.1 &&
                   perCallCounts["mmap"] < 0.1 && perCallCounts["munmap"] < 0.1;
  std::printf("\n  (target: at most 3 writes, no brk or mmap: %s)\n", met ? "met" : "MISSED");
}

// One tools/call request, without its line feed.
std::string callLine(const std::string& tool, const json& arguments) {
  return json{{"jsonrpc", "2.0"},
              {"id", 2},
              {"method", "tools/call"},
              {"params", {{"name", tool}, {"arguments", arguments}}}}
      .dump();
}

void printRate(const char* label, double seconds, std::optional<double> target) {
  if (seconds == 0) return;
  const double rate = pingCount / seconds;
  std::printf("%-28s %9.3f ms %10.0f messages/s", label, seconds * 1e3, rate);
  if (target) std::printf("  (target %.0f: %s)", *target, rate >= *target ? "met" : "MISSED");
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  try {
    // The in-process workspace, with the clock stopped.
    const testing::TempFolder folder, cache;
    WorkspaceStore store(folder.path(), bench::benchmarkClock(), cache / "points");
    WorkspaceStore jsonOnly(folder.path(), bench::benchmarkClock(), std::nullopt);
    const bench::SampleWorkspace sample =
        bench::writeSampleWorkspace(store, {.sites = 10, .apps = 2, .days = keepDays});
    testing::MemoryKeychain keychain;
    MCPServer server(store, {}, Services(keychain, HttpSession::shared()));

    // The child's workspace ends yesterday by the real clock, since the child reads the real
    // clock; an empty one for the pings, which never look at it.
    const testing::TempFolder home, emptyWorkspace, childWorkspace, largeWorkspace;
    // As a data.json a refresh wrote a while ago: the stamp the child's index records of it
    // vouches for its bytes, as it does at most starts, and no start needs to hash it.
    const auto writeAged = [](const std::filesystem::path& folder, bench::SampleOptions options) {
      WorkspaceStore childStore(folder, Clock{}, std::nullopt);
      bench::SampleWorkspace sample = bench::writeSampleWorkspace(childStore, options);
      const timespec past[2] = {{.tv_sec = 0, .tv_nsec = UTIME_OMIT},
                                {.tv_sec = ::time(nullptr) - 60, .tv_nsec = 0}};
      if (::utimensat(AT_FDCWD, childStore.dataFile().c_str(), past, 0) != 0)
        throw std::runtime_error("could not set the time of the sample's data.json");
      return sample;
    };
    writeAged(childWorkspace.path(), {.sites = 10, .apps = 2, .days = keepDays});
    // 40 sites over 150 days, the size agent sessions are measured on.
    const std::size_t largePoints =
        writeAged(largeWorkspace.path(), {.sites = 40, .apps = 2, .days = 150}).points.size();
    const Environment pingEnvironment = childEnvironment(home.path(), emptyWorkspace.path());
    const Environment queryEnvironment = childEnvironment(home.path(), childWorkspace.path());
    const Environment largeEnvironment = childEnvironment(home.path(), largeWorkspace.path());
    // A regular file where the cache folder would be: no index is read or written.
    testing::writeText(home / "no-cache", "");
    Environment noIndexEnvironment = queryEnvironment;
    noIndexEnvironment["XDG_CACHE_HOME"] = (home / "no-cache").string();

    const std::vector<std::string> quillmar{QUILLMAR_EXECUTABLE, "--mcp"};
    const std::vector<std::string> cat{"/bin/cat"};
    const std::string pings = pingLines();

    const json users30{{"metric", "users"}, {"days", 30}};
    const json pages90{{"metric", "pageViews"}, {"days", 90}, {"breakdown", "page"}};
    const std::string session = callSession("query_metric", users30);
    // A long session's warm answers, against a session of one call.
    const json sessions30{{"metric", "sessions"}, {"days", 30}};
    const std::string sessionsOnce = callSession("query_metric", sessions30);
    const std::string sessionsWarm = callSession("query_metric", sessions30, 1 + warmCalls);
    const std::string compareSession = callSession("compare_periods", users30);
    const std::string initializeOnly = session.substr(0, session.find('\n') + 1);
    // What a host of the stateless revision sends first (on a process of its own, as a probe).
    const std::string discoverOnly =
        json{{"jsonrpc", "2.0"},
             {"id", "probe"},
             {"method", "server/discover"},
             {"params",
              {{"_meta",
                {{"io.modelcontextprotocol/protocolVersion", "2026-07-28"},
                 {"io.modelcontextprotocol/clientCapabilities", json::object()}}}}}}
            .dump() +
        "\n";
    // Wrong answers would make fast figures worthless: look at them once, whole.
    checkPingAnswers(runLines(quillmar, pingEnvironment, pings, pingCount));
    if (runLines(cat, pingEnvironment, pings, pingCount) != pings) {
      throw std::runtime_error("cat changed its input");
    }
    const std::size_t processRows = sessionRows(runLines(quillmar, queryEnvironment, session, 2));
    // The first start on the large sample writes its index, which the measured starts read.
    sessionRows(runLines(quillmar, largeEnvironment, session, 2));
    const std::size_t users30Rows = server.callTool("query_metric", users30).at("rows").size();
    const std::size_t pages90Rows = server.callTool("query_metric", pages90).at("rows").size();
    if (processRows != users30Rows) {
      throw std::runtime_error("the process found " + std::to_string(processRows) +
                               " rows, the server in process " + std::to_string(users30Rows));
    }

    const json discovery = parseLines(runLines(quillmar, queryEnvironment, discoverOnly, 1)).back();
    const json versions =
        discovery.value("result", json::object()).value("supportedVersions", json::array());
    if (versions.empty() || versions.front() != "2026-07-28") {
      throw std::runtime_error("unexpected answer to server/discover: " + discovery.dump());
    }

    using bench::measure;
    measure("PingsQuillmar", [&] { runLines(quillmar, pingEnvironment, pings, pingCount); });
    measure("PingsCat", [&] { runLines(cat, pingEnvironment, pings, pingCount); });
    measure("StartExitQuillmar", [&] { runLines(quillmar, pingEnvironment, "", 0); });
    measure("StartExitCat", [&] { runLines(cat, pingEnvironment, "", 0); });
    measure("StartInitializeQuillmar",
            [&] { runLines(quillmar, queryEnvironment, initializeOnly, 1); });
    measure("StartDiscoverQuillmar",
            [&] { runLines(quillmar, queryEnvironment, discoverOnly, 1); });
    measure("ProcessQueryUsers30", [&] { runLines(quillmar, queryEnvironment, session, 2); });
    measure("ProcessQueryUsers30Empty", [&] { runLines(quillmar, pingEnvironment, session, 2); });
    measure("ProcessQueryUsers30Large", [&] { runLines(quillmar, largeEnvironment, session, 2); });
    measure("ProcessQueryUsers30NoIndex",
            [&] { runLines(quillmar, noIndexEnvironment, session, 2); });
    measure("ProcessCompareUsers30",
            [&] { runLines(quillmar, queryEnvironment, compareSession, 2); });

    measure("LoadPoints", [&] { benchmark::DoNotOptimize(store.loadPoints()); });
    // Each call answered as a session answers it: the whole answer line, into a buffer kept
    // from call to call.
    std::string answer;
    const auto answered = [&answer](MCPServer& by, const std::string& line) {
      answer.clear();
      benchmark::DoNotOptimize(by.answerLine(line, answer));
    };
    const std::string users30Line = callLine("query_metric", users30);
    const std::string compareLine = callLine("compare_periods", users30);
    measure("ColdQueryUsers30", [&] {
      MCPServer fresh(store, {}, Services(keychain, HttpSession::shared()));
      answered(fresh, users30Line);
    });
    // The first question that needs the day sums.
    measure("ColdCompareUsers30", [&] {
      MCPServer fresh(store, {}, Services(keychain, HttpSession::shared()));
      answered(fresh, compareLine);
    });
    measure("ColdQueryUsers30FromJson", [&] {
      MCPServer fresh(jsonOnly, {}, Services(keychain, HttpSession::shared()));
      answered(fresh, users30Line);
    });
    measure("QueryUsers30", [&] { answered(server, users30Line); });
    const std::string pages90Line = callLine("query_metric", pages90);
    measure("QueryPages90", [&] { answered(server, pages90Line); });
    measure("CompareUsers30", [&] { answered(server, compareLine); });
    // The same answer as a string of its own, as handleLine gives it.
    measure("HandleLineUsers30", [&] { benchmark::DoNotOptimize(server.handleLine(users30Line)); });
    // What hosts ask for beside tool calls: the findings, a prompt, a resource.
    const json weeklyReview = {{"jsonrpc", "2.0"},
                               {"id", 3},
                               {"method", "prompts/get"},
                               {"params", {{"name", "weekly-review"}}}};
    const json portfolio = {{"jsonrpc", "2.0"},
                            {"id", 4},
                            {"method", "resources/read"},
                            {"params", {{"uri", "quillmar://portfolio/summary"}}}};
    for (const json& request : {weeklyReview, portfolio}) {
      const json answer = *server.handleMessage(request);
      if (!answer.contains("result"))
        throw std::runtime_error("the request failed: " + answer.dump());
    }
    measure("WhatChanged",
            [&] { benchmark::DoNotOptimize(server.callTool("what_changed", json::object())); });
    measure("PromptWeeklyReview",
            [&] { benchmark::DoNotOptimize(server.handleMessage(weeklyReview)); });
    measure("ReadPortfolioSummary",
            [&] { benchmark::DoNotOptimize(server.handleMessage(portfolio)); });

    bench::RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nWhole process, %d pings (%zu bytes in):\n", pingCount, pings.size());
    const double quillmarPings = reporter.seconds("PingsQuillmar");
    const double catPings = reporter.seconds("PingsCat");
    printRate("quillmar --mcp", quillmarPings, pingTarget);
    printRate("cat (the floor)", catPings, std::nullopt);
    bench::printRatio("quillmar --mcp", quillmarPings, catPings, "cat", std::nullopt);
    const double quillmarStart = reporter.seconds("StartExitQuillmar");
    const double catStart = reporter.seconds("StartExitCat");
    if (quillmarStart != 0 && catStart != 0) {
      std::printf("start and exit alone: quillmar %.3f ms, cat %.3f ms\n", quillmarStart * 1e3,
                  catStart * 1e3);
    }
    const double initialize = reporter.seconds("StartInitializeQuillmar");
    std::printf("start, initialize answer and exit on the sample: %.3f ms (target 20 ms: %s)\n",
                initialize * 1e3, initialize < 0.020 ? "met" : "MISSED");
    const double discover = reporter.seconds("StartDiscoverQuillmar");
    std::printf("start, discovery answer and exit on the sample: %.3f ms (target 20 ms: %s)\n",
                discover * 1e3, discover < 0.020 ? "met" : "MISSED");

    const double load = reporter.seconds("LoadPoints");
    const auto bytes = std::filesystem::file_size(folder / "data.json");
    std::printf("\nIn process, data.json of %ju bytes (%.1f MB), %zu points:\n",
                std::uintmax_t(bytes), double(bytes) / 1e6, sample.points.size());
    auto printTime = [](const char* label, double seconds, std::optional<double> target) {
      if (seconds == 0) return;
      std::printf("%-28s %9.3f ms", label, seconds * 1e3);
      if (target) {
        std::printf(" %7.2fx target %g ms: %s", seconds / *target, *target * 1e3,
                    seconds <= *target ? "met" : "MISSED");
      }
      std::printf("\n");
    };
    printTime("loadPoints", load, std::nullopt);
    printTime("first query_metric users 30", reporter.seconds("ColdQueryUsers30"), coldTarget);
    printTime("  the same without an index", reporter.seconds("ColdQueryUsers30FromJson"),
              coldTarget);
    printTime("first compare_periods users 30", reporter.seconds("ColdCompareUsers30"), coldTarget);
    printTime("query_metric users 30", reporter.seconds("QueryUsers30"), warmTarget);
    printTime("query_metric pages 90", reporter.seconds("QueryPages90"), warmTarget);
    printTime("compare_periods users 30", reporter.seconds("CompareUsers30"), warmTarget);
    printTime("  as a string of its own", reporter.seconds("HandleLineUsers30"), std::nullopt);
    printTime("what_changed", reporter.seconds("WhatChanged"), std::nullopt);
    printTime("prompt weekly-review", reporter.seconds("PromptWeeklyReview"), std::nullopt);
    printTime("resource portfolio summary", reporter.seconds("ReadPortfolioSummary"), std::nullopt);
    printTime("whole process, users 30", reporter.seconds("ProcessQueryUsers30"), std::nullopt);
    printTime("  the same without an index", reporter.seconds("ProcessQueryUsers30NoIndex"),
              std::nullopt);
    printTime("whole process, compare 30", reporter.seconds("ProcessCompareUsers30"), std::nullopt);
    const double empty = reporter.seconds("ProcessQueryUsers30Empty");
    printTime("  the same, empty workspace", empty, std::nullopt);
    bench::printRatio("whole process on the sample", reporter.seconds("ProcessQueryUsers30"), empty,
                      "on an empty workspace", 1.3);
    const auto largeBytes = std::filesystem::file_size(largeWorkspace / "data.json");
    std::printf("\nThe 40-site sample, data.json of %ju bytes (%.1f MB), %zu points:\n",
                std::uintmax_t(largeBytes), double(largeBytes) / 1e6, largePoints);
    bench::printRatio("whole process, users 30", reporter.seconds("ProcessQueryUsers30Large"),
                      empty, "on an empty workspace", 1.3);
    printWarmCosts(quillmar, largeEnvironment, sessionsOnce, sessionsWarm, home / "strace");
    std::printf("rows: users 30 %zu, pages 90 %zu\n", users30Rows, pages90Rows);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "agent_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
