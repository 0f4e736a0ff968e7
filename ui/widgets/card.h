#pragma once

// A titled panel that groups one part of a screen: the title in the headline style, an optional
// muted subtitle, then the content, inset by 14 points and outlined by a rounded line. A card
// has no fill of its own, so the screen's background shows through. It owns its content.
// Screen readers know it by its title. Main thread only.

#include <QWidget>

#include <optional>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace quillmar {

class ThemedLabel;

class Card : public QWidget {
  Q_OBJECT

 public:
  Card(const QString& title, const std::optional<QString>& subtitle, QWidget* content,
       QWidget* parent = nullptr);

  QWidget* content() const { return content_; }
  QString title() const;
  void setTitle(const QString& title);
  // The subtitle shown, or nothing when the card was made without one.
  std::optional<QString> subtitle() const;
  // Changes the subtitle of a card made with one; does nothing for a card without.
  void setSubtitle(const QString& subtitle);
  // Puts `widget` (the card's own controls) at the trailing end of the title's and subtitle's
  // lines, at the top; the card owns it.
  void setAccessory(QWidget* widget);

  static constexpr int inset = 14;
  static constexpr int spacing = 6;
  static constexpr double cornerRadius = 10;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  ThemedLabel* title_;
  QHBoxLayout* titleLine_;
  ThemedLabel* subtitle_ = nullptr;
  QWidget* content_;
};

}  // namespace quillmar
