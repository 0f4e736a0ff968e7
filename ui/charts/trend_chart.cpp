#include "ui/charts/trend_chart.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QPainter>
#include <QPainterPath>

#include "ui/charts/chart_accessibility.h"
#include "ui/charts/chart_axes.h"
#include "ui/charts/chart_csv.h"
#include "ui/charts/time_axis.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"

namespace quillmar {

struct TrendChart::Layout {
  QSize size;
  AxisFonts fonts;
  QFont caption;  // the read-out's date
  QFont readout;  // the read-out's value, mono(13)
  double annotationHeight = 0;
  QRectF plot;
  ValueAxis values;
  std::vector<TimeAxis::Label> dates;
  double datesTop = 0;
  QPolygonF line;          // one point per row
  QPolygonF previousLine;  // one point per day with a value of the period before
  double zero = 0;
};

struct TrendChart::Readout {
  double x = 0;
  QRectF box;
  QString day;
  QString value;
  QString previous;  // "Before: 1,234", when the period before is drawn
};

namespace {

constexpr double dateLabelsSpacing = 4;  // between the plot and the date labels
constexpr double trailingMargin = 4;

std::size_t rowCount(const std::vector<std::string>& days, const std::vector<double>& values) {
  return std::min(days.size(), values.size());
}

}  // namespace

TrendChart::TrendChart(std::vector<std::string> days, std::vector<double> values,
                       DynamicColor color, QString label, QWidget* parent)
    : DatedChart(std::move(days), parent),
      values_(std::move(values)),
      color_(color),
      label_(std::move(label)) {
  installChartAccessibility();
  installChartCsv(*this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  dataChanged();
}

TrendChart::~TrendChart() = default;

void TrendChart::setData(std::vector<std::string> days, std::vector<double> values) {
  setDays(std::move(days));
  values_ = std::move(values);
  dataChanged();
}

void TrendChart::setPrevious(std::vector<double> previous, std::vector<std::string> previousDays) {
  if (previous == previous_ && previousDays == previousDays_) return;
  previous_ = std::move(previous);
  previousDays_ = std::move(previousDays);
  dataChanged();
}

void TrendChart::setColor(DynamicColor color) {
  if (color == color_) return;
  color_ = color;
  update();
}

void TrendChart::setLabel(QString label) {
  label_ = std::move(label);
  describe();
}

QRect TrendChart::readoutArea() const {
  const auto readout = this->readout();
  return readout ? ruleAndBubbleArea(readout->x, readout->box) : QRect();
}

void TrendChart::forgetLayout() {
  layout_.reset();
}

void TrendChart::describe() {
  setAccessibleName(label_);
  QString description;
  if (empty()) {
    description = QStringLiteral("%1. %2").arg(label_, emptyText());
  } else {
    description = QStringLiteral("%1, %2 %3, last day %4")
                      .arg(label_)
                      .arg(days().size())
                      .arg(days().size() == 1 ? QStringLiteral("day") : QStringLiteral("days"))
                      .arg(formats().plain(values_.back()));
    if (!previous_.empty()) description += QStringLiteral(", with the period before");
  }
  setAccessibleDescription(description);
}

const TrendChart::Layout& TrendChart::layout() const {
  if (layout_ && layout_->size == size()) return *layout_;
  auto layout = std::make_unique<Layout>();
  layout->size = size();
  layout->fonts = AxisFonts::current();
  layout->caption = Tide::textStyle(Tide::TextStyle::caption);
  layout->readout = Tide::mono(13);
  const QFontMetricsF valueMetrics(layout->fonts.values), dateMetrics(layout->fonts.dates);
  layout->annotationHeight = QFontMetricsF(layout->caption).height() +
                             QFontMetricsF(layout->readout).height() + 2 * annotationInset;

  // The bubble sits above the plot, so the plot leaves room for it at the top.
  const double top = std::ceil(layout->annotationHeight) + 2;
  layout->datesTop = height() - std::ceil(dateMetrics.height());
  // The note markers sit between the plot and the date labels.
  const double bottom = std::max(top + 1, layout->datesTop - dateLabelsSpacing - noteStripHeight());

  const std::size_t rows = rowCount(days(), values_);
  double minimum = 0, maximum = 0;
  for (std::size_t i = 0; i < rows; ++i) {
    minimum = std::min(minimum, values_[i]);
    maximum = std::max(maximum, values_[i]);
  }
  if (!days().empty() && !values_.empty()) {
    minimum = std::min(minimum, values_.back());
    maximum = std::max(maximum, values_.back());
  }
  const std::size_t previousRows = std::min(days().size(), previous_.size());
  for (std::size_t i = 0; i < previousRows; ++i) {
    minimum = std::min(minimum, previous_[i]);
    maximum = std::max(maximum, previous_[i]);
  }
  layout->values =
      ValueAxis::covering(minimum, maximum, bottom - top, valueMetrics, formats().compact);
  const double left = std::ceil(layout->values.labelWidth + axisLabelGap);
  const double right = std::max(left + 1, width() - trailingMargin);
  layout->plot = QRectF(QPointF(left, top), QPointF(right, bottom));
  const QRectF& plot = layout->plot;

  layout->dates = axis().labels(plot.left(), plot.right(), plot.left(), width(), dateMetrics,
                                dateLabelGap, false, formats().shortDay);
  layout->zero = layout->values.scale.position(0, plot.bottom(), plot.top());
  layout->line.reserve(int(rows));
  for (std::size_t i = 0; i < rows; ++i) {
    layout->line << QPointF(axis().x(axis().start(i), plot.left(), plot.right()),
                            layout->values.scale.position(values_[i], plot.bottom(), plot.top()));
  }
  for (std::size_t i = 0; i < previousRows; ++i) {
    layout->previousLine << QPointF(
        axis().x(axis().start(i), plot.left(), plot.right()),
        layout->values.scale.position(previous_[i], plot.bottom(), plot.top()));
  }
  layout_ = std::move(layout);
  return *layout_;
}

QRectF TrendChart::plotRect() const {
  return layout().plot;
}

std::optional<TrendChart::Readout> TrendChart::readout() const {
  const auto index = selectedIndex();
  if (!index) return std::nullopt;
  const Layout& layout = this->layout();
  const QRectF& plot = layout.plot;
  Readout readout;
  readout.x = axis().x(axis().start(*index), plot.left(), plot.right());
  readout.day = selectedDayText(*index);
  // A day past the end of a shorter list of values has no numbers yet.
  readout.value = *index < values_.size() ? formats().plain(values_[*index]) : notInYetText;
  if (!previous_.empty()) {
    readout.previous = comparedReadout(
        *index, previousDays_,
        *index < previous_.size() ? std::optional(previous_[*index]) : std::nullopt);
  }
  const double textWidth =
      std::max({QFontMetricsF(layout.caption).horizontalAdvance(readout.day),
                QFontMetricsF(layout.readout).horizontalAdvance(readout.value),
                QFontMetricsF(layout.caption).horizontalAdvance(readout.previous)});
  const double width = std::ceil(textWidth) + 2 * annotationInset;
  // Centred over the rule, but never past either side of the plot.
  const double left = std::max(plot.left(), std::min(readout.x - width / 2, plot.right() - width));
  // The bubble grows downwards by the line of the period before.
  const double height = layout.annotationHeight +
                        (readout.previous.isEmpty() ? 0 : QFontMetricsF(layout.caption).height());
  readout.box = QRectF(left, plot.top() - layout.annotationHeight, width, height);
  return readout;
}

QString TrendChart::readoutText() const {
  const auto readout = this->readout();
  if (!readout) return {};
  QString text = readout->day + QStringLiteral(": ") + readout->value;
  if (!readout->previous.isEmpty()) {
    text += QStringLiteral(", ") +
            (previousDays_.empty() ? readout->previous.toLower() : readout->previous);
  }
  return text;
}

QRectF TrendChart::annotationRect() const {
  const auto readout = this->readout();
  return readout ? readout->box : QRectF();
}

QSize TrendChart::sizeHint() const {
  return {400, 240};
}

QSize TrendChart::minimumSizeHint() const {
  return {120, 100};
}

bool TrendChart::empty() const {
  return days().empty() || values_.empty();
}

void TrendChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (drawEmpty(painter)) return;
  const Layout& layout = this->layout();
  const QRectF& plot = layout.plot;
  const QPalette& colors = palette();

  drawValueAxis(painter, layout.values, plot, Qt::LeftEdge, QRectF(rect()), layout.fonts.values,
                colors);
  drawDateLabels(painter, layout.dates, layout.datesTop, layout.fonts.dates, colors);

  if (layout.previousLine.size() > 1) {
    // Over the grid and under the current period's marks.
    painter.setPen(QPen(Tide::muted.resolve(colors, previousOpacity), previousWidth, Qt::DashLine,
                        Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(layout.previousLine);
  }

  if (!layout.line.isEmpty()) {
    QPainterPath area;
    area.moveTo(layout.line.front().x(), layout.zero);
    for (const QPointF& point : layout.line) area.lineTo(point);
    area.lineTo(layout.line.back().x(), layout.zero);
    area.closeSubpath();
    QLinearGradient gradient(0, plot.top(), 0, plot.bottom());
    gradient.setColorAt(0, color_.resolve(colors, topOpacity));
    gradient.setColorAt(1, color_.resolve(colors, bottomOpacity));
    // The area's only slanted edge lies under the line, so it is filled without antialiasing,
    // many times faster.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(area, gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(color_.resolve(colors), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPolyline(layout.line);
  }

  if (!days().empty() && !values_.empty()) {
    // The last day of `days` with the last of `values`, even when the lists differ in length.
    const double radius = std::sqrt(pointArea / std::numbers::pi);
    const QPointF center(axis().x(axis().start(days().size() - 1), plot.left(), plot.right()),
                         layout.values.scale.position(values_.back(), plot.bottom(), plot.top()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_.resolve(colors));
    painter.drawEllipse(center, radius, radius);
  }

  drawNotes(painter);

  if (const auto readout = this->readout()) {
    drawRule(painter, readout->x, plot);
    drawBubble(painter, readout->box);
    const QRectF text =
        readout->box.adjusted(annotationInset, annotationInset, -annotationInset, -annotationInset);
    const double dayHeight = QFontMetricsF(layout.caption).height();
    painter.setPen(Tide::ink.resolve(colors));
    painter.setFont(layout.caption);
    painter.drawText(QRectF(text.left(), text.top(), text.width(), dayHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, readout->day);
    painter.setFont(layout.readout);
    const double valueHeight = QFontMetricsF(layout.readout).height();
    painter.drawText(QRectF(text.left(), text.top() + dayHeight, text.width(), valueHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, readout->value);
    if (!readout->previous.isEmpty()) {
      painter.setPen(Tide::muted.resolve(colors));
      painter.setFont(layout.caption);
      painter.drawText(
          QRectF(text.left(), text.top() + dayHeight + valueHeight, text.width(), dayHeight),
          Qt::AlignLeft | Qt::AlignVCenter, readout->previous);
    }
  }

  drawFocusFrame(painter);
}

}  // namespace quillmar
