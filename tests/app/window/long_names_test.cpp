// Names as long as agents may make them (100 characters) at the smallest window: every screen
// that shows one stays inside the window, the names are cut short where they stay told apart,
// and the whole name is in the tool tip and what a screen reader reads.

#include <QAccessible>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/screens/screen_fixture.h"
#include "app/screens/site_label.h"
#include "app/window/content_view.h"
#include "app/window/sidebar.h"
#include "ui/widgets/heading.h"

namespace quillmar {
namespace {

const std::string longSite =
    "Brightpath Learning Academy for Continuing Professional Education and Lifelong Skills "
    "Development In";
const std::string longSibling = longSite.substr(0, 97) + " 16";
const std::string longDashboard(100, 'D');

class LongNamesTest : public testing::ScreenTest {
 protected:
  LongNamesTest() {
    change([](Workspace& workspace) {
      workspace.sites = {{.id = "one", .name = longSite},
                         {.id = "two", .name = longSibling, .colorIndex = 1},
                         {.id = "short", .name = "Tidewater Tours", .colorIndex = 2}};
      workspace.dashboards = {{.id = "board", .name = longDashboard}};
    });
    storeVisitors("one", 30, 10);
    storeVisitors("two", 30, 20);
  }

  static QString accessibleName(QWidget* widget) {
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
  }
};

TEST_F(LongNamesTest, ScreensStayInsideTheSmallestWindow) {
  ASSERT_EQ(longSite.size(), 100u);
  ContentView view(model);
  view.resize(900, 600);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  const struct {
    SidebarItem item;
    QString title;
  } screens[] = {
      {SidebarItem::overview(), "Overview"},
      {SidebarItem::site("one"), QString::fromStdString(longSite)},
      {SidebarItem::site("two"), QString::fromStdString(longSibling)},
      {SidebarItem::dashboard("board"), QString::fromStdString(longDashboard)},
  };
  QStringList shownTitles;
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.title.toStdString());
    view.select(screen.item);
    QApplication::processEvents();
    auto* scroll = view.findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width());
    auto* heading = view.screen()->findChild<Heading*>();
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->title(), screen.title);
    shownTitles << heading->shownTitle();
    auto* title = heading->findChildren<QWidget*>().front();
    EXPECT_EQ(accessibleName(title), screen.title);
    EXPECT_EQ(title->toolTip(), heading->shownTitle() == screen.title ? QString() : screen.title);
  }
  // The two sites sharing their first 97 characters keep their different ends.
  EXPECT_TRUE(shownTitles[1].contains(QChar(0x2026)));
  EXPECT_NE(shownTitles[1], shownTitles[2]);
  EXPECT_TRUE(shownTitles[2].endsWith(" 16"));
  EXPECT_TRUE(shownTitles[3].endsWith(QChar(0x2026)));  // alone: cut at the end

  // The sidebar names every row whole in its tool tip.
  const Sidebar& sidebar = view.sidebar();
  for (const auto& [item, name] : {std::pair{SidebarItem::site("one"), longSite},
                                   std::pair{SidebarItem::dashboard("board"), longDashboard}}) {
    const QListWidgetItem* row = sidebar.item(sidebar.rowOf(item));
    EXPECT_EQ(row->text().toStdString(), name);
    EXPECT_EQ(row->toolTip().toStdString(), name);
  }
}

TEST_F(LongNamesTest, TheSiteTableCutsNamesWhereTheyDiffer) {
  ContentView view(model);
  view.resize(900, 600);
  view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  std::map<std::string, const SiteLabel*> labels;
  for (const SiteLabel* label : view.screen()->findChildren<SiteLabel*>()) {
    labels[label->site().id] = label;
  }
  ASSERT_EQ(labels.size(), 3u);
  const SiteLabel& one = *labels["one"];
  const SiteLabel& two = *labels["two"];
  EXPECT_TRUE(one.shownName().contains(QChar(0x2026)));
  EXPECT_NE(one.shownName(), two.shownName());
  EXPECT_TRUE(two.shownName().endsWith(" 16"));
  EXPECT_EQ(one.toolTip().toStdString(), longSite);
  EXPECT_EQ(accessibleName(const_cast<SiteLabel*>(&one)).toStdString(), longSite);
  // A name that fits is shown whole, without a tool tip; the rows line up.
  EXPECT_EQ(labels["short"]->shownName(), "Tidewater Tours");
  EXPECT_TRUE(labels["short"]->toolTip().isEmpty());
  EXPECT_EQ(one.width(), labels["short"]->width());
}

}  // namespace
}  // namespace quillmar
