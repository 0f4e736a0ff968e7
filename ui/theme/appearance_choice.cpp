#include "ui/theme/appearance_choice.h"

#include <QApplication>

namespace quillmar {
namespace {

struct ChoiceNames {
  AppearanceChoice choice;
  const char* text;
  const char* key;
};

constexpr ChoiceNames choiceNames[] = {
    {AppearanceChoice::system, "System", "system"},
    {AppearanceChoice::light, "Light", "light"},
    {AppearanceChoice::dark, "Dark", "dark"},
};

const ChoiceNames& namesOf(AppearanceChoice choice) {
  for (const ChoiceNames& names : choiceNames) {
    if (names.choice == choice) return names;
  }
  return choiceNames[0];
}

// The roles of a palette, from a few base colours; disabled text is the muted mix.
QPalette paletteFrom(QColor window, QColor base, QColor alternate, QColor text, QColor button,
                     QColor highlight, QColor link, QColor shadow) {
  QPalette palette;
  const QColor disabledText = QColor::fromRgbF((text.redF() + window.redF()) / 2,
                                               (text.greenF() + window.greenF()) / 2,
                                               (text.blueF() + window.blueF()) / 2);
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    const bool disabled = group == QPalette::Disabled;
    const QColor ink = disabled ? disabledText : text;
    palette.setColor(group, QPalette::Window, window);
    palette.setColor(group, QPalette::WindowText, ink);
    palette.setColor(group, QPalette::Base, disabled ? window : base);
    palette.setColor(group, QPalette::AlternateBase, alternate);
    palette.setColor(group, QPalette::ToolTipBase, base);
    palette.setColor(group, QPalette::ToolTipText, text);
    palette.setColor(group, QPalette::PlaceholderText, disabledText);
    palette.setColor(group, QPalette::Text, ink);
    palette.setColor(group, QPalette::Button, button);
    palette.setColor(group, QPalette::ButtonText, ink);
    palette.setColor(group, QPalette::BrightText, Qt::white);
    palette.setColor(group, QPalette::Light, button.lighter(130));
    palette.setColor(group, QPalette::Midlight, button.lighter(115));
    palette.setColor(group, QPalette::Mid, button.darker(130));
    palette.setColor(group, QPalette::Dark, button.darker(160));
    palette.setColor(group, QPalette::Shadow, shadow);
    palette.setColor(group, QPalette::Highlight, disabled ? button.darker(130) : highlight);
    palette.setColor(group, QPalette::HighlightedText, disabled ? disabledText : QColor(Qt::white));
    palette.setColor(group, QPalette::Link, link);
    palette.setColor(group, QPalette::LinkVisited, link.darker(120));
  }
  return palette;
}

}  // namespace

QString appearanceChoiceText(AppearanceChoice choice) {
  return QString::fromLatin1(namesOf(choice).text);
}

QString appearanceChoiceKey(AppearanceChoice choice) {
  return QString::fromLatin1(namesOf(choice).key);
}

AppearanceChoice appearanceChoiceFromKey(const QString& key) {
  for (const ChoiceNames& names : choiceNames) {
    if (key == QLatin1String(names.key)) return names.choice;
  }
  return AppearanceChoice::system;
}

namespace Tide {

QPalette lightPalette() {
  return paletteFrom(QColor(239, 241, 241), QColor(255, 255, 255), QColor(245, 247, 247),
                     QColor(14, 40, 48), QColor(239, 241, 241), QColor(29, 110, 138),
                     QColor(29, 110, 138), QColor(118, 118, 118));
}

QPalette darkPalette() {
  return paletteFrom(QColor(24, 30, 33), QColor(17, 22, 25), QColor(28, 35, 38),
                     QColor(226, 238, 236), QColor(34, 42, 46), QColor(29, 110, 138),
                     QColor(93, 182, 210), QColor(0, 0, 0));
}

void applyAppearance(AppearanceChoice choice, std::optional<Appearance> desktopPreference) {
  if (choice == AppearanceChoice::system && desktopPreference) {
    choice = *desktopPreference == Appearance::dark ? AppearanceChoice::dark
                                                    : AppearanceChoice::light;
  }
  switch (choice) {
    // A palette that sets no role is the platform's, and Qt keeps it in step with the theme.
    case AppearanceChoice::system: QApplication::setPalette(QPalette()); break;
    case AppearanceChoice::light: QApplication::setPalette(lightPalette()); break;
    case AppearanceChoice::dark: QApplication::setPalette(darkPalette()); break;
  }
}

}  // namespace Tide
}  // namespace quillmar
