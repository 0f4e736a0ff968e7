#include "app/screens/icloud_panel.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>

#include "app/background/error_text.h"
#include "app/model/app_model.h"
#include "app/screens/form_parts.h"
#include "app/screens/sign_in_row.h"
#include "kit/cloudkit/cloud_publisher.h"
#include "kit/cloudkit/cloudkit_settings.h"
#include "kit/network/analytics_error.h"
#include "kit/refresh/refresh_problems.h"
#include "kit/workspace/record_json.h"
#include "ui/widgets/card.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

constexpr const char* kSyncSource = "iCloud sync";

// What the phone would see, in a sentence.
QString describe(const std::optional<Snapshot>& snapshot) {
  if (!snapshot) {
    return QStringLiteral("The phone sees nothing yet: no snapshot has been published.");
  }
  const QLocale locale;
  const QDateTime time =
      QDateTime::fromSecsSinceEpoch(snapshot->refreshedAt.time_since_epoch().count());
  return QStringLiteral(
             "The phone sees the snapshot of %1: %2 sites, %3 apps, %4 data points (%5).")
      .arg(locale.toString(time.toLocalTime(), QLocale::ShortFormat))
      .arg(snapshot->sites.size())
      .arg(snapshot->apps.size())
      .arg(locale.toString(qlonglong(snapshot->points.size())))
      .arg(locale.formattedDataSize(qint64(encodeJSON(*snapshot).size())));
}

}  // namespace

// What the keyring holds, as one background read found it. The API token itself stays there.
struct ICloudPanel::State {
  CloudKitSettings settings;
  bool tokenKnown = false;
  bool signedIn = false;
};

ICloudPanel::ICloudPanel(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(14);
  phoneCard_ = new Card(QStringLiteral("iPhone"), QStringLiteral("Looking in your keyring\u2026"),
                        makePhoneContent(), this);
  phoneCard_->setObjectName(QStringLiteral("phone"));
  layout->addWidget(phoneCard_);
  layout->addWidget(new Card(QStringLiteral("Your CloudKit container"),
                             QStringLiteral("The phone reads the snapshot from a CloudKit "
                                            "container; use the app's, or one of your own"),
                             makeContainerContent(), this));

  connect(signIn_, &SignInRow::ended, this, [this] {
    recheck();
    emit signInFinished();
  });
  connect(&model_, &AppModel::lastReportChanged, this, &ICloudPanel::showRefreshOutcome);
  showRefreshOutcome();
  recheck();
}

ICloudPanel::~ICloudPanel() = default;

QWidget* ICloudPanel::makePhoneContent() {
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 4, 0, 0);
  layout->setSpacing(8);
  auto* keepSignedIn = note(
      QStringLiteral("On Apple's sign-in page, tick \u201cKeep me signed in\u201d: without it the "
                     "sign-in lasts 30 minutes and iPhone sync stops after that; with it, two "
                     "weeks."),
      Tide::muted, content);
  keepSignedIn->setObjectName(QStringLiteral("keepSignedIn"));
  layout->addWidget(keepSignedIn);
  signIn_ = new SignInRow(
      model_.icloudSignIn(),
      {.signIn = QStringLiteral("Sign in with Apple ID\u2026"),
       .signInAgain = QStringLiteral("Sign in again\u2026"),
       .service = QStringLiteral("Apple")},
      [this] { return signInPort(); }, content);
  layout->addWidget(signIn_);
  checkButton_ = new QPushButton(QStringLiteral("Check"), content);
  checkButton_->setObjectName(QStringLiteral("check"));
  checkButton_->setAccessibleDescription(
      QStringLiteral("Read the published snapshot back as the phone does"));
  connect(checkButton_, &QPushButton::clicked, this, &ICloudPanel::check);
  signIn_->buttons()->addWidget(checkButton_);
  signIn_->buttons()->addStretch(1);
  checkResult_ = note({}, Tide::ink, content);
  checkResult_->setObjectName(QStringLiteral("checkResult"));
  checkResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  checkResult_->hide();
  layout->addWidget(checkResult_);
  publishError_ = note({}, Tide::negative, content);
  publishError_->setObjectName(QStringLiteral("publishError"));
  publishError_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  publishError_->hide();
  layout->addWidget(publishError_);
  return content;
}

QWidget* ICloudPanel::makeContainerContent() {
  auto* content = new QWidget(this);
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(note(
      QStringLiteral("In the CloudKit console, create an API token for the container (Tokens & "
                     "Keys) whose sign-in callback is a URL redirect to http://127.0.0.1:PORT/, "
                     "with the port given here, and enter the token."),
      Tide::muted, content));
  auto* form = formLayout();
  const CloudKitSettings build = CloudKitSettings::build();
  container_ = field(QStringLiteral("Container"), fromUtf8(build.container), content);
  container_->setObjectName(QStringLiteral("container"));
  addRow(form, QStringLiteral("Container"), container_, content);
  environment_ = choice(QStringLiteral("Environment"),
                        {QStringLiteral("production"), QStringLiteral("development")}, content);
  environment_->setObjectName(QStringLiteral("environment"));
  environment_->setCurrentText(fromUtf8(build.environment));
  addRow(form, QStringLiteral("Environment"), environment_, content);
  apiToken_ =
      field(QStringLiteral("API token"), QStringLiteral("The container's API token"), content);
  apiToken_->setObjectName(QStringLiteral("apiToken"));
  apiToken_->setEchoMode(QLineEdit::Password);
  addRow(form, QStringLiteral("API token"), apiToken_, content);
  port_ = field(QStringLiteral("Sign-in port"),
                QString::number(CloudKitSettings::defaultSignInPort), content);
  port_->setObjectName(QStringLiteral("signInPort"));
  port_->setValidator(new QIntValidator(1024, 65535, port_));
  addRow(form, QStringLiteral("Sign-in port"), port_, content);
  layout->addLayout(form);

  auto* row = new QHBoxLayout;
  save_ = new QPushButton(QStringLiteral("Save Container"), content);
  save_->setObjectName(QStringLiteral("saveContainer"));
  connect(save_, &QPushButton::clicked, this, &ICloudPanel::saveContainer);
  row->addWidget(save_);
  saveStatus_ = note({}, Tide::muted, content);
  saveStatus_->setObjectName(QStringLiteral("saveStatus"));
  row->addWidget(saveStatus_, 1);
  layout->addLayout(row);
  return content;
}

void ICloudPanel::recheck() {
  if (reading_) return;
  reading_ = true;
  work_.run(
      [&keychain = model_.services().keychain()] {
        State state{.settings = CloudKitSettings::read(keychain)};
        state.tokenKnown = state.settings.isConfigured();
        state.settings.apiToken.clear();
        state.signedIn = cloudPublisherIsReady(keychain);
        return state;
      },
      [this](State state) {
        reading_ = false;
        showState(state);
        emit stateRead();
      });
}

void ICloudPanel::showState(const State& state) {
  signInPort_ = state.settings.signInPort;
  // The account a sign-in just kept is named, so the person sees whose iCloud the snapshot goes
  // to before anything is published there.
  const QString& account = model_.icloudSignIn().account();
  phoneCard_->setSubtitle(!state.tokenKnown   ? QStringLiteral("Not set up")
                          : !state.signedIn   ? QStringLiteral("Set up, not signed in")
                          : account.isEmpty() ? QStringLiteral("Signed in")
                                              : QStringLiteral("Signed in as %1").arg(account));
  signIn_->setSignedIn(state.signedIn);
  // Apple's sign-in page belongs to the container and its API token: without both it has no
  // page to open.
  const bool ready = state.tokenKnown && !state.settings.container.empty();
  signIn_->setBlocked(ready ? std::nullopt
                            : std::optional(QStringLiteral(
                                  "Signing in needs a CloudKit container and its API token: "
                                  "save them below first.")));
  // The stored values fill the form once, unless the person has started typing.
  if (!formFilled_ && container_->text().isEmpty() && port_->text().isEmpty()) {
    container_->setText(fromUtf8(state.settings.container));
    environment_->setCurrentText(fromUtf8(state.settings.environment));
    port_->setText(QString::number(state.settings.signInPort));
    formFilled_ = true;
  }
  apiToken_->setPlaceholderText(state.tokenKnown ? QStringLiteral("Saved in your keyring")
                                                 : QStringLiteral("The container's API token"));
}

void ICloudPanel::showRefreshOutcome() {
  const std::optional<RefreshReport>& report = model_.lastReport();
  if (!report) return;
  const auto failed = report->failed.find(kSyncSource);
  publishError_->setText(
      failed == report->failed.end() ? QString() : fromUtf8(onSourcesScreen(failed->second)));
  publishError_->setVisible(failed != report->failed.end());
}

quint16 ICloudPanel::signInPort() const {
  const int typed = port_->text().toInt();
  if (typed >= 1024 && typed <= 65535) return quint16(typed);
  return signInPort_ ? signInPort_ : CloudKitSettings::defaultSignInPort;
}

void ICloudPanel::check() {
  checkButton_->setEnabled(false);
  work_.run(
      [services = model_.services()]() -> QString {
        try {
          const auto publisher = cloudPublisher(services);
          if (!publisher) {
            if (!CloudKitSettings::read(services.keychain()).isConfigured())
              return QStringLiteral("Save your CloudKit container and its API token first.");
            return QStringLiteral(
                "Sign in with Apple ID first: the container is saved, but nothing is read or "
                "published without the sign-in.");
          }
          return describe(publisher->latest());
        } catch (const std::exception& error) {
          return fromUtf8(error.what());
        }
      },
      [this](const QString& result) {
        checkButton_->setEnabled(true);
        checkResult_->setText(result);
        checkResult_->show();
        emit checkFinished();
      });
}

void ICloudPanel::saveContainer() {
  CloudKitSettings settings{
      .container = trimmed(container_),
      .environment = environment_->currentText().toStdString(),
      .apiToken = trimmed(apiToken_),
      .signInPort = CloudKitSettings::defaultSignInPort,
  };
  if (settings.container.empty()) settings.container = CloudKitSettings::build().container;
  const int port = port_->text().toInt();
  if (!port_->text().isEmpty())
    settings.signInPort = quint16(port < 1024 || port > 65535 ? 0 : port);
  save_->setEnabled(false);
  work_.run(
      [&keychain = model_.services().keychain(), settings] {
        return errorTextOf([&] {
          // An empty field keeps the stored token; with none stored there is nothing to sign in
          // to or publish with, and saving the rest would only look like success.
          settings.check();
          if (settings.apiToken.empty() && !CloudKitSettings::read(keychain).isConfigured())
            throw AnalyticsError::missing(
                "Enter the container's API token: signing in and publishing need it.");
          settings.save(keychain);
        });
      },
      [this](std::optional<std::string> error) {
        save_->setEnabled(true);
        saveStatus_->setColor(error ? Tide::negative : Tide::positive);
        saveStatus_->setText(error ? fromUtf8(*error) : QStringLiteral("Saved to your keyring."));
        if (!error) {
          apiToken_->clear();
          // What an earlier check or refresh found was about the settings just replaced.
          checkResult_->hide();
          publishError_->hide();
        }
        recheck();
        emit saveFinished();
      });
}

}  // namespace quillmar
