// The Sources & keys screen, drawn from the sources' descriptors: what it says about the stored
// credentials, the problems of the last refresh, the sign-in button and its Cancel (the attempt
// outliving the screen), and the two forms that store the OAuth client and an App Store Connect
// key.

#include "app/screens/sources_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QUrlQuery>

#include <algorithm>
#include <fstream>

#include "fakes/fake_http_server.h"
#include "fakes/memory_keychain.h"
#include "kit/network/analytics_error.h"
#include "kit/sources/google_auth.h"
#include "screen_fixture.h"
#include "sources_screen.h"
#include "support/browser_stub.h"
#include "support/loopback_client.h"
#include "support/token_check.h"
#include "ui/widgets/card.h"

namespace quillmar {
namespace {

using testing::FakeHttpServer;
using testing::MemoryKeychain;
using Item = Keychain::Item;

QStringList labelTexts(const QWidget& widget) {
  QStringList texts;
  for (const QLabel* label : widget.findChildren<QLabel*>()) {
    if (!label->isHidden()) texts << label->text();
  }
  return texts;
}

class SourcesViewTest : public testing::ScreenTest {
 protected:
  ~SourcesViewTest() override { close(); }

  // Opens the screen on `on` and waits for its first look into the keyring.
  SourcesView& open(AppModel& on) {
    view = std::make_unique<SourcesView>(on);
    settle();
    return *view;
  }
  SourcesView& open() { return open(app); }
  // Waits until no keyring work of the screen runs any more.
  void settle() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->credentialsKnown() && !view->busy(); }));
  }
  void close() {
    if (!view) return;
    while (view->busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    view.reset();
  }
  Services services() {
    return Services(
        keychain, HttpSession::shared(),
        {{Service::googleAuth, "https://accounts.example"}, {Service::googleToken, server.url()}});
  }
  // A model on this test's keyring and fakes, whose refresh gives `report`.
  std::unique_ptr<AppModel> reporting(RefreshReport report) {
    return std::make_unique<AppModel>(store, services(), [report](int) { return report; });
  }

  Card& google() const { return testing::sourceCard(*view, "Google Analytics"); }
  Card& appStore() const { return testing::sourceCard(*view, "App Store Connect"); }
  QPushButton* signInButton() const { return testing::named(google(), "signIn"); }
  QPushButton* cancelButton() const { return testing::named(google(), "cancelSignIn"); }
  QString signInError() const {
    auto* line = testing::named<QLabel>(google(), "signInError");
    return line->isHidden() ? QString() : line->text();
  }
  Card* problems() const { return view->findChild<Card*>("problems"); }
  SourceFormCard& form(const char* title) const { return testing::sourceForm(*view, title); }
  QString status(const char* title) const {
    return testing::named<QLabel>(form(title), "saveStatus")->text();
  }
  // Presses the form's save and waits for it to be done and shown.
  void save(const char* title) {
    testing::named(form(title), "save")->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form(title).busy(); }));
    settle();
  }
  QLineEdit* field(Item item) const { return testing::formField(*view, item); }
  bool running() const { return app.signIn(SignInKind::google)->running(); }

  static constexpr const char* clientID = "123-abc.apps.googleusercontent.com";
  FakeHttpServer server;
  MemoryKeychain keychain;
  testing::BrowserStub browser;
  // The screen's model: this test's keyring and fakes, a refresh that finds nothing.
  AppModel app{store, services(), [](int) { return RefreshReport{}; }};
  std::unique_ptr<SourcesView> view;
};

TEST_F(SourcesViewTest, SaysWhatTheKeyringHolds) {
  keychain.save("a", Item::appStoreKeyID);
  keychain.save("b", Item::appStoreIssuerID);
  keychain.save("c", Item::appStoreVendorNumber);
  open();
  EXPECT_EQ(google().subtitle(), "Not signed in");
  EXPECT_EQ(signInButton()->text(), "Sign in with Google…");
  // Three of the four App Store Connect items are not a key.
  EXPECT_EQ(appStore().subtitle(), "Add an API key with the Sales and Reports role");
  EXPECT_TRUE(labelTexts(*view).contains(
      "Credentials stay in your desktop's keyring, never in the workspace folder. The iPhone app "
      "needs no keys: it reads the numbers this computer publishes once iPhone sync is set up "
      "below."));
  EXPECT_TRUE(
      labelTexts(*view).contains("Ask your agent to run set_app_store_key, or add the key below."));

  keychain.save("1//rt", Item::googleRefreshToken);
  keychain.save("-----BEGIN PRIVATE KEY-----", Item::appStorePrivateKey);
  view->recheck();
  settle();
  EXPECT_EQ(google().subtitle(), "Signed in (read-only)");
  EXPECT_EQ(signInButton()->text(), "Sign in again…");
  EXPECT_EQ(appStore().subtitle(), "API key saved");
  EXPECT_EQ(testing::named(form("App Store Connect key"), "save")->text(), "Replace Key");
  EXPECT_EQ(problems(), nullptr);  // no refresh since the start
  EXPECT_EQ(signInError(), "");
}

TEST_F(SourcesViewTest, StatusCardsAndProblemsComeBeforeTheSetupForms) {
  const auto reporting = this->reporting({.failed = {{"Blog", "denied"}}});
  open(*reporting);
  reporting->refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return problems() != nullptr; }));
  view->resize(800, 3000);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  // The cards' titles from the top of the screen down.
  std::vector<std::pair<int, QString>> cards;
  for (const Card* card : view->findChildren<Card*>()) {
    if (!card->isHidden()) cards.emplace_back(card->mapTo(view.get(), QPoint()).y(), card->title());
  }
  std::sort(cards.begin(), cards.end());
  QStringList titles;
  for (const auto& [top, title] : cards) titles << title;
  ASSERT_GE(titles.size(), 6);
  EXPECT_EQ(titles.mid(0, 5),
            QStringList({"Google Analytics", "App Store Connect", "Last refresh problems",
                         "Your Google OAuth client", "App Store Connect key"}));
  close();
  while (reporting->busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(SourcesViewTest, SigningInWaitsForAClientIDAndSaysSoInTheGoogleCard) {
  open();
  const bool builtIn = !GoogleAuth::defaultClientIsPlaceholder;
  EXPECT_EQ(signInButton()->isEnabled(), builtIn);
  EXPECT_EQ(labelTexts(google()).contains(
                "Signing in needs the client ID of your own Google OAuth client (this build has "
                "none built in): enter it below."),
            !builtIn);
  if (!builtIn) {
    signInButton()->click();
    EXPECT_FALSE(running());
  }
  // An ID saved alone (as earlier versions did) is not enough: Google wants its secret too.
  keychain.save(clientID, Item::googleClientID);
  view->recheck();
  settle();
  EXPECT_FALSE(signInButton()->isEnabled());
  EXPECT_TRUE(labelTexts(google()).contains(
      "Enter the client secret too: Google's Desktop app clients need it. It is on the client's "
      "page in the Google Cloud console."));
  EXPECT_EQ(view->focusWidget(), field(Item::googleClientSecret));

  keychain.save("GOCSPX-s3cret", Item::googleClientSecret);
  view->recheck();
  settle();
  EXPECT_TRUE(signInButton()->isEnabled());
  EXPECT_TRUE(testing::named<QLabel>(google(), "signInBlocked")->isHidden());
}

TEST_F(SourcesViewTest, OpeningTheScreenLeavesTheFocusWhereThePersonHasIt) {
  // As in the window: the person walks the sidebar with the arrow keys onto this screen.
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* sidebar = new QListWidget;
  layout->addWidget(sidebar);
  sidebar->setFocus();
  view = std::make_unique<SourcesView>(app);
  layout->addWidget(view.get());
  settle();
  EXPECT_EQ(window.focusWidget(), sidebar);
  // Where the person works in the form, a field still to fill takes the focus.
  field(Item::googleClientID)->setFocus();
  keychain.save(clientID, Item::googleClientID);
  view->recheck();
  settle();
  EXPECT_EQ(window.focusWidget(), field(Item::googleClientSecret));
  close();
}

TEST_F(SourcesViewTest, OnAWideScreenTheFormsControlsKeepTheWidthOfAField) {
  open();
  view->resize(1100, 3000);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
  const int fieldWidth = field(Item::appStoreIssuerID)->width();
  EXPECT_EQ(field(Item::appStorePrivateKey)->width(), fieldWidth);
  auto* environment = view->findChild<QComboBox*>("environment");
  ASSERT_NE(environment, nullptr);
  EXPECT_EQ(environment->width(), fieldWidth);
  QPushButton* choose = nullptr;
  for (QPushButton* button : view->findChildren<QPushButton*>()) {
    if (button->accessibleName() == "Choose the file of the private key") choose = button;
  }
  ASSERT_NE(choose, nullptr);
  EXPECT_EQ(choose->width(), choose->sizeHint().width());
}

TEST_F(SourcesViewTest, EveryFieldsClearButtonSaysWhatItClears) {
  open();
  const QList<QLineEdit*> fields = view->findChildren<QLineEdit*>();
  ASSERT_FALSE(fields.isEmpty());
  int buttons = 0;
  for (const QLineEdit* edit : fields) {
    for (const QToolButton* clear : edit->findChildren<QToolButton*>()) {
      EXPECT_EQ(clear->accessibleName(), "Clear " + edit->accessibleName());
      ++buttons;
    }
  }
  EXPECT_GT(buttons, 0);
}

TEST_F(SourcesViewTest, TheFormsSaveButtonsAreWordedAlike) {
  open();
  QStringList saves;
  for (const QPushButton* button : view->findChildren<QPushButton*>()) {
    if (button->text().startsWith("Save")) saves << button->text();
  }
  saves.sort();
  EXPECT_EQ(saves, QStringList({"Save Client", "Save Container", "Save Key"}));
}

TEST_F(SourcesViewTest, ListsTheProblemsOfTheLastRefreshByLabel) {
  const auto reporting =
      this->reporting({.updated = {"Shop"},
                       .failed = {{"iCloud sync", "iCloud sync needs a signed build."},
                                  {"Blog", "Request failed (403): denied"}}});
  open(*reporting);
  EXPECT_EQ(problems(), nullptr);
  reporting->refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return problems() != nullptr; }));
  EXPECT_EQ(labelTexts(*problems()),
            QStringList({"Last refresh problems", "Blog: Request failed (403): denied",
                         "iCloud sync: iCloud sync needs a signed build."}));
  close();
  while (reporting->busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(SourcesViewTest, TheProblemsShowTheServicesOwnWordsWithTheirLinksAndNothingElseAsMarkup) {
  const std::string shown =
      "Request failed (403): No access. See https://support.google.com/analytics/answer/1. "
      "<b>bold</b> & more";
  const auto reporting = this->reporting(
      {.failed = {{"Blog", "Request failed (403): {\"error\": {\"code\": 403, \"message\": \"No"}},
       .shown = {{"Blog", shown}}});
  open(*reporting);
  reporting->refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return problems() != nullptr; }));
  const QList<QLabel*> lines = problems()->findChildren<QLabel*>();
  const auto line = std::find_if(lines.begin(), lines.end(), [](const QLabel* label) {
    return label->accessibleName().startsWith("Blog: ");
  });
  ASSERT_NE(line, lines.end());
  EXPECT_EQ((*line)->accessibleName(), "Blog: " + QString::fromStdString(shown));
  EXPECT_EQ((*line)->textFormat(), Qt::RichText);
  EXPECT_EQ((*line)->text(),
            "Blog: Request failed (403): No access. See <a "
            "href=\"https://support.google.com/analytics/answer/1\">https://support.google.com/"
            "analytics/answer/1</a>. &lt;b&gt;bold&lt;/b&gt; &amp; more");
  EXPECT_TRUE((*line)->openExternalLinks());
  close();
  while (reporting->busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(SourcesViewTest, AGoogleSignInTheServiceRefusedAsksForANewOne) {
  keychain.save("1//old", Item::googleRefreshToken);
  keychain.save(clientID, Item::googleClientID);
  keychain.save("GOCSPX-s3cret", Item::googleClientSecret);
  const std::string lapsed = "Google sign-in expired or was revoked \u2014 sign in again.";
  const auto reporting =
      this->reporting({.failed = {{"Blog", "Request failed (400): invalid_grant"}},
                       .shown = {{"Blog", lapsed}},
                       .lapsedSignIns = {"Google Analytics"}});
  open(*reporting);
  EXPECT_EQ(google().subtitle(), "Signed in (read-only)");
  const QString signedInLabel = signInButton()->text();
  reporting->refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return problems() != nullptr; }));
  EXPECT_EQ(google().subtitle(), QString::fromStdString(lapsed));
  EXPECT_NE(signInButton()->text(), signedInLabel);  // offered as to someone not signed in
  EXPECT_TRUE(signInButton()->isEnabled());
  EXPECT_EQ(keychain.read(Item::googleRefreshToken), "1//old");  // the token stays
  close();
  while (reporting->busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(SourcesViewTest, ARefreshWithoutGoogleSignInIsOneLineWithItsButton) {
  const std::string google = AnalyticsError::notSignedIn("Google").what();
  const auto reporting = this->reporting(
      {.failed = {{"Blog", google},
                  {"Docs", google},
                  {"App Store downloads", AnalyticsError::notSignedIn("App Store Connect").what()},
                  {"iCloud sync", AnalyticsError::notSignedIn("iCloud").what()}}});
  open(*reporting);
  reporting->refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return problems() != nullptr; }));
  const QStringList texts = labelTexts(*problems());
  EXPECT_EQ(texts, QStringList({"Last refresh problems", "Google Analytics: not signed in \u2014",
                                "App Store downloads: Sign in to App Store Connect.",
                                "iCloud sync: Sign in to iCloud."}))
      << texts.join('|').toStdString();
  // Nowhere on the screen, the iPhone card's line of the same failure included.
  const QStringList everything = labelTexts(*view);
  EXPECT_TRUE(everything.contains("Sign in to iCloud."));
  for (const QString& text : everything)
    EXPECT_FALSE(text.contains("\u2192 Sources & keys")) << text.toStdString();
  auto* line = problems()->findChild<QWidget*>("googleSignInProblem");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(testing::named<QPushButton>(*line, "signIn")->text(), "Sign in\u2026");
  close();
  while (reporting->busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(SourcesViewTest, AReportWithoutFailuresShowsNoProblems) {
  open();
  app.refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return app.lastReport().has_value(); }));
  EXPECT_EQ(problems(), nullptr);
}

TEST_F(SourcesViewTest, ASignInCanBeCancelledWhileItWaitsAndALaterOneSucceeds) {
  keychain.save("earlier", Item::googleRefreshToken);
  keychain.save(clientID, Item::googleClientID);
  keychain.save("GOCSPX-s3cret", Item::googleClientSecret);
  open();
  signInButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.opened.isValid(); }));
  EXPECT_TRUE(running());
  EXPECT_FALSE(signInButton()->isEnabled());
  EXPECT_FALSE(cancelButton()->isHidden());
  // While it waits, the card still tells what is stored.
  view->recheck();
  settle();
  EXPECT_EQ(google().subtitle(), "Signed in (read-only)");

  cancelButton()->click();
  EXPECT_FALSE(running());
  EXPECT_TRUE(signInButton()->isEnabled());
  EXPECT_TRUE(cancelButton()->isHidden());
  // Said for this screen, in the Google card.
  EXPECT_EQ(signInError(), "Sign-in was cancelled.");
  EXPECT_EQ(labelTexts(google()).last(), "Sign-in was cancelled.");
  EXPECT_EQ(keychain.read(Item::googleRefreshToken), "earlier");

  // A second attempt that Google completes: the new token is stored and the error is gone.
  server.answer("/token", {{.body = R"({"refresh_token":"1//new"})"}});
  browser.opened.clear();
  signInButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.opened.isValid(); }));
  const QUrlQuery query(browser.opened);
  const quint16 port = QUrl(query.queryItemValue("redirect_uri", QUrl::FullyDecoded)).port();
  testing::sendToListener(
      port, testing::getRequest("/?code=c&state=" +
                                query.queryItemValue("state", QUrl::FullyDecoded).toUtf8()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !running(); }));
  settle();
  EXPECT_EQ(keychain.read(Item::googleRefreshToken), "1//new");
  EXPECT_EQ(google().subtitle(), "Signed in (read-only)");
  EXPECT_EQ(signInError(), "");
  EXPECT_FALSE(labelTexts(*view).contains("Sign-in was cancelled."));
}

TEST_F(SourcesViewTest, AScreenOpenedWhileASignInWaitsCanCancelIt) {
  keychain.save(clientID, Item::googleClientID);
  keychain.save("GOCSPX-s3cret", Item::googleClientSecret);
  open();
  signInButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return browser.opened.isValid(); }));
  const quint16 port =
      QUrl(QUrlQuery(browser.opened).queryItemValue("redirect_uri", QUrl::FullyDecoded)).port();
  // The person leaves the screen and comes back: the attempt still waits, and shows.
  close();
  open();
  EXPECT_TRUE(running());
  EXPECT_FALSE(signInButton()->isEnabled());
  EXPECT_FALSE(cancelButton()->isHidden());
  cancelButton()->click();
  EXPECT_FALSE(running());
  EXPECT_TRUE(signInButton()->isEnabled());
  EXPECT_EQ(signInError(), "Sign-in was cancelled.");
  // Its listener is closed.
  EXPECT_FALSE(testing::sendToListener(port, testing::getRequest("/")).connected);
  // And a screen opened later still says how it ended.
  close();
  open();
  EXPECT_EQ(signInError(), "Sign-in was cancelled.");
}

TEST_F(SourcesViewTest, SavesTheOAuthClientAndNeverShowsTheSecret) {
  open();
  field(Item::googleClientID)->setText("not a client id");
  save("Your Google OAuth client");
  EXPECT_EQ(status("Your Google OAuth client"),
            "A Google client ID ends with .apps.googleusercontent.com.");
  EXPECT_EQ(keychain.read(Item::googleClientID), std::nullopt);

  field(Item::googleClientID)->setText("  123-abc.apps.googleusercontent.com ");
  field(Item::googleClientSecret)->setText("GOCSPX-s3cret");
  save("Your Google OAuth client");
  EXPECT_EQ(status("Your Google OAuth client"), "Saved to your keyring.");
  EXPECT_EQ(keychain.read(Item::googleClientID), "123-abc.apps.googleusercontent.com");
  EXPECT_EQ(keychain.read(Item::googleClientSecret), "GOCSPX-s3cret");
  EXPECT_TRUE(field(Item::googleClientSecret)->text().isEmpty());
  EXPECT_EQ(field(Item::googleClientSecret)->placeholderText(), "Saved in your keyring");
  EXPECT_TRUE(signInButton()->isEnabled());

  // Opened again, the ID is shown and the secret is not.
  close();
  open();
  EXPECT_EQ(field(Item::googleClientID)->text(), "123-abc.apps.googleusercontent.com");
  EXPECT_TRUE(field(Item::googleClientSecret)->text().isEmpty());
  EXPECT_EQ(field(Item::googleClientSecret)->echoMode(), QLineEdit::Password);
}

TEST_F(SourcesViewTest, TheKeyFormRefusesAnythingButAP256KeyAndStoresNothingThen) {
  const std::filesystem::path p384 = temp / "AuthKey_P384.p8";
  std::ofstream(p384) << testing::makeKeyPair("EC", "ec_paramgen_curve:P-384").privatePEM;
  const std::filesystem::path p256 = temp / "AuthKey_2X9R4HXF34.p8";
  const std::string pem = testing::makeKeyPair().privatePEM;
  std::ofstream(p256) << pem;
  const char* key = "App Store Connect key";

  open();
  save(key);  // nothing filled in
  EXPECT_EQ(status(key),
            "Fill in the issuer ID, the key ID and the vendor number, and choose the .p8 file.");

  field(Item::appStoreIssuerID)->setText("57246542-96fe-1a63-e053-0824d011072a");
  field(Item::appStoreKeyID)->setText("2X9R4HXF34");
  field(Item::appStoreVendorNumber)->setText("85012345");
  for (const std::filesystem::path& bad : {p384, temp / "missing.p8"}) {
    field(Item::appStorePrivateKey)->setText(QString::fromStdString(bad.string()));
    save(key);
    EXPECT_FALSE(status(key).isEmpty());
    for (Item item : Keychain::allItems()) EXPECT_EQ(keychain.read(item), std::nullopt);
  }
  EXPECT_TRUE(status(key).startsWith("The key file cannot be opened")) << status(key).toStdString();

  field(Item::appStorePrivateKey)->setText(QString::fromStdString(p256.string()));
  save(key);
  EXPECT_EQ(appStore().subtitle(), "API key saved");
  EXPECT_EQ(status(key), "Saved to your keyring.");
  EXPECT_EQ(keychain.read(Item::appStoreIssuerID), "57246542-96fe-1a63-e053-0824d011072a");
  EXPECT_EQ(keychain.read(Item::appStoreKeyID), "2X9R4HXF34");
  EXPECT_EQ(keychain.read(Item::appStoreVendorNumber), "85012345");
  EXPECT_EQ(keychain.read(Item::appStorePrivateKey), pem);
  EXPECT_EQ(testing::named(form(key), "save")->text(), "Replace Key");
  EXPECT_TRUE(field(Item::appStorePrivateKey)->text().isEmpty());
}

TEST_F(SourcesViewTest, TheKeyFormChecksTheIssuerAndKeyIDsBeforeSaving) {
  const std::filesystem::path p256 = temp / "AuthKey_2X9R4HXF34.p8";
  std::ofstream(p256) << testing::makeKeyPair().privatePEM;
  const char* key = "App Store Connect key";
  open();
  field(Item::appStoreVendorNumber)->setText("85012345");
  field(Item::appStorePrivateKey)->setText(QString::fromStdString(p256.string()));
  struct Case {
    const char* issuerID;
    const char* keyID;
    const char* says;
  };
  for (const Case& c : {
           Case{"85012345", "2X9R4HXF34",
                "An issuer ID looks like 57246542-96fe-1a63-e053-0824d011072a (Users and Access "
                "\u2192 Integrations shows it above the keys)."},
           Case{"57246542-96fe-1a63-e053-0824d011072a", "AuthKey_2X9R4HXF34",
                "A key ID is 10 letters and digits, like 2X9R4HXF34."},
       }) {
    field(Item::appStoreIssuerID)->setText(c.issuerID);
    field(Item::appStoreKeyID)->setText(c.keyID);
    save(key);
    EXPECT_EQ(status(key), c.says);
    for (Item item : Keychain::allItems()) EXPECT_EQ(keychain.read(item), std::nullopt);
  }
}

}  // namespace
}  // namespace quillmar
