#pragma once

// The Sources & keys screen: first whether Google Analytics is signed in (with the sign-in, Cancel
// while it waits for the browser, and in its card the text of a failed or cancelled sign-in
// until one succeeds), whether an App Store Connect key is stored, and the problems of the last
// refresh sorted by source; then the setup forms: the person's own Google OAuth client, an App
// Store Connect key from its .p8 file, and the iPhone snapshot's CloudKit container and sign-in
// (ICloudPanel). Signing in to Google is disabled, with the reason in its card, while there is
// no client ID to sign in with (none saved, none built in).
//
// What is stored is asked afresh whenever the screen is shown, every few seconds while it is
// on screen and after each change made here, always on a background thread: a keyring can take
// seconds to answer, and the window never waits for it. Saving to the keyring runs there too.
// A sign-in started here outlives the screen: leaving the screen does not stop it, and its
// refresh token still lands in the keyring.
//
// Main thread only.

#include <QWidget>

#include <functional>
#include <optional>

#include "app/signin/google_sign_in.h"
#include "app/signin/icloud_sign_in.h"
#include "app/model/background_work.h"
#include "kit/credentials/keychain.h"
#include "kit/network/http_session.h"
#include "kit/sources/google_auth.h"

class QLineEdit;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace quillmar {

class AppModel;
class Card;
class ICloudPanel;
class ThemedLabel;

// What the Sources & keys screen works with; tests put fakes in place of each.
struct SourcesServices {
  Keychain* keychain = nullptr;    // the user's keyring when null; must outlive every sign-in
  HttpSession* session = nullptr;  // the shared session when null
  // How sign-ins reach Google and the browser; its keychain and session default to the two
  // above.
  GoogleSignInOptions signIn;
  // How the iPhone panel reaches CloudKit and the browser; its keychain and session default to
  // the two above.
  ICloudSignInOptions icloud;
  // Asks for the .p8 file; a file dialog when empty. An empty answer chooses nothing.
  std::function<QString(QWidget* parent)> chooseKeyFile;
};

class SourcesView : public QWidget {
  Q_OBJECT

 public:
  using Services = SourcesServices;

  // How often the stored credentials are looked at again while the screen is on show.
  static constexpr int recheckMilliseconds = 3000;
  // The largest key file read; a .p8 key is a few hundred bytes.
  static constexpr qint64 maxKeyFileBytes = 64 * 1024;

  explicit SourcesView(AppModel& model, Services services = {}, QWidget* parent = nullptr);
  ~SourcesView() override;

  bool signingIn() const { return signingIn_; }
  // The text of the last failed sign-in, gone once a sign-in succeeds.
  const std::optional<QString>& error() const { return error_; }

  // Whether the first answer from the keyring has come.
  bool credentialsKnown() const { return known_; }
  // Asks the keyring again, off the main thread; the screen shows the answer when it comes.
  void recheck();
  // Whether a keyring read or save of this screen may still be running.
  bool busy() const { return work_.running() > 0; }

  Card& googleCard() const { return *googleCard_; }
  Card& appStoreCard() const { return *appStoreCard_; }
  // Null while the last refresh had no problems.
  Card* problemsCard() const { return problemsCard_; }
  ICloudPanel& icloudPanel() const { return *icloudPanel_; }
  QPushButton* signInButton() const { return signInButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }

  QLineEdit* clientIDField() const { return clientID_; }
  QLineEdit* clientSecretField() const { return clientSecret_; }
  QPushButton* saveClientButton() const { return saveClient_; }
  // The line under the client form: what saving did, or why not.
  QString clientStatus() const;
  // Shown in the Google card, with the sign-in disabled, while no client ID is stored and the
  // built-in one is a placeholder.
  bool clientMissingShown() const;

  QLineEdit* issuerIDField() const { return issuerID_; }
  QLineEdit* keyIDField() const { return keyID_; }
  QLineEdit* vendorNumberField() const { return vendorNumber_; }
  QPushButton* saveKeyButton() const { return saveKey_; }
  // The .p8 file the key form will read.
  void setKeyFile(const QString& path);
  QString keyFile() const { return keyFile_; }
  QString keyStatus() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  struct Stored;

  QWidget* makeGoogleContent();
  QWidget* makeClientContent();
  QWidget* makeKeyContent();
  void startSignIn();
  // Takes up a sign-in that a screen opened earlier started and that still runs.
  void followRunningSignIn();
  // Shows `signIn`'s progress and outcome on this screen.
  void follow(GoogleSignIn* signIn);
  void showSignInStage();
  void showStored(const Stored& stored);
  void showProblems();
  void saveClient();
  void saveKey();

  AppModel& model_;
  Services services_;
  BackgroundWork work_{this};

  bool signingIn_ = false;
  std::optional<QString> error_;
  GoogleSignIn* signIn_ = nullptr;  // owned by the application while it runs

  bool known_ = false;
  bool reading_ = false;
  bool readAgain_ = false;
  bool clientIDShown_ = false;
  // Whether a client ID is saved or built in; until the keyring answers, whether one is built in.
  bool clientReady_ = !GoogleAuth::defaultClientIsPlaceholder;
  QTimer* recheckTimer_;

  QVBoxLayout* layout_ = nullptr;
  Card* googleCard_ = nullptr;
  Card* appStoreCard_ = nullptr;
  Card* problemsCard_ = nullptr;
  ICloudPanel* icloudPanel_ = nullptr;
  QPushButton* signInButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  ThemedLabel* waitingNote_ = nullptr;
  ThemedLabel* errorLine_ = nullptr;

  QLineEdit* clientID_ = nullptr;
  QLineEdit* clientSecret_ = nullptr;
  QPushButton* saveClient_ = nullptr;
  ThemedLabel* clientMissing_ = nullptr;
  ThemedLabel* clientStatus_ = nullptr;

  QLineEdit* issuerID_ = nullptr;
  QLineEdit* keyID_ = nullptr;
  QLineEdit* vendorNumber_ = nullptr;
  QPushButton* chooseKeyFile_ = nullptr;
  ThemedLabel* keyFileName_ = nullptr;
  QPushButton* saveKey_ = nullptr;
  ThemedLabel* keyStatus_ = nullptr;
  QString keyFile_;
};

}  // namespace quillmar
