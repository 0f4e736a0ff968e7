#pragma once

// Agent-server mode: the workspace store on the default folder and the protocol server on
// standard input and output until the input ends.

namespace quillmar {

// Returns the process exit status, which is always 0: a workspace that cannot be opened is
// reported by one line on standard error.
int runAgentServer();

}  // namespace quillmar
