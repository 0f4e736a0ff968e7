#include "ui/charts/chart_accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

#include "ui/charts/bar_list_row_view.h"

namespace quillmar {
namespace {

// The sparkline: present in the tree (Qt lists every child widget) but invisible, with no name,
// so screen readers pass over it.
class HiddenAccessible : public QAccessibleWidget {
 public:
  explicit HiddenAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.invisible = true;
    state.focusable = false;
    return state;
  }
  QString text(QAccessible::Text) const override { return {}; }
};

// A bar list row: its label as the name, its value as the value (and the description, which
// more screen readers speak); a row that acts as a button can be pressed.
class RowAccessible : public QAccessibleWidget {
 public:
  explicit RowAccessible(BarListRowView* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value) return widget()->accessibleDescription();
    return QAccessibleWidget::text(kind);
  }
  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (row()->activatable()) names.prepend(pressAction());
    return names;
  }
  void doAction(const QString& name) override {
    if (name == pressAction()) {
      row()->press();
    } else {
      QAccessibleWidget::doAction(name);
    }
  }

 private:
  BarListRowView* row() const { return static_cast<BarListRowView*>(widget()); }
};

QAccessibleInterface* chartInterface(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (!widget) return nullptr;
  if (className == QLatin1String("quillmar::TrendChart") ||
      className == QLatin1String("quillmar::StackedChart")) {
    return new QAccessibleWidget(widget, QAccessible::Chart);
  }
  if (className == QLatin1String("quillmar::Sparkline")) return new HiddenAccessible(widget);
  if (className == QLatin1String("quillmar::BarList")) {
    return new QAccessibleWidget(widget, QAccessible::List);
  }
  if (className == QLatin1String("quillmar::BarListRowView"))
    return new RowAccessible(static_cast<BarListRowView*>(widget));
  return nullptr;
}

}  // namespace

void installChartAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(chartInterface);
    return true;
  }();
  (void)installed;
}

}  // namespace quillmar
