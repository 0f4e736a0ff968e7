#pragma once

// How a name from the workspace (a site's, a dashboard's) is cut short when it does not fit. Cut
// at the end as a rule; cut in the middle when another name in the same list starts the same way
// for a good stretch, so both keep what tells them apart ("Brightpath Lea…ing" and
// "Brightpath Lea…g 16" rather than two "Brightpath Lear…"). Pure functions, safe from any
// thread.

#include <QString>
#include <QStringList>
#include <Qt>

namespace quillmar {

// Names that share at least this many leading characters are cut in the middle.
inline constexpr int longSharedStart = 10;

// The elision for `name` among `names` (which may hold `name` itself).
Qt::TextElideMode elisionAmong(const QString& name, const QStringList& names);

}  // namespace quillmar
