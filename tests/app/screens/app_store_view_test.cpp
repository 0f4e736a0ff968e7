// The App Store screen as drawn: a rating tile that shows the latest rating, one chart series per
// platform coloured by its position in the palette, and the table's headings sorting its rows.

#include "app/screens/app_store_view.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QTest>

#include <cmath>

#include "screen_fixture.h"
#include "support/data_points.h"
#include "ui/charts/stacked_chart.h"
#include "ui/export/csv_export.h"
#include "ui/theme/tide.h"
#include "ui/widgets/card.h"
#include "ui/widgets/kpi_tile.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

class AppStoreViewTest : public testing::ScreenTest {
 protected:
  DataPoint downloads(const std::string& app, int daysAgo, std::optional<std::string> platform,
                      double value, Metric metric = Metric::appDownloads) {
    return testing::point(this->daysAgo(daysAgo), app, metric, value, std::move(platform));
  }

  // Where a widget starts on the table card, and where a sort button's text does.
  static int leftOn(const QWidget& widget, const QWidget& table) {
    return widget.mapTo(&table, QPoint(0, 0)).x();
  }
  static int textLeftOn(const QAbstractButton& button, const QWidget& table) {
    return leftOn(button, table) +
           (button.width() - button.fontMetrics().horizontalAdvance(button.text())) / 2;
  }
  // The screen at `width` with everything laid out, once the keyring's answer has redrawn it.
  static void showAt(AppStoreView& view, int width) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.keyKnown(); }));
    view.resize(width, 2000);
    view.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  static std::vector<std::string> names(const std::vector<AppStoreRow>& rows) {
    std::vector<std::string> list;
    for (const AppStoreRow& row : rows) list.push_back(row.name);
    return list;
  }
};

class AppRowsViewTest : public AppStoreViewTest {
 protected:
  AppRowsViewTest() {
    change([](Workspace& workspace) {
      workspace.apps = {{.id = "1", .name = "Pocket"},
                        {.id = "2", .name = "Atlas"},
                        {.id = "3", .name = "Zephyr"}};
    });
    model.setRange(7);
    // As the figures' tests have them (app_store_figures_test.cpp).
    storePoints({
        downloads("1", 1, "platform:iPhone", 5),
        downloads("1", 3, "platform:iPad", 3),
        downloads("1", 9, "platform:iPhone", 4),
        downloads("1", 2, "platform:iPhone", 2, Metric::appRedownloads),
        downloads("2", 1, "platform:iPhone", 20),
        downloads("2", 2, "average", 4, Metric::rating),
        downloads("2", 2, "count", 100, Metric::rating),
        downloads("2", 0, "average", 5, Metric::rating),
        downloads("2", 0, "count", 300, Metric::rating),
        downloads("1", 60, "average", 3, Metric::rating),
    });
  }
};

TEST_F(AppStoreViewTest, EachPlatformTakesThePaletteColourOfItsPosition) {
  storePoints({downloads("1", 1, "platform:iPhone", 5), downloads("1", 1, "platform:Desktop", 1),
               downloads("1", 1, "platform:iPad", 2)});
  AppStoreView view(model);
  const auto* chart = view.findChild<StackedChart*>();
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->series().size(), 3u);
  const char* names[] = {"Desktop", "iPad", "iPhone"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(chart->series()[i].name, names[i]);
    EXPECT_EQ(chart->series()[i].color, Tide::palette[i]);
  }
}

TEST_F(AppStoreViewTest, TheChartsAreNamedByTheirCards) {
  storePoints({downloads("1", 1, "platform:iPhone", 5)});
  AppStoreView view(model);
  EXPECT_EQ(view.chart().accessibleName(), "Downloads per day by platform");
  EXPECT_EQ(view.proceedsChart().accessibleName(), "Proceeds per day by app");
}

TEST_F(AppRowsViewTest, TheRatingTileShowsTheLatestRatingWhateverTheRange) {
  model.setRange(1);  // yesterday: downloads; the rating was read today
  AppStoreView view(model);
  EXPECT_EQ(view.tiles()[2]->valueText(), "5");
  EXPECT_EQ(view.tiles()[0]->valueText(), "25");
}

TEST_F(AppRowsViewTest, TheTableAndTilesNameTheComparedDays) {
  AppStoreView view(model);
  const auto table = [&] {
    for (const Card* card : view.findChildren<Card*>()) {
      if (card->title() == "Every app") return card->subtitle().value_or(QString());
    }
    return QString();
  };
  EXPECT_EQ(table(), "Last 7 days vs the 7 before");
  model.setComparison(Comparison::year);
  EXPECT_EQ(table(), "Last 7 days vs 9\u201315 Jun 2024");
  // No downloads are stored a year back: no percentage, and the tile says why.
  EXPECT_EQ(view.tiles()[0]->against(), "vs 9\u201315 Jun 2024 \u00b7 no numbers before 6 Jun");
  EXPECT_FALSE(view.tiles()[0]->changeShown());
  model.setComparison(Comparison::none);
  EXPECT_EQ(table(), "Last 7 days");
}

// Proceeds paid in dollars and euros, shown in the dollars of an American desktop: the euros
// convert at Friday's rates for a Saturday (yesterday, 14 June), the sum reads "≈" and its tool
// tip names that day; an amount in a currency without a rate is named, not added.
TEST_F(AppStoreViewTest, TheProceedsTileConvertsToTheDesktopsCurrencyAndSaysAtWhatRate) {
  struct American {
    American() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~American() { QLocale::setDefault(QLocale::system()); }
  } desktop;
  change([](Workspace& workspace) {
    workspace.apps = {{.id = "1", .name = "Pocket"}, {.id = "2", .name = "Atlas"}};
  });
  store->mergeRates({.days = {{"2025-06-13", {{"USD", 1.25}, {"GBP", 0.8}}}}}, 400);
  model.setRange(7);
  storePoints({
      downloads("1", 1, "platform:iPhone", 5),
      testing::proceedsPoint(daysAgo(1), "1", "USD", 10),
      testing::proceedsPoint(daysAgo(1), "2", "EUR", 5),  // $6.25
      testing::proceedsPoint(daysAgo(2), "2", "XYZ", 3),
      downloads("2", 1, "platform:iPhone", 4, Metric::inAppPurchases),
      downloads("2", 1, "platform:iPad", -1, Metric::inAppPurchases),  // a refund
      downloads("2", 2, "platform:iPhone", 7, Metric::subscriptions),
  });
  AppStoreView view(model);
  const KPITile& tile = *view.tiles()[3];
  EXPECT_EQ(tile.label(), "Proceeds \u00b7 7 days");
  EXPECT_EQ(tile.valueText(), "\u2248\u00a0$16.25");
  EXPECT_TRUE(tile.toolTip().contains("reference rates of Jun 13")) << tile.toolTip().toStdString();
  EXPECT_TRUE(tile.comparison().contains("without XYZ (no rate)"))
      << tile.comparison().toStdString();
  EXPECT_TRUE(tile.accessibleName().startsWith("Proceeds \u00b7 7 days: \u2248\u00a0$16.25"));
  EXPECT_TRUE(tile.accessibleName().contains("Jun 13"));
  EXPECT_TRUE(view.proceedsChart().toolTip().contains("Jun 13"));
  ASSERT_EQ(view.proceedsChart().series().size(), 2u);
  EXPECT_DOUBLE_EQ(view.proceedsChart().series()[1].values.back(), 6.25);
  EXPECT_EQ(view.proceedsCard().subtitle(),
            "All apps \u00b7 \u2248 in USD \u00b7 without XYZ (no rate)");

  // The table counts the purchases with the refund taken off, and the subscriptions.
  const AppStoreRow& atlas = view.figures().apps[1];
  EXPECT_EQ(atlas.inAppPurchases, 3);
  EXPECT_EQ(atlas.subscriptions, 7);
  EXPECT_TRUE(view.rows()[1]->accessibleName().contains("3 in-app purchases, 7 subscriptions"))
      << view.rows()[1]->accessibleName().toStdString();
  const std::vector<NamedCsvTable> exports = screenCsvTables(view);
  const auto table = std::find_if(exports.begin(), exports.end(), [](const NamedCsvTable& each) {
    return each.name == "Every app";
  });
  ASSERT_NE(table, exports.end());
  ASSERT_EQ(table->table.header.size(), 16u);
  EXPECT_EQ(std::vector<std::string>(table->table.header.begin(), table->table.header.begin() + 10),
            (std::vector<std::string>{"app", "2025-06-08 to 2025-06-14", "2025-06-01 to 2025-06-07",
                                      "change %", "redownloads", "in-app purchases",
                                      "subscriptions", "rating", "ratings", "2025-06-08"}));
  // Then every day's downloads, as the sparkline draws them.
  EXPECT_EQ(csvText({{}, {table->table.rows.at(1)}}), "\r\nAtlas,0,0,,0,3,7,,,0,0,0,0,0,0,0\r\n");

  // Another currency re-converts the same history; the pound's sum is approximate too.
  change([](Workspace& workspace) { workspace.settings.moneyCurrency = "GBP"; });
  // $10 and €5 make £6.40 and £4.
  EXPECT_EQ(tile.valueText(), "\u2248\u00a0GBP\u00a010.40");
}

TEST_F(AppRowsViewTest, TheHeaderSortsTheRows) {
  AppStoreView view(model);
  EXPECT_EQ(names(view.shownApps()), (std::vector<std::string>{"Atlas", "Pocket", "Zephyr"}));
  ASSERT_EQ(view.tiles().size(), 4u);
  EXPECT_EQ(view.tiles()[0]->label(), "Downloads \u00b7 7 days");
  ASSERT_EQ(view.rows().size(), 3u);
  // Atlas's downloads begin after the week before: nothing to compare with.
  EXPECT_EQ(view.rows()[0]->accessibleName(),
            "Atlas, 20 downloads, \u2013, 0 redownloads, 0 in-app purchases, 0 subscriptions, "
            "rated 5.0 from 300 ratings");
  EXPECT_EQ(view.rows()[2]->accessibleName(),
            "Zephyr, 0 downloads, \u2013, 0 redownloads, 0 in-app purchases, 0 subscriptions, "
            "no rating yet");
  QAbstractButton* byName = view.sortButton(AppStoreColumn::name);
  EXPECT_EQ(byName->accessibleName(), "Sort by app");
  EXPECT_EQ(byName->focusPolicy(), Qt::StrongFocus);
  byName->click();
  EXPECT_EQ(names(view.shownApps()), (std::vector<std::string>{"Atlas", "Pocket", "Zephyr"}));
  EXPECT_EQ(byName->accessibleDescription(), "Sorted A to Z");
  byName->click();
  EXPECT_EQ(names(view.shownApps()), (std::vector<std::string>{"Zephyr", "Pocket", "Atlas"}));
  EXPECT_EQ(byName->accessibleDescription(), "Sorted Z to A");
  EXPECT_EQ(view.sortButton(AppStoreColumn::downloads)->accessibleDescription(), "");
}

TEST_F(AppRowsViewTest, EachHeadingStartsWhereItsColumnsValuesDo) {
  AppStoreView view(model);
  for (const int width : {680, 1080}) {
    showAt(view, width);
    const QWidget& table = *view.rows()[0]->parentWidget();
    const QLayout& cells = *view.rows()[0]->layout();
    for (int column = 0; column < 6; ++column) {
      const QAbstractButton& heading = *view.sortButton(AppStoreColumn(column));
      EXPECT_EQ(textLeftOn(heading, table), leftOn(*cells.itemAt(column)->widget(), table))
          << "width " << width << ", column " << heading.text().toStdString();
    }
  }
}

TEST_F(AppStoreViewTest, AnEmptyTableSaysWhyInsteadOfShowingItsHeader) {
  AppStoreView view(model);
  showAt(view, 1080);
  EXPECT_TRUE(view.rows().empty());
  EXPECT_FALSE(view.sortButton(AppStoreColumn::name)->isVisibleTo(&view));
  EXPECT_TRUE(view.noAppsLine().isVisibleTo(&view));
  EXPECT_EQ(view.noAppsLine().text(),
            "No apps yet: add them with Add App\u2026, or ask your agent.");
  change([](Workspace& workspace) { workspace.apps = {{.id = "1", .name = "Pocket"}}; });
  ASSERT_EQ(view.rows().size(), 1u);
  EXPECT_TRUE(view.sortButton(AppStoreColumn::name)->isVisibleTo(&view));
  EXPECT_FALSE(view.noAppsLine().isVisibleTo(&view));
}

TEST_F(AppRowsViewTest, TheRatingColumnSaysItsBracketCountsRatings) {
  AppStoreView view(model);
  const QAbstractButton& heading = *view.sortButton(AppStoreColumn::rating);
  EXPECT_EQ(heading.text(), "Rating (count)");
  EXPECT_EQ(heading.accessibleName(), "Sort by rating");
  // Atlas first, rated 5.0 by 300.
  const QWidget& cell = *view.rows()[0]->layout()->itemAt(5)->widget();
  const auto* rating = cell.findChild<QLabel*>();
  ASSERT_NE(rating, nullptr);
  EXPECT_EQ(rating->text(), QLocale().toString(5.0, 'f', 1) + " (300)");
  EXPECT_EQ(rating->toolTip(), "Rated " + QLocale().toString(5.0, 'f', 1) + " from 300 ratings");
}

TEST_F(AppStoreViewTest, LongNamesGiveWaySoTheTableFitsANarrowWindow) {
  const std::string longName = "Tidewater " + std::string(90, 'W');
  change([&](Workspace& workspace) {
    workspace.apps = {{.id = "1", .name = longName}, {.id = "2", .name = longName + " Pro"}};
  });
  storePoints({downloads("1", 1, "platform:iPhone", 123456),
               downloads("1", 1, "platform:iPhone", 23456, Metric::appRedownloads),
               downloads("1", 0, "average", 4.1, Metric::rating),
               downloads("1", 0, "count", 5543, Metric::rating)});
  AppStoreView view(model);
  // The screen's width in a 900-pixel window, and narrower.
  for (const int width : {621, 560}) {
    showAt(view, width);
    const QWidget& table = *view.rows()[0]->parentWidget();
    for (const QWidget* row : view.rows()) {
      EXPECT_LE(row->minimumSizeHint().width(), table.width()) << "width " << width;
      const QLayout& cells = *row->layout();
      for (int i = 0; i < cells.count(); ++i) {
        const QWidget* cell = cells.itemAt(i)->widget();
        if (cell && cell->isVisibleTo(&view))
          EXPECT_LE(cell->geometry().right(), table.width()) << "width " << width << ", cell " << i;
      }
      const auto* name = qobject_cast<const QLabel*>(cells.itemAt(0)->widget());
      ASSERT_NE(name, nullptr);
      EXPECT_TRUE(name->toolTip().startsWith(QString::fromStdString(longName))) << width;
    }
  }
}

TEST_F(AppRowsViewTest, AnAppItsStoreDoesNotKnowSaysSoInItsRow) {
  // A refresh whose ratings lookup did not find Zephyr in the UK store.
  AppModel reporting(store, Services::system(), [](int) {
    RefreshReport report;
    report.unknownApps = {{"3", "gb"}};
    return report;
  });
  reloadNow(reporting);
  reporting.setRange(7);
  AppStoreView view(reporting);
  ASSERT_EQ(view.rows().size(), 3u);
  EXPECT_EQ(view.rows()[2]->accessibleName(),
            "Zephyr, 0 downloads, \u2013, 0 redownloads, 0 in-app purchases, 0 subscriptions, "
            "no rating yet");
  reporting.refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return reporting.lastReport().has_value(); }));
  ASSERT_EQ(view.rows().size(), 3u);
  EXPECT_EQ(view.rows()[2]->accessibleName(),
            "Zephyr, 0 downloads, \u2013, 0 redownloads, 0 in-app purchases, 0 subscriptions, Not "
            "found in the United Kingdom App Store");
  EXPECT_EQ(view.rows()[0]->accessibleName(),
            "Atlas, 20 downloads, \u2013, 0 redownloads, 0 in-app purchases, 0 subscriptions, "
            "rated 5.0 from 300 ratings");
  while (reporting.busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

}  // namespace
}  // namespace quillmar
