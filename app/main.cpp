// The quillmar executable: --mcp runs the agent server on standard input and output (no Qt
// involved); without an option the window application starts; --help and --version answer.

#include <cstdio>
#include <string>

#include "app/agent_server_mode.h"
#include "app/command_line.h"
#include "app/window_module_loader.h"

namespace {

int print(std::FILE* stream, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  return std::fflush(stream) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quillmar;
  const CommandLine line = CommandLine::parse(argc, argv);
  switch (line.mode) {
    case RunMode::agentServer: return runAgentServer();
    case RunMode::help: return print(stdout, usageText());
    case RunMode::version: return print(stdout, versionText());
    case RunMode::usageError:
      print(stderr, "quillmar: unknown option " + line.unknown + "\n" + usageText());
      return 2;
    case RunMode::window: break;
  }
  return runWindowMode(argc, argv);
}
