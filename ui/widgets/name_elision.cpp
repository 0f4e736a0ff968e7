#include "ui/widgets/name_elision.h"

namespace quillmar {

Qt::TextElideMode elisionAmong(const QString& name, const QStringList& names) {
  if (name.size() < longSharedStart) return Qt::ElideRight;
  const QStringView start = QStringView(name).left(longSharedStart);
  bool seenItself = false;
  for (const QString& other : names) {
    // The name itself once; a second copy of it is another entry with the same name.
    if (other == name && !seenItself) {
      seenItself = true;
      continue;
    }
    if (other.startsWith(start)) return Qt::ElideMiddle;
  }
  return Qt::ElideRight;
}

}  // namespace quillmar
