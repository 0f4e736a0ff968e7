#pragma once

// Several daily series stacked on one calendar time axis, as bars (each spanning its day) or as
// areas, with a legend of the series names below the plot. The first series lies at the bottom
// of the stack; each series takes its own colour, and past what the palette tells apart the
// smaller series are drawn as one band "Other" (folded_series.h). Values read on a scale on the
// trailing edge that always includes zero. The hover and keyboard read-out of dated_chart.h
// shows the selected day, each series' value on it (top of the stack first) and their total.
//
// It can also draw the period compared with, as the day totals of its stack: a muted dashed line
// over areas, a dashed outline of each day's bar over bars, aligned day by day (its first value
// under the first day), with its day and total in the read-out.
//
// The chart draws only the arrays it is given and never reads the workspace. Its one piece of
// state is the selected day. Colours are resolved from the widget's palette at each paint, so a
// switch between the light and dark appearance recolours it at once. Main thread only; nothing
// throws.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>

class QPainter;

#include "ui/charts/dated_chart.h"
#include "ui/theme/dynamic_color.h"

namespace quillmar {

// One stacked series: `values` run parallel to the chart's days (the shorter list decides).
struct Series {
  std::string id;  // unique within one chart
  QString name;    // shown in the legend
  DynamicColor color;
  std::vector<double> values;

  bool operator==(const Series&) const = default;
};

class StackedChart : public DatedChart {
  Q_OBJECT

 public:
  StackedChart(std::vector<std::string> days, std::vector<Series> series, bool bars,
               QWidget* parent = nullptr);
  ~StackedChart() override;

  // Replaces what is drawn, keeping the widget.
  void setData(std::vector<std::string> days, std::vector<Series> series);
  // The day totals of the period compared with, one per day of `days` in the same order, and
  // their day keys for the read-out; empty draws none.
  void setCompared(std::vector<double> totals, std::vector<std::string> comparedDays);
  const std::vector<double>& compared() const { return compared_; }
  const std::vector<std::string>& comparedDays() const { return comparedDays_; }

  // What the chart shows, as the card it stands in names it ("Daily visitors by site"): its name
  // for screen readers, the series then going in its description. Without one the series name it.
  void setLabel(QString label);
  const QString& label() const { return label_; }

  // The series as drawn: those given, or the largest of them and "Other".
  const std::vector<Series>& series() const { return series_; }
  bool bars() const { return bars_; }

  // No days, no series, or no series with a value on any day.
  bool empty() const override;
  // The area the marks are drawn in, above the date labels and the legend.
  QRectF plotRect() const override;
  // "Jun 3: Docs 30, Blog 10, total 40", and ", May 27: 35" with the compared period.
  QString readoutText() const override;
  // The read-out bubble of the selected day, or an empty rectangle when none is drawn.
  QRectF annotationRect() const override;
  // Where each legend entry (swatch and name) is drawn, in the order of `series`.
  std::vector<QRectF> legendRects() const;

  static constexpr double swatchSize = 8;         // the legend's colour dot
  static constexpr double legendSpacing = 14;     // between two legend entries
  static constexpr double comparedOpacity = 0.7;  // of the compared period's muted dashes
  static constexpr double comparedWidth = 1.5;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Layout;
  struct Readout;

  bool marksWholeDays() const override { return bars_; }
  void forgetLayout() override;
  void describe() override;
  QRect readoutArea() const override;
  std::optional<Readout> readout() const;
  const Layout& layout() const;
  void drawBars(QPainter& painter, const Layout& layout) const;
  void drawAreas(QPainter& painter, const Layout& layout) const;
  void drawCompared(QPainter& painter, const Layout& layout) const;
  void drawReadout(QPainter& painter, const Readout& readout) const;

  std::vector<Series> series_;
  std::vector<double> compared_;
  std::vector<std::string> comparedDays_;
  QString label_;
  const bool bars_;
  mutable std::unique_ptr<Layout> layout_;
};

}  // namespace quillmar
