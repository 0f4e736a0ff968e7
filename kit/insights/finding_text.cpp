#include "kit/insights/finding_text.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "kit/workspace/breakdown.h"
#include "kit/workspace/country_names.h"

namespace quillmar {
namespace {

// What the metric counts, in the middle of a sentence.
std::string_view noun(Metric metric, bool one) {
  switch (metric) {
    case Metric::users: return one ? "visitor" : "visitors";
    case Metric::newUsers: return one ? "new visitor" : "new visitors";
    case Metric::sessions: return one ? "session" : "sessions";
    case Metric::pageViews: return one ? "page view" : "page views";
    case Metric::engagedSessions: return one ? "engaged session" : "engaged sessions";
    case Metric::keyEvent: return one ? "key event" : "key events";
    case Metric::appDownloads: return one ? "download" : "downloads";
    case Metric::appRedownloads: return one ? "redownload" : "redownloads";
    case Metric::followers: return one ? "follower" : "followers";
    case Metric::rating: return one ? "rating" : "ratings";
    case Metric::searchClicks: return one ? "search click" : "search clicks";
    case Metric::searchImpressions: return one ? "search impression" : "search impressions";
    case Metric::searchPosition: return "search position";
    case Metric::proceeds: return "proceeds";
    case Metric::inAppPurchases: return one ? "in-app purchase" : "in-app purchases";
    case Metric::subscriptions: return one ? "subscription" : "subscriptions";
  }
  return "";
}

double roundTo(double value, double step) {
  return std::round(value / step) * step;
}

// A usual value the way a person says it: two significant digits from 100 up (1,296 → 1,300).
double roughly(double value) {
  if (std::abs(value) < 100) return std::round(value);
  const double step = std::pow(10.0, std::floor(std::log10(std::abs(value))) - 1);
  return roundTo(value, step);
}

// Where a driver's visits came from, as the end of "mostly from …": the source or channel as
// the service names it, the country by its name, and direct visits in words.
std::string origin(std::string_view label, const FindingFormats& formats) {
  if (label.starts_with(Breakdown::country))
    return formats.country(Breakdown::slice(Breakdown::country, label));
  for (std::string_view dimension : {Breakdown::source, Breakdown::channel}) {
    if (!label.starts_with(dimension)) continue;
    const std::string_view slice = Breakdown::slice(dimension, label);
    return slice == "(direct)" ? "direct visits" : std::string(slice);
  }
  return std::string(label);
}

}  // namespace

std::string FindingFormats::plainNumber(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  std::string digits(text);
  // Trailing fraction zeros and a bare point go.
  digits.erase(digits.find_last_not_of('0') + 1);
  if (digits.back() == '.') digits.pop_back();
  const std::size_t start = digits.front() == '-' ? 1 : 0;
  std::size_t point = digits.find('.');
  if (point == std::string::npos) point = digits.size();
  for (std::size_t at = point; at > start + 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string FindingFormats::englishWeekday(std::chrono::sys_days day) {
  static constexpr std::array<std::string_view, 7> names{
      "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return std::string(names[std::chrono::weekday(day).c_encoding()]);
}

std::string FindingFormats::englishCountry(std::string_view code) {
  return std::string(englishCountryName(code).value_or(code));
}

std::string findingSentence(const Finding& finding, const FindingFormats& formats) {
  const auto count = [&](double value) { return formats.number(std::round(value)); };
  const std::string day = formats.weekday(finding.period.last);
  const bool daily = finding.daily();
  const std::string when = daily ? "on " + day : "in the last 7 days";
  const std::string usualDays = daily ? "a usual " + day : "a usual week";
  const std::string usual = "≈" + formats.number(roughly(finding.usual));
  const std::string had = finding.name + " had " + count(finding.value) + " " +
                          std::string(noun(finding.metric, std::round(finding.value) == 1)) + " " +
                          when;

  // A rise or fall that one source, channel or country made up most of says where it came from.
  if (!finding.driver.empty() && finding.kind != ChangeKind::stopped &&
      finding.kind != ChangeKind::rating) {
    const std::string sign = finding.driverChange < 0 ? "−" : "+";
    return had + " (" + usualDays + ": " + usual + "), mostly from " +
           origin(finding.driver, formats) + " (" + sign + count(std::abs(finding.driverChange)) +
           ").";
  }

  switch (finding.kind) {
    case ChangeKind::spike:
      return had + ", about " + formats.number(roundTo(finding.value / finding.usual, 0.1)) + "× " +
             usualDays + " (" + usual + ").";
    case ChangeKind::drop:
      return had + ", " + formats.number(std::round((1 - finding.value / finding.usual) * 100)) +
             "% below " + usualDays + " (" + usual + ").";
    case ChangeKind::high:
      return had + (daily ? ", its most on record (" : ", its best week on record (") + usualDays +
             ": " + usual + ").";
    case ChangeKind::low:
      return had + (daily ? ", its fewest on record (" : ", its weakest week on record (") +
             usualDays + ": " + usual + ").";
    case ChangeKind::stopped: {
      const std::string since = daily ? " had no " : " has had no ";
      const std::string check = finding.subjectKind == SubjectKind::site
                                    ? "check that its tracking tag still sends data."
                                    : "check that the app is still on sale.";
      return finding.name + since + std::string(noun(finding.metric, false)) +
             (daily ? " on " : " since ") + formats.weekday(finding.period.first) +
             ", after about " + formats.number(roughly(finding.usual)) + " a day — " + check;
    }
    case ChangeKind::lowReviews:
      return finding.name + " got " + count(finding.value) + " reviews of 1 or 2 stars " + when +
             ".";
    case ChangeKind::rating: {
      const auto stars = [&](double value) { return formats.number(roundTo(value, 0.1)); };
      return finding.name + "’s average rating " +
             (finding.value > finding.usual ? "rose from " : "fell from ") + stars(finding.usual) +
             " to " + stars(finding.value) + " " + when + ".";
    }
  }
  return had + ".";
}

}  // namespace quillmar
