#pragma once

// What the window remembers between starts: the main window's size and position, the width of
// the sidebar, the appearance chosen in the View menu, the toolbar's range and comparison, and
// whether site charts draw the compared period. Kept in an INI file under the XDG
// config folder (`defaultFile`), apart from the workspace: it describes this computer's screen,
// not the numbers. The selection is not remembered; the window always opens at the overview.
//
// A value over one file; an empty file name remembers nothing (tests and the picture tool).
// Main thread only. Reading a missing or damaged file gives the defaults; nothing throws.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <string>

#include "app/model/range_choice.h"
#include "ui/theme/appearance_choice.h"

namespace quillmar {

class WindowSettings {
 public:
  explicit WindowSettings(QString file = {}) : file_(std::move(file)) {}

  // `$XDG_CONFIG_HOME/Quillmar/Quillmar.conf`, or under `~/.config` when that is unset.
  static QString defaultFile();

  const QString& file() const { return file_; }

  // The main window's geometry as QWidget::saveGeometry gives it; empty when none is known.
  QByteArray geometry() const;
  void setGeometry(const QByteArray& geometry);

  // Absent when none is known.
  std::optional<int> sidebarWidth() const;
  void setSidebarWidth(int width);

  AppearanceChoice appearance() const;
  void setAppearance(AppearanceChoice choice);

  // The last 30 days against the period before when none is known. A custom period that does
  // not read as one (two day keys, the first not after the last, at most Period::longest days)
  // or that is not made of complete days as of `today` (it ends today or later: a clock set
  // back, an edited file) is left out, and so is a number of days outside 1 to Period::longest.
  RangeChoice rangeChoice(DayKey today) const;
  void setRangeChoice(const RangeChoice& choice);

  // The ids of the dashboards that follow the toolbar's range; none when none is known.
  std::set<std::string> followingDashboards() const;
  void setFollowingDashboards(const std::set<std::string>& ids);

  // Off when none is known.
  bool comparePrevious() const;
  void setComparePrevious(bool on);

  // The keys of the notable changes already notified about, oldest first.
  QStringList notifiedChanges() const;
  void setNotifiedChanges(const QStringList& keys);

  // Whether the lapse of the iCloud sign-in that iPhone sync has now was notified already.
  bool signInLapseNotified() const;
  void setSignInLapseNotified(bool notified);

 private:
  QString file_;
};

}  // namespace quillmar
