// The window module loader of a build without the window application (QUILLMAR_GUI off).

#include <cstdio>

#include "app/window_module_loader.h"

namespace quillmar {

int runWindowMode(int, char**) {
  std::fputs("This build of Quillmar has no window: start it with --mcp to run the agent server.\n",
             stderr);
  return 2;
}

}  // namespace quillmar
