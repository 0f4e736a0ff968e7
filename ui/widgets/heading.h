#pragma once

// The title and subtitle at the top of every screen: the title large in the display face, the
// subtitle below it in the muted colour, both at the leading edge of the full width. A title too
// long for the width is cut short (at its end unless told otherwise), with the whole of it in
// the tool tip and the accessible name; the subtitle wraps. Main thread only.

#include <QWidget>

namespace quillmar {

class ThemedLabel;

class Heading : public QWidget {
  Q_OBJECT

 public:
  Heading(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

  QString title() const;
  void setTitle(const QString& title);
  // Where a long title is cut: Qt::ElideRight, or Qt::ElideMiddle for a name that shares its
  // start with others (name_elision.h).
  void setTitleElision(Qt::TextElideMode mode);
  // The title as it is shown at the heading's width.
  QString shownTitle() const;
  QString subtitle() const;
  void setSubtitle(const QString& subtitle);

 private:
  ThemedLabel* title_;
  ThemedLabel* subtitle_;
};

}  // namespace quillmar
