#include "ui/widgets/code_box.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {

CodeBox::CodeBox(const QString& text, QWidget* parent)
    : QWidget(parent), label_(new ThemedLabel(text, Tide::mono(12), Tide::ink, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(inset, inset, inset, inset);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // A label takes the focus only from a click even when its text can be selected with the keys:
  // Tab must reach it too, so that the text can be selected and copied from the keyboard. The
  // box is outlined while it has the focus.
  label_->setFocusPolicy(Qt::StrongFocus);
  label_->installEventFilter(this);
  label_->setWordWrap(true);
  layout->addWidget(label_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

QString CodeBox::text() const {
  return label_->text();
}

bool CodeBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
    update();
  return QWidget::eventFilter(watched, event);
}

void CodeBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath background;
  background.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
  painter.fillPath(background, Tide::tile.resolve(palette()));
  if (label_->hasFocus()) {
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                           cornerRadius);
    painter.strokePath(outline, QPen(Tide::accent.resolve(palette()), 1));
  }
}

}  // namespace quillmar
