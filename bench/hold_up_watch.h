#pragma once

// How long the event loop (and so the window) is held up: a 1-ms precise timer ticks while the
// loop runs, and the longest gap between two ticks, less the millisecond, is the longest the
// loop could not answer, whether the work measured or anything else competing for the
// processors held it. Main thread of a Qt program.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace quillmar::bench {

class HoldUpWatch {
 public:
  HoldUpWatch() {
    ticker_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      longest_ = std::max(longest_, sinceTick_.nsecsElapsed() - 1'000'000);
      sinceTick_.restart();
    });
    ticker_.start(1);
    sinceTick_.start();
  }

  // Counts a stretch measured by the caller (work done before the loop could tick at all).
  void count(qint64 nanoseconds) { longest_ = std::max(longest_, nanoseconds); }

  // The longest hold-up so far, the stretch since the last tick included, in milliseconds.
  double longestMilliseconds() {
    count(sinceTick_.nsecsElapsed() - 1'000'000);
    return double(longest_) / 1e6;
  }

 private:
  QTimer ticker_;
  QElapsedTimer sinceTick_;
  qint64 longest_ = 0;
};

}  // namespace quillmar::bench
