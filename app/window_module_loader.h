#pragma once

// Window mode of the quillmar executable: the window application until the user quits, or,
// in a build without one, a line on standard error that says how to start the agent server.

namespace quillmar {

// Returns the process exit status: the window application's, 1 when its module cannot be
// loaded, and 2 in a build without a window. Main thread; once per process.
int runWindowMode(int argc, char** argv);

}  // namespace quillmar
