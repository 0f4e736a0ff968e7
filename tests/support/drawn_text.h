#pragma once

// The text a widget draws, as it reaches the paint engine (after any cutting short): the widget
// is rendered onto a device whose engine keeps every text item and draws nothing. The device
// pixel ratio lets a test look at the text as a 2x screen would draw it. Main thread only.

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStringList>
#include <QWidget>

namespace quillmar::testing {

class TextRecorder : public QPaintDevice {
 public:
  explicit TextRecorder(QSize size, qreal pixelRatio = 1) : size_(size), ratio_(pixelRatio) {}

  QPaintEngine* paintEngine() const override { return &engine_; }
  // Every text item drawn so far, in order.
  const QStringList& texts() const { return engine_.texts; }

 protected:
  int metric(PaintDeviceMetric metric) const override {
    switch (metric) {
      case PdmWidth: return size_.width();
      case PdmHeight: return size_.height();
      case PdmWidthMM: return size_.width() * 254 / 960;
      case PdmHeightMM: return size_.height() * 254 / 960;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return 96;
      case PdmDevicePixelRatio: return int(ratio_);
      case PdmDevicePixelRatioScaled: return int(ratio_ * devicePixelRatioFScale());
      case PdmDepth: return 32;
      case PdmNumColors: return 0;
    }
    return 0;
  }

 private:
  class Engine : public QPaintEngine {
   public:
    Engine() : QPaintEngine(AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { texts << item.text(); }
    Type type() const override { return User; }

    QStringList texts;
  };

  QSize size_;
  qreal ratio_;
  mutable Engine engine_;
};

// All text `widget` draws at its current size, joined in drawing order.
inline QString drawnText(QWidget& widget, qreal pixelRatio = 1) {
  TextRecorder recorder(widget.size(), pixelRatio);
  widget.render(&recorder);
  return recorder.texts().join(QString());
}

}  // namespace quillmar::testing
