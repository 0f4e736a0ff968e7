#pragma once

// The iPhone part of the Sources & keys screen: the "iPhone" card (not set up / set up / signed
// in, what the last refresh's publish said, Sign in with Apple ID with Cancel while the browser
// is open, and Check, which reads the published record back the way the phone does and says
// what it would see), and the "Your CloudKit container" form that keeps the user's own
// container, environment, API token and sign-in port in the keyring.
//
// The keyring and CloudKit are asked on background threads only. A sign-in started here
// belongs to the panel: leaving the screen keeps it running until the panel goes. Main thread
// only.

#include <QWidget>

#include <optional>

#include "app/model/background_work.h"
#include "app/signin/icloud_sign_in.h"
#include "kit/credentials/keychain.h"
#include "kit/network/http_session.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace quillmar {

class AppModel;
class Card;
class ThemedLabel;

class ICloudPanel : public QWidget {
  Q_OBJECT

 public:
  // Where the panel reaches the keyring, CloudKit and the browser; the keychain and session of
  // `signIn` are used for everything.
  explicit ICloudPanel(AppModel& model, ICloudSignInOptions services = {},
                       QWidget* parent = nullptr);
  ~ICloudPanel() override;

  // Reads the keyring again; `stateRead` follows once the card shows it.
  void recheck();

  Card& phoneCard() const { return *phoneCard_; }
  QPushButton* signInButton() const { return signInButton_; }
  QPushButton* cancelButton() const { return cancelButton_; }
  QPushButton* checkButton() const { return checkButton_; }
  // What Check found, or why it could not look.
  QString checkResult() const;
  // The text of the last failed sign-in, or of the last refresh's failed publish.
  QString errorText() const;
  ICloudSignIn& signIn() const { return *signIn_; }

  QLineEdit* containerField() const { return container_; }
  QComboBox* environmentChoice() const { return environment_; }
  QLineEdit* apiTokenField() const { return apiToken_; }
  QLineEdit* portField() const { return port_; }
  QPushButton* saveButton() const { return save_; }
  QString saveStatus() const;

 signals:
  void stateRead();
  void checkFinished();
  void saveFinished();
  void signInFinished();

 private:
  struct State;

  QWidget* makePhoneContent();
  QWidget* makeContainerContent();
  void showState(const State& state);
  void showStage();
  void showError(const QString& text);
  void showRefreshOutcome();
  void startSignIn();
  void check();
  void saveContainer();

  AppModel& model_;
  ICloudSignInOptions services_;
  BackgroundWork work_{this};
  ICloudSignIn* signIn_;
  quint16 signInPort_ = 0;
  bool reading_ = false;
  bool formFilled_ = false;

  Card* phoneCard_ = nullptr;
  QPushButton* signInButton_ = nullptr;
  QPushButton* cancelButton_ = nullptr;
  QPushButton* checkButton_ = nullptr;
  ThemedLabel* waitingNote_ = nullptr;
  ThemedLabel* checkResult_ = nullptr;
  ThemedLabel* errorLine_ = nullptr;

  QLineEdit* container_ = nullptr;
  QComboBox* environment_ = nullptr;
  QLineEdit* apiToken_ = nullptr;
  QLineEdit* port_ = nullptr;
  QPushButton* save_ = nullptr;
  ThemedLabel* saveStatus_ = nullptr;
};

}  // namespace quillmar
