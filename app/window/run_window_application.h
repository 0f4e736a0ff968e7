#pragma once

// Window mode of the quillmar executable: the Qt application, the bundled fonts, the workspace
// store on the default folder and the main window, until the user quits.

#include <filesystem>
#include <memory>

#include "kit/workspace/workspace_store.h"

class QWidget;

namespace quillmar {

// Returns the process exit status: 1 when there is no display (after one line on standard
// error) or the workspace cannot be opened, else the event loop's. Main thread; once per process.
int runWindowApplication(int& argc, char** argv);

// Opens the store on `folder`; when that fails, shows "Could not open the workspace: " and the
// reason in a message box and returns null once the user has closed it. Needs a QApplication.
std::shared_ptr<WorkspaceStore> openWorkspaceOrExplain(const std::filesystem::path& folder,
                                                       QWidget* parent = nullptr);

}  // namespace quillmar
