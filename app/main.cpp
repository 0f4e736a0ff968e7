// The quillmar executable: `--mcp` anywhere in the arguments runs the agent server on standard
// input and output; otherwise the window application starts.

#include <cstdio>
#include <string_view>

#include "app/agent_server_mode.h"

int main(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--mcp") return quillmar::runAgentServer();
  }
  std::fputs(
      "The Quillmar window application is not built yet; start the agent server with: "
      "quillmar --mcp\n",
      stderr);
  return 1;
}
