#include "ui/widgets/heading.h"

#include <QVBoxLayout>

#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {

Heading::Heading(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent),
      title_(new ThemedLabel(title, Tide::display(28), Tide::ink, this)),
      subtitle_(
          new ThemedLabel(subtitle, Tide::textStyle(Tide::TextStyle::callout), Tide::muted, this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  subtitle_->setWordWrap(true);
  title_->setElideMode(Qt::ElideRight);
  layout->addWidget(title_);
  layout->addWidget(subtitle_);
  // At least as high as its text asks for at the width it is given: a fixed height would be that
  // of the widest layout (a long title on one line) and cut off a subtitle wrapped beside a
  // button.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QString Heading::title() const {
  return title_->text();
}

void Heading::setTitle(const QString& title) {
  title_->setText(title);
}

void Heading::setTitleElision(Qt::TextElideMode mode) {
  title_->setElideMode(mode);
}

QString Heading::shownTitle() const {
  return title_->shownText();
}

QString Heading::subtitle() const {
  return subtitle_->text();
}

void Heading::setSubtitle(const QString& subtitle) {
  subtitle_->setText(subtitle);
}

}  // namespace quillmar
