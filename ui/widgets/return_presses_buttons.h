#pragma once

// Return and Enter press the push button or tool button that has the focus, as Space does,
// anywhere in a window that is not a dialog (a dialog gives them to its default button). Only a
// key that no widget took reaches the window: a field's Return, a row's own Return and the
// switches (which Space alone turns) are left as they are. Main thread only.

class QWidget;

namespace quillmar {

// Lasts as long as `window`.
void letReturnPressButtons(QWidget& window);

}  // namespace quillmar
