#include "app/agent_server_mode.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "kit/agent/mcp_server.h"
#include "kit/workspace/workspace_store.h"

extern char** environ;

namespace quillmar {
namespace {

MCPServer::Environment processEnvironment() {
  MCPServer::Environment environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string_view text(*entry);
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) continue;
    environment.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return environment;
}

void serve() {
  std::optional<WorkspaceStore> store;
  try {
    store.emplace(WorkspaceStore::defaultFolder());
  } catch (const std::exception& error) {
    const std::string line = "Could not open the workspace: " + std::string(error.what()) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    return;
  }
  MCPServer server(*store, processEnvironment(), Services::system());
  server.run(STDIN_FILENO, STDOUT_FILENO);
  // The input ended and every answer is written: the process ends here, without taking the
  // points, their texts and sums apart piece by piece, which costs a large workspace's session
  // more than its answers did. Nothing is left to write; the system takes the memory back whole.
  std::fflush(nullptr);
  std::_Exit(0);
}

}  // namespace

int runAgentServer() {
  // An agent host that goes away must not kill us mid-write; a failed write is ignored.
  std::signal(SIGPIPE, SIG_IGN);
  serve();
  return 0;
}

}  // namespace quillmar
