#pragma once

// The Agents screen: how to connect an MCP client (the command line of this executable with
// --mcp, and the settings-file entry with a Copy button) and the 50 newest entries of the
// workspace's agent log, newest first. The list follows the model's workspace, so the changes
// of a running agent process appear within one poll. Changes nothing. Main thread only.

#include <QWidget>

#include <vector>

#include "kit/workspace/agent_action.h"

class QPushButton;
class QVBoxLayout;

namespace quillmar {

class AppModel;
class CodeBox;

class AgentsView : public QWidget {
  Q_OBJECT

 public:
  // `executable` is the program MCP clients are to start (see agentExecutable()).
  AgentsView(AppModel& model, const QString& executable, QWidget* parent = nullptr);

  static constexpr std::size_t shownEntries = 50;
  static constexpr int timeColumnWidth = 110;

  QString command() const;
  QString settingsSnippet() const;
  QPushButton* copyButton() const { return copy_; }
  // The entries on screen, newest first.
  const std::vector<AgentAction>& shown() const { return shown_; }

 private:
  QWidget* connectCard(const QString& executable);
  void updateActivity();

  AppModel& model_;
  CodeBox* command_ = nullptr;
  CodeBox* snippet_ = nullptr;
  QPushButton* copy_ = nullptr;
  QVBoxLayout* activity_ = nullptr;
  QWidget* rows_ = nullptr;
  std::vector<AgentAction> shown_;
};

}  // namespace quillmar
