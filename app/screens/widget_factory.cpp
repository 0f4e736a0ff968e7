#include "app/screens/widget_factory.h"

#include <QLabel>
#include <QVBoxLayout>

#include <array>
#include <limits>
#include <optional>
#include <utility>

#include "app/model/app_model.h"
#include "app/screens/money_text.h"
#include "app/screens/no_numbers.h"
#include "app/screens/note_actions.h"
#include "app/screens/screen_period.h"
#include "app/screens/slice_name.h"
#include "app/screens/widget_figures.h"
#include "kit/workspace/breakdown.h"
#include "ui/charts/bar_list.h"
#include "ui/charts/stacked_chart.h"
#include "ui/charts/trend_chart.h"
#include "ui/export/csv_export.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/theme/tide_formats.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

// The currency the model's settings show money in, with the model's rates.
MoneyView moneyOf(const AppModel& model) {
  return {shownCurrency(model.workspace().settings), model.rates()};
}

// How a widget of proceeds over `days` of `subjects` was converted: the tool tip of its view;
// empty for any other metric, or proceeds all in the shown currency.
QString conversionTip(const AppModel& model, const Widget& widget,
                      const std::set<std::string>& subjects, const std::vector<std::string>& days) {
  if (widget.metric != Metric::proceeds) return {};
  const MoneyView money = moneyOf(model);
  return conversionNote(
      convertDailyProceeds(model.totals(), subjects, days, money.currency, money.rates),
      money.currency);
}

// A body holding one view that fills it.
template <typename View>
class SingleViewBody : public WidgetBody {
 public:
  explicit SingleViewBody(View* view) : view_(view) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
  }

 protected:
  View* view_;
};

// The widget's one figure, large. Its export is that figure under the metric's name (an empty
// value when there is none to show).
class NumberBody : public SingleViewBody<QLabel> {
 public:
  NumberBody() : SingleViewBody(new QLabel) {
    view_->setFont(Tide::display(34));
    view_->setTextFormat(Qt::PlainText);
    CsvExport::install(*view_, {}, [this] {
      return CsvTable{{"metric", "value"},
                      {{std::string(label(metric_)),
                        number_.value_or(std::numeric_limits<double>::quiet_NaN())}}};
    });
  }

  void draw(const AppModel& model, const Widget& widget,
            const std::optional<Period>& following) override {
    const std::set<std::string> subjects(widget.subjects.begin(), widget.subjects.end());
    metric_ = widget.metric;
    const std::vector<std::string> days =
        widgetDeliveredDays(model.totals(), widget, model.store().clock(), following);
    const MoneyView money = moneyOf(model);
    number_ = widgetNumber(model.totals(), widget.metric, subjects, days, money);
    if (metric_ == Metric::proceeds) {
      const ConvertedDays converted =
          convertDailyProceeds(model.totals(), subjects, days, money.currency, money.rates);
      view_->setText(moneyText(number_.value_or(0), money.currency, converted.converted));
      view_->setToolTip(conversionNote(converted, money.currency));
    } else {
      view_->setText(widgetNumberText(metric_, number_));
      view_->setToolTip(QString());
    }
  }

 private:
  Metric metric_ = Metric::users;
  std::optional<double> number_;
};

// A body holding one dated chart. With nothing stored at all the days are not zeros but
// unknown: the chart then draws nothing and says why, as the Overview's does.
template <typename Chart>
class ChartBody : public SingleViewBody<Chart> {
 public:
  explicit ChartBody(Chart* chart) : SingleViewBody<Chart>(chart), usualEmpty_(chart->emptyText()) {
    chart->setFixedHeight(widgetChartHeight);
  }

 protected:
  // Whether `model` holds no numbers at all; the chart's empty text says what it then is.
  bool nothingStored(const AppModel& model) {
    const bool nothing = model.points().empty();
    this->view_->setEmptyText(nothing ? noNumbersText(model) : usualEmpty_);
    return nothing;
  }

 private:
  QString usualEmpty_;
};

// The widget's daily values as one accent-coloured trend.
class TrendBody : public ChartBody<TrendChart> {
 public:
  TrendBody() : ChartBody(new TrendChart({}, {}, Tide::accent, {})) {}

  void draw(const AppModel& model, const Widget& widget,
            const std::optional<Period>& following) override {
    const std::set<std::string> subjects(widget.subjects.begin(), widget.subjects.end());
    const Clock& clock = model.store().clock();
    view_->setLabel(QString::fromStdString(widget.title));
    const std::vector<std::string> days = widgetDays(widget, clock, following);
    view_->setData(days, nothingStored(model) ? std::vector<double>{}
                                              : widgetTrend(model.totals(), widget, subjects, clock,
                                                            following, moneyOf(model)));
    view_->setToolTip(conversionTip(model, widget, subjects, days));
    view_->setNotes(noteMarkers(model.workspace(), widget.subjects));
  }
};

// The widget's subjects stacked day by day, as areas or as bars, with a legend of their names.
template <bool bars>
class StackBody : public ChartBody<StackedChart> {
 public:
  StackBody() : ChartBody<StackedChart>(new StackedChart({}, {}, bars)) {}

  void draw(const AppModel& model, const Widget& widget,
            const std::optional<Period>& following) override {
    const Clock& clock = model.store().clock();
    std::vector<Series> stack;
    std::vector<StackedSubject> subjects;
    if (!nothingStored(model)) {
      subjects =
          widgetStack(model.workspace(), model.totals(), widget, clock, following, moneyOf(model));
    }
    for (StackedSubject& subject : subjects) {
      stack.push_back({.id = std::move(subject.id),
                       .name = QString::fromStdString(subject.name),
                       .color = Tide::paletteColor(subject.colorIndex),
                       .values = std::move(subject.values)});
    }
    const std::vector<std::string> days = widgetDays(widget, clock, following);
    view_->setData(days, std::move(stack));
    view_->setNotes(noteMarkers(model.workspace(), widget.subjects));
    view_->setToolTip(
        conversionTip(model, widget,
                      std::set<std::string>(widget.subjects.begin(), widget.subjects.end()), days));
  }
};

// The active sites with the largest figures, as bars; a row opens its site. A widget that names
// a breakdown ranks its slices instead (the largest sources, say), under a line saying what they
// count, or saying why there are none.
class RankingBody : public WidgetBody {
 public:
  RankingBody()
      : list_(new BarList({})),
        caption_(new ThemedLabel({}, Tide::textStyle(Tide::TextStyle::caption), Tide::muted)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption_);
    layout->addWidget(list_);
    caption_->setWordWrap(true);
    caption_->hide();
    connect(list_, &BarList::activated, this, [this](std::size_t index) {
      if (index < siteIDs_.size()) emit siteOpened(siteIDs_[index]);
    });
  }

  void draw(const AppModel& model, const Widget& widget,
            const std::optional<Period>& following) override {
    std::vector<BarListRow> rows;
    siteIDs_.clear();
    const Clock& clock = model.store().clock();
    if (const auto ranked = widgetSlices(model.totals(), widget, clock, following)) {
      for (const SliceTotal& slice : ranked->slices)
        rows.push_back({sliceName(ranked->dimension, slice.slice), slice.value});
      const QString dimension =
          QString::fromLatin1(Breakdown::dimensionName(ranked->dimension).data(),
                              qsizetype(Breakdown::dimensionName(ranked->dimension).size()));
      const QString counted = metricLabel(ranked->metric) + QStringLiteral(" by ") + dimension;
      caption_->setText(!ranked->collected ? QStringLiteral("%1: not collected yet \u2014 they "
                                                            "arrive with the next refresh.")
                                                 .arg(counted)
                        : rows.empty() ? QStringLiteral("%1: none in these days.").arg(counted)
                                       : counted);
      caption_->show();
      list_->setActivatable(false);
      list_->setAccessibleName(counted);
    } else {
      for (const RankedSite& site :
           widgetRanking(model.workspace(), model.totals(), widget, clock, following)) {
        rows.push_back({QString::fromStdString(site.name), site.value});
        siteIDs_.push_back(QString::fromStdString(site.id));
      }
      // No row at all: no site is tracked, or none of the widget's is any more.
      caption_->setText(model.activeSites().empty()
                            ? QStringLiteral("No sites yet: add them with Add Sites\u2026, or ask "
                                             "your agent.")
                            : QStringLiteral("The sites this widget ranks were archived or "
                                             "removed."));
      caption_->setVisible(rows.empty());
      list_->setActivatable(true);
      list_->setAccessibleName(metricLabel(widget.metric) + QStringLiteral(" by site"));
    }
    list_->setData(std::move(rows));
  }

 private:
  BarList* list_;
  ThemedLabel* caption_;
  std::vector<QString> siteIDs_;
};

template <typename Body>
WidgetBody* make() {
  return new Body;
}

// Which view draws each kind.
constexpr std::array<std::pair<Kind, WidgetBody* (*)()>, 7> bodies{{
    {Kind::number, make<NumberBody>},
    {Kind::area, make<TrendBody>},
    {Kind::line, make<TrendBody>},
    {Kind::stackedArea, make<StackBody<false>>},
    {Kind::stackedBars, make<StackBody<true>>},
    {Kind::ranking, make<RankingBody>},
    {Kind::table, make<RankingBody>},
}};
static_assert(bodies.size() == EnumCases<Kind>::table.size(), "every kind needs a view");

}  // namespace

WidgetBody* makeWidgetBody(Kind kind) {
  for (const auto& [entry, make] : bodies) {
    if (entry == kind) return make();
  }
  return make<NumberBody>();  // unreachable: the table covers every kind
}

QString widgetNumberText(Metric metric, const std::optional<double>& number) {
  if (!number) return QStringLiteral("\u2013");
  if (metric == Metric::rating) return QLocale().toString(*number, 'f', 1);
  return Tide::plainNumber(*number);
}

}  // namespace quillmar
