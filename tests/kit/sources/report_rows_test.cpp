#include "kit/sources/report_rows.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

TEST(ReportRows, MissingOrMistypedPartsReadAsEmptyOrZero) {
  using Rows = std::vector<ReportRow>;
  const std::vector<std::pair<std::string, Rows>> cases{
      {R"({})", {}},
      {R"({"rows":{"dimensionValues":[]}})", {}},
      {R"({"rows":[1,"x",null]})", {}},
      {R"({"rows":[{}]})", {{}}},
      {R"({"rows":[{"dimensionValues":"20240301","metricValues":{"value":"1"}}]})", {{}}},
      {R"({"rows":[{"dimensionValues":[{"value":"a"},{"value":7},{},"b",{"value":"c"}]}]})",
       {{.dimensions = {"a", "", "", "", "c"}}}},
      {R"({"rows":[{"metricValues":[{"value":"12"},{"value":"0.25"},{"value":"1e3"},
                                     {"value":"-4"},{"value":7},{},null]}]})",
       {{.metrics = {12, 0.25, 1000, -4, 0, 0, 0}}}},
      // Not numbers as a whole, or not finite: 0.
      {R"({"rows":[{"metricValues":[{"value":"abc"},{"value":""},{"value":"12 "},{"value":" 1"},
                                     {"value":"1,5"},{"value":"nan"},{"value":"inf"},
                                     {"value":"1e999"},{"value":"0x10"}]}]})",
       {{.metrics = {0, 0, 0, 0, 0, 0, 0, 0, 0}}}},
  };
  for (const auto& [answer, expected] : cases) {
    EXPECT_EQ(reportRows(nlohmann::json::parse(answer)), expected) << answer;
  }
}

TEST(ReportRows, EightCharacterDatesBecomeDayKeys) {
  const std::vector<std::pair<std::string, std::string>> cases{
      {"20240301", "2024-03-01"},
      {"2024030", "2024030"},
      {"202403011", "202403011"},
      {"(other)", "(other)"},
      {"", ""},
      {"abcdefgh", "abcd-ef-gh"},
      {"2024-03-", "2024--0-3-"},
      {"é1234567", "é123-45-67"},
      {"é123456", "é123456"},
  };
  for (const auto& [value, day] : cases) EXPECT_EQ(reportDay(value), day) << value;
}

}  // namespace
}  // namespace quillmar
