#pragma once

// Connects the application to Google Analytics: the OAuth authorization-code flow for
// installed applications with PKCE and a loopback redirect. `signIn` makes the verifier,
// challenge and state, starts a LoopbackListener on 127.0.0.1, opens Google's consent page in
// the browser and waits, without a time limit, for the redirect carrying the code; then it
// exchanges the code at the token endpoint and stores only the refresh token in the keyring.
// The listener is closed at the end of the attempt, whichever way it ends. The keyring and the
// token endpoint are only ever asked from a background thread, so the window never waits on
// them.
//
// One object runs one attempt at a time. It lives on the main thread and reports there:
// `signedIn` once the refresh token is stored, or `failed` with the error's user-facing text
// (Google's refusal, the listener's or the keyring's error, an unusable QUILLMAR_GOOGLE_AUTH_URL
// or QUILLMAR_GOOGLE_TOKEN_URL, or "Sign in to Google in Settings → Sources & keys." when the
// attempt is cancelled). Destroying the object abandons
// the attempt without a report.

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/signin/loopback_listener.h"
#include "app/model/background_work.h"
#include "kit/credentials/keychain.h"
#include "kit/sources/google_client.h"
#include "kit/network/http_session.h"
#include "kit/network/service_urls.h"
#include "kit/sources/pkce_codes.h"

namespace quillmar {

// Where a sign-in reaches Google, the keyring and the browser.
struct GoogleSignInOptions {
  // Shows the consent page to the person; its success is not looked at.
  using UrlOpener = std::function<void(const QUrl&)>;

  Keychain* keychain = nullptr;    // the user's keyring when null; must outlive the attempt
  HttpSession* session = nullptr;  // the shared session when null; must outlive the attempt
  std::string authURL;             // empty: the published address or QUILLMAR_GOOGLE_AUTH_URL
  std::string tokenURL;            // empty: the published address or QUILLMAR_GOOGLE_TOKEN_URL
  UrlOpener openURL;               // empty: the desktop's default browser
};

class GoogleSignIn : public QObject {
  Q_OBJECT

 public:
  using UrlOpener = GoogleSignInOptions::UrlOpener;
  using Options = GoogleSignInOptions;

  enum class Stage {
    idle,        // before the attempt and after it ended
    starting,    // reading the client from the keyring
    waiting,     // the browser is open, the listener waits for the redirect
    exchanging,  // the code is on its way to the token endpoint
  };

  explicit GoogleSignIn(Options options = {}, QObject* parent = nullptr);
  ~GoogleSignIn() override;

  // Starts an attempt; does nothing while one runs.
  void signIn();
  // Ends an attempt that has not reached the token endpoint, reporting `failed` with the
  // not-signed-in text. Returns whether it did; an exchange under way always finishes.
  bool cancel();

  Stage stage() const { return stage_; }
  // Whether the last attempt ended through `cancel`; its `failed` text is the one a refresh
  // shows, and the screen that cancelled it may say it in its own words.
  bool wasCancelled() const { return cancelled_; }
  // The listener of the current attempt, or null.
  LoopbackListener* listener() const { return listener_.get(); }

 signals:
  void stageChanged();
  void signedIn();
  void failed(const QString& message);

 private:
  void setStage(Stage stage);
  void listen(const GoogleClient& client);
  void exchange(const QString& code);
  // Closes the listener and reports: `failed` with `error`, or `signedIn` without one.
  void finish(std::optional<std::string> error);

  Options options_;
  // An unusable address override is kept and fails each attempt, naming its variable.
  ServiceAddress authAddress_;
  ServiceAddress tokenAddress_;
  Stage stage_ = Stage::idle;
  PkceCodes codes_;
  GoogleClient client_;
  std::string redirectURI_;
  std::unique_ptr<LoopbackListener> listener_;
  // Counts attempts, so a background answer of an abandoned one is dropped.
  unsigned attempt_ = 0;
  bool cancelled_ = false;
  BackgroundWork work_{this};
};

}  // namespace quillmar
