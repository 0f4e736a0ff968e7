#pragma once

// Signs the user in to iCloud for the phone snapshot: CloudKit's web sign-in with a loopback
// redirect. `signIn` starts a LoopbackListener on 127.0.0.1 at the port the user gave (the
// sign-in callback of the container's API token names it, fixed in the CloudKit console), asks
// CloudKit where to sign in, and opens that address in the browser; then it waits, without a
// time limit, for the redirect carrying the web auth token, and keeps the token once CloudKit
// accepts it for the current user. Only that token is stored. The listener is closed at the
// end of the attempt, whichever way it ends. The keyring and CloudKit are only asked from a
// background thread.
//
// One object runs one attempt at a time. It lives on the main thread and reports there:
// `signedIn` once the token is stored, or `failed` with the error's user-facing text
// (CloudKit's refusal, the listener's or the keyring's error, or "Sign in to iCloud in
// Settings → Sources & keys." when the attempt is cancelled). Destroying the object abandons
// the attempt without a report.

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/model/background_work.h"
#include "app/signin/loopback_listener.h"
#include "kit/credentials/keychain.h"
#include "kit/network/http_session.h"

namespace quillmar {

// Where an iCloud sign-in reaches CloudKit, the keyring and the browser.
struct ICloudSignInOptions {
  using UrlOpener = std::function<void(const QUrl&)>;

  Keychain* keychain = nullptr;    // the user's keyring when null; must outlive the attempt
  HttpSession* session = nullptr;  // the shared session when null; must outlive the attempt
  std::string serviceURL;          // empty: the published address or QUILLMAR_CLOUDKIT_URL
  UrlOpener openURL;               // empty: the desktop's default browser
};

class ICloudSignIn : public QObject {
  Q_OBJECT

 public:
  using Options = ICloudSignInOptions;

  enum class Stage {
    idle,      // before the attempt and after it ended
    starting,  // asking CloudKit where to sign in
    waiting,   // the browser is open, the listener waits for the redirect
    checking,  // the token is being checked with CloudKit and stored
  };

  explicit ICloudSignIn(Options options = {}, QObject* parent = nullptr);
  ~ICloudSignIn() override;

  // Starts an attempt listening on `port`; does nothing while one runs.
  void signIn(quint16 port);
  // Ends an attempt that is not checking a token yet, reporting `failed` with the
  // not-signed-in text. Returns whether it did.
  bool cancel();

  Stage stage() const { return stage_; }
  LoopbackListener* listener() const { return listener_.get(); }

 signals:
  void stageChanged();
  void signedIn();
  void failed(const QString& message);

 private:
  void setStage(Stage stage);
  void check(const QString& token);
  void finish(std::optional<std::string> error);

  Options options_;
  Stage stage_ = Stage::idle;
  std::unique_ptr<LoopbackListener> listener_;
  unsigned attempt_ = 0;
  BackgroundWork work_{this};
};

}  // namespace quillmar
