// The Sources & keys screen: what it says about the stored credentials, the problems of the
// last refresh, the sign-in button and its Cancel, and the two forms that store the OAuth
// client and an App Store Connect key.

#include "app/screens/sources_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>

#include <algorithm>
#include <fstream>

#include "fakes/fake_http_server.h"
#include "fakes/memory_keychain.h"
#include "kit/sources/google_auth.h"
#include "screen_fixture.h"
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
    view = std::make_unique<SourcesView>(
        on,
        SourcesView::Services{.keychain = &keychain,
                              .signIn = {.authURL = "https://accounts.example",
                                         .tokenURL = server.url(),
                                         .openURL = [this](const QUrl& url) { opened = url; }}});
    settle();
    return *view;
  }
  SourcesView& open() { return open(model); }
  // Waits until no keyring work of the screen runs any more.
  void settle() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->credentialsKnown() && !view->busy(); }));
  }
  void close() {
    if (!view) return;
    while (view->busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    view.reset();
  }

  static constexpr const char* clientID = "123-abc.apps.googleusercontent.com";
  FakeHttpServer server;
  MemoryKeychain keychain;
  QUrl opened;
  std::unique_ptr<SourcesView> view;
};

TEST_F(SourcesViewTest, SaysWhatTheKeyringHolds) {
  keychain.save("a", Item::appStoreKeyID);
  keychain.save("b", Item::appStoreIssuerID);
  keychain.save("c", Item::appStoreVendorNumber);
  open();
  EXPECT_EQ(view->googleCard().subtitle(), "Not signed in");
  EXPECT_EQ(view->signInButton()->text(), "Sign in with Google…");
  // Three of the four App Store Connect items are not a key.
  EXPECT_EQ(view->appStoreCard().subtitle(), "Add an API key with the Sales and Reports role");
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
  EXPECT_EQ(view->googleCard().subtitle(), "Signed in (read-only)");
  EXPECT_EQ(view->signInButton()->text(), "Sign in again…");
  EXPECT_EQ(view->appStoreCard().subtitle(), "API key saved");
  EXPECT_EQ(view->problemsCard(), nullptr);  // no refresh since the start
  EXPECT_FALSE(view->error());
}

TEST_F(SourcesViewTest, StatusCardsAndProblemsComeBeforeTheSetupForms) {
  AppModel reporting(store, [](int) { return RefreshReport{.failed = {{"Blog", "denied"}}}; });
  open(reporting);
  reporting.refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->problemsCard() != nullptr; }));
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
  EXPECT_EQ(titles.mid(0, 5), QStringList({"Google Analytics", "App Store Connect",
                                           "Last refresh problems", "Your Google OAuth client",
                                           "App Store Connect key"}));
  close();
  while (reporting.busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(SourcesViewTest, SigningInWaitsForAClientIDAndSaysSoInTheGoogleCard) {
  open();
  const bool builtIn = !GoogleAuth::defaultClientIsPlaceholder;
  EXPECT_EQ(view->signInButton()->isEnabled(), builtIn);
  EXPECT_EQ(view->clientMissingShown(), !builtIn);
  if (!builtIn) {
    EXPECT_TRUE(labelTexts(view->googleCard()).contains(
        "Signing in needs the client ID of your own Google OAuth client (this build has none "
        "built in): enter it below."));
    view->signInButton()->click();
    EXPECT_FALSE(view->signingIn());
  }
  keychain.save(clientID, Item::googleClientID);
  view->recheck();
  settle();
  EXPECT_TRUE(view->signInButton()->isEnabled());
  EXPECT_FALSE(view->clientMissingShown());
}

TEST_F(SourcesViewTest, ListsTheProblemsOfTheLastRefreshByLabel) {
  AppModel reporting(store, [](int) {
    return RefreshReport{.updated = {"Shop"},
                         .failed = {{"iCloud sync", "iCloud sync needs a signed build."},
                                    {"Blog", "Request failed (403): denied"}}};
  });
  open(reporting);
  EXPECT_EQ(view->problemsCard(), nullptr);
  reporting.refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->problemsCard() != nullptr; }));
  EXPECT_EQ(labelTexts(*view->problemsCard()),
            QStringList({"Last refresh problems", "Blog: Request failed (403): denied",
                         "iCloud sync: iCloud sync needs a signed build."}));
  close();
  while (reporting.busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST_F(SourcesViewTest, AReportWithoutFailuresShowsNoProblems) {
  open();
  release.release();
  model.refresh();
  ASSERT_TRUE(QTest::qWaitFor([&] { return model.lastReport().has_value(); }));
  EXPECT_EQ(view->problemsCard(), nullptr);
}

TEST_F(SourcesViewTest, ASignInCanBeCancelledWhileItWaitsAndALaterOneSucceeds) {
  keychain.save("earlier", Item::googleRefreshToken);
  keychain.save(clientID, Item::googleClientID);
  open();
  view->signInButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.isValid(); }));
  EXPECT_TRUE(view->signingIn());
  EXPECT_FALSE(view->signInButton()->isEnabled());
  EXPECT_FALSE(view->cancelButton()->isHidden());
  // While it waits, the card still tells what is stored.
  view->recheck();
  settle();
  EXPECT_EQ(view->googleCard().subtitle(), "Signed in (read-only)");

  view->cancelButton()->click();
  EXPECT_FALSE(view->signingIn());
  EXPECT_TRUE(view->signInButton()->isEnabled());
  EXPECT_TRUE(view->cancelButton()->isHidden());
  // Said for this screen, in the Google card.
  EXPECT_EQ(view->error(), "Sign-in was cancelled.");
  EXPECT_EQ(labelTexts(view->googleCard()).last(), "Sign-in was cancelled.");
  EXPECT_EQ(keychain.read(Item::googleRefreshToken), "earlier");

  // A second attempt that Google completes: the new token is stored and the error is gone.
  server.answer("/token", {{.body = R"({"refresh_token":"1//new"})"}});
  opened.clear();
  view->signInButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.isValid(); }));
  const QUrlQuery query(opened);
  const quint16 port = QUrl(query.queryItemValue("redirect_uri", QUrl::FullyDecoded)).port();
  testing::sendToListener(
      port, testing::getRequest("/?code=c&state=" +
                                query.queryItemValue("state", QUrl::FullyDecoded).toUtf8()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->signingIn(); }));
  settle();
  EXPECT_EQ(keychain.read(Item::googleRefreshToken), "1//new");
  EXPECT_EQ(view->googleCard().subtitle(), "Signed in (read-only)");
  EXPECT_EQ(view->error(), std::nullopt);
  EXPECT_FALSE(labelTexts(*view).contains("Sign-in was cancelled."));
}

TEST_F(SourcesViewTest, AScreenOpenedWhileASignInWaitsCanCancelIt) {
  keychain.save(clientID, Item::googleClientID);
  open();
  view->signInButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return opened.isValid(); }));
  const quint16 port =
      QUrl(QUrlQuery(opened).queryItemValue("redirect_uri", QUrl::FullyDecoded)).port();
  // The person leaves the screen and comes back: the attempt still waits, and shows.
  close();
  open();
  EXPECT_TRUE(view->signingIn());
  EXPECT_FALSE(view->signInButton()->isEnabled());
  EXPECT_FALSE(view->cancelButton()->isHidden());
  view->cancelButton()->click();
  EXPECT_FALSE(view->signingIn());
  EXPECT_TRUE(view->signInButton()->isEnabled());
  EXPECT_EQ(view->error(), "Sign-in was cancelled.");
  // Its listener is closed.
  EXPECT_FALSE(testing::sendToListener(port, testing::getRequest("/")).connected);
}

TEST_F(SourcesViewTest, SavesTheOAuthClientAndNeverShowsTheSecret) {
  open();
  EXPECT_EQ(view->clientMissingShown(), GoogleAuth::defaultClientIsPlaceholder);
  view->clientIDField()->setText("not a client id");
  view->saveClientButton()->click();
  EXPECT_EQ(view->clientStatus(), "A Google client ID ends with .apps.googleusercontent.com.");
  EXPECT_EQ(keychain.read(Item::googleClientID), std::nullopt);

  view->clientIDField()->setText("  123-abc.apps.googleusercontent.com ");
  view->clientSecretField()->setText("GOCSPX-s3cret");
  view->saveClientButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->saveClientButton()->isEnabled(); }));
  EXPECT_TRUE(view->signInButton()->isEnabled());  // at once, not after the next look
  settle();
  EXPECT_EQ(view->clientStatus(), "Saved to your keyring.");
  EXPECT_EQ(keychain.read(Item::googleClientID), "123-abc.apps.googleusercontent.com");
  EXPECT_EQ(keychain.read(Item::googleClientSecret), "GOCSPX-s3cret");
  EXPECT_TRUE(view->clientSecretField()->text().isEmpty());
  EXPECT_FALSE(view->clientMissingShown());

  // Opened again, the ID is shown and the secret is not.
  close();
  open();
  EXPECT_EQ(view->clientIDField()->text(), "123-abc.apps.googleusercontent.com");
  EXPECT_TRUE(view->clientSecretField()->text().isEmpty());
  EXPECT_EQ(view->clientSecretField()->echoMode(), QLineEdit::Password);
}

TEST_F(SourcesViewTest, TheKeyFormRefusesAnythingButAP256KeyAndStoresNothingThen) {
  const std::filesystem::path p384 = temp / "AuthKey_P384.p8";
  std::ofstream(p384) << testing::makeKeyPair("EC", "ec_paramgen_curve:P-384").privatePEM;
  const std::filesystem::path p256 = temp / "AuthKey_2X9R4HXF34.p8";
  const std::string pem = testing::makeKeyPair().privatePEM;
  std::ofstream(p256) << pem;

  open();
  view->saveKeyButton()->click();  // nothing filled in
  EXPECT_EQ(view->keyStatus(),
            "Fill in the issuer ID, the key ID and the vendor number, and choose the .p8 file.");

  view->issuerIDField()->setText("57246542-96fe-1a63-e053-0824d011072a");
  view->keyIDField()->setText("2X9R4HXF34");
  view->vendorNumberField()->setText("85012345");
  for (const std::filesystem::path& bad : {p384, temp / "missing.p8"}) {
    view->setKeyFile(QString::fromStdString(bad.string()));
    view->saveKeyButton()->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !view->busy() && view->saveKeyButton()->isEnabled(); }));
    EXPECT_FALSE(view->keyStatus().isEmpty());
    for (Item item : Keychain::allItems()) EXPECT_EQ(keychain.read(item), std::nullopt);
  }
  EXPECT_TRUE(view->keyStatus().startsWith("The key file cannot be opened"))
      << view->keyStatus().toStdString();

  view->setKeyFile(QString::fromStdString(p256.string()));
  view->saveKeyButton()->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->appStoreCard().subtitle() == "API key saved"; }));
  settle();
  EXPECT_EQ(view->keyStatus(), "Key saved to your keyring.");
  EXPECT_EQ(keychain.read(Item::appStoreIssuerID), "57246542-96fe-1a63-e053-0824d011072a");
  EXPECT_EQ(keychain.read(Item::appStoreKeyID), "2X9R4HXF34");
  EXPECT_EQ(keychain.read(Item::appStoreVendorNumber), "85012345");
  EXPECT_EQ(keychain.read(Item::appStorePrivateKey), pem);
  EXPECT_EQ(view->saveKeyButton()->text(), "Replace Key");
  EXPECT_TRUE(view->keyFile().isEmpty());
}

}  // namespace
}  // namespace quillmar
