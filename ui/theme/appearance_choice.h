#pragma once

// Which appearance the window is drawn in: the desktop's (`system`, the default), or always
// light or always dark, as the View menu offers it. Applying a choice sets the application
// palette, which every widget and every `DynamicColor` follows on its next paint. With `system`
// the palette is the platform's, re-read by Qt whenever the desktop theme changes; when the
// desktop states a light or dark preference of its own (see desktop_color_scheme.h), that
// preference picks the palette instead. Main thread only, after the QApplication exists.

#include <QPalette>
#include <QString>

#include <optional>

#include "ui/theme/dynamic_color.h"

namespace quillmar {

enum class AppearanceChoice { system, light, dark };

// "System", "Light", "Dark": the View menu's texts.
QString appearanceChoiceText(AppearanceChoice choice);
// "system", "light", "dark": how a choice is remembered.
QString appearanceChoiceKey(AppearanceChoice choice);
// The choice a remembered key names; `system` for anything else.
AppearanceChoice appearanceChoiceFromKey(const QString& key);

namespace Tide {

// The full window palettes of the two appearances (every colour group and role).
QPalette lightPalette();
QPalette darkPalette();

// Sets the application palette for `choice`. `desktopPreference` is the light or dark
// preference the desktop states, if any; it matters only for `system`.
void applyAppearance(AppearanceChoice choice,
                     std::optional<Appearance> desktopPreference = std::nullopt);

}  // namespace Tide
}  // namespace quillmar
