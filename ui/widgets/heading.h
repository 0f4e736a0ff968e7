#pragma once

// The title and subtitle at the top of every screen: the title large in the display face, the
// subtitle below it in the muted colour, both at the leading edge of the full width. Main
// thread only.

#include <QWidget>

namespace quillmar {

class ThemedLabel;

class Heading : public QWidget {
  Q_OBJECT

 public:
  Heading(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

  QString title() const;
  void setTitle(const QString& title);
  QString subtitle() const;
  void setSubtitle(const QString& subtitle);

 private:
  ThemedLabel* title_;
  ThemedLabel* subtitle_;
};

}  // namespace quillmar
