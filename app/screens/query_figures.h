#pragma once

// What people searched for on Google before they came to a site, as plain numbers for the site
// screen's "Search queries" card: each query's clicks, impressions and average position over
// the toolbar's range, and its clicks over the compared period. Search Console finishes its days
// two or three days late, so the card covers the range as far as Search Console has delivered
// (the compared period moved alike) and says to which day. At most `queryRows` rows, most clicked
// first (then most seen); the rest, and the queries Search Console keeps to itself, gathered
// into "(other)", which comes last.
//
// A card without rows says why: the site has no address, the last refresh found no Search
// Console property for it or no consent to read Search Console (`note`, the refresh's sentence
// for the site's card), the queries have not been collected yet, or the period holds none.
// Plain values, safe on any thread.

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/screen_period.h"
#include "kit/workspace/daily_totals.h"
#include "kit/workspace/period.h"
#include "kit/workspace/site.h"

namespace quillmar {

inline constexpr std::size_t queryRows = 10;

struct QueryRow {
  std::string query;  // as searched, or "(other)"
  double clicks = 0;
  double impressions = 0;
  std::optional<double> position;  // none without impressions
  double previousClicks = 0;       // over the compared period

  bool operator==(const QueryRow&) const = default;
};

struct SearchQueries {
  QString title;     // "Search queries"
  QString subtitle;  // "Search clicks · 30 days vs 1–30 Nov"
  // The latest day Search Console has delivered: "Search Console data to 1 Jan"; empty when it
  // has delivered nothing.
  QString dataTo;
  Period period;                   // the days the rows cover
  std::optional<Period> compared;  // and the ones they are compared with
  // Whether the change is shown: not without a comparison, nor against days before the first
  // collected one.
  bool changeShown = false;
  std::vector<QueryRow> rows;
  QString empty;  // why there are no rows; empty when there are
  // What the last refresh could not collect, as a sentence ("Allow Search Console access: sign
  // in with Google again."), with rows or without; empty when it collected everything.
  QString note;

  bool operator==(const SearchQueries&) const = default;

  static SearchQueries of(const DailyTotals& totals, const Site& site, const ScreenRange& range,
                          const std::optional<std::string>& note);
};

}  // namespace quillmar
