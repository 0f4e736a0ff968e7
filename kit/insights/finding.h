#pragma once

// One notable change in the stored numbers: a day or a week of one subject's metric that lies
// far from what its history makes usual, a new high or low, a series that stopped, or an app's
// rating that moved, or a day of many low reviews. Made by `detectChanges` and `lowReviewDays`; the
// screens list them and the notifier sends the strongest. A plain value.

#include <string>

#include "kit/workspace/metric.h"
#include "kit/workspace/period.h"

namespace quillmar {

enum class ChangeKind {
  spike,    // far above the usual value
  drop,     // far below the usual value
  high,     // far above usual and above everything in the stored history
  low,      // far below usual and below everything in the stored history (but not zero)
  stopped,  // zero after steady numbers, since `period.first`
  rating,   // an app's average rating moved by `ratingStep` or more
  // a day with lowReviewsPerDay or more reviews of 1 or 2 stars of one app (`value` of them)
  lowReviews,
};

enum class SubjectKind { site, app };

struct Finding {
  SubjectKind subjectKind = SubjectKind::site;
  std::string subject;  // the site's id or the app's Apple ID
  std::string name;     // the site's or the app's name
  Metric metric = Metric::users;
  ChangeKind kind = ChangeKind::spike;
  // The day, the 7 days, or (for `stopped`) the days since the series stopped.
  Period period;
  double value = 0;  // the day's value or the 7 days' sum; the rating's average now
  double usual = 0;  // the comparable days' median; the rating's average before
  double usualLow = 0, usualHigh = 0;  // the range the comparable days make usual
  double score = 0;                    // larger is more notable; 1 is just notable
  // The source, channel or country that made up most of a rise or fall, as its breakdown
  // label ("source:news.ycombinator.com"), and its part of the change; empty when the change
  // was spread or its origins are not known.
  std::string driver;
  double driverChange = 0;
  std::string sentence;  // one plain sentence saying what changed

  // Whether the finding is about the latest day rather than a run of days.
  bool daily() const { return period.length() == 1; }
  // What makes two findings the same news: the subject, metric, kind and days. A series that
  // stays stopped keeps its key from one day to the next.
  std::string key() const;

  bool operator==(const Finding&) const = default;
};

}  // namespace quillmar
