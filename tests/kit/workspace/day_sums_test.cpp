// The day sums as the point index holds them: totals made from the sums an index gives back are
// the very totals that adding the table up makes, on a small fixture that takes every turn
// (days out of order, a day twice, a day that is no day key, slices and events) and on the
// generated sample workspace, read back through the image and through the store.

#include "kit/workspace/day_sums.h"

#include <chrono>

#include <gtest/gtest.h>

#include "bench/sample_workspace.h"
#include "kit/workspace/daily_totals.h"
#include "kit/workspace/decode_error.h"
#include "kit/workspace/point_index.h"
#include "kit/workspace/workspace_store.h"
#include "support/data_points.h"
#include "support/temp_folder.h"

namespace quillmar {
namespace {

using testing::point;

const std::vector<DataPoint> fixture{
    point("2025-03-12", "blog", Metric::users, 5),
    point("2025-03-10", "blog", Metric::users, 2),
    point("2025-03-12", "blog", Metric::users, 0.5),
    point("2025-03-11", "shop", Metric::users, 7),
    point("2025-3-1", "shop", Metric::users, 1),
    point("2025-03-10", "blog", Metric::pageViews, 4, "page:/"),
    point("2025-03-11", "blog", Metric::pageViews, 6, "page:/"),
    point("2025-03-10", "blog", Metric::keyEvent, 3, std::nullopt, "sign_up"),
};

// The table's sums, through an image of it and back.
DaySums throughImage(const PointTable& table) {
  const DataDigest data{.length = 2 * table.size() + 1};
  std::vector<PointSpan> spans;
  for (std::uint32_t i = 0; i < table.size(); ++i) spans.push_back({2 * i, 2 * i + 1});
  const IndexedPoints read =
      PointIndex::decode(PointIndex::encode(table, spans, {.digest = data}), data);
  EXPECT_TRUE(read.table == table);
  return read.sums;
}

TEST(DaySumsTest, AreTheFixturesSumsInTheTablesNumbers) {
  const PointTable table(fixture);
  const DaySums sums = DaySums::of(table);
  // Subjects blog and shop are texts 0 and 1, the day "2025-3-1" text 2, the label text 3.
  using G = DaySums::Group;
  using K = DaySums::Kind;
  const std::uint32_t users = std::uint32_t(Metric::users);
  const std::uint32_t pageViews = std::uint32_t(Metric::pageViews);
  const std::uint32_t keyEvent = std::uint32_t(Metric::keyEvent);
  EXPECT_EQ(sums.groups,
            (std::vector<G>{
                {.key = G::keyOf(K::subject, users), .subject = 0, .days = 2},
                {.key = G::keyOf(K::subject, users), .subject = 1, .days = 2},
                {.key = G::keyOf(K::subject, keyEvent), .subject = 0, .days = 1},
                {.key = G::keyOf(K::all, users), .days = 4},
                {.key = G::keyOf(K::all, keyEvent), .days = 1},
                {.key = G::keyOf(K::label, pageViews), .subject = 0, .label = 3, .days = 2},
            }));
  EXPECT_EQ(sums.days,
            (std::vector<std::int32_t>{20250310, 20250312, 20250311, -3, 20250310, 20250310,
                                       20250311, 20250312, -3, 20250310, 20250310, 20250311}));
  EXPECT_EQ(sums.values, (std::vector<double>{2, 5.5, 7, 1, 3, 2, 7, 5.5, 1, 3, 4, 6}));
  EXPECT_NO_THROW(sums.checkBounds(table));

  const DaySums read = throughImage(table);
  EXPECT_EQ(read, sums);
  const DailyTotals loaded(table, read);
  EXPECT_TRUE(loaded == DailyTotals(table));
  using namespace std::chrono;
  const Period march{sys_days{2025y / 3 / 10}, sys_days{2025y / 3 / 12}};
  EXPECT_EQ(loaded.sum(Metric::users, "blog", march), 7.5);
  EXPECT_EQ(loaded.sum(Metric::users, std::nullopt, march), 14.5);
  EXPECT_EQ(loaded.labelledOn(Metric::pageViews, "blog", "page:/", "2025-03-11"), 6);
  EXPECT_EQ(loaded.firstDay(Metric::users, {"shop"}), "2025-03-11");
}

// Every way sums can lead outside their table, or make its lookups unsound, is refused.
TEST(DaySumsTest, RefusesSumsOutsideTheirTable) {
  const PointTable table(fixture);
  const DaySums good = DaySums::of(table);
  const struct {
    const char* name;
    std::function<void(DaySums&)> change;
  } cases[] = {
      {"an unknown kind", [](DaySums& s) { s.groups[0].key |= 3 << 4; }},
      {"an unknown metric", [](DaySums& s) { s.groups[0].key |= 15; }},
      {"a subject past the texts", [](DaySums& s) { s.groups[0].subject = 5; }},
      {"a subject for all subjects", [](DaySums& s) { s.groups[3].subject = 1; }},
      {"a label past the texts", [](DaySums& s) { s.groups[5].label = 5; }},
      {"a label outside a label's group", [](DaySums& s) { s.groups[0].label = 1; }},
      {"a group without days",
       [](DaySums& s) {
         s.groups[2].days = 0;
         s.groups[3].days++;
       }},
      {"more days than there are", [](DaySums& s) { s.groups[5].days++; }},
      {"days of no group", [](DaySums& s) { s.groups[5].days--; }},
      {"a count past every day", [](DaySums& s) { s.groups[0].days = 0xffffffff; }},
      {"a sum without its day", [](DaySums& s) { s.values.push_back(1); }},
      {"a day text past the texts", [](DaySums& s) { s.days[3] = -6; }},
      {"the lowest day number", [](DaySums& s) { s.days[3] = INT32_MIN; }},
      {"a day of nine digits", [](DaySums& s) { s.days[1] = 100000000; }},
      {"days out of order", [](DaySums& s) { std::swap(s.days[0], s.days[1]); }},
      {"a day twice", [](DaySums& s) { s.days[1] = s.days[0]; }},
      {"groups out of order", [](DaySums& s) { std::swap(s.groups[0], s.groups[1]); }},
      {"a group twice", [](DaySums& s) { s.groups[1].subject = 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DaySums sums = good;
    c.change(sums);
    EXPECT_THROW(sums.checkBounds(table), DecodeError);
  }
}

// The property over a whole workspace: its traffic, slices, events, apps and their money.
TEST(DaySumsTest, LoadedTotalsAreTheAddedOnesOnTheSample) {
  using namespace std::chrono;
  const bench::SampleWorkspace sample =
      bench::makeSampleWorkspace({.sites = 3,
                                  .apps = 2,
                                  .days = 60,
                                  .trafficOrigins = true,
                                  .money = true,
                                  .today = sys_days{2025y / 3 / 14}});
  const PointTable table(sample.points);
  const DailyTotals added(table);
  EXPECT_TRUE(DailyTotals(table, throughImage(table)) == added);

  // Through the store: a merge writes the index, and a start takes the sums from it.
  testing::TempFolder temp;
  const std::filesystem::path indexFile = temp / "cache/points";
  WorkspaceStore store(temp / "workspace", testing::march14(), indexFile);
  store.merge(sample.points, 400);
  const PointTable stored = store.loadPointTable();
  std::optional<DaySums> sums;
  // Both loads take the index the merge wrote (hashing data.json, too new for its stamp).
  const PointTable loaded = store.loadPointTable(&sums);
  ASSERT_TRUE(sums);
  EXPECT_TRUE(loaded == stored);
  EXPECT_TRUE(DailyTotals(loaded, *sums) == DailyTotals(stored));
  const std::optional<IndexedPoints> indexed =
      PointIndex(indexFile).read(DataDigest::of(testing::readText(store.dataFile())));
  ASSERT_TRUE(indexed);
  EXPECT_EQ(indexed->sums, DaySums::of(stored));
}

}  // namespace
}  // namespace quillmar
