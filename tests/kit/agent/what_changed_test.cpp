// The tool what_changed on a site with steady visitors and two planted spikes: it answers what
// the window's detection finds, and looks further back when asked.

#include "kit/agent/what_changed.h"

#include <gtest/gtest.h>

#include "fakes/memory_keychain.h"
#include "kit/agent/mcp_server.h"
#include "kit/insights/change_detection.h"
#include "support/failure_text.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using nlohmann::json;
using namespace std::chrono;

// Today is Wednesday 12 March 2025: the latest complete day is Tuesday the 11th.
const sys_days today = sys_days{2025y / 3 / 12};

class WhatChangedTest : public ::testing::Test {
 protected:
  testing::TempFolder temp;
  Clock clock = Clock::fixed(today + 15h, Calendar::withZone("UTC"));
  WorkspaceStore store{temp / "workspace", clock};
  testing::MemoryKeychain keychain;
  MCPServer server{store, {}, Services(keychain, HttpSession::shared())};

  void SetUp() override {
    store.update([](Workspace& w) { w.sites = {{.id = "blog", .name = "Blog"}}; });
    // 120 days of about 500 visitors, with 2,000 on 20 February and on yesterday.
    std::vector<DataPoint> points;
    for (int back = 1; back <= 120; ++back) {
      const sys_days day = today - days{back};
      const bool spike = back == 1 || day == sys_days{2025y / 2 / 20};
      points.push_back({.day = DayKey(day).text(),
                        .subject = "blog",
                        .metric = Metric::users,
                        .value = spike ? 2000.0 : 500.0 + back % 3 * 10});
    }
    store.merge(points, 400);
  }

  json call(const json& arguments = json::object()) {
    return server.callTool("what_changed", arguments);
  }
  std::vector<std::string> spans(const json& answer) {
    std::vector<std::string> found;
    for (const json& finding : answer["findings"]) {
      found.push_back(finding["change"].get<std::string>() + " " +
                      finding["start"].get<std::string>() + ".." +
                      finding["end"].get<std::string>());
    }
    return found;
  }
};

TEST_F(WhatChangedTest, AnswersWhatTheWindowFinds) {
  const std::vector<Finding> window =
      detectChanges(server.cache().totals(), store.load(), store.clock());
  ASSERT_FALSE(window.empty());
  const json answer = call();
  ASSERT_EQ(answer["findings"].size(), window.size());
  for (std::size_t i = 0; i < window.size(); ++i)
    EXPECT_EQ(answer["findings"][i], findingJSON(window[i])) << i;
  EXPECT_EQ(answer["start"], "2025-03-05");
  EXPECT_EQ(answer["end"], "2025-03-11");

  const json& spike = answer["findings"][0];
  EXPECT_EQ(spike["subject"], "blog");
  EXPECT_EQ(spike["subject_kind"], "site");
  EXPECT_EQ(spike["metric"], "users");
  EXPECT_EQ(spike["span"], "day");
  EXPECT_EQ(spike["value"], 2000);
  EXPECT_EQ(spike["direction"], "up");
  EXPECT_EQ(spike["sentence"], window[0].sentence);
}

TEST_F(WhatChangedTest, LooksAtEveryDayOfALongerRun) {
  // The last 30 days hold both spikes; the window's view only the latest.
  const json month = call({{"days", 30}});
  EXPECT_EQ(month["start"], "2025-02-10");
  EXPECT_EQ(month["end"], "2025-03-11");
  const std::vector<std::string> found = spans(month);
  EXPECT_NE(std::find(found.begin(), found.end(), "high 2025-02-20..2025-02-20"), found.end());
  EXPECT_EQ(spans(call({{"start", "2025-02-10"}, {"end", "2025-03-11"}})), found);
  // The same run seen from 20 February: only the earlier spike.
  const json then = call({{"end", "2025-02-20"}});
  ASSERT_FALSE(then["findings"].empty());
  EXPECT_EQ(then["findings"][0]["end"], "2025-02-20");
  EXPECT_TRUE(call({{"start", "2025-01-01"}, {"end", "2025-01-31"}})["findings"].empty());
}

TEST_F(WhatChangedTest, RefusesDaysThatMakeNoRun) {
  auto failure = [&](const json& arguments) {
    return testing::failureText([&] { call(arguments); });
  };
  EXPECT_EQ(failure({{"end", "2025-03-12"}}), "end must be a day before today.");
  EXPECT_EQ(failure({{"start", "2025-03-11"}, {"end", "2025-03-01"}}),
            "start must not be after end.");
  EXPECT_EQ(failure({{"start", "11/03/2025"}}), "start must be a day written YYYY-MM-DD.");
  EXPECT_EQ(failure({{"start", "2025-03-01"}, {"days", 7}}), "Give start or days, not both.");
  EXPECT_EQ(failure({{"start", "2023-01-01"}}), "start to end must be at most 400 days.");
  EXPECT_EQ(failure({{"days", 0}}), "days must be a whole number from 1 to 400.");
}

TEST_F(WhatChangedTest, ADayOfThreeLowReviewsOfOneAppIsNews) {
  store.update([](Workspace& w) { w.apps = {{.id = "111", .name = "Fieldnote"}}; });
  auto review = [](std::string id, int stars, sys_days day) {
    return CustomerReview{
        .id = std::move(id), .appID = "111", .rating = stars, .created = day + 10h};
  };
  const sys_days monday = today - days{2}, sunday = today - days{3};
  store.updateReviews([&](StoredReviews& reviews) {
    reviews.add("111", {review("a", 1, monday), review("b", 2, monday), review("c", 5, monday),
                        review("d", 1, sunday), review("e", 2, sunday)});
    reviews.add("111", {review("f", 2, monday)});
  });
  json answer = call();
  // After yesterday's stronger spike; two on Sunday are not news.
  ASSERT_EQ(spans(answer), (std::vector<std::string>{"spike 2025-03-11..2025-03-11",
                                                     "low_reviews 2025-03-10..2025-03-10"}));
  const json& low = answer["findings"][1];
  EXPECT_EQ(low["subject"], "111");
  EXPECT_EQ(low["subject_kind"], "app");
  EXPECT_EQ(low["value"], 3);
  EXPECT_EQ(low["sentence"], "Fieldnote got 3 reviews of 1 or 2 stars on Monday.");
  // A run that leaves Monday out has none.
  answer = call({{"start", "2025-03-01"}, {"end", "2025-03-09"}});
  for (const json& finding : answer["findings"]) EXPECT_NE(finding["change"], "low_reviews");
}

}  // namespace
}  // namespace quillmar
