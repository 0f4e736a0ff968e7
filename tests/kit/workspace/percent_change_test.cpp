// When a change is shown as a percentage: only against a compared period wholly within the
// stored numbers that has any.

#include <gtest/gtest.h>

#include "kit/workspace/percent_change.h"

namespace quillmar {
namespace {

DayKey day(std::string_view text) {
  return *DayKey::parse(text);
}

Period days(std::string_view first, std::string_view last) {
  return {day(first).day(), day(last).day()};
}

TEST(PercentChangeTest, ShownOnlyAgainstAComparedPeriodWhollyWithinTheNumbers) {
  struct Case {
    const char* what;
    std::optional<Period> compared;
    std::optional<DayKey> numbersFrom;
    double previous;
    bool comparable;
    std::optional<std::int64_t> shown;  // the change of 150 against `previous`
  };
  const Period march = days("2025-03-01", "2025-03-31");
  const Case cases[] = {
      {"wholly inside", march, day("2025-02-01"), 200, true, -25},
      {"from the first stored day", march, day("2025-03-01"), 200, true, -25},
      {"partly before the history", march, day("2025-03-14"), 200, false, std::nullopt},
      {"wholly before the history", march, day("2025-04-01"), 200, false, std::nullopt},
      {"compared total 0", march, day("2025-02-01"), 0, true, std::nullopt},
      {"nothing stored", march, std::nullopt, 0, true, std::nullopt},
      {"nothing compared", std::nullopt, day("2025-02-01"), 200, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shownPercentChange(150, c.previous, c.compared, c.numbersFrom), c.shown);
    EXPECT_EQ(changeComparable(c.compared, c.numbersFrom), c.comparable);
  }
}

}  // namespace
}  // namespace quillmar
