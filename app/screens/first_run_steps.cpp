#include "app/screens/first_run_steps.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/model/app_model.h"
#include "kit/refresh/data_sources.h"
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

  std::vector<Source> steps;
  for (Source& source : dataSources(model_.services())) {
    if (source.firstRunStep.empty()) continue;
    addRow(QString::fromStdString(source.firstRunStep), QStringLiteral("Open Sources && keys"),
           &FirstRunSteps::sourcesRequested);
    steps.push_back(std::move(source));
  }
  sourceSteps_ = rows_.size();
  addRow(QStringLiteral("Add the sites to track"), QStringLiteral("Add Sites\u2026"),
         &FirstRunSteps::addSitesRequested);
  addRow(QStringLiteral("Add your App Store apps"), QStringLiteral("Add App\u2026"),
         &FirstRunSteps::addAppRequested);
  Row& agent = addRow(QStringLiteral("Or let an agent do it"), QStringLiteral("Open Agents"),
                      &FirstRunSteps::agentsRequested);
  agent.optional = true;
  agent.mark->clear();
  agent.mark->setAccessibleName(QStringLiteral("Optional"));
  for (const Row& row : rows_) list->addWidget(row.widget);

  connect(&model_, &AppModel::workspaceChanged, this, &FirstRunSteps::showProgress);
  showProgress();
  work_.run(
      [steps = std::move(steps), &keychain = model_.services().keychain()] {
        std::vector<bool> configured;
        for (const Source& source : steps) configured.push_back(source.isConfigured(keychain));
        return configured;
      },
      [this](const std::vector<bool>& configured) {
        credentialsKnown_ = true;
        for (std::size_t i = 0; i < configured.size(); ++i) setDone(rows_[i], configured[i]);
        showProgress();
      });
}

FirstRunSteps::Row& FirstRunSteps::addRow(const QString& text, const QString& buttonText,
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
  rows_.push_back({.text = text, .widget = widget, .mark = mark, .button = button});
  setDone(rows_.back(), false);
  return rows_.back();
}

bool FirstRunSteps::done(const QString& step) const {
  for (const Row& row : rows_) {
    if (row.text == step) return row.done;
  }
  return false;
}

void FirstRunSteps::setDone(Row& row, bool done) {
  row.done = done;
  if (row.optional) return;
  drawMark(row);
  // The row's label reads the step and its button names it in its description; a name of the
  // row too would have a screen reader say the step a third time.
  row.mark->setAccessibleName(done ? QStringLiteral("Done") : QStringLiteral("To do"));
}

void FirstRunSteps::drawMark(const Row& row) {
  if (row.optional) return;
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
  Row& sites = rows_[sourceSteps_];
  Row& apps = rows_[sourceSteps_ + 1];
  setDone(sites, hasSites);
  setDone(apps, hasApps);
  bool allDone = credentialsKnown_;
  for (const Row& row : rows_) allDone = allDone && (row.done || row.optional);
  setVisible((!hasSites && !hasApps) || (underway_ && underway_() && !allDone));
}

}  // namespace quillmar
