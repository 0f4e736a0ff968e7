#include "app/command_line.h"

#include <string_view>

namespace quillmar {

CommandLine CommandLine::parse(int argc, const char* const* argv) {
  if (argc < 2) return {};
  const std::string_view option = argv[1];
  RunMode mode = RunMode::usageError;
  if (option == "--mcp") {
    mode = RunMode::agentServer;
  } else if (option == "--help" || option == "-h") {
    mode = RunMode::help;
  } else if (option == "--version") {
    mode = RunMode::version;
  }
  if (mode == RunMode::usageError) return {mode, std::string(option)};
  // One option at most: whatever follows it is not understood.
  if (argc > 2) return {RunMode::usageError, argv[2]};
  return {mode, {}};
}

std::string usageText() {
  return "Usage: quillmar [--mcp | --help | --version]\n"
         "Daily numbers of your sites and apps.\n"
         "\n"
         "Without an option, quillmar opens its window.\n"
         "  --mcp      run the agent server: the Model Context Protocol on standard input and\n"
         "             output, for coding agents and other MCP clients\n"
         "  --help     show this help and exit\n"
         "  --version  show the version and exit\n"
         "\n"
         "Environment:\n"
         "  QUILLMAR_WORKSPACE  the workspace folder, a full path (default:\n"
         "                      $XDG_DATA_HOME/Quillmar, or ~/.local/share/Quillmar)\n";
}

std::string versionText() {
  return std::string("quillmar ") + QUILLMAR_VERSION + "\n";
}

}  // namespace quillmar
