#include "app/updates/updater.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include <variant>

namespace quillmar {

Updater::Updater(UpdateSource source, std::string currentVersion, HttpSession& session,
                 QObject* parent)
    : QObject(parent),
      source_(std::move(source)),
      currentVersion_(std::move(currentVersion)),
      session_(session) {}

Updater* Updater::fromSettings(const BuildSettings& settings, std::string currentVersion,
                               HttpSession& session, QObject* parent) {
  if (!settings.updateFeedURL || !settings.updatePublicKey) return nullptr;
  return new Updater({*settings.updateFeedURL, *settings.updatePublicKey},
                     std::move(currentVersion), session, parent);
}

void Updater::checkForUpdates() {
  if (checking_) return;
  checking_ = true;
  emit canCheckForUpdatesChanged(false);
  using Outcome = std::variant<std::optional<UpdateRelease>, std::string>;
  work_.run(
      [source = source_, version = currentVersion_, session = &session_]() -> Outcome {
        try {
          return checkForUpdate(*session, source, version);
        } catch (const std::exception& error) {
          return std::string(error.what());
        }
      },
      [this](Outcome outcome) {
        checking_ = false;
        emit canCheckForUpdatesChanged(true);
        const QString current = QString::fromStdString(currentVersion_);
        if (const auto* failure = std::get_if<std::string>(&outcome)) {
          show(QString::fromStdString(*failure), {});
        } else if (const auto& newer = std::get<0>(outcome)) {
          show(QStringLiteral("Quillmar %1 is available; you have %2.")
                   .arg(QString::fromStdString(newer->version), current),
               QString::fromStdString(newer->url));
        } else {
          show(QStringLiteral("Quillmar %1 is the newest version.").arg(current), {});
        }
      });
}

void Updater::show(const QString& message, const QString& downloadURL) {
  emit checkFinished(message, downloadURL);
  if (!showsDialogs_) return;
  auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Check for Updates"),
                              message, QMessageBox::Close, QApplication::activeWindow());
  box->setAttribute(Qt::WA_DeleteOnClose);
  if (!downloadURL.isEmpty()) {
    QPushButton* download = box->addButton(QStringLiteral("Download"), QMessageBox::AcceptRole);
    connect(download, &QPushButton::clicked, box,
            [downloadURL] { QDesktopServices::openUrl(QUrl(downloadURL)); });
  }
  box->open();
}

}  // namespace quillmar
