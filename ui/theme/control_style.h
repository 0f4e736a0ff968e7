#pragma once

// How the standard controls look in the theme: push and tool buttons, text fields, scroll bars,
// the menu bar and menus with their highlight, tool tips, the lists combo boxes drop down. A
// style sheet made from the theme's colours for one appearance, applied to the whole application
// together with the matching palette (appearance_choice.h), so no control keeps the platform's
// grey and blue. Custom-drawn views (cards, tiles, charts, the sidebar, switches) draw
// themselves and are left alone, and so are spin boxes and the combo boxes themselves: a style
// sheet would take their arrows, which the style draws in the palette's colours. Safe from any
// thread; applying it is the caller's business (main thread).

#include <QString>

#include "ui/theme/dynamic_color.h"

namespace quillmar::Tide {

// Rounded buttons and fields outlined in `edge`, focus in `accent`; thin scroll bars without
// arrows; menus on `surface` with the highlighted item on `accent`.
QString controlStyleSheet(Appearance appearance);

// Corner radius of buttons and text fields, and the height every single-line control (a button,
// a text field, a segmented switch) is given, so controls side by side line up.
inline constexpr int controlRadius = 6;
inline constexpr int controlHeight = 30;

}  // namespace quillmar::Tide
