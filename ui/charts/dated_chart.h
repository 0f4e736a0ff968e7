#pragma once

// What the trend and stacked charts share: their day keys on a calendar time axis, the number
// and date formats they print with (made once, and again when the locale changes), and a layout
// of their own that they cache until the data, the font or the style changes. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include <QWidget>

namespace quillmar {

class TimeAxis;
struct ChartFormats;

class DatedChart : public QWidget {
  Q_OBJECT

 public:
  explicit DatedChart(std::vector<std::string> days, QWidget* parent = nullptr);
  ~DatedChart() override;

  const std::vector<std::string>& days() const { return days_; }

 protected:
  // Replaces the days; call `dataChanged` once the rest of the data is in place too.
  void setDays(std::vector<std::string> days) { days_ = std::move(days); }
  // Builds the axis anew, drops the layout, describes the chart again and repaints it.
  void dataChanged();
  // Whether the chart marks its days as bars a day wide or as points at their start.
  virtual bool marksWholeDays() const { return false; }
  // Drops the chart's cached layout; it is made again on first use.
  virtual void forgetLayout() = 0;
  // Names and describes the chart for screen readers.
  virtual void describe() = 0;

  const TimeAxis& axis() const { return *axis_; }
  const ChartFormats& formats() const;

  void changeEvent(QEvent* event) override;

 private:
  std::vector<std::string> days_;
  std::unique_ptr<TimeAxis> axis_;
  mutable std::unique_ptr<ChartFormats> formats_;
};

}  // namespace quillmar
