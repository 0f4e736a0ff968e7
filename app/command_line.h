#pragma once

// What the quillmar command line asks for. The program takes one option at most: none opens
// the window, --mcp runs the agent server, --help and --version answer and exit. Anything else,
// --mcp followed by more included, is a mistake answered with the usage on standard error.

#include <string>

namespace quillmar {

enum class RunMode { window, agentServer, help, version, usageError };

struct CommandLine {
  RunMode mode = RunMode::window;
  std::string unknown;  // the first argument not understood, for a usage error

  // From the process arguments; argv[0], the program, is passed over.
  static CommandLine parse(int argc, const char* const* argv);
};

// The text --help prints: the two modes, the options and the workspace variable.
std::string usageText();
// "quillmar " and the version.
std::string versionText();

}  // namespace quillmar
