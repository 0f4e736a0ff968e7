#include "ui/export/chart_tables.h"

#include <algorithm>

namespace quillmar {

CsvTable trendCsvTable(const std::vector<std::string>& days, const std::vector<double>& values,
                       const std::string& label, const std::vector<std::string>& comparedDays,
                       const std::vector<double>& compared) {
  const std::string name = label.empty() ? "value" : label;
  CsvTable table{.header = {"day", name}};
  const bool comparing = !days.empty() && !comparedDays.empty();
  const std::size_t drawn =
      std::min(days.size(), comparing ? std::max(values.size(), compared.size()) : values.size());
  if (comparing && drawn > 0) {
    table.header.insert(table.header.end(), {"compared day", name + ", compared"});
    table.periods = {{days.front(), days[drawn - 1]}, {comparedDays.front(), comparedDays.back()}};
  }
  for (std::size_t i = 0; i < drawn; ++i) {
    std::vector<CsvCell> row{days[i]};
    row.emplace_back(i < values.size() ? CsvCell(values[i]) : CsvCell(std::string()));
    if (comparing) {
      row.emplace_back(i < comparedDays.size() ? comparedDays[i] : std::string());
      row.push_back(i < compared.size() ? CsvCell(compared[i]) : CsvCell(std::string()));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

CsvTable withNoteColumn(CsvTable table, const std::vector<CsvNote>& notes) {
  table.header.push_back("note");
  for (std::vector<CsvCell>& row : table.rows) {
    const std::string* day = row.empty() ? nullptr : std::get_if<std::string>(&row.front());
    std::string texts;
    for (const CsvNote& note : notes) {
      if (!day || *day < note.day || *day > note.lastDay) continue;
      if (!texts.empty()) texts += "; ";
      texts += note.text;
    }
    row.emplace_back(std::move(texts));
  }
  return table;
}

CsvTable stackedCsvTable(const std::vector<std::string>& days, const std::vector<CsvSeries>& series,
                         const std::vector<std::string>& comparedDays,
                         const std::vector<double>& compared) {
  CsvTable table{.header = {"day"}};
  for (const CsvSeries& one : series) table.header.push_back(one.name);
  const bool comparing = !days.empty() && !comparedDays.empty();
  if (comparing) {
    table.header.insert(table.header.end(), {"compared day", "total, compared"});
    table.periods = {{days.front(), days.back()}, {comparedDays.front(), comparedDays.back()}};
  }
  for (std::size_t i = 0; i < days.size(); ++i) {
    std::vector<CsvCell> row{days[i]};
    for (const CsvSeries& one : series) {
      if (i < one.values.size()) {
        row.emplace_back(one.values[i]);
      } else {
        row.emplace_back(std::string());
      }
    }
    if (comparing) {
      row.emplace_back(i < comparedDays.size() ? comparedDays[i] : std::string());
      row.push_back(i < compared.size() ? CsvCell(compared[i]) : CsvCell(std::string()));
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

CsvTable sparklineCsvTable(const std::vector<double>& values) {
  CsvTable table{.header = {"point", "value"}};
  for (std::size_t i = 0; i < values.size(); ++i) {
    table.rows.push_back({double(i + 1), values[i]});
  }
  return table;
}

CsvTable barListCsvTable(const std::vector<std::pair<std::string, double>>& bars) {
  CsvTable table{.header = {"label", "value"}};
  for (const auto& [label, value] : bars) table.rows.push_back({label, value});
  return table;
}

}  // namespace quillmar
