#include "app/signin/google_sign_in.h"

#include <QDesktopServices>

#include "app/model/error_text.h"

#include "kit/network/analytics_error.h"
#include "kit/sources/google_authorization.h"
#include "kit/network/service_urls.h"

namespace quillmar {

GoogleSignIn::GoogleSignIn(Options options, QObject* parent)
    : QObject(parent),
      options_(std::move(options)),
      authAddress_(Service::googleAuth, options_.authURL),
      tokenAddress_(Service::googleToken, options_.tokenURL) {
  if (!options_.keychain) options_.keychain = &Keychain::system();
  if (!options_.session) options_.session = &HttpSession::shared();
  if (!options_.openURL) options_.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

GoogleSignIn::~GoogleSignIn() = default;

void GoogleSignIn::setStage(Stage stage) {
  if (stage_ == stage) return;
  stage_ = stage;
  emit stageChanged();
}

void GoogleSignIn::signIn() {
  if (stage_ != Stage::idle) return;
  const unsigned attempt = ++attempt_;
  cancelled_ = false;
  setStage(Stage::starting);
  try {
    // Both addresses are needed before the browser opens; an unusable one ends the attempt here.
    authAddress_.url();
    tokenAddress_.url();
    codes_ = PkceCodes::make();
  } catch (const std::exception& error) {
    finish(error.what());
    return;
  }
  work_.run([keychain = options_.keychain] { return GoogleClient::stored(*keychain); },
            [this, attempt](GoogleClient client) {
              if (attempt == attempt_ && stage_ == Stage::starting) listen(client);
            });
}

void GoogleSignIn::listen(const GoogleClient& client) {
  client_ = client;
  listener_ = std::make_unique<LoopbackListener>(codes_.state);
  quint16 port = 0;
  try {
    port = listener_->start();
  } catch (const ListenerError& error) {
    finish(error.what());
    return;
  }
  redirectURI_ = "http://127.0.0.1:" + std::to_string(port);
  connect(listener_.get(), &LoopbackListener::codeReceived, this, &GoogleSignIn::exchange);
  setStage(Stage::waiting);
  const std::string url = authorizationURL(authAddress_.url(), client_.id, redirectURI_, codes_);
  options_.openURL(QUrl::fromEncoded(QByteArray::fromStdString(url), QUrl::StrictMode));
}

void GoogleSignIn::exchange(const QString& code) {
  if (stage_ != Stage::waiting) return;
  setStage(Stage::exchanging);
  work_.run(
      [session = options_.session, keychain = options_.keychain, tokenURL = tokenAddress_.url(),
       client = client_, code = code.toStdString(), verifier = codes_.verifier,
       redirectURI = redirectURI_] {
        return errorTextOf([&] {
          exchangeAuthorizationCode(*session, *keychain, tokenURL, client, code, verifier,
                                    redirectURI);
        });
      },
      [this](std::optional<std::string> error) {
        if (stage_ == Stage::exchanging) finish(std::move(error));
      });
}

bool GoogleSignIn::cancel() {
  if (stage_ != Stage::starting && stage_ != Stage::waiting) return false;
  ++attempt_;  // a client read still on its way is dropped
  cancelled_ = true;
  finish(AnalyticsError::notSignedIn("Google").what());
  return true;
}

void GoogleSignIn::finish(std::optional<std::string> error) {
  if (listener_) {
    listener_->cancel();
    // Not deleted at once: this may run while the listener is still delivering a signal.
    listener_.release()->deleteLater();
  }
  codes_ = {};
  redirectURI_.clear();
  setStage(Stage::idle);
  if (error) {
    emit failed(QString::fromStdString(*error));
  } else {
    emit signedIn();
  }
}

}  // namespace quillmar
