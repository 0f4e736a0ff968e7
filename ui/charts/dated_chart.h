#pragma once

// What the trend and stacked charts share: their day keys on a calendar time axis, the number
// and date formats they print with (made once, and again when the locale changes), a layout of
// their own that they cache until the data, the font or the style changes, and the selected
// day of their read-out.
//
// The read-out: pointing at a day in the plot (or moving to it with Left/Right, Home/End while
// the chart has keyboard focus) selects it, and the chart draws a rule at that day and a bubble
// with its numbers; leaving the plot or Escape clears it. The selected day survives new data
// (it shows again when the day comes back). While a day is selected, the chart's accessible
// description is the read-out's text, so a screen reader announces each move.
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

class QPainter;

namespace quillmar {

class TimeAxis;
struct ChartFormats;

class DatedChart : public QWidget {
  Q_OBJECT

 public:
  explicit DatedChart(std::vector<std::string> days, QWidget* parent = nullptr);
  ~DatedChart() override;

  const std::vector<std::string>& days() const { return days_; }

  // The day key under the pointer or chosen with the keys; none when nothing is selected. A key
  // that is not one of `days` is selected but draws nothing.
  const std::optional<std::string>& selected() const { return selected_; }
  void setSelected(std::optional<std::string> day);

  // The area the marks are drawn in; pointing outside it selects nothing.
  virtual QRectF plotRect() const = 0;
  // The read-out of the selected day as one line of text ("Jun 3: 1,234"); empty when no day of
  // `days` is selected.
  virtual QString readoutText() const = 0;

  static constexpr double annotationInset = 6;
  static constexpr double annotationRadius = 6;
  static constexpr double ruleOpacity = 0.3;

 protected:
  // Replaces the days; call `dataChanged` once the rest of the data is in place too.
  void setDays(std::vector<std::string> days) { days_ = std::move(days); }
  // Builds the axis anew, drops the layout, describes the chart again and repaints it.
  void dataChanged();
  // Whether the chart marks its days as bars a day wide or as points at their start.
  virtual bool marksWholeDays() const { return false; }
  // Drops the chart's cached layout; it is made again on first use.
  virtual void forgetLayout() = 0;
  // Names and describes the chart for screen readers, as it is when no day is selected.
  virtual void describe() = 0;
  // Where the rule and the bubble of the selected day are drawn; empty when they are not.
  virtual QRect readoutArea() const = 0;

  const TimeAxis& axis() const { return *axis_; }
  const ChartFormats& formats() const;
  // The index in `days` of the selected day (the first match), if it is one of them.
  std::optional<std::size_t> selectedIndex() const;
  // The selected day as the read-out prints it.
  QString selectedDayText(std::size_t index) const;

  // Where a rule at `x` across the plot and the bubble `box` are drawn, for repainting them.
  QRect ruleAndBubbleArea(double x, const QRectF& box) const;
  // The read-out's pieces, in the chart's colours.
  void drawRule(QPainter& painter, double x, const QRectF& plot) const;
  void drawBubble(QPainter& painter, const QRectF& box) const;
  // The frame that shows keyboard focus, drawn only when the focus came from the keyboard.
  void drawFocusFrame(QPainter& painter) const;

  void changeEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void selectAt(QPointF position);
  // The description: the read-out while a day is selected, else the chart's own.
  void describeSelection();

  std::vector<std::string> days_;
  std::unique_ptr<TimeAxis> axis_;
  mutable std::unique_ptr<ChartFormats> formats_;
  std::optional<std::string> selected_;
  bool keyboardFocus_ = false;
};

}  // namespace quillmar
