#pragma once

// The calendar time axis of the trend and stacked charts. Each day key covers its calendar day,
// from its local midnight to the next; a key that is not a date covers the day from the moment
// the axis was made. For bars the axis runs from the earliest start to the latest end, so every
// day, the last one included, has its own stretch. For lines and areas, which mark each day at
// its start, it ends at the latest start: the last point sits on the plot's trailing edge, and
// the pointer finds the day whose point is nearest. It also chooses the date
// labels along the bottom: as many as fit without overlapping, on regular days (every day, every
// few days, weekly on Mondays, or on the first of every few months).
//
// Built by a chart whenever its days change. Main thread only, because of the label texts it
// keeps once formatted.

#include <map>
#include <string>
#include <vector>

#include <QFontMetricsF>
#include <QString>

#include "kit/workspace/calendar.h"
#include "kit/workspace/timestamp.h"
#include "ui/theme/tide_formats.h"

namespace quillmar {

class TimeAxis {
 public:
  // What the chart draws on the axis: `days` for bars a day wide, `points` for lines and areas.
  enum class Marks { days, points };

  TimeAxis(const std::vector<std::string>& days, Calendar calendar, Timestamp now,
           Marks marks = Marks::days);

  std::size_t count() const { return starts_.size(); }
  // Seconds since the epoch at which day `index` begins and ends.
  double start(std::size_t index) const { return starts_[index]; }
  double end(std::size_t index) const { return ends_[index]; }
  double first() const { return first_; }
  double last() const { return last_; }

  // The x coordinate of `time` on a plot from `left` to `right`, and back.
  double x(double time, double left, double right) const {
    return left + (time - first_) / (last_ - first_) * (right - left);
  }
  double timeAt(double x, double left, double right) const {
    return first_ + (x - left) / (right - left) * (last_ - first_);
  }
  // The day key of the calendar day under `x` (with `points`, the day whose start is nearest).
  std::string dayAt(double x, double left, double right) const;

  struct Label {
    double left = 0;  // where the text begins
    double width = 0;
    QString text;
  };
  // Date labels for a plot from `left` to `right`, each centred on its day's start (or, with
  // `centred`, on the middle of the day) but kept within `minimum`..`maximum`, left to right,
  // none closer than `gap` to the next. Empty when the axis has no days.
  std::vector<Label> labels(double left, double right, double minimum, double maximum,
                            const QFontMetricsF& metrics, double gap, bool centred,
                            const Tide::DateFormat& format) const;

  const Calendar& calendar() const { return calendar_; }

 private:
  QString labelText(std::chrono::sys_days day, const Tide::DateFormat& format) const;

  Calendar calendar_;
  Marks marks_;
  std::vector<double> starts_;
  std::vector<double> ends_;
  double first_ = 0;
  double last_ = 86400;
  double lastStart_ = 0;
  mutable std::map<long long, QString> labelTexts_;
};

}  // namespace quillmar
