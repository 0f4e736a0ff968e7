#include "app/signin/icloud_sign_in.h"

#include <QDesktopServices>

#include "app/model/error_text.h"

#include "kit/cloudkit/cloudkit_client.h"
#include "kit/cloudkit/cloudkit_sign_in.h"
#include "kit/network/analytics_error.h"
#include "kit/sources/loopback_redirect.h"

namespace quillmar {
namespace {

// Where to sign in, or why CloudKit could not say.
struct SignInAddress {
  std::string address;
  std::string error;
};

}  // namespace

ICloudSignIn::ICloudSignIn(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)) {
  if (!options_.keychain) options_.keychain = &Keychain::system();
  if (!options_.session) options_.session = &HttpSession::shared();
  if (!options_.openURL) options_.openURL = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

ICloudSignIn::~ICloudSignIn() = default;

void ICloudSignIn::setStage(Stage stage) {
  if (stage_ == stage) return;
  stage_ = stage;
  emit stageChanged();
}

void ICloudSignIn::signIn(quint16 port) {
  if (stage_ != Stage::idle) return;
  const unsigned attempt = ++attempt_;
  setStage(Stage::starting);
  listener_ = std::make_unique<LoopbackListener>(
      [](std::string_view request) { return redirectWebAuthToken(request); }, nullptr);
  try {
    listener_->start(port);
  } catch (const ListenerError& error) {
    finish("The sign-in could not listen on port " + std::to_string(port) + ": " + error.what());
    return;
  }
  connect(listener_.get(), &LoopbackListener::codeReceived, this, &ICloudSignIn::check);
  work_.run(
      [keychain = options_.keychain, session = options_.session,
       url = options_.serviceURL]() -> SignInAddress {
        try {
          return {.address = CloudKitClient(*keychain, *session, url).signInAddress()};
        } catch (const std::exception& error) {
          return {.error = error.what()};
        }
      },
      [this, attempt](const SignInAddress& found) {
        if (attempt != attempt_ || stage_ != Stage::starting) return;
        if (!found.error.empty()) {
          finish(found.error);
          return;
        }
        setStage(Stage::waiting);
        options_.openURL(
            QUrl::fromEncoded(QByteArray::fromStdString(found.address), QUrl::StrictMode));
      });
}

void ICloudSignIn::check(const QString& token) {
  if (stage_ != Stage::waiting) return;
  setStage(Stage::checking);
  work_.run(
      [keychain = options_.keychain, session = options_.session, url = options_.serviceURL,
       token = token.toStdString()] {
        return errorTextOf([&] { keepWebAuthToken(*keychain, token, *session, url); });
      },
      [this](std::optional<std::string> error) {
        if (stage_ == Stage::checking) finish(std::move(error));
      });
}

bool ICloudSignIn::cancel() {
  if (stage_ != Stage::starting && stage_ != Stage::waiting) return false;
  ++attempt_;  // an address still on its way is dropped
  finish(AnalyticsError::notSignedIn("iCloud").what());
  return true;
}

void ICloudSignIn::finish(std::optional<std::string> error) {
  if (listener_) {
    listener_->cancel();
    // Not deleted at once: this may run while the listener is still delivering a signal.
    listener_.release()->deleteLater();
  }
  setStage(Stage::idle);
  if (error) {
    emit failed(QString::fromStdString(*error));
  } else {
    emit signedIn();
  }
}

}  // namespace quillmar
