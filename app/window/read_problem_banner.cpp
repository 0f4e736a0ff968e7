#include "app/window/read_problem_banner.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/model/app_model.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

constexpr double tintOpacity = 0.12;  // of the negative colour, behind the text

}  // namespace

ReadProblemBanner::ReadProblemBanner(AppModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 10, 24, 10);
  layout->setSpacing(4);
  problems_ = new ThemedLabel({}, Tide::textStyle(Tide::TextStyle::body), Tide::negative, this);
  problems_->setWordWrap(true);
  problems_->setTextFormat(Qt::PlainText);
  problems_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(problems_);
  auto* meaning = new ThemedLabel(
      QStringLiteral("Quillmar shows the numbers of the last good read and writes nothing to "
                     "the file until it can be read again. Mend or replace the file; the window "
                     "picks it up within a few seconds."),
      Tide::textStyle(Tide::TextStyle::callout), Tide::ink, this);
  meaning->setWordWrap(true);
  layout->addWidget(meaning);
  setAccessibleName(QStringLiteral("Workspace problem"));

  connect(&model_, &AppModel::readProblemsChanged, this, &ReadProblemBanner::showProblems);
  showProblems();
}

QString ReadProblemBanner::text() const {
  return problems_->text();
}

void ReadProblemBanner::showProblems() {
  QStringList lines;
  for (const std::string& problem : model_.readProblems()) lines << QString::fromStdString(problem);
  problems_->setText(lines.join(QLatin1Char('\n')));
  setVisible(!lines.isEmpty());
}

void ReadProblemBanner::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Tide::negative.resolve(palette(), tintOpacity));
  painter.fillRect(QRect(0, height() - 1, width(), 1), Tide::line.resolve(palette()));
}

}  // namespace quillmar
