#pragma once

// The CSV table of each kind of chart, from the same arrays the chart draws: a row per day (or
// per bar, per point) with exactly the values drawn, so an export never shows a number the
// chart does not. Where a chart draws only a common prefix of two lists, so does its table; a
// stacked series shorter than the days leaves its later cells empty.
//
// Pure functions over plain values; any thread.

#include <string>
#include <vector>

#include "ui/export/csv_table.h"

namespace quillmar {

// One named column of daily values, parallel to the days.
struct CsvSeries {
  std::string name;
  std::vector<double> values;
};

// A trend chart: "day" and the series' label ("value" when it has none). With a compared
// period's days and values, also "compared day" and the label followed by ", compared", row by
// row as the chart aligns them, and both periods named. A day whose value is not in yet (beyond
// the end of `values`) keeps its row, with the value empty, while the compared period has one.
CsvTable trendCsvTable(const std::vector<std::string>& days, const std::vector<double>& values,
                       const std::string& label, const std::vector<std::string>& comparedDays = {},
                       const std::vector<double>& compared = {});
// A stacked chart: "day" and one column per series, bottom of the stack first. With a compared
// period's days and day totals, also "compared day" and "total, compared", row by row as the
// chart aligns them, and both periods named.
CsvTable stackedCsvTable(const std::vector<std::string>& days, const std::vector<CsvSeries>& series,
                         const std::vector<std::string>& comparedDays = {},
                         const std::vector<double>& compared = {});
// A note on a run of days, as the "note" column of a dated chart's table shows it.
struct CsvNote {
  std::string day;
  std::string lastDay;
  std::string text;
};
// `table`, whose rows lead with their day, with a last column "note": the texts of the notes
// that cover each row's day, in their order, joined by "; " (empty for a day without notes).
CsvTable withNoteColumn(CsvTable table, const std::vector<CsvNote>& notes);
// A sparkline: "point" (1 for the oldest) and "value".
CsvTable sparklineCsvTable(const std::vector<double>& values);
// A bar list: "label" and "value", top to bottom.
CsvTable barListCsvTable(const std::vector<std::pair<std::string, double>>& bars);

}  // namespace quillmar
