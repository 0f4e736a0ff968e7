#include "app/screens/widget_form.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStandardItemModel>

#include <algorithm>

#include "app/screens/form_parts.h"
#include "app/screens/subject_checklist.h"
#include "kit/changes/checked_text.h"
#include "kit/changes/dashboard_changes.h"
#include "kit/workspace/breakdown.h"
#include "kit/workspace/history_days.h"

namespace quillmar {
namespace {

// What the kind field calls each kind.
QString kindText(Kind kind) {
  switch (kind) {
    case Kind::number: return QStringLiteral("Number");
    case Kind::area: return QStringLiteral("Area chart");
    case Kind::line: return QStringLiteral("Line chart");
    case Kind::stackedArea: return QStringLiteral("Stacked areas");
    case Kind::stackedBars: return QStringLiteral("Stacked bars");
    case Kind::ranking: return QStringLiteral("Ranking");
    case Kind::table: return QStringLiteral("Table");
  }
  return {};
}

// What the breakdown field calls each dimension a ranking can show.
QString breakdownText(std::string_view dimension) {
  if (dimension == Breakdown::channel) return QStringLiteral("Channels");
  if (dimension == Breakdown::source) return QStringLiteral("Sources");
  if (dimension == Breakdown::country) return QStringLiteral("Countries");
  if (dimension == Breakdown::page) return QStringLiteral("Pages");
  return QStringLiteral("Platforms");
}

bool ranks(Kind kind) {
  return kind == Kind::ranking || kind == Kind::table;
}

// Whether a widget of `kind` can show `metric`: a ranking lists sites or the slices of a
// breakdown, and money has neither (its slices are currencies, which no sum may mix).
bool shows(Kind kind, Metric metric) {
  return !(ranks(kind) && metric == Metric::proceeds);
}

template <typename Enum>
void selectData(QComboBox* box, Enum value) {
  box->setCurrentIndex(std::max(0, box->findData(int(value))));
}

}  // namespace

WidgetForm::WidgetForm(AppModel& model, std::string dashboardID, std::optional<Widget> widget,
                       QWidget* parent)
    : FormDialog(model, widget ? QStringLiteral("Edit Widget") : QStringLiteral("Add Widget"),
                 widget ? QStringLiteral("Save") : QStringLiteral("Add"), parent),
      dashboardID_(std::move(dashboardID)),
      editing_(std::move(widget)),
      kind_(new QComboBox(this)),
      metric_(new QComboBox(this)),
      title_(field(QStringLiteral("Title"), {}, this)),
      subjects_(subjectChecklist(model, editing_.value_or(Widget{}).subjects, this)),
      days_(new QSpinBox(this)),
      breakdown_(new QComboBox(this)) {
  // A line chart draws the chosen subjects summed, as the area does, and a table is a ranking
  // by another name: neither is offered for a new widget, while one made by an agent or by hand
  // keeps its kind when edited.
  for (const auto& [kind, name] : EnumCases<Kind>::table) {
    const bool offered = kind != Kind::line && kind != Kind::table;
    if (offered || (editing_ && editing_->kind == kind)) kind_->addItem(kindText(kind), int(kind));
  }
  // Only what some source fills, unless the widget being edited shows another already.
  for (const auto& [metric, name] : EnumCases<Metric>::table) {
    if (filledBySource(metric) || (editing_ && editing_->metric == metric))
      metric_->addItem(fromUtf8(std::string(label(metric))), int(metric));
  }
  // The window control takes only the days a widget may show; the kit checks them again.
  days_->setRange(dayCountRange.lowest, dayCountRange.highest);
  days_->setSuffix(QStringLiteral(" days"));

  const Widget shown = editing_.value_or(Widget{});
  breakdown_->addItem(QStringLiteral("None: rank the sites"), QString());
  for (std::string_view dimension : Breakdown::dimensions) {
    const std::string_view name = Breakdown::dimensionName(dimension);
    breakdown_->addItem(breakdownText(dimension), fromUtf8(std::string(name)));
  }
  // A breakdown an agent named that the form does not list stays as it is.
  if (shown.breakdown && breakdown_->findData(fromUtf8(*shown.breakdown)) < 0)
    breakdown_->addItem(fromUtf8(*shown.breakdown), fromUtf8(*shown.breakdown));
  breakdown_->setCurrentIndex(
      std::max(0, breakdown_->findData(fromUtf8(shown.breakdown.value_or(std::string())))));
  selectData(kind_, shown.kind);
  selectData(metric_, shown.metric);
  days_->setValue(shown.days);
  title_->setText(editing_ ? fromUtf8(shown.title) : metric_->currentText());
  titleTyped_ = editing_.has_value();

  connect(title_, &QLineEdit::textEdited, this, [this] { titleTyped_ = true; });
  connect(metric_, &QComboBox::currentIndexChanged, this, [this] {
    if (!titleTyped_) title_->setText(metric_->currentText());
  });

  addField(QStringLiteral("Kind"), kind_, "kind");
  addField(QStringLiteral("Metric"), metric_, "metric");
  addField(QStringLiteral("Title"), title_, "title",
           [](const std::string& text) { requiredText(text, "title"); });
  addField(QStringLiteral("Sites and apps"), subjects_, "site_ids");
  addNote(QStringLiteral("None checked: every site and app."));
  addField(QStringLiteral("Days"), days_, "days");
  addField(QStringLiteral("Breakdown"), breakdown_, "breakdown");
  addNote(
      QStringLiteral("Rankings and tables can list a breakdown's largest slices instead of "
                     "the sites."));
  // Only the ranking kinds draw a breakdown, and only the others money.
  const auto followKind = [this] {
    const Kind kind = Kind(kind_->currentData().toInt());
    breakdown_->setEnabled(ranks(kind));
    auto* metrics = qobject_cast<QStandardItemModel*>(metric_->model());
    for (int row = 0; row < metric_->count(); ++row) {
      const Metric metric = Metric(metric_->itemData(row).toInt());
      // The widget being edited keeps what it shows.
      const bool kept = editing_ && editing_->kind == kind && editing_->metric == metric;
      if (QStandardItem* item = metrics ? metrics->item(row) : nullptr)
        item->setEnabled(kept || shows(kind, metric));
    }
    if (!shows(kind, Metric(metric_->currentData().toInt())) &&
        !(editing_ && editing_->kind == kind && editing_->metric == Metric::proceeds))
      metric_->setCurrentIndex(std::max(0, metric_->findData(int(Metric::appDownloads))));
  };
  connect(kind_, &QComboBox::currentIndexChanged, this, followKind);
  followKind();
}

Widget WidgetForm::widget() const {
  Widget widget = editing_.value_or(Widget{});
  widget.kind = Kind(kind_->currentData().toInt());
  widget.metric = Metric(metric_->currentData().toInt());
  widget.title = title_->text().toStdString();
  widget.days = days_->value();
  const QString breakdown = breakdown_->currentData().toString();
  widget.breakdown =
      breakdown.isEmpty() ? std::nullopt : std::optional<std::string>(breakdown.toStdString());
  widget.subjects = checkedSubjects(*subjects_);
  return widget;
}

AppModel::Change WidgetForm::change() const {
  if (editing_) {
    return [dashboard = dashboardID_, id = editing_->id, widget = widget()](
               const ChangeRecorder& recorder) { updateWidget(recorder, dashboard, id, widget); };
  }
  return [dashboard = dashboardID_, widget = widget()](const ChangeRecorder& recorder) {
    addWidget(recorder, dashboard, widget);
  };
}

}  // namespace quillmar
