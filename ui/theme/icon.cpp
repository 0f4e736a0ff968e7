#include "ui/theme/icon.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSvgRenderer>
#include <QWidget>

#include <optional>

namespace quillmar::Tide {
namespace {

// Draws the icon again on a change of the watched widget's palette; a child of that widget.
class IconKeeper : public QObject {
 public:
  IconKeeper(QWidget* watched, QString name, DynamicColor color,
             std::function<void(const QIcon&)> apply)
      : QObject(watched), name_(std::move(name)), color_(color), apply_(std::move(apply)) {
    watched->installEventFilter(this);
    draw();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange) draw();
    return QObject::eventFilter(watched, event);
  }

 private:
  void draw() {
    const Appearance appearance = currentAppearance();
    if (drawn_ && *drawn_ == appearance) return;
    drawn_ = appearance;
    apply_(icon(name_, color_));
  }

  QString name_;
  DynamicColor color_;
  std::function<void(const QIcon&)> apply_;
  std::optional<Appearance> drawn_;
};

}  // namespace

QIcon icon(const QString& name, const DynamicColor& color) {
  QFile file(":/quillmar/icons/" + name + ".svg");
  if (!file.open(QIODevice::ReadOnly)) return {};
  // The icons stroke with the text colour of their surroundings; here that is `color`.
  QByteArray svg = file.readAll();
  svg.replace("currentColor", color.resolve(currentAppearance()).name().toLatin1());
  QSvgRenderer renderer(svg);
  if (!renderer.isValid()) return {};
  QIcon result;
  for (int size : {16, 24, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    result.addPixmap(pixmap);
  }
  return result;
}

void keepIcon(QWidget* watched, const QString& name, const DynamicColor& color,
              std::function<void(const QIcon&)> apply) {
  new IconKeeper(watched, name, color, std::move(apply));
}

void keepIcon(QAbstractButton* button, const QString& name, const DynamicColor& color) {
  keepIcon(button, name, color, [button](const QIcon& icon) { button->setIcon(icon); });
}

void keepIcon(QAction* action, QWidget* watched, const QString& name, const DynamicColor& color) {
  keepIcon(watched, name, color, [action = QPointer(action)](const QIcon& icon) {
    if (action) action->setIcon(icon);
  });
}

}  // namespace quillmar::Tide
