// Setting Quillmar up from the window: the first-run steps of an empty Overview, "Add Sites…"
// over a fake Google, "Add App…" over a fake App Store lookup, and the commands of a site and of
// an app. Every form runs through the real model into a temp workspace, so what it wrote (and
// logged under the window's name) is read back from the store.

#include "app/window/site_actions.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <nlohmann/json.hpp>

#include "app/screens/add_app_dialog.h"
#include "app/screens/add_sites_dialog.h"
#include "app/screens/first_run_steps.h"
#include "app/screens/form_driving.h"
#include "app/screens/screen_fixture.h"
#include "app/screens/site_view.h"
#include "app/window/content_view.h"
#include "app/window/sidebar.h"
#include "fakes/fake_http_server.h"
#include "fakes/memory_keychain.h"
#include "kit/changes/input_limits.h"

namespace quillmar {
namespace {

using Item = Keychain::Item;
// The first-run steps, by their texts.
const QString kGoogle = "Connect Google Analytics";
const QString kAppStoreKey = "Add the App Store Connect key";
const QString kSites = "Add the sites to track";
const QString kAgent = "Or let an agent do it";

// The button of the step `step`.
QPushButton* stepButton(const FirstRunSteps& steps, const QString& step) {
  for (QPushButton* button : steps.findChildren<QPushButton*>()) {
    if (button->accessibleDescription() == step) return button;
  }
  return nullptr;
}
using testing::FakeHttpServer;
using testing::MemoryKeychain;
using testing::partOf;
using testing::reasonOf;

// Each test scripts its own answers for this path, since the fixture itself answers only `/token`.
// Opening the sites form before scripting it would leave the listing with nothing prepared to
// read.
constexpr const char* kSummaries = "/v1beta/accountSummaries";

// The fake services, made before the model that reaches them.
struct SetupFakes {
  FakeHttpServer server;
  MemoryKeychain keychain;
};

class SiteActionsTest : protected SetupFakes, public testing::ScreenTest {
 protected:
  SiteActionsTest()
      : ScreenTest(Services(keychain, HttpSession::shared(),
                            {{Service::googleToken, server.url()},
                             {Service::analyticsAdmin, server.url()},
                             {Service::appStoreLookup, server.url()}})) {
    keychain.save("1//refresh", Item::googleRefreshToken);
    server.answer("/token", {{.body = R"({"access_token":"ya29.a"})"}});
  }
  ~SiteActionsTest() override {
    // Every form's work ends before the fake services go.
    for (QWidget* dialog : view.findChildren<QDialog*>()) delete dialog;
  }

  SiteActions& actions() { return view.siteActions(); }

  // Shows the Overview again, so its steps ask the fake keyring.
  FirstRunSteps& freshSteps() {
    view.select(SidebarItem::agents());
    view.select(SidebarItem::overview());
    auto* steps = view.screen()->findChild<FirstRunSteps*>();
    EXPECT_TRUE(QTest::qWaitFor([&] { return steps->credentialsKnown(); }));
    return *steps;
  }

  template <typename Dialog>
  Dialog& opened() {
    // The one on show: a form closed before may not be deleted yet.
    Dialog* dialog = nullptr;
    // Searches afresh on every turn of the wait, so a form that appears late is still found. If
    // several of the type are visible, the last one found wins.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      for (Dialog* each : view.findChildren<Dialog*>()) {
        if (each->isVisible()) dialog = each;
      }
      return dialog != nullptr;
    }));
    return *dialog;
  }

  // Waits until the form's busy bar `name` is gone: its work has ended.
  static bool waitForWork(const QWidget* form, const char* name) {
    auto* busy = partOf<QProgressBar>(form, name);
    return QTest::qWaitFor([&] { return busy->isHidden(); });
  }
  static QListWidget* properties(const QWidget* form) {
    return partOf<QListWidget>(form, "properties");
  }
  static QPushButton* confirmButton(const FormDialog& form) {
    return testing::confirmButton(&form);
  }

  // Presses the button of the open confirmation whose text is `text`.
  void answer(const QString& text) {
    QMessageBox* box = nullptr;
    // A failed ASSERT_ returns from this helper only, not from the test that called it, so the
    // test goes on to its next wait with the failure already recorded.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      for (QMessageBox* each : view.findChildren<QMessageBox*>("confirmation")) {
        if (each->isVisible()) box = each;
      }
      return box != nullptr;
    }));
    for (QAbstractButton* button : box->buttons()) {
      // A button's text may carry a mnemonic marker, so "&Cancel" is compared as "Cancel". The
      // marker is removed from a copy and the button keeps its own. A text that matches no button
      // clicks nothing.
      if (button->text().remove('&') == text) button->click();
    }
  }

  // The sidebar's context menu on show, or null.
  static QMenu* shownMenu() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* menu = qobject_cast<QMenu*>(window);
      if (menu && menu->isVisible() && menu->objectName() == "sidebarMenu") return menu;
    }
    return nullptr;
  }

  // Right-clicks the sidebar row showing `text`; returns the menu shown, or null.
  QMenu* menuAt(const QString& text) {
    while (QMenu* before = shownMenu()) before->close();
    Sidebar& sidebar = view.sidebar();
    const QPoint place =
        sidebar.visualItemRect(sidebar.findItems(text, Qt::MatchExactly).front()).center();
    QContextMenuEvent click(QContextMenuEvent::Mouse, place,
                            sidebar.viewport()->mapToGlobal(place));
    QApplication::sendEvent(sidebar.viewport(), &click);
    return shownMenu();
  }

  // Runs `name` from the commands of the site `id`, or from the App Store row's menu.
  void run(const char* name, const std::string& id, bool app = false) {
    QMenu siteMenu;
    if (!app) actions().addSiteCommands(siteMenu, id);
    QMenu* menu = app ? menuAt("App Store") : &siteMenu;
    ASSERT_NE(menu, nullptr);
    auto* action = menu->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    action->trigger();
    if (app) menu->close();
  }

  // Looks at the model's workspace in memory and keeps the event loop turning until `done` holds,
  // or gives up after qWaitFor's default of five seconds. Tests that need what reached the disk
  // call `store->load()` instead.
  bool waitForAppliedChange(const std::function<bool(const Workspace&)>& done) {
    return QTest::qWaitFor([&] { return done(model.workspace()); });
  }

  ContentView view{model};
};

TEST_F(SiteActionsTest, AnEmptyOverviewListsTheStepsAndTicksThemOff) {
  keychain.save("a", Item::appStoreKeyID);
  FirstRunSteps& steps = freshSteps();
  EXPECT_FALSE(steps.isHidden());
  EXPECT_TRUE(steps.done(kGoogle));
  EXPECT_FALSE(steps.done(kAppStoreKey));  // one item of four is not a key
  EXPECT_FALSE(steps.done(kSites));

  // Each step is read once as text (its button names it again, as a description).
  for (const QString& step : {kGoogle, kAppStoreKey, kSites, kAgent}) {
    int named = 0;
    for (const QWidget* part : steps.findChildren<QWidget*>()) {
      const auto* label = qobject_cast<const QLabel*>(part);
      named += part->accessibleName() == step || (label && label->text() == step);
    }
    EXPECT_EQ(named, 1) << step.toStdString();
  }
  EXPECT_TRUE(steps.done(kGoogle));

  stepButton(steps, kGoogle)->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.selection() == SidebarItem::sources(); }));
  view.select(SidebarItem::overview());
  stepButton(*view.screen()->findChild<FirstRunSteps*>(), kAgent)->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.selection() == SidebarItem::agents(); }));

  // Adding a site from the steps keeps them on show, the site ticked off.
  server.answer(kSummaries, {{.body = R"({"accountSummaries":[{"displayName":"Acme",
      "propertySummaries":[{"property":"properties/111","displayName":"Tide Web"}]}]})"}});
  FirstRunSteps& again = freshSteps();
  stepButton(again, kSites)->click();
  auto& dialog = opened<AddSitesDialog>();
  ASSERT_TRUE(waitForWork(&dialog, "listingBusy"));
  properties(&dialog)->item(0)->setCheckState(Qt::Checked);
  confirmButton(dialog)->click();
  ASSERT_TRUE(waitForAppliedChange([](const Workspace& w) { return w.sites.size() == 1; }));
  EXPECT_TRUE(again.done(kSites));
  EXPECT_FALSE(again.isHidden());
}

TEST_F(SiteActionsTest, AWorkspaceWithSitesAndAppsShowsNoSteps) {
  change([](Workspace& workspace) {
    workspace.sites = {{.id = "blog", .name = "Blog"}};
    workspace.apps = {{.id = "1", .name = "Tides"}};
  });
  // No App Store key was saved, so the steps hide because of what the workspace holds and not
  // because every step is done.
  EXPECT_TRUE(freshSteps().isHidden());
}

TEST_F(SiteActionsTest, AddSitesListsThePropertiesAndAddsTheCheckedOnes) {
  change([](Workspace& workspace) {
    workspace.sites = {{.id = "old", .name = "Old", .ga4PropertyID = "333", .archived = true}};
  });
  server.answer(kSummaries, {{.body = R"({"accountSummaries":[{"displayName":"Acme",
      "propertySummaries":[{"property":"properties/111","displayName":"Tide Web"},
                           {"property":"properties/222","displayName":"Tide Shop"},
                           {"property":"properties/333","displayName":"Old Shop"}]}]})"}});
  actions().addSitesAction()->trigger();
  auto& dialog = opened<AddSitesDialog>();
  EXPECT_FALSE(partOf(&dialog, "listingBusy")->isHidden());
  ASSERT_TRUE(waitForWork(&dialog, "listingBusy"));
  QListWidget* list = properties(&dialog);
  ASSERT_EQ(list->count(), 3);
  EXPECT_EQ(list->item(0)->text(), "Tide Web \u2014 Acme (property 111)");
  // Tracked, even by an archived site: marked and not checkable.
  EXPECT_TRUE(list->item(2)->text().endsWith("already tracked"));
  EXPECT_FALSE(list->item(2)->flags() & Qt::ItemIsEnabled);
  EXPECT_FALSE(confirmButton(dialog)->isEnabled());

  list->item(0)->setCheckState(Qt::Checked);
  list->item(1)->setCheckState(Qt::Checked);
  ASSERT_TRUE(confirmButton(dialog)->isEnabled());
  QPointer<AddSitesDialog> form(&dialog);
  confirmButton(dialog)->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));  // closed once added
  const Workspace written = store->load();
  ASSERT_EQ(written.sites.size(), 3u);
  EXPECT_EQ(written.sites[1].name, "Tide Web");
  EXPECT_EQ(written.sites[2].ga4PropertyID, "222");
  EXPECT_EQ(written.agentLog.at(0).client, "Quillmar");
  EXPECT_EQ(written.agentLog.at(0).tool, "add_site");
}

TEST_F(SiteActionsTest, AddSitesShowsWhyTheListingFailedAndCanBeCancelled) {
  server.answer(kSummaries,
                {{.status = 403, .body = "denied"}, {.body = R"({"accountSummaries":[]})"}});
  actions().addSitesAction()->trigger();
  auto& dialog = opened<AddSitesDialog>();
  auto status = [](const QWidget& form) { return partOf<QLabel>(&form, "listingStatus")->text(); };
  auto* retry = partOf<QPushButton>(&dialog, "tryAgain");
  ASSERT_TRUE(waitForWork(&dialog, "listingBusy"));
  EXPECT_EQ(status(dialog), "Could not list your properties: Request failed (403): denied");
  EXPECT_FALSE(retry->isHidden());
  retry->click();
  ASSERT_TRUE(waitForWork(&dialog, "listingBusy"));
  EXPECT_EQ(status(dialog), "This Google account can read no Google Analytics 4 properties.");
  EXPECT_TRUE(retry->isHidden());

  // Cancel closes the form at once; the slow answer is dropped when it comes.
  server.answer(kSummaries, {{.body = "{}", .delay = std::chrono::milliseconds(300)}});
  retry->click();
  QPointer<AddSitesDialog> form(&dialog);
  dialog.reject();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form.isNull(); }));
  EXPECT_TRUE(model.workspace().sites.empty());

  keychain.erase(Item::googleRefreshToken);  // signed out
  actions().addSitesAction()->trigger();
  auto& again = opened<AddSitesDialog>();
  ASSERT_TRUE(waitForWork(&again, "listingBusy"));
  // Trying again cannot help; signing in can, from the form itself.
  EXPECT_EQ(status(again), "Sign in with Google to list your properties.");
  EXPECT_FALSE(partOf(&again, "tryAgain")->isVisibleTo(&again));
  auto* signIn = partOf<QPushButton>(&again, "signIn");
  EXPECT_TRUE(signIn->isVisibleTo(&again));
  EXPECT_EQ(signIn->text(), "Sign in with Google\u2026");
  delete &again;
}

TEST_F(SiteActionsTest, AddAppLooksTheAppUpBeforeAddingIt) {
  server.answer("/lookup", {{.body = R"({"results":[{"trackId":42,"trackName":"Tide Tables"}]})"}});
  actions().addAppAction()->trigger();
  auto& dialog = opened<AddAppDialog>();
  auto* id = partOf<QLineEdit>(&dialog, "apple_id");
  auto* lookUp = partOf<QPushButton>(&dialog, "lookUp");
  auto* name = partOf<QLineEdit>(&dialog, "name");
  auto status = [](const QWidget& form) { return partOf<QLabel>(&form, "lookupStatus")->text(); };
  EXPECT_FALSE(confirmButton(dialog)->isEnabled());  // nothing looked up yet
  EXPECT_EQ(reasonOf(&dialog), "");
  id->setText("Tide Tables");
  lookUp->click();
  EXPECT_EQ(status(dialog),
            "Enter the app's App Store ID (its digits) or a link to its page on apps.apple.com.");
  EXPECT_FALSE(confirmButton(dialog)->isEnabled());
  EXPECT_TRUE(server.requests("/lookup").empty());

  id->setText("https://apps.apple.com/gb/app/tide-tables/id42");
  QTest::keyClick(id, Qt::Key_Return);  // Enter looks up as the button does
  ASSERT_TRUE(waitForWork(&dialog, "lookupBusy"));
  EXPECT_EQ(status(dialog), "Found \u201cTide Tables\u201d.");
  EXPECT_EQ(server.requests("/lookup").at(0).query, "id=42&country=gb");
  EXPECT_EQ(partOf<QLineEdit>(&dialog, "storefront")->text(), "gb");  // the link's store
  EXPECT_EQ(name->text(), "Tide Tables");
  EXPECT_TRUE(confirmButton(dialog)->isEnabled());
  name->setText("  ");
  EXPECT_EQ(reasonOf(&dialog), "Name is required.");
  EXPECT_EQ(name->accessibleDescription(), "Name is required.");
  EXPECT_FALSE(confirmButton(dialog)->isEnabled());
  name->setText("Tides");
  EXPECT_EQ(reasonOf(&dialog), "");
  ASSERT_TRUE(confirmButton(dialog)->isEnabled());
  confirmButton(dialog)->click();
  ASSERT_TRUE(waitForAppliedChange([](const Workspace& w) { return w.apps.size() == 1; }));
  EXPECT_EQ(model.workspace().apps[0], (StoreApp{.id = "42", .name = "Tides", .storefront = "gb"}));
  EXPECT_EQ(model.workspace().agentLog.at(0).client, "Quillmar");

  // An id the store does not know.
  server.answer("/lookup", {{.body = R"({"results":[]})"}});
  actions().addAppAction()->trigger();
  auto& second = opened<AddAppDialog>();
  partOf<QLineEdit>(&second, "apple_id")->setText("id7");
  partOf<QPushButton>(&second, "lookUp")->click();
  ASSERT_TRUE(waitForWork(&second, "lookupBusy"));
  EXPECT_EQ(status(second), "The App Store has no app 7 in the us store.");
  EXPECT_FALSE(confirmButton(second)->isEnabled());
}

// Whatever name the store lists an app under, the form offers one it can add, and keeps the
// size an ordinary name gives it: a long name, one without spaces to wrap at, one with
// characters a name may not hold. The app is tracked already under a long name, which the
// status quotes as well.
TEST_F(SiteActionsTest, AddAppOffersTheStoresNameCutToTheLimitAndKeepsItsSize) {
  const std::string words = [] {
    std::string text;
    while (text.size() < 400) text += "Tide Tables ";
    return text;
  }();
  const struct {
    std::string storeName;
    std::string offered;
  } cases[] = {
      {std::string(300, 'W'), std::string(kMaxNameLength, 'W')},
      {words, words.substr(0, kMaxNameLength)},
      {std::string(150, 'W') + "\u0085x", std::string(kMaxNameLength, 'W')},
      {"Tide\u0085Tables\u202E\n", "TideTables"},
  };
  change([](Workspace& w) { w.apps = {{.id = "42", .name = std::string(kMaxNameLength, 'M')}}; });
  const auto lookUp = [&](AddAppDialog& dialog, const std::string& storeName) {
    server.answer(
        "/lookup",
        {{.body =
              nlohmann::json{{"results", {{{"trackId", 42}, {"trackName", storeName}}}}}.dump()}});
    partOf<QLineEdit>(&dialog, "apple_id")->setText("42");
    partOf<QPushButton>(&dialog, "lookUp")->click();
    EXPECT_TRUE(waitForWork(&dialog, "lookupBusy"));
    dialog.layout()->activate();
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.storeName);
    actions().addAppAction()->trigger();
    auto& dialog = opened<AddAppDialog>();
    lookUp(dialog, "Tides");
    const QSize ordinary = dialog.size();
    lookUp(dialog, test.storeName);
    EXPECT_EQ(partOf<QLineEdit>(&dialog, "name")->text().toStdString(), test.offered);
    EXPECT_EQ(dialog.size(), ordinary);
    EXPECT_TRUE(confirmButton(dialog)->isEnabled());
    EXPECT_EQ(reasonOf(&dialog), "");
    delete &dialog;
  }
}

TEST_F(SiteActionsTest, ASitesCommandsRenameRecolourAddressArchiveAndRemoveIt) {
  change([](Workspace& workspace) {
    workspace.sites = {{.id = "blog", .name = "Blog", .ga4PropertyID = "1"},
                       {.id = "shop", .name = "Shop", .ga4PropertyID = "2"}};
  });
  run("renameSite", "blog");
  auto& rename = opened<FormDialog>();
  auto* name = partOf<QLineEdit>(&rename, "name");
  EXPECT_EQ(name->text(), "Blog");
  name->setText(" ");
  EXPECT_EQ(reasonOf(&rename), "Name is required.");
  EXPECT_FALSE(confirmButton(rename)->isEnabled());
  name->setText("Tide Blog");
  confirmButton(rename)->click();
  ASSERT_TRUE(
      waitForAppliedChange([](const Workspace& w) { return w.sites[0].name == "Tide Blog"; }));

  run("setSiteAddress", "blog");
  auto& address = opened<FormDialog>();
  auto* url = partOf<QLineEdit>(&address, "url");
  url->setText("https://tide blog");
  EXPECT_EQ(reasonOf(&address), "Enter the site's address, such as https://example.com.");
  EXPECT_FALSE(confirmButton(address)->isEnabled());
  url->setText("javascript:alert(1)");
  EXPECT_EQ(reasonOf(&address),
            "URL must be an http:// or https:// address with a host, such as https://example.com.");
  EXPECT_FALSE(confirmButton(address)->isEnabled());
  url->setText("https://blog.example");
  confirmButton(address)->click();
  ASSERT_TRUE(waitForAppliedChange([](const Workspace& w) { return w.sites[0].url.has_value(); }));
  EXPECT_EQ(model.workspace().sites[0].url->text(), "https://blog.example");

  QMenu menu;
  actions().addSiteCommands(menu, "blog");
  QMenu* colours = menu.findChild<QAction*>("siteColour")->menu();
  ASSERT_EQ(colours->actions().size(), 7);
  EXPECT_TRUE(colours->actions()[0]->isChecked());
  colours->actions()[4]->trigger();
  ASSERT_TRUE(waitForAppliedChange([](const Workspace& w) { return w.sites[0].colorIndex == 4; }));

  // Archive and Remove ask first; Cancel changes nothing.
  view.select(SidebarItem::site("blog"));
  run("archiveSite", "blog");
  answer("Cancel");
  run("archiveSite", "blog");
  answer("Archive");
  ASSERT_TRUE(waitForAppliedChange([](const Workspace& w) { return w.sites[0].archived; }));
  // Its screen had nothing left to show.
  EXPECT_TRUE(QTest::qWaitFor([&] { return view.selection() == SidebarItem::overview(); }));
  run("removeSite", "shop");
  answer("Remove");
  ASSERT_TRUE(waitForAppliedChange([](const Workspace& w) { return w.sites.size() == 1; }));
  const std::vector<AgentAction> log = store->load().agentLog;
  EXPECT_EQ(log.at(0).tool, "remove_site");
  EXPECT_EQ(log.at(1).tool, "archive_site");
  EXPECT_EQ(log.at(1).client, "Quillmar");
}

// The question before archiving or removing quotes the name as it was written, markup and all.
TEST_F(SiteActionsTest, TheQuestionsShowNamesAsText) {
  const QString name = QStringLiteral("<img src=/etc/hostname> <b>Blog</b>");
  change([&](Workspace& workspace) {
    workspace.sites = {{.id = "blog", .name = name.toStdString(), .ga4PropertyID = "1"}};
    workspace.apps = {{.id = "42", .name = name.toStdString()}};
  });
  for (const auto& [command, app] :
       {std::pair{"archiveSite", false}, {"removeSite", false}, {"removeApp", true}}) {
    SCOPED_TRACE(command);
    run(command, app ? "42" : "blog", app);
    QMessageBox* box = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
      for (QMessageBox* each : view.findChildren<QMessageBox*>("confirmation"))
        if (each->isVisible()) box = each;
      return box != nullptr;
    }));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_TRUE(box->text().contains(name));
    const QPointer<QMessageBox> asked = box;
    answer("Cancel");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !asked || !asked->isVisible(); }));
  }
}

TEST_F(SiteActionsTest, AnAppsCommandsRenameAndRemoveIt) {
  change([](Workspace& workspace) { workspace.apps = {{.id = "42", .name = "Tides"}}; });
  run("renameApp", "42", true);
  auto& rename = opened<FormDialog>();
  auto* name = partOf<QLineEdit>(&rename, "name");
  name->setText(QString(101, 'x'));
  EXPECT_EQ(reasonOf(&rename), "Name is longer than 100 characters.");
  name->setText("Tide Tables");
  confirmButton(rename)->click();
  ASSERT_TRUE(
      waitForAppliedChange([](const Workspace& w) { return w.apps[0].name == "Tide Tables"; }));
  run("removeApp", "42", true);
  answer("Remove");
  ASSERT_TRUE(waitForAppliedChange([](const Workspace& w) { return w.apps.empty(); }));
}

TEST_F(SiteActionsTest, TheSidebarOffersTheCommandsOfTheRowUnderThePointer) {
  change([](Workspace& workspace) {
    workspace.sites = {{.id = "blog", .name = "Blog"}};
    workspace.apps = {{.id = "42", .name = "Tides"}};
  });
  Sidebar& sidebar = view.sidebar();
  QMenu* sites = menuAt("Sites");
  ASSERT_NE(sites, nullptr);
  EXPECT_TRUE(sites->actions().contains(actions().addSitesAction()));
  QMenu* blog = menuAt("Blog");
  ASSERT_NE(blog, nullptr);
  EXPECT_NE(blog->findChild<QAction*>("archiveSite"), nullptr);
  QMenu* apps = menuAt("App Store");
  ASSERT_NE(apps, nullptr);
  EXPECT_TRUE(apps->actions().contains(actions().addAppAction()));
  EXPECT_NE(apps->findChild<QAction*>("removeApp"), nullptr);
  EXPECT_EQ(menuAt("Agents"), nullptr);
  apps->close();

  // An app's menu is titled with its name as written, an ampersand included.
  change([](Workspace& workspace) { workspace.apps = {{.id = "42", .name = "R&D <b>Tides</b>"}}; });
  apps = menuAt("App Store");
  ASSERT_NE(apps, nullptr);
  QStringList titles;
  for (const QAction* action : apps->actions())
    if (action->menu()) titles << action->iconText();
  EXPECT_EQ(titles, QStringList{QStringLiteral("R&D <b>Tides</b>")});
  apps->close();

  // The menu key opens the menu of the current row.
  view.select(SidebarItem::site("blog"));
  QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0),
                        sidebar.mapToGlobal(QPoint(0, 0)));
  QApplication::sendEvent(&sidebar, &key);
  QMenu* shown = shownMenu();
  ASSERT_NE(shown, nullptr);
  EXPECT_NE(shown->findChild<QAction*>("renameSite"), nullptr);
  shown->close();
}

TEST_F(SiteActionsTest, ASiteWithoutNumbersSaysTheyAreComing) {
  change([](Workspace& workspace) { workspace.sites = {{.id = "blog", .name = "Blog"}}; });
  SiteView site(model, "blog");
  EXPECT_TRUE(site.awaitsNumbers());
  // What counts is that numbers are stored, not their size: zero visitors already ends the
  // waiting.
  storeVisitors("blog", 3, 0);  // zeros stored by a refresh are numbers
  EXPECT_FALSE(site.awaitsNumbers());
}

}  // namespace
}  // namespace quillmar
