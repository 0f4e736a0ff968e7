#pragma once

// The window module's one entry point. The window application (Qt and everything it draws
// with) is built as a module of its own that the quillmar executable loads only for the window
// mode, so that the agent server never maps a Qt library.

namespace quillmar {

// The symbol the executable looks up in the module.
inline constexpr const char* windowEntrySymbol = "quillmar_run_window";

// The type of that entry: runs the window application until the user quits and returns the
// process exit status. Main thread; once per process.
using WindowEntry = int (*)(int* argc, char** argv);

}  // namespace quillmar
