#pragma once

// The navigation column of the main window. Under "Portfolio": Overview, App Store, one row per
// dashboard in workspace order, Agents, Sources & keys; under "Sites": one row per active site
// with its colour dot, its name and its visitors over the toolbar's range, which screen readers
// hear with the name and the range ("in the last 30 days", "in 1–31 Dec"). A name too long for the
// column is cut short (in the middle when it shares its start with another name of its section) and
// shown whole in its tool tip. Rebuilt from the model whenever its workspace changes, the counts
// alone when its points or its range do; the highlighted row follows `highlight`, and a row the
// user picks is reported by `picked`. A right click or the menu key on a row (or a heading) asks
// the window's commands, through `menuRequested`, to fill that row's context menu. The headings can
// be neither picked nor focused. Drawn on the theme's colours: the column on `tile`, the
// highlighted row on a rounded tint of `accent`. Main thread only.

#include <QListWidget>

#include <map>
#include <optional>
#include <vector>

#include "app/window/sidebar_item.h"

class QMenu;

namespace quillmar {

class AppModel;

class Sidebar : public QListWidget {
  Q_OBJECT

 public:
  explicit Sidebar(AppModel& model, QWidget* parent = nullptr);

  // Highlights the row of `item`, or none when it is absent or not listed (a removed dashboard,
  // an archived site). Does not report `picked`.
  void highlight(const std::optional<SidebarItem>& item);
  // The item of the row at `row`; none for the section headings.
  std::optional<SidebarItem> itemAt(int row) const;
  // The row of `item`, or -1 when it is not listed.
  int rowOf(const SidebarItem& item) const;
  // The item of the next row below (`step` 1) or above (-1) the row of `from`, passing over the
  // headings; from an item that is not listed, the first row or the last. None past either end.
  std::optional<SidebarItem> neighbour(const std::optional<SidebarItem>& from, int step) const;

  // Fills the context menu of `row` (a heading's too) through `menuRequested`, without showing
  // it.
  void fillMenu(QMenu& menu, int row);

  QSize sizeHint() const override;

  static constexpr int countRole = Qt::UserRole + 1;    // a site row's visitors over the range
  static constexpr int elisionRole = Qt::UserRole + 2;  // where a long name is cut

 signals:
  void picked(const quillmar::SidebarItem& item);
  // Add the commands that concern `row` to `menu`; the menu is shown when any were added.
  void menuRequested(QMenu* menu, int row);

 protected:
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // Whether `index` is a row that can be picked (not a heading, not outside the list).
  bool isRow(const QModelIndex& index) const;
  void rebuild();
  void updateCounts();
  QIcon icon(const char* name);
  void addHeading(const QString& text);
  // A line of muted text under a heading, never selected.
  void addNote(const QString& text);
  void addRow(const QString& text, const QIcon& icon, SidebarItem item);
  void addName(const QString& name, const QStringList& section, const QIcon& icon,
               SidebarItem item);

  AppModel& model_;
  std::vector<std::optional<SidebarItem>> items_;  // one per row
  std::optional<SidebarItem> highlighted_;
  std::map<QString, QIcon> icons_;  // by lucide name, for the current appearance
  // Set while the current row changes for a reason other than the person's pick.
  bool rebuilding_ = false;
};

}  // namespace quillmar
