#include "app/screens/first_run_steps.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/model/app_model.h"
#include "ui/theme/icon.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/widgets/card.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

constexpr int markSide = 18;

}  // namespace

FirstRunSteps::FirstRunSteps(AppModel& model, std::function<bool()> underway, QWidget* parent)
    : QWidget(parent), model_(model), underway_(std::move(underway)) {
  auto* content = new QWidget;
  auto* list = new QVBoxLayout(content);
  list->setContentsMargins(0, 4, 0, 0);
  list->setSpacing(6);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new Card(QStringLiteral("Get started"),
                            QStringLiteral("Connect your sources, then choose what to track"),
                            content, this));
  setAccessibleName(QStringLiteral("Get started"));

  addRow(Step::google, QStringLiteral("Connect Google Analytics"),
         QStringLiteral("Open Sources && keys"), &FirstRunSteps::sourcesRequested);
  addRow(Step::appStoreKey, QStringLiteral("Add the App Store Connect key"),
         QStringLiteral("Open Sources && keys"), &FirstRunSteps::sourcesRequested);
  addRow(Step::sites, QStringLiteral("Add the sites to track"), QStringLiteral("Add Sites\u2026"),
         &FirstRunSteps::addSitesRequested);
  addRow(Step::apps, QStringLiteral("Add your App Store apps"), QStringLiteral("Add App\u2026"),
         &FirstRunSteps::addAppRequested);
  addRow(Step::agent, QStringLiteral("Or let an agent do it"), QStringLiteral("Open Agents"),
         &FirstRunSteps::agentsRequested);
  for (const Row& row : rows_) list->addWidget(row.widget);

  connect(&model_, &AppModel::workspaceChanged, this, &FirstRunSteps::showProgress);
  showProgress();
}

void FirstRunSteps::addRow(Step step, const QString& text, const QString& buttonText,
                           void (FirstRunSteps::*request)()) {
  auto* widget = new QWidget;
  auto* layout = new QHBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  auto* mark = new QLabel(widget);
  mark->setFixedSize(markSide, markSide);
  auto* label = new ThemedLabel(text, Tide::textStyle(Tide::TextStyle::body), Tide::ink, widget);
  auto* button = new QPushButton(buttonText, widget);
  button->setAccessibleDescription(text);
  layout->addWidget(mark);
  layout->addWidget(label, 1);
  layout->addWidget(button);
  connect(button, &QPushButton::clicked, this, request);
  if (step == Step::agent) mark->setAccessibleName(QStringLiteral("Optional"));
  rows_.push_back({step, widget, mark, button});
  setDone(step, false);
}

void FirstRunSteps::setCredentials(bool googleSignedIn, bool appStoreKeyStored) {
  credentialsKnown_ = true;
  setDone(Step::google, googleSignedIn);
  setDone(Step::appStoreKey, appStoreKeyStored);
  showProgress();
}

bool FirstRunSteps::done(Step step) const {
  for (const Row& row : rows_) {
    if (row.step == step) return row.done;
  }
  return false;
}

QPushButton* FirstRunSteps::button(Step step) const {
  for (const Row& row : rows_) {
    if (row.step == step) return row.button;
  }
  return nullptr;
}

void FirstRunSteps::setDone(Step step, bool done) {
  for (Row& row : rows_) {
    if (row.step != step) continue;
    row.done = done;
    if (step == Step::agent) return;  // a choice, not a step to tick off
    drawMark(row);
    row.mark->setAccessibleName(done ? QStringLiteral("Done") : QStringLiteral("To do"));
    row.widget->setAccessibleName(row.button->accessibleDescription() +
                                  (done ? QStringLiteral(", done") : QString()));
  }
}

void FirstRunSteps::drawMark(const Row& row) {
  if (row.step == Step::agent) return;
  const QIcon icon =
      Tide::icon(row.done ? QStringLiteral("circle-check") : QStringLiteral("circle"),
                 row.done ? Tide::positive : Tide::muted);
  row.mark->setPixmap(icon.pixmap(markSide, markSide));
}

void FirstRunSteps::changeEvent(QEvent* event) {
  // The marks are drawn for one appearance.
  if (event->type() == QEvent::PaletteChange) {
    for (const Row& row : rows_) drawMark(row);
  }
  QWidget::changeEvent(event);
}

void FirstRunSteps::showProgress() {
  const bool hasSites = !model_.activeSites().empty();
  const bool hasApps = !model_.workspace().apps.empty();
  setDone(Step::sites, hasSites);
  setDone(Step::apps, hasApps);
  const bool allDone =
      credentialsKnown_ && done(Step::google) && done(Step::appStoreKey) && hasSites && hasApps;
  setVisible((!hasSites && !hasApps) || (underway_ && underway_() && !allDone));
}

}  // namespace quillmar
