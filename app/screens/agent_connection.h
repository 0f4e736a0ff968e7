#pragma once

// How an MCP client starts this application as its agent server: the running executable with
// the argument --mcp, as a command line to read and as the entry of a client's settings file.
// Main thread only (the executable's path comes from the running QCoreApplication).

#include <QString>

namespace quillmar {

// The full path of the running executable, or "Quillmar" when the system does not give it.
QString agentExecutable();
// `executable`, a space and --mcp, unquoted: the path is shown exactly as it is.
QString agentCommand(const QString& executable);
// The "mcpServers" entry a client's settings file expects, as indented JSON (the path escaped
// as JSON requires).
QString mcpSettingsSnippet(const QString& executable);

}  // namespace quillmar
