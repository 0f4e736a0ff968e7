#include "ui/theme/control_style.h"

#include <QColor>

#include "ui/theme/tide.h"

namespace quillmar::Tide {
namespace {

QString css(const DynamicColor& color, Appearance appearance, double opacity = 1) {
  const QColor c = color.resolve(appearance, opacity);
  return QStringLiteral("rgba(%1, %2, %3, %4)")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(QString::number(c.alphaF(), 'f', 2));
}

}  // namespace

QString controlStyleSheet(Appearance appearance) {
  // A field's own fill: white on the light surface, the deeper tile colour on the dark one.
  const QString field =
      appearance == Appearance::light ? QStringLiteral("#ffffff") : css(tile, appearance);
  // Inside a one-point border, a single-line control is this tall.
  const int inner = controlHeight - 2;
  QString sheet = QStringLiteral(R"(
QPushButton {
  color: %ink; background: %tile; border: 1px solid %edge; border-radius: %radiuspx;
  padding: 0 14px; min-height: %innerpx; max-height: %innerpx;
}
QPushButton:hover { background: %hover; }
QPushButton:pressed, QPushButton:checked { background: %pressed; }
QPushButton:focus { border: 2px solid %accent; padding: 0 13px; }
QPushButton:disabled { color: %muted; background: transparent; border-color: %line; }
QToolButton {
  color: %ink; background: transparent; border: 1px solid transparent;
  border-radius: %radiuspx; padding: 0 8px; min-height: %innerpx;
}
QToolButton:hover { background: %hover; }
QToolButton:pressed { background: %pressed; }
QToolButton:focus { border: 2px solid %accent; }
QToolButton:disabled { color: %muted; }
QLineEdit {
  color: %ink; background: %field; border: 1px solid %edge; border-radius: %radiuspx;
  padding: 0 6px; min-height: %innerpx; selection-color: %surface;
  selection-background-color: %accent;
}
QPlainTextEdit, QTextEdit {
  color: %ink; background: %field; border: 1px solid %edge; border-radius: %radiuspx;
  selection-color: %surface; selection-background-color: %accent;
}
QLineEdit:focus, QPlainTextEdit:focus,
QTextEdit:focus { border: 2px solid %accent; padding: 0 5px; }
QPlainTextEdit:focus, QTextEdit:focus { padding: 0; }
QLineEdit:disabled, QPlainTextEdit:disabled,
QTextEdit:disabled { color: %muted; background: transparent; border-color: %line; }
QComboBox QAbstractItemView {
  color: %ink; background: %surface; border: 1px solid %edge;
  selection-color: %surface; selection-background-color: %accent;
}
QScrollBar:vertical { background: transparent; width: 10px; margin: 0; border: none; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; border: none; }
QScrollBar::handle { background: %thumb; border-radius: 3px; margin: 2px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %muted; }
QScrollBar::handle:vertical { min-height: 28px; }
QScrollBar::handle:horizontal { min-width: 28px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QMenuBar { color: %ink; background: %surface; }
QMenuBar::item { padding: 4px 8px; border-radius: 4px; background: transparent; }
QMenuBar::item:selected, QMenuBar::item:pressed { color: %surface; background: %accent; }
QMenu {
  color: %ink; background: %surface; border: 1px solid %edge; border-radius: %radiuspx;
  padding: 4px;
}
QMenu::item { padding: 4px 24px 4px 24px; border-radius: 4px; background: transparent; }
QMenu::item:selected { color: %surface; background: %accent; }
QMenu::item:disabled { color: %muted; background: transparent; }
QMenu::separator { height: 1px; background: %line; margin: 4px 8px; }
QToolTip { color: %ink; background: %surface; border: 1px solid %edge; padding: 4px; }
)");
  const struct {
    const char* name;
    QString value;
  } fills[] = {
      {"%innerpx", QString::number(inner) + QStringLiteral("px")},
      {"%radiuspx", QString::number(controlRadius) + QStringLiteral("px")},
      {"%ink", css(ink, appearance)},
      {"%muted", css(muted, appearance)},
      {"%tile", css(tile, appearance)},
      {"%surface", css(surface, appearance)},
      {"%edge", css(edge, appearance)},
      {"%line", css(line, appearance)},
      {"%accent", css(accent, appearance)},
      {"%hover", css(accent, appearance, 0.14)},
      {"%pressed", css(accent, appearance, 0.28)},
      {"%thumb", css(muted, appearance, 0.55)},
      {"%field", field},
  };
  for (const auto& [name, value] : fills) sheet.replace(QLatin1String(name), value);
  return sheet;
}

}  // namespace quillmar::Tide
