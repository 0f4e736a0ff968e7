#include "app/screens/sources_view.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/model/app_model.h"
#include "app/model/error_text.h"
#include "app/screens/form_parts.h"
#include "app/screens/icloud_panel.h"
#include "kit/sources/app_store_connect.h"
#include "kit/sources/app_store_key.h"
#include "kit/sources/google_auth.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/widgets/card.h"
#include "ui/widgets/heading.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

// The .p8 file's text. Throws with a sentence for the person when it cannot be used.
std::string readKeyFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("The key file cannot be opened: " + file.errorString().toStdString());
  }
  if (file.size() > SourcesView::maxKeyFileBytes) {
    throw std::runtime_error("The chosen file is far larger than an App Store Connect key.");
  }
  const QByteArray text = file.read(SourcesView::maxKeyFileBytes + 1);
  return std::string(text.constData(), std::size_t(text.size()));
}

}  // namespace

// What the keyring holds, as one background read found it.
struct SourcesView::Stored {
  bool signedIn = false;
  bool appStoreConfigured = false;
  std::optional<std::string> clientID;
  bool clientSecretStored = false;
};

SourcesView::SourcesView(AppModel& model, Services services, QWidget* parent)
    : QWidget(parent),
      model_(model),
      services_(std::move(services)),
      recheckTimer_(new QTimer(this)) {
  if (!services_.keychain) services_.keychain = &Keychain::system();
  if (!services_.session) services_.session = &HttpSession::shared();
  if (!services_.signIn.keychain) services_.signIn.keychain = services_.keychain;
  if (!services_.signIn.session) services_.signIn.session = services_.session;
  if (!services_.icloud.keychain) services_.icloud.keychain = services_.keychain;
  if (!services_.icloud.session) services_.icloud.session = services_.session;

  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(14);
  layout_->addWidget(new Heading(QStringLiteral("Sources & keys"),
                                 QStringLiteral("Credentials stay in your desktop's keyring, "
                                                "never in the workspace folder. The iPhone app "
                                                "needs no keys: it reads the numbers this "
                                                "computer publishes once iPhone sync is set up "
                                                "below."),
                                 this));
  googleCard_ =
      new Card(QStringLiteral("Google Analytics"), QStringLiteral("Looking in your keyring\u2026"),
               makeGoogleContent(), this);
  layout_->addWidget(googleCard_);
  appStoreCard_ =
      new Card(QStringLiteral("App Store Connect"), QStringLiteral("Looking in your keyring\u2026"),
               note(QStringLiteral("Ask your agent to run set_app_store_key, or add the key "
                                   "below."),
                    Tide::muted, this),
               this);
  layout_->addWidget(appStoreCard_);
  // The last refresh's problems come here, under the two cards; the setup forms follow.
  layout_->addWidget(new Card(QStringLiteral("Your Google OAuth client"),
                              QStringLiteral("Google signs you in through an OAuth client of "
                                             "your own"),
                              makeClientContent(), this));
  layout_->addWidget(new Card(QStringLiteral("App Store Connect key"),
                              QStringLiteral("In App Store Connect, create an API key with the "
                                             "Sales and Reports role (Users and Access → "
                                             "Integrations) and download its .p8 file"),
                              makeKeyContent(), this));
  icloudPanel_ = new ICloudPanel(model_, services_.icloud, this);
  layout_->addWidget(icloudPanel_);
  layout_->addStretch(1);

  recheckTimer_->setInterval(recheckMilliseconds);
  connect(recheckTimer_, &QTimer::timeout, this, &SourcesView::recheck);
  connect(&model_, &AppModel::lastReportChanged, this, &SourcesView::showProblems);
  showProblems();
  showSignInStage();
  followRunningSignIn();
  recheck();
}

SourcesView::~SourcesView() = default;

QWidget* SourcesView::makeGoogleContent() {
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(8);
  const SignInControls controls =
      addSignInControls(layout, QStringLiteral("Sign in with Google\u2026"), content);
  controls.buttons->addStretch(1);
  signInButton_ = controls.signIn;
  cancelButton_ = controls.cancel;
  waitingNote_ = controls.waiting;
  clientMissing_ = note(QStringLiteral("Signing in needs the client ID of your own Google OAuth "
                                       "client (this build has none built in): enter it below."),
                        Tide::muted, content);
  clientMissing_->setVisible(!clientReady_);
  layout->addWidget(clientMissing_);
  connect(signInButton_, &QPushButton::clicked, this, &SourcesView::startSignIn);
  connect(cancelButton_, &QPushButton::clicked, this, [this] {
    if (signIn_) signIn_->cancel();
  });
  errorLine_ = note({}, Tide::negative, content);
  errorLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  errorLine_->hide();
  layout->addWidget(errorLine_);
  return content;
}

QWidget* SourcesView::makeClientContent() {
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(note(
      QStringLiteral("In the Google Cloud console, enable the Google Analytics Admin and Data "
                     "APIs, create an OAuth client of the type \u201cDesktop app\u201d (APIs & "
                     "Services \u2192 Credentials) and enter its client ID and secret here."),
      Tide::muted, content));

  auto* form = formLayout();
  clientID_ = field(QStringLiteral("Client ID"),
                    QStringLiteral("1234567890-abc.apps.googleusercontent.com"), content);
  addRow(form, QStringLiteral("Client ID"), clientID_, content);
  clientSecret_ = field(QStringLiteral("Client secret"), QStringLiteral("GOCSPX-\u2026"), content);
  clientSecret_->setEchoMode(QLineEdit::Password);
  addRow(form, QStringLiteral("Client secret"), clientSecret_, content);
  layout->addLayout(form);

  auto* row = new QHBoxLayout;
  saveClient_ = new QPushButton(QStringLiteral("Save client"), content);
  connect(saveClient_, &QPushButton::clicked, this, &SourcesView::saveClient);
  connect(clientSecret_, &QLineEdit::returnPressed, saveClient_, &QPushButton::click);
  row->addWidget(saveClient_);
  clientStatus_ = note({}, Tide::muted, content);
  row->addWidget(clientStatus_, 1);
  layout->addLayout(row);
  return content;
}

QWidget* SourcesView::makeKeyContent() {
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* form = formLayout();
  issuerID_ = field(QStringLiteral("Issuer ID"),
                    QStringLiteral("57246542-96fe-1a63-e053-0824d011072a"), content);
  addRow(form, QStringLiteral("Issuer ID"), issuerID_, content);
  keyID_ = field(QStringLiteral("Key ID"), QStringLiteral("2X9R4HXF34"), content);
  addRow(form, QStringLiteral("Key ID"), keyID_, content);
  vendorNumber_ = field(QStringLiteral("Vendor number"), QStringLiteral("85012345"), content);
  addRow(form, QStringLiteral("Vendor number"), vendorNumber_, content);

  auto* fileRow = new QWidget(content);
  auto* fileLayout = new QHBoxLayout(fileRow);
  fileLayout->setContentsMargins(0, 0, 0, 0);
  fileLayout->setSpacing(8);
  chooseKeyFile_ = new QPushButton(QStringLiteral("Choose .p8 File\u2026"), fileRow);
  chooseKeyFile_->setAccessibleName(QStringLiteral("Choose the private key file"));
  connect(chooseKeyFile_, &QPushButton::clicked, this, [this] {
    const QString path =
        services_.chooseKeyFile
            ? services_.chooseKeyFile(this)
            : QFileDialog::getOpenFileName(
                  this, QStringLiteral("Choose the App Store Connect key"),
                  QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
                  QStringLiteral("App Store Connect keys (*.p8);;All files (*)"));
    if (!path.isEmpty()) setKeyFile(path);
  });
  fileLayout->addWidget(chooseKeyFile_);
  keyFileName_ = note(QStringLiteral("No file chosen"), Tide::muted, fileRow);
  fileLayout->addWidget(keyFileName_, 1);
  addRow(form, QStringLiteral("Private key"), fileRow, content);
  layout->addLayout(form);

  auto* row = new QHBoxLayout;
  saveKey_ = new QPushButton(QStringLiteral("Save Key"), content);
  connect(saveKey_, &QPushButton::clicked, this, &SourcesView::saveKey);
  row->addWidget(saveKey_);
  keyStatus_ = note({}, Tide::muted, content);
  row->addWidget(keyStatus_, 1);
  layout->addLayout(row);
  return content;
}

void SourcesView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  recheck();
  recheckTimer_->start();
}

void SourcesView::hideEvent(QHideEvent* event) {
  recheckTimer_->stop();
  QWidget::hideEvent(event);
}

void SourcesView::recheck() {
  if (reading_) {
    readAgain_ = true;
    return;
  }
  reading_ = true;
  work_.run(
      [keychain = services_.keychain, session = services_.session] {
        using Item = Keychain::Item;
        const std::optional<std::string> secret = keychain->read(Item::googleClientSecret);
        return Stored{
            .signedIn = keychain->read(Item::googleRefreshToken).has_value(),
            .appStoreConfigured = AppStoreConnect(*session, *keychain).isConfigured(),
            .clientID = keychain->read(Item::googleClientID),
            .clientSecretStored = secret && !secret->empty(),
        };
      },
      [this](Stored stored) {
        reading_ = false;
        showStored(stored);
        if (std::exchange(readAgain_, false)) recheck();
      });
}

void SourcesView::showStored(const Stored& stored) {
  known_ = true;
  googleCard_->setSubtitle(stored.signedIn ? QStringLiteral("Signed in (read-only)")
                                           : QStringLiteral("Not signed in"));
  signInButton_->setText(stored.signedIn ? QStringLiteral("Sign in again\u2026")
                                         : QStringLiteral("Sign in with Google\u2026"));
  appStoreCard_->setSubtitle(
      stored.appStoreConfigured ? QStringLiteral("API key saved")
                                : QStringLiteral("Add an API key with the Sales and Reports role"));
  saveKey_->setText(stored.appStoreConfigured ? QStringLiteral("Replace Key")
                                              : QStringLiteral("Save Key"));
  clientReady_ = (stored.clientID && !stored.clientID->empty()) ||
                 !GoogleAuth::defaultClientIsPlaceholder;
  clientMissing_->setVisible(!clientReady_);
  showSignInStage();
  // The stored ID fills the field once, unless the person has started typing.
  if (stored.clientID && !clientIDShown_ && clientID_->text().isEmpty()) {
    clientID_->setText(fromUtf8(*stored.clientID));
  }
  if (stored.clientID) clientIDShown_ = true;
  clientSecret_->setPlaceholderText(stored.clientSecretStored
                                        ? QStringLiteral("Saved in your keyring")
                                        : QStringLiteral("GOCSPX-\u2026"));
}

void SourcesView::showProblems() {
  delete problemsCard_;
  problemsCard_ = nullptr;
  const std::optional<RefreshReport>& report = model_.lastReport();
  if (!report || report->failed.empty()) return;
  auto* lines = new QWidget(this);
  auto* layout = new QVBoxLayout(lines);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  // The report's table is ordered by source label already: std::map compares the texts.
  for (const auto& [label, message] : report->failed) {
    auto* line = note(fromUtf8(label) + QStringLiteral(": ") + fromUtf8(message), Tide::ink, lines);
    line->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(line);
  }
  problemsCard_ = new Card(QStringLiteral("Last refresh problems"), std::nullopt, lines, this);
  // Under the Google and App Store Connect cards, above the setup forms.
  layout_->insertWidget(layout_->indexOf(appStoreCard_) + 1, problemsCard_);
}

void SourcesView::startSignIn() {
  if (signingIn_ || !clientReady_) return;
  // Parented to the application, not the screen: leaving the screen does not stop the attempt,
  // and the screen opened next finds it (see follow).
  auto* signIn = new GoogleSignIn(services_.signIn, QCoreApplication::instance());
  connect(signIn, &GoogleSignIn::signedIn, signIn, &QObject::deleteLater);
  connect(signIn, &GoogleSignIn::failed, signIn, &QObject::deleteLater);
  follow(signIn);
  signIn->signIn();
}

void SourcesView::followRunningSignIn() {
  const auto running = QCoreApplication::instance()->findChildren<GoogleSignIn*>(
      QString(), Qt::FindDirectChildrenOnly);
  for (GoogleSignIn* signIn : running) {
    if (signIn->stage() != GoogleSignIn::Stage::idle) {
      follow(signIn);
      return;
    }
  }
}

void SourcesView::follow(GoogleSignIn* signIn) {
  signingIn_ = true;
  signIn_ = signIn;
  auto ended = [this] {
    signingIn_ = false;
    signIn_ = nullptr;
    showSignInStage();
    recheck();
  };
  connect(signIn, &GoogleSignIn::stageChanged, this, &SourcesView::showSignInStage);
  connect(signIn, &GoogleSignIn::signedIn, this, [this, ended] {
    // Signed in now: an earlier failure no longer holds.
    error_.reset();
    errorLine_->clear();
    errorLine_->hide();
    ended();
  });
  connect(signIn, &GoogleSignIn::failed, this, [this, signIn, ended](const QString& message) {
    // The flow's own text for a cancelled attempt sends the person to this very screen.
    error_ = signIn->wasCancelled() ? QStringLiteral("Sign-in was cancelled.") : message;
    errorLine_->setText(*error_);
    errorLine_->show();
    ended();
  });
  showSignInStage();
}

void SourcesView::showSignInStage() {
  signInButton_->setEnabled(!signingIn_ && clientReady_);
  signInButton_->setToolTip(clientReady_ ? QString() : clientMissing_->text());
  const GoogleSignIn::Stage stage = signIn_ ? signIn_->stage() : GoogleSignIn::Stage::idle;
  cancelButton_->setVisible(signingIn_ && stage != GoogleSignIn::Stage::exchanging);
  waitingNote_->setVisible(signingIn_);
  waitingNote_->setText(stage == GoogleSignIn::Stage::exchanging
                            ? QStringLiteral("Finishing the sign-in with Google\u2026")
                            : QStringLiteral("Finish signing in in your browser. This screen "
                                             "waits until Google sends you back."));
}

QString SourcesView::clientStatus() const {
  return clientStatus_->text();
}

bool SourcesView::clientMissingShown() const {
  return !clientMissing_->isHidden();
}

void SourcesView::saveClient() {
  const std::string id = trimmed(clientID_);
  const std::string secret = trimmed(clientSecret_);
  auto refuse = [this](const QString& text) {
    clientStatus_->setColor(Tide::negative);
    clientStatus_->setText(text);
  };
  if (id.empty() && secret.empty()) {
    return refuse(QStringLiteral("Enter the client ID and the client secret."));
  }
  if (!id.empty() &&
      !QString::fromStdString(id).endsWith(QStringLiteral(".apps.googleusercontent.com"))) {
    return refuse(QStringLiteral("A Google client ID ends with .apps.googleusercontent.com."));
  }
  saveClient_->setEnabled(false);
  work_.run(
      [keychain = services_.keychain, id, secret] {
        return errorTextOf([&] {
          if (!id.empty()) keychain->save(id, Keychain::Item::googleClientID);
          if (!secret.empty()) keychain->save(secret, Keychain::Item::googleClientSecret);
        });
      },
      [this, savedID = !id.empty()](std::optional<std::string> error) {
        saveClient_->setEnabled(true);
        clientStatus_->setColor(error ? Tide::negative : Tide::positive);
        clientStatus_->setText(error ? fromUtf8(*error) : QStringLiteral("Saved to your keyring."));
        if (!error) clientSecret_->clear();
        if (!error && savedID) {
          // Ready to sign in at once, before the keyring is read again.
          clientReady_ = true;
          clientMissing_->hide();
          showSignInStage();
        }
        recheck();
      });
}

void SourcesView::setKeyFile(const QString& path) {
  keyFile_ = path;
  keyFileName_->setText(path.isEmpty() ? QStringLiteral("No file chosen")
                                       : QFileInfo(path).fileName());
}

QString SourcesView::keyStatus() const {
  return keyStatus_->text();
}

void SourcesView::saveKey() {
  AppStoreKey key{
      .keyID = trimmed(keyID_),
      .issuerID = trimmed(issuerID_),
      .vendorNumber = trimmed(vendorNumber_),
  };
  if (key.keyID.empty() || key.issuerID.empty() || key.vendorNumber.empty() || keyFile_.isEmpty()) {
    keyStatus_->setColor(Tide::negative);
    keyStatus_->setText(QStringLiteral(
        "Fill in the issuer ID, the key ID and the vendor number, and choose the .p8 file."));
    return;
  }
  saveKey_->setEnabled(false);
  // The key is read first; saving checks it, so a file that is not a P-256 key stores nothing.
  work_.run(
      [keychain = services_.keychain, key = std::move(key), path = keyFile_]() mutable {
        return errorTextOf([&] {
          key.privateKey = readKeyFile(path);
          key.save(*keychain);
        });
      },
      [this](std::optional<std::string> error) {
        saveKey_->setEnabled(true);
        keyStatus_->setColor(error ? Tide::negative : Tide::positive);
        keyStatus_->setText(error ? fromUtf8(*error)
                                  : QStringLiteral("Key saved to your keyring."));
        if (!error) {
          issuerID_->clear();
          keyID_->clear();
          vendorNumber_->clear();
          setKeyFile({});
        }
        recheck();
      });
}

}  // namespace quillmar
