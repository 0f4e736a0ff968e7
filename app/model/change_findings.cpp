#include "app/model/change_findings.h"

#include <QLocale>

#include <algorithm>

#include "app/model/app_model.h"
#include "kit/insights/change_detection.h"
#include "kit/insights/low_review_days.h"
#include "ui/theme/tide_formats.h"

namespace quillmar {

ChangeFindings& ChangeFindings::of(AppModel& model) {
  if (auto* found = model.findChild<ChangeFindings*>(QString(), Qt::FindDirectChildrenOnly))
    return *found;
  return *new ChangeFindings(model);
}

ChangeFindings::ChangeFindings(AppModel& model) : QObject(&model), model_(model) {
  connect(&model_, &AppModel::pointsChanged, this, &ChangeFindings::find);
  connect(&model_, &AppModel::workspaceChanged, this, &ChangeFindings::find);
  find();
}

FindingFormats ChangeFindings::themeFormats() {
  const QLocale locale;
  return {
      .number = [format = Tide::NumberFormat::plain(locale)](
                    double value) { return format(value).toStdString(); },
      .weekday =
          [locale](std::chrono::sys_days day) {
            return locale
                .dayName(int(std::chrono::weekday(day).iso_encoding()), QLocale::LongFormat)
                .toStdString();
          },
      .country = [](std::string_view code) { return Tide::countryName(code).toStdString(); },
  };
}

std::vector<Finding> ChangeFindings::about(SubjectKind kind, const std::string& subject) const {
  std::vector<Finding> found;
  for (const Finding& finding : findings_) {
    if (finding.subjectKind == kind && (subject.empty() || finding.subject == subject))
      found.push_back(finding);
  }
  return found;
}

void ChangeFindings::find() {
  if (busy_) {
    again_ = true;
    return;
  }
  busy_ = true;
  work_.run(
      [points = model_.sharedPoints(), workspace = model_.workspace(), store = model_.sharedStore(),
       clock = model_.store().clock(), formats = themeFormats()] {
        std::vector<Finding> found = detectChanges(points->totals(), workspace, clock, formats);
        // Days of many low reviews in the same week, from the reviews beside the numbers.
        const Period week = Period::lastDays(7, clock);
        std::vector<Finding> reviewDays = lowReviewDays(
            store->loadReviews(), workspace, clock.calendar(), week.first, week.last, formats);
        found.insert(found.end(), std::make_move_iterator(reviewDays.begin()),
                     std::make_move_iterator(reviewDays.end()));
        std::stable_sort(found.begin(), found.end(),
                         [](const Finding& a, const Finding& b) { return a.score > b.score; });
        return found;
      },
      [this](std::vector<Finding> findings) {
        busy_ = false;
        if (std::exchange(again_, false)) {
          find();
          return;
        }
        if (!std::exchange(ready_, true) || findings != findings_) {
          findings_ = std::move(findings);
          emit changed();
        }
        emit settled();
      });
}

}  // namespace quillmar
