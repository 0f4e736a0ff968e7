#include "app/window/sidebar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "app/model/app_model.h"
#include "app/screens/period_text.h"
#include "app/screens/screen_range.h"
#include "kit/workspace/delivered_period.h"
#include "ui/theme/icon.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/theme/tide_formats.h"
#include "ui/widgets/name_elision.h"
#include "ui/widgets/plain_tool_tip.h"

namespace quillmar {
namespace {

constexpr int iconSide = 16;
constexpr int dotSize = 8;
constexpr int countGap = 8;
constexpr int rowHeight = 28;
constexpr int margin = 8;
constexpr int padding = 8;  // inside a row, before the icon and after the count
constexpr double highlightRadius = 6;

// Draws the rows on the theme's colours: a heading in small muted capitals' stead, a row as its
// icon, its name (cut short when needed) and, for a site, its visitor count at the trailing
// edge; the highlighted row on a rounded tint of the accent. No focus frame: the tint says
// where the selection is.
class SidebarDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QPalette& colors = row.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!(index.flags() & Qt::ItemIsSelectable)) {
      painter->setFont(row.font);
      painter->setPen(Tide::muted.resolve(colors));
      painter->drawText(row.rect.adjusted(padding, 0, -padding, -4),
                        Qt::AlignLeft | Qt::AlignBottom, row.text);
      painter->restore();
      return;
    }
    if (row.state & QStyle::State_Selected) {
      painter->setPen(Qt::NoPen);
      painter->setBrush(Tide::accent.resolve(colors, Tide::highlightOpacity));
      painter->drawRoundedRect(QRectF(row.rect).adjusted(0, 1, 0, -1), highlightRadius,
                               highlightRadius);
    }
    const QRect inner = row.rect.adjusted(padding, 0, -padding, 0);
    const QRect iconRect(inner.left(), inner.center().y() - iconSide / 2 + 1, iconSide, iconSide);
    row.icon.paint(painter, iconRect);

    QRect textRect = inner.adjusted(iconSide + padding, 0, 0, 0);
    const QString count = index.data(Sidebar::countRole).toString();
    if (!count.isEmpty()) {
      const QFont countFont = Tide::mono(11);
      painter->setFont(countFont);
      painter->setPen(Tide::muted.resolve(colors));
      painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, count);
      textRect.setRight(textRect.right() - QFontMetrics(countFont).horizontalAdvance(count) -
                        countGap);
    }
    painter->setFont(row.font);
    painter->setPen(Tide::ink.resolve(colors));
    const auto elision = Qt::TextElideMode(index.data(Sidebar::elisionRole).toInt());
    painter->drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(row.font).elidedText(row.text, elision, std::max(0, textRect.width())));
    painter->restore();
  }
};

QIcon dot(const DynamicColor& color) {
  QPixmap pixmap(iconSide, iconSide);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color.resolve(currentAppearance()));
  const double inset = (iconSide - dotSize) / 2.0;
  painter.drawEllipse(QRectF(inset, inset, dotSize, dotSize));
  return QIcon(pixmap);
}

}  // namespace

// In the accent colour, on the highlighted row too. Drawn once per appearance.
QIcon Sidebar::icon(const char* name) {
  const QString key = QString::fromLatin1(name);
  if (const auto found = icons_.find(key); found != icons_.end()) return found->second;
  return icons_.emplace(key, Tide::icon(key, Tide::accent)).first->second;
}

Sidebar::Sidebar(AppModel& model, QWidget* parent) : QListWidget(parent), model_(model) {
  setItemDelegate(new SidebarDelegate(this));
  setIconSize(QSize(iconSide, iconSide));
  setMinimumWidth(200);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setViewportMargins(margin, margin, margin, margin);
  setFocusPolicy(Qt::StrongFocus);
  // Painted on the theme's tile colour, which sets the column apart from the detail area's
  // surface in both appearances.
  viewport()->setAutoFillBackground(false);
  setAccessibleName(QStringLiteral("Sidebar"));

  connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
    if (rebuilding_) return;
    if (const std::optional<SidebarItem> item = itemAt(row)) {
      highlighted_ = item;
      emit picked(*item);
    }
  });
  connect(&model_, &AppModel::workspaceChanged, this, &Sidebar::rebuild);
  connect(&model_, &AppModel::pointsChanged, this, &Sidebar::updateCounts);
  connect(&model_, &AppModel::rangeChanged, this, &Sidebar::updateCounts);
  rebuild();
}

QSize Sidebar::sizeHint() const {
  return {220, QListWidget::sizeHint().height()};
}

void Sidebar::highlight(const std::optional<SidebarItem>& item) {
  highlighted_ = item;
  const int row = item ? rowOf(*item) : -1;
  rebuilding_ = true;
  if (row >= 0) {
    setCurrentRow(row);
  } else {
    setCurrentRow(-1);
    clearSelection();
  }
  rebuilding_ = false;
}

std::optional<SidebarItem> Sidebar::itemAt(int row) const {
  if (row < 0 || std::size_t(row) >= items_.size()) return std::nullopt;
  return items_[std::size_t(row)];
}

int Sidebar::rowOf(const SidebarItem& item) const {
  for (std::size_t row = 0; row < items_.size(); ++row) {
    if (items_[row] == item) return int(row);
  }
  return -1;
}

std::optional<SidebarItem> Sidebar::neighbour(const std::optional<SidebarItem>& from,
                                              int step) const {
  const int rows = int(items_.size());
  int row = from ? rowOf(*from) : -1;
  if (row < 0) row = step > 0 ? -1 : rows;
  for (row += step; row >= 0 && row < rows; row += step) {
    if (items_[std::size_t(row)]) return items_[std::size_t(row)];
  }
  return std::nullopt;
}

void Sidebar::rebuild() {
  rebuilding_ = true;
  clear();
  items_.clear();

  addHeading(QStringLiteral("Portfolio"));
  addRow(QStringLiteral("Overview"), icon("activity"), SidebarItem::overview());
  addRow(QStringLiteral("App Store"), icon("layout-grid"), SidebarItem::apps());
  const QIcon dashboardIcon = icon("layout-dashboard");
  QStringList dashboardNames;
  for (const Dashboard& dashboard : model_.workspace().dashboards) {
    dashboardNames << QString::fromStdString(dashboard.name);
  }
  for (const Dashboard& dashboard : model_.workspace().dashboards) {
    addName(QString::fromStdString(dashboard.name), dashboardNames, dashboardIcon,
            SidebarItem::dashboard(dashboard.id));
  }
  addRow(QStringLiteral("Agents"), icon("cpu"), SidebarItem::agents());
  addRow(QStringLiteral("Sources & keys"), icon("key-round"), SidebarItem::sources());

  addHeading(QStringLiteral("Sites"));
  const std::vector<Site> sites = model_.activeSites();
  QStringList siteNames;
  for (const Site& site : sites) siteNames << QString::fromStdString(site.name);
  for (const Site& site : sites) {
    addName(QString::fromStdString(site.name), siteNames, dot(Tide::siteColor(site)),
            SidebarItem::site(site.id));
  }
  // A heading over nothing would not say why.
  if (sites.empty()) addNote(QStringLiteral("No sites yet"));
  updateCounts();
  rebuilding_ = false;
  highlight(highlighted_);
}

void Sidebar::updateCounts() {
  // The days the Every-site table counts: the range's, up to the latest day that is in.
  const ScreenRange shown = screenRange(model_);
  const Period period =
      deliveredRange(shown, deliveredPeriod(model_.totals(), Metric::users, shown.period)).period;
  QString when;
  if (period.length() == 1) {
    // One day, which a late source may have moved back: named.
    when = QStringLiteral("on ") + dayText(period.first, shown.today);
  } else if (shown.custom) {
    when = QStringLiteral("in ") + periodText(period, shown.today);
  } else {
    when = QStringLiteral("in the last %1 days").arg(period.length());
  }
  for (std::size_t row = 0; row < items_.size(); ++row) {
    const std::optional<SidebarItem>& entry = items_[row];
    if (!entry || entry->kind != SidebarItem::Kind::site) continue;
    const double visitors = model_.total(Metric::users, entry->id, period);
    QListWidgetItem* site = item(int(row));
    site->setData(countRole, Tide::plainNumber(visitors));
    // Read as one sentence: "Blog, 300 visitors in the last 30 days".
    site->setData(
        Qt::AccessibleTextRole,
        QStringLiteral("%1, %2 %3 %4")
            .arg(site->text(), Tide::plainNumber(visitors),
                 visitors == 1 ? QStringLiteral("visitor") : QStringLiteral("visitors"), when));
  }
}

void Sidebar::addHeading(const QString& text) {
  auto* heading = new QListWidgetItem(text, this);
  // Never selected, never current: the keyboard passes over it and a click on it does nothing.
  heading->setFlags(Qt::NoItemFlags);
  QFont font = Tide::textStyle(Tide::TextStyle::caption);
  font.setBold(true);
  heading->setFont(font);
  heading->setSizeHint(QSize(0, items_.empty() ? rowHeight - margin : rowHeight + margin));
  items_.push_back(std::nullopt);
}

void Sidebar::addNote(const QString& text) {
  auto* note = new QListWidgetItem(text, this);
  // Like a heading, passed over by the keyboard and the mouse.
  note->setFlags(Qt::NoItemFlags);
  note->setFont(Tide::textStyle(Tide::TextStyle::caption));
  note->setSizeHint(QSize(0, rowHeight));
  items_.push_back(std::nullopt);
}

void Sidebar::addRow(const QString& text, const QIcon& icon, SidebarItem item) {
  auto* row = new QListWidgetItem(icon, text, this);
  row->setSizeHint(QSize(0, rowHeight));
  row->setData(elisionRole, int(Qt::ElideRight));
  items_.push_back(std::move(item));
}

// A name from the workspace: cut where it stays told apart from the others of its section, and
// whole in the tool tip.
void Sidebar::addName(const QString& name, const QStringList& section, const QIcon& icon,
                      SidebarItem item) {
  addRow(name, icon, std::move(item));
  QListWidgetItem* row = this->item(count() - 1);
  row->setData(elisionRole, int(elisionAmong(name, section)));
  row->setToolTip(plainToolTip(name));
}

bool Sidebar::isRow(const QModelIndex& index) const {
  return index.isValid() && itemAt(index.row()).has_value();
}

void Sidebar::mousePressEvent(QMouseEvent* event) {
  // A heading or the empty space below the rows keeps the highlight where it is.
  if (!isRow(indexAt(event->position().toPoint()))) return;
  QListWidget::mousePressEvent(event);
}

void Sidebar::mouseMoveEvent(QMouseEvent* event) {
  // Dragging over the list would select what lies under the pointer, headings included.
  if (!isRow(indexAt(event->position().toPoint()))) return;
  QListWidget::mouseMoveEvent(event);
}

QModelIndex Sidebar::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex next = QListWidget::moveCursor(action, modifiers);
  if (isRow(next)) return next;
  // Past a heading to the row beyond it, or stay when there is none.
  const int step =
      (action == MoveUp || action == MovePrevious || action == MovePageUp || action == MoveHome)
          ? -1
          : 1;
  for (int row = next.row() + step; row >= 0 && row < count(); row += step) {
    if (itemAt(row)) return model()->index(row, 0);
  }
  return currentIndex();
}

bool Sidebar::event(QEvent* event) {
  // The margins around the list, on the same colour as the list.
  if (event->type() == QEvent::Paint)
    QPainter(this).fillRect(rect(), Tide::tile.resolve(palette()));
  return QListWidget::event(event);
}

void Sidebar::paintEvent(QPaintEvent* event) {
  QPainter(viewport()).fillRect(viewport()->rect(), Tide::tile.resolve(palette()));
  QListWidget::paintEvent(event);
}

void Sidebar::focusInEvent(QFocusEvent* event) {
  // Focus alone picks nothing. Without a current row the list would make the first row current
  // (the Overview) while the selection is a dashboard or site that has left the workspace.
  rebuilding_ = true;
  QListWidget::focusInEvent(event);
  rebuilding_ = false;
  highlight(highlighted_);
}

void Sidebar::fillMenu(QMenu& menu, int row) {
  emit menuRequested(&menu, row);
}

void Sidebar::contextMenuEvent(QContextMenuEvent* event) {
  // From the keyboard, the menu is about the highlighted row and opens beside it.
  const bool keyboard = event->reason() == QContextMenuEvent::Keyboard;
  const int row = keyboard ? currentRow() : indexAt(event->pos()).row();
  if (row < 0) return;
  QMenu menu(this);
  fillMenu(menu, row);
  if (menu.isEmpty()) return;
  const QPoint at = keyboard ? viewport()->mapToGlobal(visualRect(model()->index(row, 0)).center())
                             : event->globalPos();
  menu.exec(at);
}

void Sidebar::changeEvent(QEvent* event) {
  // The icons and heading colours are drawn for one appearance.
  if (event->type() == QEvent::PaletteChange && !rebuilding_) {
    icons_.clear();
    rebuild();
  }
  QListWidget::changeEvent(event);
}

}  // namespace quillmar
