#include "kit/agent/period_answer.h"

namespace quillmar {
namespace {

int daysWithoutNumbers(const Period& period, const std::optional<DayKey>& numbersFrom) {
  return numbersFrom ? period.daysBefore(numbersFrom->day()) : period.length();
}

std::optional<std::string> note(const Period& period, std::string_view name,
                                const std::optional<DayKey>& numbersFrom,
                                const std::string& whose) {
  const int missing = daysWithoutNumbers(period, numbersFrom);
  if (missing == 0) return std::nullopt;
  const std::string days =
      std::string(name) + " from " + period.firstKey() + " to " + period.lastKey();
  if (!numbersFrom) return "No numbers" + whose + " are stored for " + days + ".";
  const std::string before = "No numbers" + whose + " before " + numbersFrom->text() + ": ";
  if (missing == period.length()) return before + days + " has none.";
  return before + std::to_string(missing) + " of the " + std::to_string(period.length()) +
         " days of " + days + (missing == 1 ? " has none." : " have none.");
}

}  // namespace

void writePeriodAnswer(AnswerJSONWriter& out, const Period& period,
                       const std::optional<DayKey>& numbersFrom) {
  out.beginObject();
  out.key("days").integer(period.length());
  out.key("days_without_numbers").integer(daysWithoutNumbers(period, numbersFrom));
  out.key("first").string(period.firstKey());
  out.key("last").string(period.lastKey());
  out.endObject();
}

std::vector<std::string> noNumbersNotes(const Period& period, const std::optional<Period>& compared,
                                        const std::optional<DayKey>& numbersFrom,
                                        const std::vector<std::string>& subjects) {
  std::string whose;
  for (const std::string& subject : subjects) whose += (whose.empty() ? " of " : ", ") + subject;
  std::vector<std::string> notes;
  if (auto text = note(period, "the period", numbersFrom, whose)) notes.push_back(*std::move(text));
  if (compared) {
    if (auto text = note(*compared, "the compared period", numbersFrom, whose))
      notes.push_back(*std::move(text));
  }
  return notes;
}

std::optional<DayKey> numbersFrom(const std::optional<std::string>& firstDay) {
  if (!firstDay) return std::nullopt;
  // A stored day that is no date (2025-02-30, say): nothing is said about the days before it.
  return DayKey::parse(*firstDay).value_or(DayKey(std::chrono::year_month_day{
      std::chrono::year{0}, std::chrono::January, std::chrono::day{1}}));
}

}  // namespace quillmar
