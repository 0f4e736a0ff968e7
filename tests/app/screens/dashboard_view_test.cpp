// A dashboard's screen: nothing for a dashboard that is gone, the hint under the name, cards
// filled row by row, each kind drawn as its kind, and an agent's changes shown in place.

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include <algorithm>

#include "app/screens/dashboard_view.h"
#include "app/screens/widget_factory.h"
#include "screen_fixture.h"
#include "ui/charts/bar_list.h"
#include "ui/charts/stacked_chart.h"
#include "ui/charts/trend_chart.h"
#include "ui/export/csv_export.h"
#include "ui/theme/tide.h"
#include "ui/widgets/card.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

class DashboardViewTest : public testing::ScreenTest {
 protected:
  DashboardViewTest() {
    change([](Workspace& workspace) {
      workspace.sites = {{.id = "blog", .name = "Blog"}};
      workspace.dashboards.push_back(
          {.id = "launch",
           .name = "Launch",
           .widgets = {{.id = "n", .title = "Visitors", .kind = Kind::number, .days = 1},
                       {.id = "t", .title = "Trend", .kind = Kind::stackedBars, .days = 7},
                       {.id = "r", .title = "Top", .kind = Kind::table, .days = 30}}});
    });
    storeVisitors("blog", 10, 1500);
  }
};

using FirstRunDashboardTest = testing::ScreenTest;

TEST_F(FirstRunDashboardTest, ChartsSayTheNumbersAreStillToComeInsteadOfDrawingZeros) {
  change([](Workspace& workspace) {
    workspace.sites = {{.id = "blog", .name = "Blog"}};
    workspace.dashboards = {
        {.id = "d",
         .name = "D",
         .widgets = {{.id = "a", .title = "Visitors", .kind = Kind::area, .days = 7},
                     {.id = "s", .title = "Stack", .kind = Kind::stackedBars, .days = 7}}}};
  });
  DashboardView view(model, "d");
  const auto* trend = view.cards()[0]->content()->findChild<TrendChart*>();
  const auto* stack = view.cards()[1]->content()->findChild<StackedChart*>();
  ASSERT_NE(trend, nullptr);
  ASSERT_NE(stack, nullptr);
  for (const DatedChart* chart : std::initializer_list<const DatedChart*>{trend, stack}) {
    EXPECT_TRUE(chart->empty());
    EXPECT_EQ(chart->emptyText(), "No numbers yet \u2014 they arrive with the next refresh.");
  }
  // Once a refresh stored numbers, a day without any is a zero again.
  storeVisitors("blog", 3, 10);
  trend = view.cards()[0]->content()->findChild<TrendChart*>();
  stack = view.cards()[1]->content()->findChild<StackedChart*>();
  EXPECT_FALSE(trend->empty());
  EXPECT_EQ(trend->values().front(), 0);
  EXPECT_EQ(stack->emptyText(), "No numbers for these days yet");
}

TEST_F(DashboardViewTest, EveryKindHasItsView) {
  const Widget widget{.title = "W", .days = 3};
  for (Kind kind : allCases<Kind>()) {
    std::unique_ptr<WidgetBody> body(makeWidgetBody(kind));
    ASSERT_NE(body, nullptr);
    Widget shown = widget;
    shown.kind = kind;
    body->draw(model, shown, std::nullopt);
    const bool trend = body->findChild<TrendChart*>() != nullptr;
    const auto* stack = body->findChild<StackedChart*>();
    const bool bars = body->findChild<BarList*>() != nullptr;
    // The figure's label; a ranking's caption line is a themed label of its own.
    const QList<QLabel*> labels = body->findChildren<QLabel*>();
    const bool number = std::any_of(labels.begin(), labels.end(), [](QLabel* label) {
      return qobject_cast<ThemedLabel*>(label) == nullptr;
    });
    EXPECT_EQ(int(trend) + int(stack != nullptr) + int(bars) + int(number), 1) << enumName(kind);
    EXPECT_EQ(number, kind == Kind::number) << enumName(kind);
    EXPECT_EQ(trend, kind == Kind::area || kind == Kind::line) << enumName(kind);
    EXPECT_EQ(stack != nullptr, kind == Kind::stackedArea || kind == Kind::stackedBars)
        << enumName(kind);
    if (stack) {
      EXPECT_EQ(stack->bars(), kind == Kind::stackedBars) << enumName(kind);
    }
    EXPECT_EQ(bars, kind == Kind::ranking || kind == Kind::table) << enumName(kind);
  }
}

TEST_F(DashboardViewTest, TheHintsExampleNamesASiteOfTheWorkspace) {
  DashboardView view(model, "launch");
  change([](Workspace& workspace) {
    workspace.sites = {{.id = "old", .name = "Old shop", .archived = true},
                       {.id = "docs", .name = "Ödeme Docs"}};
  });
  EXPECT_EQ(view.heading().subtitle(),
            "Add widgets with Add Widget\u2026, or ask your agent, for example \u201cadd a chart "
            "of Ödeme Docs visitors\u201d.");
  change([](Workspace& workspace) { workspace.sites.clear(); });
  EXPECT_EQ(view.heading().subtitle(),
            "Add widgets with Add Widget\u2026, or ask your agent to add them.");
}

TEST_F(DashboardViewTest, CardsFillTheGridRowByRow) {
  DashboardView view(model, "launch");
  EXPECT_EQ(view.heading().title(), "Launch");
  EXPECT_EQ(view.heading().subtitle(),
            "Add widgets with Add Widget\u2026, or ask your agent, for example \u201cadd a chart "
            "of Blog visitors\u201d.");
  ASSERT_EQ(view.cards().size(), 3u);
  EXPECT_EQ(view.cell(0), std::pair(0, 0));
  EXPECT_EQ(view.cell(1), std::pair(0, 1));
  EXPECT_EQ(view.cell(2), std::pair(1, 0));
  EXPECT_EQ(view.cards()[0]->accessibleName(), "Visitors");
  EXPECT_EQ(view.cards()[0]->content()->findChild<QLabel*>()->text(), "1,500");  // yesterday
  const auto* stack = view.cards()[1]->content()->findChild<StackedChart*>();
  ASSERT_NE(stack, nullptr);
  EXPECT_TRUE(stack->bars());
  ASSERT_EQ(stack->series().size(), 1u);
  EXPECT_EQ(stack->series()[0].name, "Blog");
  EXPECT_EQ(stack->series()[0].values, std::vector<double>(7, 1500));
  EXPECT_EQ(view.cards()[2]->content()->findChild<BarList*>()->rows(),
            (std::vector<BarListRow>{{"Blog", 15000}}));
}

TEST_F(DashboardViewTest, ARankingOfSitesIsNamedForWhatItCounts) {
  DashboardView view(model, "launch");
  auto* list = view.cards()[2]->content()->findChild<BarList*>();
  ASSERT_NE(list, nullptr);
  QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(list);
  ASSERT_NE(spoken, nullptr);
  EXPECT_EQ(spoken->text(QAccessible::Name), "Visitors by site");
}

TEST_F(DashboardViewTest, ARankingWithoutSitesSaysWhy) {
  DashboardView view(model, "launch");
  // The caption of the ranking's card, when it shows one.
  const auto caption = [&]() -> QString {
    QWidget* content = view.cards()[2]->content();
    const QWidget* body =
        qobject_cast<WidgetBody*>(content) ? content : content->findChild<WidgetBody*>();
    for (const ThemedLabel* label : body->findChildren<ThemedLabel*>(Qt::FindDirectChildrenOnly)) {
      if (!label->isHidden()) return label->text();
    }
    return QStringLiteral("(none)");
  };
  EXPECT_EQ(caption(), "(none)");
  change([](Workspace& workspace) { workspace.sites[0].archived = true; });
  EXPECT_EQ(caption(), "No sites yet: add them with Add Sites\u2026, or ask your agent.");
  change([](Workspace& workspace) {
    workspace.sites.push_back({.id = "docs", .name = "Docs"});
    workspace.dashboards.back().widgets[2].subjects = {"blog"};
  });
  EXPECT_EQ(caption(), "The sites this widget ranks were archived or removed.");
}

TEST_F(DashboardViewTest, TabReachesEachCardsActionsBeforeItsChart) {
  DashboardView view(model, "launch");
  // The Tab stops from the top of the screen, as far as the second card's chart.
  QStringList stops;
  for (QWidget* each = view.nextInFocusChain(); each != &view && stops.size() < 12;
       each = each->nextInFocusChain()) {
    if (!view.isAncestorOf(each) || !(each->focusPolicy() & Qt::TabFocus)) continue;
    if (each == view.cardMenuButton(0) || each == view.cardMenuButton(1)) {
      stops << each->accessibleName();
    } else if (qobject_cast<StackedChart*>(each)) {
      stops << QStringLiteral("stacked chart");
    }
  }
  EXPECT_EQ(stops.mid(0, 2), QStringList({"Actions for Visitors", "Actions for Trend"}));
  EXPECT_EQ(stops.value(2), "stacked chart");
}

TEST_F(DashboardViewTest, WidgetsKeepTheirOwnDaysUnlessTheDashboardFollowsTheRange) {
  using namespace std::chrono;
  DashboardView view(model, "launch");
  const auto number = [&] { return view.cards()[0]->content()->findChild<QLabel*>()->text(); };
  const auto* stack = view.cards()[1]->content()->findChild<StackedChart*>();
  EXPECT_FALSE(view.following());
  EXPECT_EQ(view.followSwitch()->text(), "Follow the toolbar\u2019s range");
  // The toolbar's range changes nothing while the dashboard keeps its widgets' days.
  model.setRange(7);
  EXPECT_EQ(number(), "1,500");
  EXPECT_EQ(view.cards()[0]->subtitle(), "Yesterday");  // its one day

  QSignalSpy remembered(&view, &DashboardView::followingChanged);
  view.followSwitch()->click();
  ASSERT_EQ(remembered.size(), 1);
  EXPECT_EQ(number(), "10,500");
  EXPECT_EQ(stack->days().size(), 7u);
  for (const Card* card : view.cards()) EXPECT_EQ(card->subtitle(), "Last 7 days");
  // A custom period, named by its days; and it follows each change of the range.
  model.setCustomPeriod({sys_days{2025y / 6 / 1}, sys_days{2025y / 6 / 10}});
  EXPECT_EQ(number(), "9,000");  // the visitors began on 5 June
  EXPECT_EQ(view.cards()[2]->subtitle(), "1\u201310 Jun");
  EXPECT_EQ(view.cards()[2]->content()->findChild<BarList*>()->rows(),
            (std::vector<BarListRow>{{"Blog", 9000}}));

  view.followSwitch()->click();
  EXPECT_EQ(number(), "1,500");
  EXPECT_EQ(view.cards()[1]->subtitle(), "Last 7 days");  // the widget's own 7
  EXPECT_EQ(view.cards()[2]->subtitle(), "Last 30 days");
}

TEST_F(DashboardViewTest, StackedKindsStackTheirSubjects) {
  change([](Workspace& workspace) {
    workspace.sites.push_back({.id = "docs", .name = "Docs", .colorIndex = 3});
    workspace.dashboards[1].widgets = {{.id = "b",
                                        .title = "By site",
                                        .kind = Kind::stackedBars,
                                        .subjects = {"docs", "blog"},
                                        .days = 3},
                                       {.id = "a",
                                        .title = "By site",
                                        .kind = Kind::stackedArea,
                                        .subjects = {"docs", "blog"},
                                        .days = 3}};
  });
  storeVisitors("docs", 3, 40);
  DashboardView view(model, "launch");
  ASSERT_EQ(view.cards().size(), 2u);
  for (int card : {0, 1}) {
    const auto* stack = view.cards()[std::size_t(card)]->content()->findChild<StackedChart*>();
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->bars(), card == 0);
    // One series per subject, in the widget's order, each in its site's colour.
    ASSERT_EQ(stack->series().size(), 2u);
    EXPECT_EQ(stack->series()[0].name, "Docs");
    EXPECT_EQ(stack->series()[0].values, std::vector<double>(3, 40));
    EXPECT_EQ(stack->series()[0].color, Tide::paletteColor(3));
    EXPECT_EQ(stack->series()[1].name, "Blog");
    EXPECT_EQ(stack->series()[1].values, std::vector<double>(3, 1500));
  }
}

TEST_F(DashboardViewTest, EveryWidgetExportsTheNumbersItShows) {
  DashboardView view(model, "launch");
  const std::vector<NamedCsvTable> tables = screenCsvTables(view);
  ASSERT_EQ(tables.size(), 3u);
  EXPECT_EQ(tables[0], (NamedCsvTable{"Visitors", {{"metric", "value"}, {{"Visitors", 1500.0}}}}));
  EXPECT_EQ(tables[1].name, "Trend");
  EXPECT_EQ(tables[1].table.rows.size(), 7u);
  EXPECT_EQ(tables[2], (NamedCsvTable{"Top", {{"label", "value"}, {{"Blog", 15000.0}}}}));
}

TEST_F(DashboardViewTest, FollowsAnAgentsChanges) {
  DashboardView view(model, "launch");
  Card* first = view.cards()[0];
  change([](Workspace& workspace) { workspace.dashboards[1].widgets[0].title = "Renamed"; });
  EXPECT_EQ(view.cards()[0], first);  // the same card, retitled
  EXPECT_EQ(first->title(), "Renamed");

  storeVisitors("blog", 1, 2000);
  EXPECT_EQ(view.cards()[0]->content()->findChild<QLabel*>()->text(), "2,000");

  change([](Workspace& workspace) { workspace.dashboards[1].widgets.pop_back(); });
  EXPECT_EQ(view.cards().size(), 2u);
  change([](Workspace& workspace) { workspace.dashboards[1].widgets.clear(); });
  EXPECT_TRUE(view.cards().empty());
  EXPECT_TRUE(view.showsDashboard());

  change([](Workspace& workspace) { workspace.dashboards.pop_back(); });
  EXPECT_FALSE(view.showsDashboard());
}

}  // namespace
}  // namespace quillmar
