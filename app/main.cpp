// The quillmar executable: `--mcp` anywhere in the arguments runs the agent server on standard
// input and output (no Qt involved); otherwise the window application starts.

#include <string_view>

#include "app/agent_server_mode.h"
#include "app/window_module_loader.h"

int main(int argc, char** argv) {
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--mcp") return quillmar::runAgentServer();
  }
  return quillmar::runWindowMode(argc, argv);
}
