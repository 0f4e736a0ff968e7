#pragma once

// Where "today" is for the store: the current time and the user's calendar. Tests fix both.

#include <functional>

#include "kit/workspace/calendar.h"
#include "kit/workspace/timestamp.h"

namespace quillmar {

struct Clock {
  std::function<Timestamp()> now = currentTime;
  std::function<Calendar()> calendar = Calendar::current;

  // A clock stopped at `time` in `calendar`.
  static Clock fixed(Timestamp time, Calendar calendar) {
    return Clock{[time] { return time; }, [calendar] { return calendar; }};
  }
};

}  // namespace quillmar
