// Tab on the Overview follows the screen from top to bottom: the toolbar, the Add buttons
// beside the status line, the chart, the table; never a stop that shows nothing (the scrolling
// frame itself), and the same after the rows are rebuilt by new numbers.

#include <QApplication>
#include <QScrollArea>
#include <QTest>

#include "app/screens/overview_view.h"
#include "app/screens/screen_fixture.h"
#include "app/window/content_view.h"
#include "app/window/sidebar.h"

namespace quillmar {
namespace {

class OverviewTabOrderTest : public testing::ScreenTest {};

TEST_F(OverviewTabOrderTest, TabGoesDownTheScreenWithNoInvisibleStop) {
  change([](Workspace& workspace) {
    workspace.sites = {{.id = "blog", .name = "Blog"}, {.id = "docs", .name = "Docs"}};
  });
  storeVisitors("blog", 60, 10);
  ContentView view(model);
  view.resize(900, 600);
  view.show();
  view.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
  for (const bool rebuilt : {false, true}) {
    if (rebuilt) {
      storeVisitors("docs", 60, 20);  // new numbers rebuild the rows
      QApplication::processEvents();  // which the layout then shows
    }
    view.sidebar().setFocus(Qt::TabFocusReason);
    QStringList stops;
    for (int i = 0; i < 9; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* focused = QApplication::focusWidget();
      ASSERT_NE(focused, nullptr);
      EXPECT_EQ(qobject_cast<QScrollArea*>(focused), nullptr) << i;
      if (focused == &view.sidebar()) break;
      stops << (qobject_cast<OverviewView*>(view.screen())->isAncestorOf(focused)
                    ? QString::fromLatin1(focused->metaObject()->className())
                    : QStringLiteral("toolbar"));
    }
    // The range switch, the comparison menu and Refresh, then the screen: the chart and the
    // switch that shows its compared period.
    EXPECT_EQ(stops, QStringList({"toolbar", "toolbar", "toolbar", "QToolButton", "QToolButton",
                                  "quillmar::StackedChart", "quillmar::ToggleSwitch",
                                  "quillmar::TableRowButton"}))
        << rebuilt << " " << stops.join(',').toStdString();
  }
}

}  // namespace
}  // namespace quillmar
