#pragma once

// The line icons of the toolbar, sidebar and menus: SVGs from the lucide set embedded in the
// application, drawn in one colour of the theme. Main thread only.

#include <QIcon>
#include <QString>

#include "ui/theme/dynamic_color.h"

namespace quillmar::Tide {

// The icon `name` (a lucide name such as "refresh-cw") drawn in `color` as the application
// palette resolves it now; an empty icon when the set has no such name.
QIcon icon(const QString& name, const DynamicColor& color);

}  // namespace quillmar::Tide
