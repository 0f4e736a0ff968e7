#include "app/screens/sidebar.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "ui/theme/icon.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/theme/tide_formats.h"
#include "app/window/app_model.h"

namespace quillmar {
namespace {

constexpr int iconSide = 16;
constexpr int dotSize = 8;
constexpr int countGap = 8;
constexpr int rowHeight = 28;
constexpr int margin = 8;

// Draws a site row's visitor count at the trailing edge, the name cut short before it.
class CountDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    const QString count = index.data(Sidebar::countRole).toString();
    if (count.isEmpty()) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &row, widget);
    const QFont countFont = Tide::mono(11);
    const int countWidth = QFontMetrics(countFont).horizontalAdvance(count);
    row.text = row.fontMetrics.elidedText(row.text, Qt::ElideRight,
                                          std::max(0, textRect.width() - countWidth - countGap));
    style->drawControl(QStyle::CE_ItemViewItem, &row, painter, widget);

    painter->save();
    painter->setFont(countFont);
    painter->setPen((row.state & QStyle::State_Selected)
                        ? row.palette.color(QPalette::HighlightedText)
                        : Tide::muted.resolve(row.palette));
    painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, count);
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

// In the accent colour, and white on the highlighted row. Drawn once per appearance.
QIcon Sidebar::icon(const char* name) {
  const QString key = QString::fromLatin1(name);
  if (const auto found = icons_.find(key); found != icons_.end()) return found->second;
  constexpr DynamicColor white{qRgb(255, 255, 255), qRgb(255, 255, 255)};
  QIcon icon = Tide::icon(key, Tide::accent);
  const QIcon selected = Tide::icon(key, white);
  for (const QSize& size : selected.availableSizes()) {
    icon.addPixmap(selected.pixmap(size), QIcon::Selected);
  }
  icons_.emplace(key, icon);
  return icon;
}

Sidebar::Sidebar(AppModel& model, QWidget* parent) : QListWidget(parent), model_(model) {
  setItemDelegate(new CountDelegate(this));
  setIconSize(QSize(iconSide, iconSide));
  setMinimumWidth(200);
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setViewportMargins(margin, margin, margin, margin);
  // The window colour sets the column apart from the detail area's surface.
  viewport()->setBackgroundRole(QPalette::Window);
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

void Sidebar::rebuild() {
  rebuilding_ = true;
  clear();
  items_.clear();

  addHeading(QStringLiteral("Portfolio"));
  addRow(QStringLiteral("Overview"), icon("activity"), SidebarItem::overview());
  addRow(QStringLiteral("App Store"), icon("layout-grid"), SidebarItem::apps());
  const QIcon dashboardIcon = icon("layout-dashboard");
  for (const Dashboard& dashboard : model_.workspace().dashboards) {
    addRow(QString::fromStdString(dashboard.name), dashboardIcon,
           SidebarItem::dashboard(dashboard.id));
  }
  addRow(QStringLiteral("Agents"), icon("cpu"), SidebarItem::agents());
  addRow(QStringLiteral("Sources & keys"), icon("key-round"), SidebarItem::sources());

  addHeading(QStringLiteral("Sites"));
  for (const Site& site : model_.activeSites()) {
    addRow(QString::fromStdString(site.name), dot(Tide::siteColor(site)),
           SidebarItem::site(site.id));
  }
  updateCounts();
  rebuilding_ = false;
  highlight(highlighted_);
}

void Sidebar::updateCounts() {
  for (std::size_t row = 0; row < items_.size(); ++row) {
    const std::optional<SidebarItem>& entry = items_[row];
    if (!entry || entry->kind != SidebarItem::Kind::site) continue;
    item(int(row))->setData(countRole,
                            Tide::plainNumber(model_.total(Metric::users, entry->id, visitorDays)));
  }
}

void Sidebar::addHeading(const QString& text) {
  auto* heading = new QListWidgetItem(text, this);
  // Shown in full strength, but never selected or focused.
  heading->setFlags(Qt::ItemIsEnabled);
  QFont font = Tide::textStyle(Tide::TextStyle::caption);
  font.setBold(true);
  heading->setFont(font);
  heading->setForeground(Tide::muted.resolve(palette()));
  heading->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
  heading->setSizeHint(QSize(0, items_.empty() ? rowHeight - margin : rowHeight + margin));
  items_.push_back(std::nullopt);
}

void Sidebar::addRow(const QString& text, const QIcon& icon, SidebarItem item) {
  (new QListWidgetItem(icon, text, this))->setSizeHint(QSize(0, rowHeight));
  items_.push_back(std::move(item));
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
