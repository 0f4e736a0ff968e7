#include "ui/charts/stacked_chart.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include "ui/charts/chart_accessibility.h"
#include "ui/charts/chart_axes.h"
#include "ui/charts/chart_csv.h"
#include "ui/charts/folded_series.h"
#include "ui/charts/time_axis.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"

namespace quillmar {

struct StackedChart::Layout {
  QSize size;
  AxisFonts fonts;
  QFont legendFont;
  QRectF plot;
  ValueAxis values;
  std::vector<TimeAxis::Label> dates;
  double datesTop = 0;
  std::vector<QRectF> legend;        // swatch and name of each series
  std::vector<QString> legendNames;  // elided to fit the width
  QFont readoutFont;                 // the read-out's values, mono(12)
};

struct StackedChart::Readout {
  double x = 0;
  QRectF box;
  QString day;
  std::vector<std::size_t> order;  // the series listed, top of the stack first
  std::vector<QString> names;      // elided to fit
  std::vector<QString> values;     // parallel to `order`
  QString total;
  QString compared;       // "May 27: 35", when the compared period is drawn
  bool notInYet = false;  // no series has the day: its numbers have not arrived
  double lineHeight = 0;
  double valueWidth = 0;
};

namespace {

constexpr double dateLabelsSpacing = 4;   // between the plot and the date labels
constexpr double legendTopSpacing = 8;    // between the date labels and the legend
constexpr double swatchGap = 4;           // between a legend dot and its name
constexpr double readoutGap = 8;          // between the rule and the bubble beside it
constexpr double readoutColumnGap = 12;   // between a name and its value in the bubble
constexpr double readoutNameWidth = 160;  // longer names are cut short in the bubble

std::size_t rowCount(const std::vector<std::string>& days, const Series& series) {
  return std::min(days.size(), series.values.size());
}

// The highest and lowest stacked total of any day: positive values stack up from zero and
// negative ones down from it.
std::pair<double, double> stackedRange(const std::vector<std::string>& days,
                                       const std::vector<Series>& series) {
  std::vector<double> up(days.size(), 0), down(days.size(), 0);
  for (const Series& one : series) {
    for (std::size_t i = 0; i < rowCount(days, one); ++i) {
      (one.values[i] >= 0 ? up : down)[i] += one.values[i];
    }
  }
  const double low = down.empty() ? 0 : *std::min_element(down.begin(), down.end());
  const double high = up.empty() ? 0 : *std::max_element(up.begin(), up.end());
  return {low, high};
}

}  // namespace

StackedChart::StackedChart(std::vector<std::string> days, std::vector<Series> series, bool bars,
                           QWidget* parent)
    : DatedChart(std::move(days), parent), series_(foldedSeries(std::move(series))), bars_(bars) {
  installChartAccessibility();
  installChartCsv(*this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  dataChanged();
}

StackedChart::~StackedChart() = default;

void StackedChart::setData(std::vector<std::string> days, std::vector<Series> series) {
  setDays(std::move(days));
  series_ = foldedSeries(std::move(series));
  dataChanged();
}

void StackedChart::setCompared(std::vector<double> totals, std::vector<std::string> comparedDays) {
  if (totals == compared_ && comparedDays == comparedDays_) return;
  compared_ = std::move(totals);
  comparedDays_ = std::move(comparedDays);
  dataChanged();
}

void StackedChart::forgetLayout() {
  layout_.reset();
}

void StackedChart::setLabel(QString label) {
  if (label == label_) return;
  label_ = std::move(label);
  dataChanged();  // describes it again, as it is now, with or without a selected day
}

void StackedChart::describe() {
  QStringList names;
  for (const Series& one : series_) names << one.name;
  if (!label_.isEmpty()) {
    setAccessibleName(label_);
  } else {
    setAccessibleName(names.isEmpty() ? QStringLiteral("No series")
                                      : names.join(QStringLiteral(", ")));
  }
  // Each series with a value on the last day is named with it.
  QStringList last;
  if (!empty()) {
    const std::size_t day = days().size() - 1;
    for (const Series& one : series_) {
      if (day < one.values.size()) last << one.name + ' ' + formats().plain(one.values[day]);
    }
  }
  QString description = bars_ ? QStringLiteral("Stacked bars") : QStringLiteral("Stacked areas");
  // A chart named by its screen says its series here, unless the last day names them all.
  if (!label_.isEmpty() && !names.isEmpty() && last.size() < names.size()) {
    description += QStringLiteral(" of ") + names.join(QStringLiteral(", "));
  }
  if (empty()) {
    description += QStringLiteral(". ") + emptyText();
  } else {
    description += QStringLiteral(", %1 %2")
                       .arg(days().size())
                       .arg(days().size() == 1 ? QStringLiteral("day") : QStringLiteral("days"));
    if (!last.isEmpty()) description += QStringLiteral(", last day: ") + last.join(", ");
  }
  if (!empty() && !compared_.empty()) description += QStringLiteral(", with the compared period");
  setAccessibleDescription(description);
}

const StackedChart::Layout& StackedChart::layout() const {
  if (layout_ && layout_->size == size()) return *layout_;
  auto layout = std::make_unique<Layout>();
  layout->size = size();
  layout->fonts = AxisFonts::current();
  layout->legendFont = Tide::textStyle(Tide::TextStyle::caption);
  layout->readoutFont = Tide::mono(12);
  const QFontMetricsF valueMetrics(layout->fonts.values), dateMetrics(layout->fonts.dates),
      legendMetrics(layout->legendFont);

  // The legend flows left to right under the plot, wrapping to as many lines as it needs.
  const double lineHeight = std::ceil(legendMetrics.height()) + 2;
  const double entryRoom = std::max(1.0, width() - swatchSize - swatchGap);
  double x = 0;
  int line = 0;
  std::vector<int> lines;
  for (const Series& one : series_) {
    QString name = legendMetrics.elidedText(one.name, Qt::ElideMiddle, entryRoom);
    const double entryWidth = swatchSize + swatchGap + legendMetrics.horizontalAdvance(name);
    if (x > 0 && x + entryWidth > width()) {
      x = 0;
      ++line;
    }
    layout->legend.emplace_back(x, 0, entryWidth, lineHeight);
    lines.push_back(line);
    layout->legendNames.push_back(std::move(name));
    x += entryWidth + legendSpacing;
  }
  const double legendHeight = series_.empty() ? 0 : (line + 1) * lineHeight;
  const double legendTop = height() - legendHeight;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    layout->legend[i].moveTop(legendTop + lines[i] * lineHeight);
  }

  layout->datesTop =
      legendTop - (series_.empty() ? 0 : legendTopSpacing) - std::ceil(dateMetrics.height());
  const double top = std::ceil(valueMetrics.height() / 2) + 1;
  // The note markers sit between the plot and the date labels.
  const double bottom = std::max(top + 1, layout->datesTop - dateLabelsSpacing - noteStripHeight());
  auto [minimum, maximum] = stackedRange(days(), series_);
  for (std::size_t i = 0; i < std::min(days().size(), compared_.size()); ++i) {
    if (!std::isfinite(compared_[i])) continue;
    minimum = std::min(minimum, compared_[i]);
    maximum = std::max(maximum, compared_[i]);
  }
  layout->values =
      ValueAxis::covering(minimum, maximum, bottom - top, valueMetrics, formats().compact);
  const double right = std::max(1.0, width() - std::ceil(layout->values.labelWidth + axisLabelGap));
  layout->plot = QRectF(QPointF(0, top), QPointF(right, bottom));
  layout->dates =
      axis().labels(0, right, 0, right, dateMetrics, dateLabelGap, bars_, formats().shortDay);
  layout_ = std::move(layout);
  return *layout_;
}

QRectF StackedChart::plotRect() const {
  return layout().plot;
}

std::vector<QRectF> StackedChart::legendRects() const {
  return layout().legend;
}

std::optional<StackedChart::Readout> StackedChart::readout() const {
  const auto index = selectedIndex();
  if (!index) return std::nullopt;
  const Layout& layout = this->layout();
  const QRectF& plot = layout.plot;
  Readout readout;
  const double start = axis().x(axis().start(*index), plot.left(), plot.right());
  readout.x = bars_ ? (start + axis().x(axis().end(*index), plot.left(), plot.right())) / 2 : start;
  readout.day = selectedDayText(*index);
  const QFontMetricsF names(layout.legendFont), values(layout.readoutFont);
  double total = 0, nameWidth = names.horizontalAdvance(QStringLiteral("Total"));
  readout.notInYet = !series_.empty() &&
                     std::none_of(series_.begin(), series_.end(),
                                  [&](const Series& one) { return *index < one.values.size(); });
  for (std::size_t i = readout.notInYet ? 0 : series_.size(); i-- > 0;) {
    const Series& one = series_[i];
    // A day past the end of a shorter series has no value to show.
    const bool has = *index < one.values.size() && std::isfinite(one.values[*index]);
    if (has) total += one.values[*index];
    readout.order.push_back(i);
    readout.names.push_back(names.elidedText(one.name, Qt::ElideMiddle, readoutNameWidth));
    readout.values.push_back(has ? formats().plain(one.values[*index]) : QStringLiteral("–"));
    nameWidth = std::max(nameWidth, names.horizontalAdvance(readout.names.back()));
    readout.valueWidth =
        std::max(readout.valueWidth, values.horizontalAdvance(readout.values.back()));
  }
  readout.total = readout.notInYet ? notInYetText : formats().plain(total);
  if (readout.notInYet)
    nameWidth = names.horizontalAdvance(readout.total) - swatchSize - swatchGap;
  else
    readout.valueWidth = std::max(readout.valueWidth, values.horizontalAdvance(readout.total));
  if (!compared_.empty()) {
    readout.compared = comparedReadout(*index, comparedDays_,
                                       *index < compared_.size() && std::isfinite(compared_[*index])
                                           ? std::optional(compared_[*index])
                                           : std::nullopt);
  }
  readout.lineHeight = std::ceil(std::max(names.height(), values.height()));
  const double width =
      std::ceil(
          std::max({names.horizontalAdvance(readout.day), names.horizontalAdvance(readout.compared),
                    swatchSize + swatchGap + nameWidth + readoutColumnGap + readout.valueWidth})) +
      2 * annotationInset;
  const std::size_t lines = readout.order.size() + 2 + (readout.compared.isEmpty() ? 0 : 1);
  const double height = readout.lineHeight * double(lines) + 2 * annotationInset;
  // Beside the rule, on its right unless the plot ends first; never outside the widget.
  double left = readout.x + readoutGap;
  if (left + width > plot.right()) left = readout.x - readoutGap - width;
  left = std::max(0.0, left);
  readout.box = QRectF(left, plot.top(), width, height);
  return readout;
}

QString StackedChart::readoutText() const {
  const auto readout = this->readout();
  if (!readout) return {};
  QStringList parts;
  for (std::size_t i = 0; i < readout->order.size(); ++i) {
    parts << series_[readout->order[i]].name + ' ' + readout->values[i];
  }
  if (readout->notInYet) {
    parts.clear();
    parts << readout->total;
  } else {
    parts << QStringLiteral("total ") + readout->total;
  }
  if (!readout->compared.isEmpty())
    parts << (comparedDays_.empty() ? readout->compared.toLower() : readout->compared);
  return readout->day + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

QRectF StackedChart::annotationRect() const {
  const auto readout = this->readout();
  return readout ? readout->box : QRectF();
}

QRect StackedChart::readoutArea() const {
  const auto readout = this->readout();
  return readout ? ruleAndBubbleArea(readout->x, readout->box) : QRect();
}

QSize StackedChart::sizeHint() const {
  return {400, 240};
}

QSize StackedChart::minimumSizeHint() const {
  return {120, 100};
}

void StackedChart::drawBars(QPainter& painter, const Layout& layout) const {
  const QRectF& plot = layout.plot;
  const ValueScale& scale = layout.values.scale;
  const QPalette& colors = palette();
  // Whole pixels, so neighbouring bars and stacked pieces meet without seams.
  painter.setRenderHint(QPainter::Antialiasing, false);
  std::vector<double> up(days().size(), 0), down(days().size(), 0);
  std::vector<std::pair<int, int>> spans(days().size());
  for (std::size_t i = 0; i < days().size(); ++i) {
    const double start = axis().x(axis().start(i), plot.left(), plot.right());
    const double end = axis().x(axis().end(i), plot.left(), plot.right());
    const double inset = std::clamp((end - start) * 0.12, 0.0, 3.0);
    const int left = int(std::lround(start + inset));
    spans[i] = {left, std::max(left + 1, int(std::lround(end - inset)))};
  }
  for (const Series& one : series_) {
    const QColor color = one.color.resolve(colors);
    for (std::size_t i = 0; i < rowCount(days(), one); ++i) {
      const double value = one.values[i];
      if (!(value != 0) || !std::isfinite(value)) continue;
      double& base = value > 0 ? up[i] : down[i];
      const int from = int(std::lround(scale.position(base, plot.bottom(), plot.top())));
      base += value;
      const int to = int(std::lround(scale.position(base, plot.bottom(), plot.top())));
      if (from == to) continue;
      painter.fillRect(QRect(QPoint(spans[i].first, std::min(from, to)),
                             QPoint(spans[i].second - 1, std::max(from, to) - 1)),
                       color);
    }
  }
  painter.setRenderHint(QPainter::Antialiasing);
}

void StackedChart::drawAreas(QPainter& painter, const Layout& layout) const {
  const QRectF& plot = layout.plot;
  const ValueScale& scale = layout.values.scale;
  const QPalette& colors = palette();
  std::vector<double> up(days().size(), 0), down(days().size(), 0);
  for (const Series& one : series_) {
    const std::size_t rows = rowCount(days(), one);
    if (rows == 0) continue;
    QPolygonF band;
    band.reserve(int(2 * rows));
    std::vector<double> bases(rows);
    for (std::size_t i = 0; i < rows; ++i) {
      const double value = std::isfinite(one.values[i]) ? one.values[i] : 0;
      double& base = value >= 0 ? up[i] : down[i];
      bases[i] = base;
      base += value;
      band << QPointF(axis().x(axis().start(i), plot.left(), plot.right()),
                      scale.position(base, plot.bottom(), plot.top()));
    }
    for (std::size_t i = rows; i-- > 0;) {
      band << QPointF(band[int(i)].x(), scale.position(bases[i], plot.bottom(), plot.top()));
    }
    // Filled without antialiasing (many times faster for twenty wide bands), then the top edge
    // drawn smooth over the steps.
    const QColor color = one.color.resolve(colors);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(band);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1));
    painter.drawPolyline(band.constData(), int(rows));
  }
}

void StackedChart::drawCompared(QPainter& painter, const Layout& layout) const {
  const QRectF& plot = layout.plot;
  const ValueScale& scale = layout.values.scale;
  const std::size_t rows = std::min(days().size(), compared_.size());
  if (rows == 0) return;
  // Over the marks, which would hide it where the period is higher.
  painter.setPen(QPen(Tide::muted.resolve(palette(), comparedOpacity), comparedWidth, Qt::DashLine,
                      Qt::FlatCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  const double zero = scale.position(0, plot.bottom(), plot.top());
  if (bars_) {
    // Straight edges on whole pixels, as the bars: no antialiasing, many times faster.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (std::size_t i = 0; i < rows; ++i) {
      if (!std::isfinite(compared_[i]) || compared_[i] == 0) continue;
      const double start = axis().x(axis().start(i), plot.left(), plot.right());
      const double end = axis().x(axis().end(i), plot.left(), plot.right());
      const double inset = std::clamp((end - start) * 0.12, 0.0, 3.0);
      const double top = scale.position(compared_[i], plot.bottom(), plot.top());
      // The outline's three sides away from the axis.
      const QPointF corners[] = {
          {start + inset, zero}, {start + inset, top}, {end - inset, top}, {end - inset, zero}};
      painter.drawPolyline(corners, 4);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    return;
  }
  QPolygonF line;
  line.reserve(int(rows));
  for (std::size_t i = 0; i < rows; ++i) {
    const double value = std::isfinite(compared_[i]) ? compared_[i] : 0;
    line << QPointF(axis().x(axis().start(i), plot.left(), plot.right()),
                    scale.position(value, plot.bottom(), plot.top()));
  }
  if (line.size() > 1) painter.drawPolyline(line);
}

bool StackedChart::empty() const {
  return days().empty() || std::all_of(series_.begin(), series_.end(),
                                       [](const Series& one) { return one.values.empty(); });
}

void StackedChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (drawEmpty(painter)) return;
  const Layout& layout = this->layout();
  const QPalette& colors = palette();

  drawValueAxis(painter, layout.values, layout.plot, Qt::RightEdge, QRectF(rect()),
                layout.fonts.values, colors);
  drawDateLabels(painter, layout.dates, layout.datesTop, layout.fonts.dates, colors);
  if (bars_) {
    drawBars(painter, layout);
  } else {
    drawAreas(painter, layout);
  }
  drawCompared(painter, layout);

  painter.setFont(layout.legendFont);
  const QColor text = Tide::muted.resolve(colors);
  for (std::size_t i = 0; i < series_.size(); ++i) {
    const QRectF& entry = layout.legend[i];
    painter.setPen(Qt::NoPen);
    painter.setBrush(series_[i].color.resolve(colors));
    painter.drawEllipse(
        QRectF(entry.left(), entry.center().y() - swatchSize / 2, swatchSize, swatchSize));
    painter.setPen(text);
    painter.drawText(entry.adjusted(swatchSize + swatchGap, 0, 1, 0),
                     Qt::AlignLeft | Qt::AlignVCenter, layout.legendNames[i]);
  }

  drawNotes(painter);
  if (const auto readout = this->readout()) drawReadout(painter, *readout);
  drawFocusFrame(painter);
}

void StackedChart::drawReadout(QPainter& painter, const Readout& readout) const {
  const QPalette& colors = palette();
  const Layout& layout = this->layout();
  drawRule(painter, readout.x, layout.plot);
  drawBubble(painter, readout.box);
  const QRectF text =
      readout.box.adjusted(annotationInset, annotationInset, -annotationInset, -annotationInset);
  auto line = [&](std::size_t row) {
    return QRectF(text.left(), text.top() + double(row) * readout.lineHeight, text.width(),
                  readout.lineHeight);
  };
  painter.setPen(Tide::ink.resolve(colors));
  painter.setFont(layout.legendFont);
  painter.drawText(line(0), Qt::AlignLeft | Qt::AlignVCenter, readout.day);
  // The compared day, muted, on the last line.
  const std::size_t comparedLine = readout.notInYet ? 2 : readout.order.size() + 2;
  if (!readout.compared.isEmpty()) {
    painter.setPen(Tide::muted.resolve(colors));
    painter.drawText(line(comparedLine), Qt::AlignLeft | Qt::AlignVCenter, readout.compared);
  }
  if (readout.notInYet) {
    painter.setPen(Tide::muted.resolve(colors));
    painter.drawText(line(1), Qt::AlignLeft | Qt::AlignVCenter, readout.total);
    return;
  }
  const double nameLeft = swatchSize + swatchGap;
  for (std::size_t i = 0; i <= readout.order.size(); ++i) {
    const QRectF row = line(i + 1);
    const bool total = i == readout.order.size();
    if (!total) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(series_[readout.order[i]].color.resolve(colors));
      painter.drawEllipse(
          QRectF(row.left(), row.center().y() - swatchSize / 2, swatchSize, swatchSize));
    }
    painter.setPen(total ? Tide::ink.resolve(colors) : Tide::muted.resolve(colors));
    painter.setFont(layout.legendFont);
    painter.drawText(row.adjusted(nameLeft, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     total ? QStringLiteral("Total") : readout.names[i]);
    painter.setPen(Tide::ink.resolve(colors));
    painter.setFont(layout.readoutFont);
    painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter,
                     total ? readout.total : readout.values[i]);
  }
}

}  // namespace quillmar
