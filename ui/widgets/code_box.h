#pragma once

// Text for the user to copy into another program: monospaced, selectable with the mouse and,
// once Tab reaches it, with the keys, inset by 8 points on a rounded `tile` background that
// spans the full width. Main thread only.

#include <QWidget>

namespace quillmar {

class ThemedLabel;

class CodeBox : public QWidget {
  Q_OBJECT

 public:
  explicit CodeBox(const QString& text, QWidget* parent = nullptr);

  QString text() const;

  static constexpr int inset = 8;
  static constexpr double cornerRadius = 6;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  ThemedLabel* label_;
};

}  // namespace quillmar
