#include "ui/charts/chart_csv.h"

#include <algorithm>
#include <cmath>

#include "ui/export/chart_tables.h"

namespace quillmar {

namespace {

// A chart that shows notes exports them in a "note" column, even on days without one, so that
// every export of it has the same columns.
CsvTable withNotes(const DatedChart& chart, CsvTable table) {
  if (!chart.showsNotes()) return table;
  std::vector<CsvNote> notes;
  for (const NoteMarker& note : chart.notes())
    notes.push_back({note.day, note.lastDay, note.text.toStdString()});
  return withNoteColumn(std::move(table), notes);
}

}  // namespace

CsvTable chartCsvTable(const TrendChart& chart) {
  // As drawn: with the compared period when the chart shows it, and the notes last.
  return withNotes(chart, trendCsvTable(chart.days(), chart.values(), chart.label().toStdString(),
                                        chart.previousDays(), chart.previous()));
}

CsvTable chartCsvTable(const StackedChart& chart) {
  std::vector<CsvSeries> series;
  for (const Series& one : chart.series()) series.push_back({one.name.toStdString(), one.values});
  // As drawn: with the compared period's day totals when the chart shows them.
  return withNotes(chart,
                   stackedCsvTable(chart.days(), series, chart.comparedDays(), chart.compared()));
}

CsvTable chartCsvTable(const Sparkline& chart) {
  return sparklineCsvTable(chart.values());
}

CsvTable chartCsvTable(const BarList& chart) {
  const auto& rows = chart.rows();
  if (std::any_of(rows.begin(), rows.end(), [](const BarListRow& row) { return row.share; })) {
    CsvTable table{.header = {"label", "value", "share"}};
    for (const BarListRow& row : rows)
      table.rows.push_back({row.label.toStdString(), row.value, row.share.value_or(NAN)});
    return table;
  }
  std::vector<std::pair<std::string, double>> bars;
  for (const BarListRow& row : chart.rows()) bars.emplace_back(row.label.toStdString(), row.value);
  return barListCsvTable(bars);
}

}  // namespace quillmar
