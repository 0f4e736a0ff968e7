#pragma once

// How the read tools' answers describe the periods they read, and what they say when a period
// reaches before the stored numbers: an agent must be able to tell "no visitors" from "no
// numbers yet".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/agent/answer_json_writer.h"
#include "kit/workspace/day_key.h"
#include "kit/workspace/period.h"

namespace quillmar {

// Writes {"first": its first day, "last": its last day, "days": its length,
// "days_without_numbers": how many of its days come before `numbersFrom`, the first day with
// stored numbers (all of them when there is none)}.
void writePeriodAnswer(AnswerJSONWriter& out, const Period& period,
                       const std::optional<DayKey>& numbersFrom);

// The sentences that say which of `period` (named "the period") and `compared` (named "the
// compared period") reach before `numbersFrom`: "No numbers before 2025-03-14: 13 of the 31
// days of the period from 2025-03-01 to 2025-03-31 have none." With `subjects`, the numbers
// are theirs: "No numbers of blog, shop before 2025-03-14: …". Empty when both are covered.
std::vector<std::string> noNumbersNotes(const Period& period, const std::optional<Period>& compared,
                                        const std::optional<DayKey>& numbersFrom,
                                        const std::vector<std::string>& subjects = {});

// `firstDay`, a stored day from DailyTotals::firstDay, as a day; a stored day that is no date
// counts as the oldest day there is.
std::optional<DayKey> numbersFrom(const std::optional<std::string>& firstDay);

}  // namespace quillmar
