#pragma once

// Which appearance the window is drawn in: the desktop's (`system`, the default), or always
// light or always dark, as the View menu offers it. Applying a choice sets the application
// palette and the controls' style sheet (control_style.h), both made from the theme's colours,
// which every widget and every `DynamicColor` follows on its next paint. With `system` the
// light or dark preference the desktop states (see desktop_color_scheme.h) picks the
// appearance, or else the lightness of the platform's own palette. Main thread only, after the
// QApplication exists.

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

// The appearance `choice` stands for; for `system`, the desktop's preference if it states one,
// else the appearance of the platform's palette.
Appearance appearanceFor(AppearanceChoice choice,
                         std::optional<Appearance> desktopPreference = std::nullopt);

// Sets the application palette and style sheet for `choice`. `desktopPreference` is the light
// or dark preference the desktop states, if any; it matters only for `system`.
void applyAppearance(AppearanceChoice choice,
                     std::optional<Appearance> desktopPreference = std::nullopt);

}  // namespace Tide
}  // namespace quillmar
