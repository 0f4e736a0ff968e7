#pragma once

// The Overview's "Get started" card for a workspace with nothing in it yet: the steps that set
// Quillmar up, each with its button and a mark once it is done — connect Google Analytics and
// add the App Store Connect key (both open Sources & keys), add sites, add apps, or let an
// agent do all of it (opens Agents). Whether the two credentials are stored is asked once, off
// the main thread, when the card is made; the sites and apps follow the model.
//
// The card shows while the workspace has no active site and no app, and stays while the
// person works through the steps (`underway`), until every step is done. Main thread only.

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace quillmar {

class AppModel;

class FirstRunSteps : public QWidget {
  Q_OBJECT

 public:
  enum class Step { google, appStoreKey, sites, apps, agent };

  // `underway` says whether the person has started on the steps in this window (it keeps the
  // card after the first site or app arrives).
  FirstRunSteps(AppModel& model, std::function<bool()> underway, QWidget* parent = nullptr);

  // Marks the two credential steps; called with the keyring's answer.
  void setCredentials(bool googleSignedIn, bool appStoreKeyStored);

  bool done(Step step) const;
  QPushButton* button(Step step) const;

 signals:
  void sourcesRequested();
  void agentsRequested();
  void addSitesRequested();
  void addAppRequested();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  struct Row {
    Step step;
    QWidget* widget;
    QLabel* mark;
    QPushButton* button;
    bool done = false;
  };

  void addRow(Step step, const QString& text, const QString& buttonText,
              void (FirstRunSteps::*request)());
  void setDone(Step step, bool done);
  void drawMark(const Row& row);
  void showProgress();

  AppModel& model_;
  std::function<bool()> underway_;
  std::vector<Row> rows_;
  bool credentialsKnown_ = false;
};

}  // namespace quillmar
