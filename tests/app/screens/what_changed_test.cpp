// "What changed" on screen: changes planted in a generated workspace appear on the Overview
// (strongest first, at most five, read by their sentences) and on their own site's screen;
// a row opens its subject; a quiet workspace says what was checked (or that its history is too
// short to tell), and one without numbers says they are to come.

#include <QAccessible>
#include <QSignalSpy>

#include "app/model/change_findings.h"
#include "app/screens/findings_list.h"
#include "app/screens/overview_view.h"
#include "app/screens/site_view.h"
#include "app/screens/subject_changes.h"
#include "screen_fixture.h"

namespace quillmar {
namespace {

class WhatChangedTest : public testing::ScreenTest {
 protected:
  WhatChangedTest() {
    change([](Workspace& workspace) {
      for (int i = 1; i <= 7; ++i)
        workspace.sites.push_back(
            {.id = "s" + std::to_string(i), .name = "Site " + std::to_string(i)});
    });
  }

  // `days` steady days of `usual` visitors for `site`, with `yesterday` on the last.
  void plant(const std::string& site, double usual, double yesterday, int days = 40) {
    std::vector<DataPoint> points;
    for (int back = days; back >= 1; --back) {
      points.push_back({.day = daysAgo(back),
                        .subject = site,
                        .metric = Metric::users,
                        .value = back == 1 ? yesterday : usual});
    }
    storePoints(points);
  }

  // Runs the event loop until the findings of the model's current numbers are in.
  void waitForFindings() {
    const ChangeFindings& findings = ChangeFindings::of(model);
    while (!findings.current()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
  }

  static QString spoken(QWidget* widget) {
    QAccessibleInterface* element = QAccessible::queryAccessibleInterface(widget);
    return element ? element->text(QAccessible::Name) : QString();
  }
};

TEST_F(WhatChangedTest, TheOverviewListsTheFiveStrongestChanges) {
  OverviewView view(model);
  // Six sites at 2× to 4.5× their usual day, one steady.
  for (int i = 1; i <= 6; ++i) plant("s" + std::to_string(i), 1000, 1000 * (1.5 + 0.5 * i));
  plant("s7", 1000, 1000);
  waitForFindings();
  const auto& rows = view.changes().rows();
  ASSERT_EQ(rows.size(), OverviewView::changeCount);
  // Yesterday, 14 June 2025, was a Saturday.
  EXPECT_EQ(spoken(rows[0]).toStdString(),
            "Site 6 had 4,500 visitors on Saturday, about 4.5× a usual Saturday (≈1,000).");
  EXPECT_EQ(spoken(rows[4]).left(7).toStdString(), "Site 2 ");
  EXPECT_TRUE(view.changes().emptyText().isEmpty());
}

TEST_F(WhatChangedTest, AQuietWorkspaceSaysWhatWasCheckedWhateverTheRange) {
  const std::string quiet = "Nothing unusual on the latest day or in the last 7 days.";
  const std::string young = "Not enough history yet to tell what is unusual (8 weeks needed).";
  struct Case {
    int days;  // of numbers stored
    std::string says;
  };
  OverviewView view(model);
  waitForFindings();
  EXPECT_EQ(view.changes().emptyText().toStdString(),
            "No numbers yet \u2014 they arrive with the next refresh.");
  for (const Case& c : {Case{40, young}, Case{56, young}, Case{57, quiet}, Case{120, quiet}}) {
    plant("s1", 1000, 1050, c.days);
    waitForFindings();
    EXPECT_TRUE(view.changes().rows().empty()) << c.days;
    for (int range : {7, 30, 90}) {
      model.setRange(range);
      EXPECT_EQ(view.changes().emptyText().toStdString(), c.says) << c.days << " days, " << range;
    }
    // A custom period too: the changes are looked for on the latest day and week, not in it.
    using namespace std::chrono;
    model.setCustomPeriod(Period{sys_days{2025y / 5 / 1}, sys_days{2025y / 5 / 31}});
    EXPECT_EQ(view.changes().emptyText().toStdString(), c.says) << c.days << " days, May";
    model.setRange(30);
  }
}

TEST_F(WhatChangedTest, ARowOpensItsSite) {
  plant("s3", 1000, 0);
  plant("s1", 900, 950);  // shows that yesterday is complete
  OverviewView view(model);
  waitForFindings();
  ASSERT_EQ(view.changes().rows().size(), 1u);
  EXPECT_TRUE(spoken(view.changes().rows()[0]).startsWith("Site 3 had no visitors on Saturday"));
  QSignalSpy opened(&view, &OverviewView::opened);
  view.changes().rows()[0]->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][0].value<SubjectKind>(), SubjectKind::site);
  EXPECT_EQ(opened[0][1].toString(), "s3");
}

TEST_F(WhatChangedTest, ASiteScreenListsOnlyItsOwnChanges) {
  plant("s1", 1000, 3000);
  plant("s2", 1000, 4000);
  SiteView first(model, "s1"), quiet(model, "s7");
  waitForFindings();
  const auto* changes = first.findChild<SubjectChanges*>();
  ASSERT_NE(changes, nullptr);
  ASSERT_EQ(changes->list().rows().size(), 1u);
  EXPECT_TRUE(spoken(changes->list().rows()[0]).startsWith("Site 1 had 3,000 visitors"));
  EXPECT_TRUE(quiet.findChild<SubjectChanges*>()->isHidden());
}

TEST_F(WhatChangedTest, AChangeListsTheNotesNearIt) {
  plant("s1", 1000, 3000);  // yesterday, Saturday 14 June
  plant("s2", 900, 950);
  OverviewView view(model);
  SiteView site(model, "s1");
  waitForFindings();
  ASSERT_EQ(view.changes().rows().size(), 1u);
  EXPECT_EQ(view.changes().rows()[0]->accessibleDescription(), "");
  // Written meanwhile, by an agent say: the lists show them once the workspace is read again.
  change([this](Workspace& workspace) {
    workspace.notes = {
        {.day = daysAgo(3), .text = "Launched the pricing page", .subjects = {"s1"}},
        {.day = daysAgo(2), .text = "Other site's post", .subjects = {"s2"}},
        {.day = daysAgo(5), .text = "Too long before"},
        {.day = daysAgo(1), .text = "Site 9 archived", .event = "site-archived:s9@x"},
    };
  });
  EXPECT_EQ(view.changes().rows()[0]->accessibleDescription(),
            "Quillmar's note on Sat: Site 9 archived. Note on Thu: Launched the pricing page");
  const auto* changes = site.findChild<SubjectChanges*>();
  ASSERT_EQ(changes->list().rows().size(), 1u);
  EXPECT_EQ(changes->list().rows()[0]->findChildren<QWidget*>("findingNote").size(), 2);
}

}  // namespace
}  // namespace quillmar
