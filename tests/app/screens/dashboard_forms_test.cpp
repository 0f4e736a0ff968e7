// The forms that name dashboards and set up widgets, and the commands on a dashboard's cards:
// each change made through the kit and logged as the person's, bad input refused next to its
// field with nothing written, and settings the form does not show kept.

#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QToolButton>

#include "app/screens/dashboard_name_form.h"
#include "app/screens/dashboard_view.h"
#include "app/screens/widget_form.h"
#include "form_driving.h"
#include "kit/changes/input_limits.h"
#include "screen_fixture.h"
#include "ui/charts/bar_list.h"
#include "ui/charts/bar_list_row_view.h"
#include "ui/widgets/card.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

using testing::confirm;
using testing::confirmButton;
using testing::partOf;
using testing::reasonOf;

class DashboardFormsTest : public testing::ScreenTest {
 protected:
  DashboardFormsTest() {
    change([](Workspace& workspace) {
      workspace.sites = {{.id = "blog", .name = "Blog"},
                         {.id = "shop", .name = "Shop"},
                         {.id = "old", .name = "Old", .archived = true}};
      workspace.apps = {{.id = "123", .name = "Pocket"}};
      workspace.dashboards = {{.id = "launch", .name = "Launch"}};
    });
  }

  const Dashboard& launch() const { return model.workspace().dashboards.at(0); }

  static void check(QListWidget* list, const QString& id) {
    for (int row = 0; row < list->count(); ++row) {
      if (list->item(row)->data(Qt::UserRole).toString() == id)
        list->item(row)->setCheckState(Qt::Checked);
    }
  }
};

TEST_F(DashboardFormsTest, ANameIsCheckedAsThePersonTypesAndCreateWaitsForIt) {
  const Workspace before = model.workspace();
  struct Case {
    QString name;
    QString error;
  };
  const std::vector<Case> refused{
      {"", "Name is required."},
      {"   ", "Name is required."},
      {QString(int(kMaxNameLength) + 1, 'x'), "Name is longer than 100 characters."},
      {QStringLiteral("Bad\u202Ename"),
       "Name contains a control character or a text-direction control."},
      // Two sidebar rows of one name cannot be told apart.
      {"Launch", "A dashboard named \u201cLaunch\u201d exists already: choose another name."},
      {" launch ", "A dashboard named \u201cLaunch\u201d exists already: choose another name."},
  };
  for (const Case& test : refused) {
    auto* form = new DashboardNameForm(model, std::nullopt);
    auto* name = partOf<QLineEdit>(form, "name");
    name->setText("Fine");
    EXPECT_TRUE(confirmButton(form)->isEnabled());
    name->setText(test.name);
    EXPECT_FALSE(confirmButton(form)->isEnabled()) << test.name.toStdString();
    EXPECT_EQ(reasonOf(form), test.error);
    EXPECT_EQ(name->accessibleDescription(), test.error);
    EXPECT_EQ(confirmButton(form)->accessibleDescription(), test.error);
    EXPECT_FALSE(confirm(model, form));
    name->setText("Fine again");  // the reason goes with the fault
    EXPECT_EQ(reasonOf(form), "");
    EXPECT_EQ(name->accessibleDescription(), "");
    delete form;
  }
  EXPECT_EQ(model.workspace(), before);  // nothing written, not even a log entry

  auto* form = new DashboardNameForm(model, std::nullopt);
  QSignalSpy created(form, &DashboardNameForm::created);
  partOf<QLineEdit>(form, "name")->setText(" Growth ");
  EXPECT_TRUE(confirm(model, form));
  ASSERT_EQ(created.size(), 1);
  EXPECT_EQ(created[0][0].toString(), "growth");
  EXPECT_EQ(model.workspace().dashboards.back().name, "Growth");
  EXPECT_EQ(model.workspace().agentLog.front().client, "Quillmar");
  EXPECT_EQ(model.workspace().agentLog.front().tool, "create_dashboard");
}

TEST_F(DashboardFormsTest, RenameStartsFromTheNameAndSaysWhenTheDashboardIsGone) {
  auto* form = new DashboardNameForm(model, "launch");
  auto* name = partOf<QLineEdit>(form, "name");
  EXPECT_EQ(name->text(), "Launch");
  EXPECT_TRUE(confirmButton(form)->isEnabled());
  name->setText(" ");  // checked as the person types, as every rename is
  EXPECT_EQ(reasonOf(form), "Name is required.");
  EXPECT_FALSE(confirmButton(form)->isEnabled());
  name->setText("LAUNCH");  // its own name, in other letters, is its own to keep
  EXPECT_EQ(reasonOf(form), "");
  name->setText("Launch week");
  EXPECT_TRUE(confirm(model, form));
  EXPECT_EQ(launch().name, "Launch week");

  form = new DashboardNameForm(model, "launch");
  change([](Workspace& workspace) { workspace.dashboards.clear(); });  // an agent deleted it
  EXPECT_FALSE(confirm(model, form));
  EXPECT_EQ(reasonOf(form), "No dashboard launch.");
  // The refusal stays until the person edits the form, and then the kit is asked again.
  EXPECT_TRUE(confirmButton(form)->isEnabled());
  partOf<QLineEdit>(form, "name")->setText("Launch days");
  EXPECT_EQ(reasonOf(form), "");
  delete form;
}

TEST_F(DashboardFormsTest, AddWidgetWritesWhatTheFieldsSay) {
  auto* form = new WidgetForm(model, "launch", std::nullopt);
  auto* subjects = partOf<QListWidget>(form, "site_ids");
  auto* metric = partOf<QComboBox>(form, "metric");
  auto* title = partOf<QLineEdit>(form, "title");
  // Active sites, then apps; archived sites are not offered.
  QStringList offered;
  for (int row = 0; row < subjects->count(); ++row) offered << subjects->item(row)->text();
  EXPECT_EQ(offered, QStringList({"Blog", "Shop", "Pocket (app)"}));
  // The title follows the metric until the person types one.
  EXPECT_EQ(title->text(), "Visitors");
  metric->setCurrentIndex(metric->findData(int(Metric::sessions)));
  EXPECT_EQ(title->text(), "Sessions");

  title->setText("");
  EXPECT_FALSE(confirmButton(form)->isEnabled());
  EXPECT_EQ(reasonOf(form), "Title is required.");
  EXPECT_EQ(title->accessibleDescription(), "Title is required.");
  // A screen reader reads the reason line as the sentence itself.
  QAccessibleInterface* reason =
      QAccessible::queryAccessibleInterface(partOf<QLabel>(form, "reason"));
  ASSERT_NE(reason, nullptr);
  EXPECT_EQ(reason->text(QAccessible::Name), "Title is required.");
  EXPECT_FALSE(confirm(model, form));
  EXPECT_TRUE(launch().widgets.empty());

  auto* kind = partOf<QComboBox>(form, "kind");
  kind->setCurrentIndex(kind->findData(int(Kind::ranking)));
  title->setText("Top sites");
  check(subjects, "shop");
  check(subjects, "123");
  partOf<QSpinBox>(form, "days")->setValue(7);
  EXPECT_TRUE(confirm(model, form));
  ASSERT_EQ(launch().widgets.size(), 1u);
  EXPECT_EQ(launch().widgets[0], (Widget{.id = "top-sites",
                                         .title = "Top sites",
                                         .kind = Kind::ranking,
                                         .metric = Metric::sessions,
                                         .subjects = {"shop", "123"},
                                         .days = 7}));
  EXPECT_EQ(model.workspace().agentLog.front().tool, "add_widget");
}

TEST_F(DashboardFormsTest, TheFormOffersOnlyMetricsASourceFillsAndKindsOfTheirOwn) {
  const auto offered = [](QWidget* form) {
    auto* metric = partOf<QComboBox>(form, "metric");
    QStringList texts;
    for (int i = 0; i < metric->count(); ++i) texts << metric->itemText(i);
    return texts;
  };
  auto* adding = new WidgetForm(model, "launch", std::nullopt);
  EXPECT_FALSE(offered(adding).contains("Followers"));
  EXPECT_TRUE(offered(adding).contains("Visitors"));
  EXPECT_TRUE(offered(adding).contains("Rating"));
  // Nor the kinds that would only repeat another: the line chart sums like the area chart, the
  // table is a ranking.
  auto* kinds = partOf<QComboBox>(adding, "kind");
  EXPECT_EQ(kinds->findData(int(Kind::line)), -1);
  EXPECT_EQ(kinds->findData(int(Kind::table)), -1);
  EXPECT_NE(kinds->findData(int(Kind::area)), -1);
  EXPECT_NE(kinds->findData(int(Kind::ranking)), -1);
  delete adding;
  // A widget that shows one already (written by an agent or by hand) keeps it on edit.
  auto* editing = new WidgetForm(model, "launch",
                                 Widget{.id = "w",
                                        .title = "Fans",
                                        .kind = Kind::number,
                                        .metric = Metric::followers,
                                        .days = 30});
  EXPECT_EQ(partOf<QComboBox>(editing, "metric")->currentText(), "Followers");
  delete editing;
  auto* line = new WidgetForm(model, "launch",
                              Widget{.id = "l", .title = "L", .kind = Kind::line, .days = 30});
  EXPECT_EQ(partOf<QComboBox>(line, "kind")->currentData().toInt(), int(Kind::line));
  delete line;
}

TEST_F(DashboardFormsTest, EditKeepsWhatTheFormDoesNotShow) {
  const Widget stored{.id = "w",
                      .title = "Old title",
                      .kind = Kind::line,
                      .metric = Metric::keyEvent,
                      .subjects = {"old", "blog"},
                      .days = 14,
                      .breakdown = "platform",
                      .event = "signup"};
  change([&](Workspace& workspace) { workspace.dashboards[0].widgets = {stored}; });
  auto* form = new WidgetForm(model, "launch", stored);
  auto* title = partOf<QLineEdit>(form, "title");
  auto* metric = partOf<QComboBox>(form, "metric");
  EXPECT_EQ(title->text(), "Old title");
  EXPECT_EQ(partOf<QSpinBox>(form, "days")->value(), 14);
  // The archived site it draws is listed, checked, so saving keeps it.
  const auto archived =
      partOf<QListWidget>(form, "site_ids")->findItems("Old (archived)", Qt::MatchExactly);
  ASSERT_EQ(archived.size(), 1);
  EXPECT_EQ(archived[0]->checkState(), Qt::Checked);
  metric->setCurrentIndex(metric->findData(int(Metric::users)));
  EXPECT_EQ(title->text(), "Old title");  // a title of its own stays
  title->setText("New title");
  EXPECT_TRUE(confirm(model, form));
  Widget expected = stored;
  expected.title = "New title";
  expected.metric = Metric::users;
  expected.subjects = {"blog", "old"};  // in the list's order
  EXPECT_EQ(launch().widgets, std::vector<Widget>{expected});
}

TEST_F(DashboardFormsTest, CardsMoveToTheirNeighbouringCellsAndRemoveAfterAsking) {
  change([](Workspace& workspace) {
    for (const char* id : {"a", "b", "c"})
      workspace.dashboards[0].widgets.push_back({.id = id, .title = id});
  });
  QWidget window;
  auto* view = new DashboardView(model, "launch", false, &window);
  EXPECT_TRUE(view->emptyNote().isHidden());
  // Enabled: Move Left, Right, Up, Down per card in a grid of two columns.
  const std::vector<std::vector<bool>> enabled{
      {false, true, false, true}, {true, false, false, false}, {false, false, true, false}};
  for (std::size_t i = 0; i < 3; ++i) {
    const QList<QAction*> actions = view->cardActions(i);
    std::vector<bool> moves;
    for (int a = 1; a <= 4; ++a) moves.push_back(actions[a]->isEnabled());
    EXPECT_EQ(moves, enabled[i]) << i;
    EXPECT_FALSE(view->cardMenuButton(i)->accessibleName().isEmpty());
  }
  auto ids = [&] {
    std::vector<std::string> list;
    for (const Widget& widget : launch().widgets) list.push_back(widget.id);
    return list;
  };
  view->cardActions(0)[4]->trigger();  // a: Move Down
  testing::settle(model);
  EXPECT_EQ(ids(), (std::vector<std::string>{"b", "c", "a"}));
  view->cardActions(2)[3]->trigger();  // a: Move Up
  testing::settle(model);
  EXPECT_EQ(ids(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(model.workspace().agentLog.front().tool, "move_widget");

  view->cardActions(1)[5]->trigger();  // b: Remove…
  ASSERT_NE(testing::openQuestion(view), nullptr);
  EXPECT_EQ(ids().size(), 3u);  // not before the person agrees
  testing::agree(model, view);
  EXPECT_EQ(ids(), (std::vector<std::string>{"a", "c"}));

  // A widget an agent removed before the window saw it: the refusal is told under the heading.
  store->update([](Workspace& workspace) {
    workspace.dashboards[0].widgets.erase(workspace.dashboards[0].widgets.begin());
  });
  view->cardActions(0)[2]->trigger();  // a: Move Right
  testing::settle(model);
  EXPECT_EQ(view->error(), "No widget a.");
  EXPECT_EQ(ids(), (std::vector<std::string>{"c"}));
}

TEST_F(DashboardFormsTest, AnEmptyDashboardSaysHowToAddAWidget) {
  DashboardView view(model, "launch");
  EXPECT_FALSE(view.emptyNote().isHidden());
  EXPECT_EQ(view.emptyNote().text(), emptyDashboardNote);
  EXPECT_EQ(view.addWidgetButton()->text(), "Add Widget\u2026");
  WidgetForm* form = view.openAddWidget();
  partOf<QLineEdit>(form, "title")->setText("Visitors");
  EXPECT_TRUE(confirm(model, form));
  EXPECT_TRUE(view.emptyNote().isHidden());
  ASSERT_EQ(view.cards().size(), 1u);
}

// The apps' money is offered where a widget can show it: a number or a chart of days, not a
// ranking of sites or slices. A number of proceeds reads in the chosen currency, "≈" with the
// rates' day in its tool tip; purchases count their units per platform.
TEST_F(DashboardFormsTest, MoneyAndPurchasesAreOfferedWhereAWidgetCanShowThem) {
  auto* form = new WidgetForm(model, "launch", std::nullopt);
  auto* kind = partOf<QComboBox>(form, "kind");
  auto* metric = partOf<QComboBox>(form, "metric");
  auto* metrics = qobject_cast<QStandardItemModel*>(metric->model());
  ASSERT_NE(metrics, nullptr);
  const int proceeds = metric->findData(int(Metric::proceeds));
  ASSERT_GE(proceeds, 0);
  EXPECT_EQ(metric->itemText(proceeds), "Proceeds");
  EXPECT_GE(metric->findData(int(Metric::inAppPurchases)), 0);
  EXPECT_GE(metric->findData(int(Metric::subscriptions)), 0);
  metric->setCurrentIndex(proceeds);
  kind->setCurrentIndex(kind->findData(int(Kind::ranking)));
  EXPECT_FALSE(metrics->item(proceeds)->isEnabled());
  EXPECT_EQ(metric->currentData().toInt(), int(Metric::appDownloads));
  kind->setCurrentIndex(kind->findData(int(Kind::number)));
  EXPECT_TRUE(metrics->item(proceeds)->isEnabled());
  metric->setCurrentIndex(proceeds);
  ASSERT_TRUE(confirm(model, form));

  change([](Workspace& workspace) {
    workspace.settings.moneyCurrency = "USD";
    workspace.dashboards[0].widgets.push_back(
        {.id = "p", .title = "Purchases", .kind = Kind::number, .metric = Metric::inAppPurchases});
  });
  store->mergeRates({.days = {{"2025-06-13", {{"USD", 1.25}}}}}, 400);
  storePoints({
      {.day = daysAgo(1),
       .subject = "123",
       .metric = Metric::proceeds,
       .breakdown = "currency:EUR",
       .value = 4},
      {.day = daysAgo(1),
       .subject = "123",
       .metric = Metric::proceeds,
       .breakdown = "currency:USD",
       .value = 1},
      {.day = daysAgo(1),
       .subject = "123",
       .metric = Metric::inAppPurchases,
       .breakdown = "platform:iOS",
       .value = 3},
  });
  DashboardView view(model, "launch");
  ASSERT_EQ(view.cards().size(), 2u);
  auto* money = view.cards()[0]->content()->findChild<QLabel*>();
  ASSERT_NE(money, nullptr);
  EXPECT_TRUE(money->text().startsWith("\u2248")) << money->text().toStdString();
  EXPECT_TRUE(money->text().contains("6.00")) << money->text().toStdString();
  EXPECT_TRUE(money->toolTip().contains("Jun 13")) << money->toolTip().toStdString();
  EXPECT_EQ(view.cards()[1]->content()->findChild<QLabel*>()->text(), "3");
}

TEST_F(DashboardFormsTest, ARankingRowOpensItsSite) {
  change([](Workspace& workspace) {
    workspace.dashboards[0].widgets = {{.id = "r", .title = "Top", .kind = Kind::ranking}};
  });
  storeVisitors("shop", 3, 10);
  storeVisitors("blog", 3, 5);
  DashboardView view(model, "launch");
  QSignalSpy opened(&view, &DashboardView::siteOpened);
  auto* list = view.cards()[0]->content()->findChild<BarList*>();
  ASSERT_NE(list, nullptr);
  auto* second = list->findChild<BarListRowView*>("row1");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->focusPolicy(), Qt::StrongFocus);
  second->press();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0][0].toString(), "blog");
}

TEST_F(DashboardFormsTest, ARankingCanListABreakdownChosenInTheForm) {
  auto* form = new WidgetForm(model, "launch", std::nullopt);
  auto* kind = partOf<QComboBox>(form, "kind");
  auto* breakdown = partOf<QComboBox>(form, "breakdown");
  // Only the ranking kinds draw a breakdown.
  kind->setCurrentIndex(kind->findData(int(Kind::line)));
  EXPECT_FALSE(breakdown->isEnabled());
  kind->setCurrentIndex(kind->findData(int(Kind::ranking)));
  EXPECT_TRUE(breakdown->isEnabled());
  EXPECT_EQ(breakdown->currentData().toString(), "");
  breakdown->setCurrentIndex(breakdown->findData(QStringLiteral("country")));
  EXPECT_EQ(breakdown->currentText(), "Countries");
  partOf<QLineEdit>(form, "title")->setText("Where from");
  ASSERT_TRUE(confirm(model, form));
  ASSERT_EQ(launch().widgets.size(), 1u);
  EXPECT_EQ(launch().widgets[0].breakdown, "country");

  // The card lists the countries by name, says what they count, and opens no site.
  storeVisitors("blog", 3, 40);
  store->merge({{.day = daysAgo(1),
                 .subject = "blog",
                 .metric = Metric::users,
                 .breakdown = "country:DE",
                 .value = 30},
                {.day = daysAgo(1),
                 .subject = "blog",
                 .metric = Metric::users,
                 .breakdown = "country:FR",
                 .value = 10}},
               400);
  reloadNow(model);
  DashboardView view(model, "launch");
  auto* list = view.cards()[0]->content()->findChild<BarList*>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->rows(), (std::vector<BarListRow>{{"Germany", 30}, {"France", 10}}));
  EXPECT_FALSE(list->activatable());
  EXPECT_EQ(list->accessibleName(), "Visitors by country");
  auto* caption = view.cards()[0]->content()->findChild<ThemedLabel*>();
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->text(), "Visitors by country");

  // Editing it back to no breakdown ranks the sites again.
  auto* edit = new WidgetForm(model, "launch", launch().widgets[0]);
  auto* editBreakdown = partOf<QComboBox>(edit, "breakdown");
  EXPECT_EQ(editBreakdown->currentData().toString(), "country");
  editBreakdown->setCurrentIndex(0);
  ASSERT_TRUE(confirm(model, edit));
  EXPECT_EQ(launch().widgets[0].breakdown, std::nullopt);
  list = view.cards()[0]->content()->findChild<BarList*>();
  ASSERT_NE(list, nullptr);
  // Yesterday's countries replaced the day's visitors in the merge: two days of 40 are left.
  EXPECT_EQ(list->rows(), (std::vector<BarListRow>{{"Blog", 80}, {"Shop", 0}}));
  EXPECT_TRUE(list->activatable());
}

}  // namespace
}  // namespace quillmar
