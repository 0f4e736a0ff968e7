#include "ui/widgets/menu_button.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace quillmar {

namespace {

constexpr int arrowRoom = MenuButton::arrowSize + MenuButton::trailingMargin;

}  // namespace

MenuButton::MenuButton(QWidget* parent) : QToolButton(parent) {
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
}

QSize MenuButton::sizeHint() const {
  // The style's size of the text alone, and the arrow's room beside it.
  QStyleOptionToolButton option;
  initStyleOption(&option);
  option.features &= ~QStyleOptionToolButton::HasMenu;
  const QSize text = fontMetrics().size(Qt::TextShowMnemonic, option.text);
  const QSize size = style()->sizeFromContents(QStyle::CT_ToolButton, &option, text, this);
  return {size.width() + arrowRoom, size.height()};
}

QRect MenuButton::labelRect() const {
  return rect().adjusted(0, 0, -arrowRoom, 0);
}

QRect MenuButton::arrowRect() const {
  return {width() - trailingMargin - arrowSize, (height() - arrowSize) / 2, arrowSize, arrowSize};
}

void MenuButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // The style would mark the menu in the corner, over the text.
  option.features &= ~QStyleOptionToolButton::HasMenu;
  QStyleOptionToolButton panel = option;
  panel.text.clear();
  panel.icon = QIcon();
  painter.drawComplexControl(QStyle::CC_ToolButton, panel);
  QStyleOptionToolButton label = option;
  label.rect = labelRect();
  painter.drawControl(QStyle::CE_ToolButtonLabel, label);
  QStyleOption arrow;
  arrow.initFrom(this);
  arrow.rect = arrowRect();
  painter.drawPrimitive(QStyle::PE_IndicatorArrowDown, arrow);
}

}  // namespace quillmar
