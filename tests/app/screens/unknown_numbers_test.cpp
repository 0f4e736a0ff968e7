// Unknown is not zero, and known is not "–": without an App Store Connect key the App Store
// screen asks for one (with a way to its form) instead of counting 0 downloads; the rating tile
// shows the rating the table shows; a chart with nothing to draw says so. Read as a screen
// reader would.

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "app/screens/app_store_view.h"
#include "fakes/memory_keychain.h"
#include "kit/sources/app_store_connect.h"
#include "screen_fixture.h"
#include "support/data_points.h"
#include "support/spoken_name.h"
#include "ui/charts/stacked_chart.h"
#include "ui/widgets/kpi_tile.h"

namespace quillmar {
namespace {

using testing::spokenName;

class UnknownNumbersTest : public testing::ScreenTest {
 protected:
  UnknownNumbersTest() {
    change([](Workspace& workspace) { workspace.apps = {{.id = "1", .name = "Pocket"}}; });
  }

  void saveKey() {
    for (Keychain::Item item : AppStoreConnect::credentials) keychain.save("x", item);
  }
  // The screen, once the keyring has answered.
  std::unique_ptr<AppStoreView> open() {
    auto view = std::make_unique<AppStoreView>(app);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->keyKnown(); }));
    return view;
  }

  testing::MemoryKeychain keychain;
  AppModel app{store, Services(keychain, HttpSession::shared()),
               [](int) { return RefreshReport{}; }};
};

TEST_F(UnknownNumbersTest, WithoutAKeyTheScreenAsksForItInsteadOfCountingZero) {
  struct Case {
    const char* name;
    bool key;
    bool downloads;  // stored
    bool asks;
    QString tile;  // the downloads tile, read out
  };
  const Case cases[] = {
      {"no key, nothing stored", false, false, true,
       "Downloads · 30 days: –, Needs your App Store Connect key"},
      {"a key, nothing stored yet", true, false, false,
       "Downloads · 30 days: 0, – vs 16 Apr \u2013 15 May"},
      {"no key any more, downloads stored", false, true, true,
       "Downloads · 30 days: 5, to Jun 13 vs 15 Apr \u2013 14 May \u00b7 no numbers "
       "before 13 Jun"},
  };
  for (const Case& c : cases) {
    for (Keychain::Item item : AppStoreConnect::credentials) keychain.erase(item);
    if (c.key) saveKey();
    if (c.downloads) {
      store->merge({testing::point(daysAgo(2), "1", Metric::appDownloads, 5, "platform:iPhone")},
                   400);
      reloadNow(app);
    }
    const auto view = open();
    EXPECT_EQ(spokenName(view->tiles()[0]), c.tile)
        << c.name << ": " << spokenName(view->tiles()[0]).toStdString();
    // The redownloads and proceeds come in the same reports.
    for (const std::size_t tile : {1, 3}) {
      EXPECT_EQ(view->tiles()[tile]->comparison() == "Needs your App Store Connect key",
                c.asks && !c.downloads)
          << c.name << ", tile " << tile;
    }
    EXPECT_EQ(view->keyNotice()->isVisibleTo(view.get()), c.asks) << c.name;
    EXPECT_EQ(view->chart().emptyText() == "Add your App Store Connect key to see downloads",
              c.asks && !c.downloads)
        << c.name;
    if (c.asks) {
      auto* line = view->keyNotice()->findChild<QLabel*>();
      ASSERT_NE(line, nullptr);
      EXPECT_EQ(line->text(), c.downloads ? "Add your App Store Connect key to fetch new downloads"
                                          : "Add your App Store Connect key to see downloads")
          << c.name;
      auto* button = view->keyNotice()->findChild<QPushButton*>();
      ASSERT_NE(button, nullptr);
      QSignalSpy asked(view.get(), &AppStoreView::keyFormRequested);
      button->click();
      ASSERT_EQ(asked.count(), 1) << c.name;
      EXPECT_EQ(asked.at(0).at(0).toString(), "App Store Connect key") << c.name;
      EXPECT_EQ(button->text(), "Add Key\u2026");
    }
  }
}

TEST_F(UnknownNumbersTest, TheRatingTileReadsTheRatingTheRowShows) {
  saveKey();
  // Read this morning, as a refresh dates it.
  store->merge({testing::point(daysAgo(0), "1", Metric::rating, 4.6, "average"),
                testing::point(daysAgo(0), "1", Metric::rating, 212, "count")},
               400);
  reloadNow(app);
  const auto view = open();
  EXPECT_EQ(spokenName(view->tiles()[2]),
            "Average rating · 30 days: 4.6, vs 16 Apr \u2013 15 May \u00b7 no numbers before "
            "15 Jun")
      << spokenName(view->tiles()[2]).toStdString();
  ASSERT_EQ(view->rows().size(), 1u);
  EXPECT_TRUE(spokenName(view->rows()[0]).endsWith("rated 4.6 from 212 ratings"));
}

}  // namespace
}  // namespace quillmar
