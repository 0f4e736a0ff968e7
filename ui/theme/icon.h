#pragma once

// The line icons of the toolbar, sidebar and menus: SVGs from the lucide set embedded in the
// application, drawn in one colour of the theme. An icon is a picture in one appearance's
// colour; `keepIcon` draws it again whenever the appearance changes. Main thread only.

#include <QIcon>
#include <QString>

#include <functional>

#include "ui/theme/dynamic_color.h"

class QAbstractButton;
class QAction;
class QWidget;

namespace quillmar::Tide {

// The icon `name` (a lucide name such as "refresh-cw") drawn in `color` as the application
// palette resolves it now; an empty icon when the set has no such name.
QIcon icon(const QString& name, const DynamicColor& color);

// Calls `apply` with the icon `name` in `color` now, and again each time the palette of
// `watched` or of the application changes, for as long as `watched` lives.
void keepIcon(QWidget* watched, const QString& name, const DynamicColor& color,
              std::function<void(const QIcon&)> apply);
// The same for a button's own icon.
void keepIcon(QAbstractButton* button, const QString& name, const DynamicColor& color);
// The same for an action shown in `watched` (a menu bar's window, for instance).
void keepIcon(QAction* action, QWidget* watched, const QString& name, const DynamicColor& color);

}  // namespace quillmar::Tide
