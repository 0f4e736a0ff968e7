#pragma once

// Headless Chromium for the sign-in tests that go through a real browser: it opens one address
// in a profile of its own, in a process group of its own so its helpers go with it when the
// object goes. Main thread of a Qt test only.

#include <QProcess>
#include <QString>
#include <QUrl>

#include <csignal>
#include <filesystem>

#include <sys/types.h>
#include <unistd.h>

namespace quillmar::testing {

inline const QString kChromium = QStringLiteral("/usr/bin/chromium");

class Browser {
 public:
  explicit Browser(const std::filesystem::path& profile) : profile_(profile) {}
  ~Browser() {
    if (process_.state() == QProcess::NotRunning) return;
    const pid_t group = pid_t(process_.processId());
    ::kill(-group, SIGTERM);
    if (!process_.waitForFinished(5000)) {
      ::kill(-group, SIGKILL);
      process_.waitForFinished(5000);
    }
  }

  void open(const QUrl& url) {
    process_.setProgram(kChromium);
    process_.setArguments({"--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                           "--no-first-run", "--disable-background-networking",
                           "--disable-component-update", "--disable-sync",
                           "--user-data-dir=" + QString::fromStdString(profile_.string()),
                           url.toString(QUrl::FullyEncoded)});
    process_.setStandardOutputFile(QProcess::nullDevice());
    process_.setStandardErrorFile(QProcess::nullDevice());
    process_.setChildProcessModifier([] { ::setpgid(0, 0); });
    process_.start();
  }

 private:
  std::filesystem::path profile_;
  QProcess process_;
};

}  // namespace quillmar::testing
