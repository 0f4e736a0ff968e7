// CSV as the exports write it: unformatted numbers, RFC 4180 quoting with CRLF records, texts a
// spreadsheet would run as formulas defused, and the long format of a whole screen.

#include "ui/export/csv_table.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace quillmar {
namespace {

// Numbers use the shortest digits that read back as the same double, and no exponent even for
// 1e21. 12345678901234567 is above 2^53 and has no exact double, so its neighbour ending in 568 is
// written. Negative zero loses its sign.
TEST(CsvTableTest, NumbersAreWrittenUnformatted) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1234567, "1234567"},
      {-42, "-42"},
      {0.1, "0.1"},
      {2.5, "2.5"},
      {1.0 / 3, "0.3333333333333333"},
      {12345678901234567.0, "12345678901234568"},
      {1e21, "1000000000000000000000"},
      {1e6, "1000000"},
      {0.00001, "0.00001"},
      {std::numeric_limits<double>::quiet_NaN(), ""},
      {std::numeric_limits<double>::infinity(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(csvNumber(c.value), c.text);
    // NaN and infinity are written as an empty field, on which std::stod would throw.
    if (std::isfinite(c.value)) {
      EXPECT_EQ(std::stod(csvNumber(c.value)), c.value);
    }
  }
}

// The apostrophe is put in before the quoting: "=HYPERLINK("x")" contains quotes, so it ends up
// inside the quoted field, while "+1" gains only the apostrophe. Outer spaces alone call for no
// quotes.
TEST(CsvTableTest, FieldsAreQuotedOnlyWhenTheyMustBe) {
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {"plain", "plain"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""},
      {"line\nfeed", "\"line\nfeed\""},
      {"  spaced  ", "  spaced  "},
      {"Café ☕", "Café ☕"},
      {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
      {"+1", "'+1"},
      {"-ish", "'-ish"},
      {"@sum", "'@sum"},
      {"2026-12-01", "2026-12-01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // With a single header and no rows, the whole output is the one field and its line end.
    EXPECT_EQ(csvText({.header = {c.text}}), std::string(c.field) + "\r\n");
  }
}

TEST(CsvTableTest, OneHeaderRowThenEveryRecordEndingInCrLf) {
  const CsvTable table{.header = {"day", "Visitors", "Sessions"},
                       .rows = {{std::string("2026-12-01"), 1200.0, 1500.5},
                                {std::string("2026-12-02"), -3.0, 0.0}}};
  // A negative number stays bare as -3, unlike the text "-ish", which gets an apostrophe.
  EXPECT_EQ(csvText(table),
            "day,Visitors,Sessions\r\n2026-12-01,1200,1500.5\r\n2026-12-02,-3,0\r\n");
  EXPECT_EQ(csvText({.header = {"day"}}), "day\r\n");
}

// The first column names the row and each further column gives a record, so two days by two sites
// make four. "Total" has just one column of numbers, so its row field stays empty and the number
// is still kept.
TEST(CsvTableTest, LongFormatHasOneRecordPerValue) {
  const std::vector<NamedCsvTable> tables{
      {"Visitors, daily",
       {.header = {"day", "Blog", "Shop"},
        .rows = {{std::string("2026-12-01"), 10.0, 20.0}, {std::string("2026-12-02"), 11.0, 0.0}}}},
      {"Top sites", {.header = {"site", "visitors"}, .rows = {{std::string("Blog"), 21.0}}}},
      {"Total", {.header = {"visitors"}, .rows = {{42.0}}}},
  };
  EXPECT_EQ(csvText(longCsvTable(tables)),
            "widget,row,column,value\r\n"
            "\"Visitors, daily\",2026-12-01,Blog,10\r\n"
            "\"Visitors, daily\",2026-12-01,Shop,20\r\n"
            "\"Visitors, daily\",2026-12-02,Blog,11\r\n"
            "\"Visitors, daily\",2026-12-02,Shop,0\r\n"
            "Top sites,Blog,visitors,21\r\n"
            "Total,,visitors,42\r\n");
  EXPECT_EQ(csvText(longCsvTable({})), "widget,row,column,value\r\n");
}

}  // namespace
}  // namespace quillmar
