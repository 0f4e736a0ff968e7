// The quillmar executable seen from outside: run modes, the workspace error line, and a whole
// agent session over pipes, hostile input included. The agent server needs no display: these
// tests run without one, and the window application gets the offscreen platform.

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/quillmar_process.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using nlohmann::json;
using testing::ChildResult;
using testing::TempFolder;

class EntryTest : public ::testing::Test {
 protected:
  TempFolder temp;

  ChildResult quillmar(std::vector<std::string> arguments, const std::string& input = "",
                       std::optional<std::filesystem::path> workspace = {}) {
    return testing::runQuillmar(std::move(arguments), input, temp.path(),
                                workspace.value_or(temp / "workspace"));
  }
};

TEST_F(EntryTest, McpAloneSelectsTheAgentServer) {
  const ChildResult result = quillmar({"--mcp"}, R"({"jsonrpc":"2.0","id":1,"method":"ping"})"
                                                 "\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, R"({"id":1,"jsonrpc":"2.0","result":{}})"
                        "\n");
  EXPECT_EQ(result.err, "");
}

TEST_F(EntryTest, TheCommandLineAnswersLikeALinuxProgram) {
  const std::string usageStart = "Usage: quillmar [--mcp | --help | --version]\n";
  const struct {
    std::vector<std::string> arguments;
    int status;
    bool usageOut;  // the usage on standard output, else on standard error
  } cases[] = {
      {{"--help"}, 0, true},           {{"-h"}, 0, true},
      {{"--version"}, 0, false},       {{"--verbose"}, 2, false},
      {{"--MCP"}, 2, false},           {{"-mcp"}, 2, false},
      {{"--mcp=1"}, 2, false},         {{"mcp"}, 2, false},
      {{"x", "--mcp"}, 2, false},      {{"--mcp", "y"}, 2, false},
      {{"--help", "--mcp"}, 2, false},
  };
  for (const auto& c : cases) {
    const std::string name = ::testing::PrintToString(c.arguments);
    const ChildResult result = quillmar(c.arguments, R"({"jsonrpc":"2.0","id":1,"method":"ping"})"
                                                     "\n");
    EXPECT_EQ(result.status, c.status) << name;
    if (c.arguments.front() == "--version") {
      EXPECT_EQ(result.out, "quillmar 0.1.0\n");
      EXPECT_EQ(result.err, "");
    } else if (c.usageOut) {
      EXPECT_EQ(result.out.rfind(usageStart, 0), 0u) << name << result.out;
      EXPECT_NE(result.out.find("QUILLMAR_WORKSPACE"), std::string::npos) << name;
      EXPECT_NE(result.out.find("--mcp"), std::string::npos) << name;
      EXPECT_EQ(result.err, "") << name;
    } else {
      // What was not understood, then the usage; no window, no agent server.
      EXPECT_EQ(result.out, "") << name;
      EXPECT_EQ(result.err.rfind("quillmar: unknown option ", 0), 0u) << name << result.err;
      EXPECT_NE(result.err.find("\n" + usageStart), std::string::npos) << name << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(temp / "workspace")) << name;
  }
}

#if QUILLMAR_GUI
TEST_F(EntryTest, WithoutAnOptionTheWindowApplicationStarts) {
  // The window application runs until the user quits it: its workspace folder created, still
  // running two seconds after that, nothing on standard output and no agent-server line. The
  // wait is for the folder, not a fixed time, as a loaded machine may take long to start it.
  std::optional<std::chrono::steady_clock::time_point> created;
  const auto settled = [&] {
    if (!created && std::filesystem::is_directory(temp / "window"))
      created = std::chrono::steady_clock::now();
    return created && std::chrono::steady_clock::now() - *created > std::chrono::seconds(2);
  };
  const ChildResult result =
      testing::runQuillmar({},
                           R"({"id":1,"method":"ping"})"
                           "\n",
                           temp.path(), temp / "window", {{"QT_QPA_PLATFORM", "offscreen"}},
                           std::chrono::seconds(60), settled);
  EXPECT_TRUE(result.timedOut) << "exited with " << result.status << "\n" << result.err;
  EXPECT_TRUE(created) << "no workspace folder within a minute";
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.find("Could not open the workspace"), std::string::npos) << result.err;
}

TEST_F(EntryTest, WithoutADisplayTheWindowModeSaysSoAndExitsOne) {
  // The child's environment names no display and no Qt platform.
  const ChildResult result = quillmar({});
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "Quillmar needs a graphical display. Start it with --mcp to run the agent server.\n");
}

TEST_F(EntryTest, TheAgentServerStartsWithoutQtNetworkOrKeyringLibraries) {
  // The window application lives in a module of its own: the agent server must map neither it
  // nor any Qt library. libcurl, libsecret and libcrypto wait for the first request, the first
  // use of the keyring and the first signature. Its mappings are read from /proc while it runs,
  // after its first answer.
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  const char* executable = testing::quillmarExecutable();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(toChild[0], STDIN_FILENO);
    ::dup2(fromChild[1], STDOUT_FILENO);
    for (int descriptor : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(descriptor);
    ::setenv("QUILLMAR_WORKSPACE", (temp / "workspace").c_str(), 1);
    ::execl(executable, executable, "--mcp", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(toChild[0]);
  ::close(fromChild[1]);
  // Once the server has answered, it has loaded everything it serves with.
  const std::string ping = R"({"jsonrpc":"2.0","id":1,"method":"ping"})"
                           "\n";
  ASSERT_EQ(::write(toChild[1], ping.data(), ping.size()), ssize_t(ping.size()));
  std::string answer;
  char byte;
  while (answer.find('\n') == std::string::npos && ::read(fromChild[0], &byte, 1) == 1)
    answer += byte;
  EXPECT_EQ(answer, R"({"id":1,"jsonrpc":"2.0","result":{}})"
                    "\n");

  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  const std::string mapped((std::istreambuf_iterator<char>(maps)), {});
  ::close(toChild[1]);
  EXPECT_EQ(testing::waitForChild(pid), 0);
  ::close(fromChild[0]);
  ASSERT_NE(mapped.find("libc.so"), std::string::npos) << "no mappings read";
  EXPECT_EQ(mapped.find("libQt6"), std::string::npos) << mapped;
  EXPECT_EQ(mapped.find("quillmar_window"), std::string::npos) << mapped;
  EXPECT_EQ(mapped.find("libcurl"), std::string::npos) << mapped;
  EXPECT_EQ(mapped.find("libsecret"), std::string::npos) << mapped;
  EXPECT_EQ(mapped.find("libcrypto"), std::string::npos) << mapped;
}
#else
TEST_F(EntryTest, WithoutAWindowTheDefaultModeSaysHowToStartTheAgentServer) {
  const ChildResult result = quillmar({});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "This build of Quillmar has no window: start it with --mcp to run the agent server.\n");
  EXPECT_FALSE(std::filesystem::exists(temp / "workspace"));
}
#endif

TEST_F(EntryTest, UnusableWorkspacePrintsOneLineAndExitsZero) {
  testing::writeText(temp / "file", "in the way");
  const ChildResult result = quillmar({"--mcp"},
                                      R"({"id":1,"method":"ping"})"
                                      "\n",
                                      temp / "file" / "workspace");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err.rfind("Could not open the workspace: ", 0), 0u) << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1);
  EXPECT_EQ(result.err.back(), '\n');
}

TEST_F(EntryTest, ARelativeWorkspaceIsRefused) {
  const ChildResult result = quillmar({"--mcp"},
                                      R"({"id":1,"method":"ping"})"
                                      "\n",
                                      "relative/workspace");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "Could not open the workspace: Could not use the folder relative/workspace: the "
            "workspace folder must be a full path starting with /\n");
  EXPECT_FALSE(std::filesystem::exists("relative"));
}

TEST_F(EntryTest, ClosedInputEndsTheServerWithStatusZero) {
  const ChildResult result = quillmar({"--mcp"});
  EXPECT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "");
}

TEST_F(EntryTest, HostileInputGetsItsAnswerAndTheSessionGoesOn) {
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  const std::string huge =
      R"({"id":1,"method":"ping","params":{"pad":")" + std::string(10 << 20, 'x') + "\"}}";
  std::string input;
  const std::vector<std::string> lines{
      R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"protocolVersion":"2025-06-18","clientInfo":{"name":"Test"}}})",
      "{\"id\":1,\"method\":\"ping\",\"params\":{\"s\":\"\xff\xfe\"}}",  // invalid UTF-8
      R"({"id":2,"method":"ping","params":)" + deep + "}",               // deep nesting
      huge,                                                              // 10 MiB line
      std::string(R"({"id":3,"method":"ping"})") + '\0',                 // NUL byte
      R"({"id":1e400,"method":"ping"})",                                 // number out of range
      R"({"id":4,"method":"tools/list"})",
      R"({"id":5,"method":"tools/call","params":{"name":"get_everything","arguments":{}}})",
      R"({"id":6,"method":"logging/setLevel"})",
      R"({"jsonrpc":"2.0","method":"notifications/initialized"})",
      R"({"id":7,"method":"ping"})",  // the last line has no line feed
  };
  for (std::size_t i = 0; i < lines.size(); ++i)
    input += lines[i] + (i + 1 < lines.size() ? "\n" : "");

  const ChildResult result = quillmar({"--mcp"}, input);
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err, "");
  const std::vector<json> replies = testing::answerLines(result.out);
  const json parseError = {{"jsonrpc", "2.0"},
                           {"id", nullptr},
                           {"error", {{"code", -32700}, {"message", "Parse error."}}}};
  ASSERT_EQ(replies.size(), 10u) << result.out;
  EXPECT_EQ(replies[0]["result"]["protocolVersion"], "2025-06-18");
  for (int i : {1, 2, 3, 4, 5}) EXPECT_EQ(replies[i], parseError) << "answer " << i;
  EXPECT_EQ(replies[6]["result"]["tools"].size(), 21u);
  EXPECT_EQ(replies[7]["result"],
            json({{"content", {{{"type", "text"}, {"text", "Unknown tool get_everything."}}}},
                  {"isError", true}}));
  EXPECT_EQ(replies[8]["error"],
            json({{"code", -32601}, {"message", "Unknown method logging/setLevel."}}));
  EXPECT_EQ(replies[9], json({{"jsonrpc", "2.0"}, {"id", 7}, {"result", json::object()}}));
}

}  // namespace
}  // namespace quillmar
