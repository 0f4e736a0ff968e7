#include "ui/widgets/card.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {

Card::Card(const QString& title, const std::optional<QString>& subtitle, QWidget* content,
           QWidget* parent)
    : QWidget(parent),
      title_(new ThemedLabel(title, Tide::textStyle(Tide::TextStyle::headline), Tide::ink, this)),
      titleLine_(new QHBoxLayout),
      content_(content) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(inset, inset, inset, inset);
  layout->setSpacing(spacing);
  // A title (a dashboard widget's, set by an agent) never makes the card wider than its place.
  title_->setElideMode(Qt::ElideRight);
  titleLine_->setContentsMargins(0, 0, 0, 0);
  titleLine_->setSpacing(spacing);
  // The title and subtitle stand together at the top, whatever the height of an accessory
  // beside them: a button taller than the title would otherwise push the subtitle down.
  auto* heading = new QVBoxLayout;
  heading->setContentsMargins(0, 0, 0, 0);
  heading->setSpacing(spacing);
  heading->addWidget(title_);
  titleLine_->addLayout(heading, 1);
  layout->addLayout(titleLine_);
  setAccessibleName(title);
  if (subtitle) {
    subtitle_ =
        new ThemedLabel(*subtitle, Tide::textStyle(Tide::TextStyle::caption), Tide::muted, this);
    subtitle_->setWordWrap(true);
    heading->addWidget(subtitle_);
  }
  heading->addStretch(1);
  layout->addWidget(content_);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
}

std::optional<QString> Card::subtitle() const {
  if (!subtitle_) return std::nullopt;
  return subtitle_->text();
}

QString Card::title() const {
  return title_->text();
}

void Card::setTitle(const QString& title) {
  title_->setText(title);
  setAccessibleName(title);
}

void Card::setSubtitle(const QString& subtitle) {
  if (subtitle_) subtitle_->setText(subtitle);
}

void Card::setAccessory(QWidget* widget) {
  widget->setParent(this);
  titleLine_->addWidget(widget, 0, Qt::AlignTop);
}

void Card::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Tide::line.resolve(palette()), 1));
  painter.setBrush(Qt::NoBrush);
  // Half a pixel in, so the 1-point line falls on whole pixels.
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius,
                          cornerRadius);
}

}  // namespace quillmar
