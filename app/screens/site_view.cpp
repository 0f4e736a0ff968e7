#include "app/screens/site_view.h"
#include "app/screens/compared_switch.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "app/model/app_model.h"
#include "app/screens/no_numbers.h"
#include "app/screens/note_actions.h"
#include "app/screens/notes_card.h"
#include "app/screens/origin_cards.h"
#include "app/screens/queries_card.h"
#include "app/screens/screen_range.h"
#include "app/screens/subject_changes.h"
#include "kit/changes/site_changes.h"
#include "kit/refresh/refresher.h"
#include "ui/charts/bar_list.h"
#include "ui/charts/trend_chart.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/widgets/card.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/kpi_tile.h"
#include "ui/widgets/menu_button.h"
#include "ui/widgets/name_elision.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/themed_label.h"
#include "ui/widgets/toggle_switch.h"

namespace quillmar {
namespace {

QString trendTitle(Metric metric) {
  return metricLabel(metric) + QStringLiteral(" per day");
}

std::vector<BarListRow> barRows(const std::vector<BarRow>& rows) {
  std::vector<BarListRow> bars;
  for (const auto& [label, value] : rows) bars.push_back({QString::fromStdString(label), value});
  return bars;
}

}  // namespace

SiteView::SiteView(AppModel& model, std::string siteID, Metric metric, bool comparing,
                   QWidget* parent)
    : QWidget(parent),
      model_(model),
      siteID_(std::move(siteID)),
      metric_(metric),
      content_(new QWidget(this)),
      siteMenu_(new QMenu(this)),
      heading_(new Heading({}, {})),
      trend_(new TrendChart({}, {}, Tide::accent, metricLabel(metric))),
      compare_(comparedSwitch(comparing)),
      pages_(new BarList({})) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(content_);
  outer->addWidget(makeVanished());

  auto* layout = new QVBoxLayout(content_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);

  auto* top = new QHBoxLayout;
  top->addWidget(heading_, 1, Qt::AlignBottom);
  auto* siteButton = new MenuButton;
  siteButton->setText(QStringLiteral("Site"));
  siteButton->setAccessibleName(QStringLiteral("Site commands"));
  siteButton->setMenu(siteMenu_);
  siteButton->setFocusPolicy(Qt::StrongFocus);
  top->addWidget(siteButton, 0, Qt::AlignBottom);
  top->addWidget(makeSwitch(), 0, Qt::AlignBottom);
  layout->addLayout(top);

  noNumbers_ = new ThemedLabel(noNumbersText(model_), Tide::textStyle(Tide::TextStyle::body),
                               Tide::muted, content_);
  layout->addWidget(noNumbers_);
  // Made after the heading's row: a screen reader reads the children in the order they came.
  numbers_ = new QWidget(content_);
  layout->addWidget(numbers_);
  auto* numbersLayout = new QVBoxLayout(numbers_);
  numbersLayout->setContentsMargins(0, 0, 0, 0);
  numbersLayout->setSpacing(14);

  auto* tiles = new QHBoxLayout;
  tiles->setSpacing(12);
  for (int i = 0; i < 4; ++i) {
    tiles_.push_back(new KPITile({}, 0, 0));
    tiles->addWidget(tiles_.back());
  }
  numbersLayout->addLayout(tiles);
  numbersLayout->addWidget(new SubjectChanges(model_, SubjectKind::site, siteID_));

  auto* cards = new QHBoxLayout;
  cards->setSpacing(12);
  trend_->setFixedHeight(chartHeight);
  connect(compare_, &QCheckBox::toggled, this, [this](bool on) {
    drawTrend();
    emit comparingChanged(on);
  });
  trendCard_ = new Card(trendTitle(metric_), std::nullopt, chartWithSwitch(trend_, compare_));
  cards->addWidget(trendCard_, 1, Qt::AlignTop);
  const QString pagesTitle = QStringLiteral("Top pages");
  const QString pagesSubtitle =
      QStringLiteral("Page views, last %1 days").arg(Refresher::topPagesDays);
  auto* pagesCard = new Card(pagesTitle, pagesSubtitle, pages_);
  pages_->setAccessibleName(pagesTitle + QStringLiteral(", ") + pagesSubtitle);
  pagesCard->setFixedWidth(pagesWidth);
  cards->addWidget(pagesCard, 0, Qt::AlignTop);
  numbersLayout->addLayout(cards);
  origins_ = new OriginCards(model_, siteID_);
  numbersLayout->addWidget(origins_);
  queries_ = new QueriesCard(model_, siteID_);
  numbersLayout->addWidget(queries_);
  new ChartNotes(model_, *trend_, {siteID_});
  notes_ = new NotesCard(model_, {siteID_});
  numbersLayout->addWidget(notes_);

  connect(&model_, &AppModel::pointsChanged, this, &SiteView::redraw);
  connect(&model_, &AppModel::rangeChanged, this, &SiteView::redraw);
  connect(&model_, &AppModel::workspaceChanged, this, &SiteView::redraw);
  connect(&model_, &AppModel::readProblemsChanged, this, &SiteView::redraw);
  redraw();
}

QWidget* SiteView::makeSwitch() {
  auto* segments = new SegmentedControl(QStringLiteral("Metric"));
  segments->setFixedWidth(switchWidth);
  for (Metric metric : siteMetrics) segments->addSegment(metricLabel(metric), int(metric));
  metrics_ = &segments->group();
  if (QAbstractButton* on = metricButton(metric_)) on->setChecked(true);
  connect(metrics_, &QButtonGroup::idClicked, this,
          [this](int metric) { setMetric(Metric(metric)); });
  return segments;
}

QAbstractButton* SiteView::metricButton(Metric metric) const {
  return metrics_->button(int(metric));
}

void SiteView::setMetric(Metric metric) {
  if (QAbstractButton* segment = metricButton(metric)) segment->setChecked(true);
  if (metric == metric_) return;
  metric_ = metric;
  drawTrend();
}

QWidget* SiteView::makeVanished() {
  vanished_ = new QWidget(this);
  vanished_->setObjectName(QStringLiteral("vanished"));
  auto* layout = new QVBoxLayout(vanished_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  vanishedText_ = new ThemedLabel({}, Tide::textStyle(Tide::TextStyle::body), Tide::ink, vanished_);
  layout->addWidget(vanishedText_);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(8);
  restore_ = new QPushButton(QStringLiteral("Restore Site"), vanished_);
  restore_->setObjectName(QStringLiteral("restoreSite"));
  connect(restore_, &QPushButton::clicked, this, [this] {
    // Editing nothing restores an archived site, as the agent's update_site does.
    model_.change(
        [id = siteID_](const ChangeRecorder& recorder) { updateSite(recorder, id, SiteEdit{}); });
  });
  buttons->addWidget(restore_);
  auto* overview = new QPushButton(QStringLiteral("Show the Overview"), vanished_);
  overview->setObjectName(QStringLiteral("showOverview"));
  connect(overview, &QPushButton::clicked, this, &SiteView::overviewRequested);
  buttons->addWidget(overview);
  buttons->addStretch(1);
  layout->addLayout(buttons);
  vanished_->hide();
  return vanished_;
}

void SiteView::showVanished() {
  const auto& sites = model_.workspace().sites;
  const auto found = std::find_if(sites.begin(), sites.end(),
                                  [&](const Site& site) { return site.id == siteID_; });
  const bool archived = found != sites.end() && found->archived;
  vanished_->setVisible(!figures_.site);
  restore_->setVisible(archived);
  vanishedText_->setText(archived ? QStringLiteral("This site was archived.")
                                  : QStringLiteral("This site was removed."));
}

void SiteView::redraw() {
  figures_ = SiteFigures::of(model_.workspace(), model_.storedPoints(), screenRange(model_),
                             siteID_, metric_);
  content_->setVisible(figures_.site.has_value());
  showVanished();
  if (!figures_.site) return;
  const bool awaiting = awaitsNumbers();
  noNumbers_->setText(noNumbersText(model_));
  noNumbers_->setVisible(awaiting);
  numbers_->setVisible(!awaiting);
  const QString name = QString::fromStdString(figures_.site->name);
  QStringList names;
  for (const Site& site : model_.activeSites()) names << QString::fromStdString(site.name);
  heading_->setTitle(name);
  heading_->setTitleElision(elisionAmong(name, names));
  heading_->setSubtitle(figures_.subtitle);
  for (std::size_t i = 0; i < tiles_.size(); ++i) {
    tiles_[i]->setLabel(figures_.tiles[i].label);
    tiles_[i]->setValues(figures_.tiles[i].value, figures_.tiles[i].previous);
    tiles_[i]->setComparison(figures_.tiles[i].against, figures_.tiles[i].changeShown);
    const auto& compared = figures_.tiles[i].compared;
    tiles_[i]->setComparedThrough(compared ? std::optional(compared->last) : std::nullopt);
  }
  trend_->setColor(Tide::siteColor(*figures_.site));
  trendCard_->setTitle(trendTitle(metric_));
  trend_->setLabel(metricLabel(metric_));
  trend_->setData(figures_.dayKeys, figures_.trend);
  drawPrevious();
  pages_->setData(barRows(figures_.topPages));
}

bool SiteView::awaitsNumbers() const {
  // A refresh stores every day's visitors, zeros included, so a site with none has had none.
  const std::vector<std::string> counted = model_.totals().subjects(Metric::users);
  return !std::binary_search(counted.begin(), counted.end(), siteID_);
}

bool SiteView::comparing() const {
  return compare_->isChecked();
}

void SiteView::setComparing(bool on) {
  compare_->setChecked(on);
}

QCheckBox* SiteView::compareSwitch() const {
  return compare_;
}

void SiteView::drawPrevious() {
  // The days the range is compared with, day by day; none when it is compared with nothing.
  const std::optional<Period> compared = model_.comparedWith();
  compare_->setEnabled(compared.has_value());
  if (!comparing() || !compared) {
    trend_->setPrevious({});
    return;
  }
  std::vector<std::string> days = compared->dayKeys();
  std::vector<double> values = siteTrend(model_.totals(), siteID_, metric_, days);
  trend_->setPrevious(std::move(values), std::move(days));
}

void SiteView::drawTrend() {
  if (!figures_.site) return;
  figures_.trend = deliveredTrend(model_.totals(), siteID_, metric_, model_.period(model_.range()));
  trendCard_->setTitle(trendTitle(metric_));
  trend_->setLabel(metricLabel(metric_));
  trend_->setData(figures_.dayKeys, figures_.trend);
  drawPrevious();
}

}  // namespace quillmar
