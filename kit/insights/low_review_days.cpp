#include "kit/insights/low_review_days.h"

#include <algorithm>
#include <map>

namespace quillmar {

std::vector<Finding> lowReviewDays(const StoredReviews& reviews, const Workspace& workspace,
                                   const Calendar& calendar, std::chrono::sys_days first,
                                   std::chrono::sys_days last, const FindingFormats& formats) {
  std::vector<Finding> found;
  for (const StoreApp& app : workspace.apps) {
    const auto kept = reviews.apps.find(app.id);
    if (kept == reviews.apps.end()) continue;
    std::map<std::chrono::sys_days, int> lowPerDay;
    for (const CustomerReview& review : kept->second) {
      if (!review.isLow()) continue;
      const std::chrono::sys_days day{calendar.localDay(review.created)};
      if (day >= first && day <= last) ++lowPerDay[day];
    }
    for (const auto& [day, low] : lowPerDay) {
      if (low < lowReviewsPerDay) continue;
      Finding finding{.subjectKind = SubjectKind::app,
                      .subject = app.id,
                      .name = app.name,
                      .metric = Metric::rating,
                      .kind = ChangeKind::lowReviews,
                      .period = Period{day, day},
                      .value = double(low),
                      .score = double(low)};
      finding.sentence = findingSentence(finding, formats);
      found.push_back(std::move(finding));
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const Finding& a, const Finding& b) { return a.score > b.score; });
  return found;
}

}  // namespace quillmar
