#include "ui/widgets/kpi_tile.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/theme/tide_formats.h"
#include "ui/widgets/delta_label.h"

namespace quillmar {
namespace {

struct TileFonts {
  QFont caption = Tide::textStyle(Tide::TextStyle::caption);
  QFont value = Tide::display(30);
  // "new" and "–" stand in the tile's own text style, percentages in the semibold figures.
  QFont body = Tide::textStyle(Tide::TextStyle::body);
  QFont percent = DeltaLabel::fontFor({.tone = ChangeLabel::Tone::positive}, body);

  // The change row is as tall whatever it says, so a row of tiles stays even.
  int changeRowHeight() const {
    return std::max({QFontMetrics(caption).height(), QFontMetrics(body).height(),
                     QFontMetrics(percent).height()});
  }
};

// The width `text` takes in `font`, rounded up to whole pixels: a box of the rounded-down
// advance would cut the last glyph short.
int textWidth(const QFont& font, const QString& text) {
  return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// Whether the word of `text` that ends at `space` is a number, such as the day of "4 Dec".
bool afterNumber(const QString& text, qsizetype space) {
  qsizetype start = space;
  while (start > 0 && text[start - 1].isDigit()) --start;
  return start < space && (start == 0 || text[start - 1] == QLatin1Char(' '));
}

// The words of `text` from the start that fit `width` in `font`, and the rest; all of it when
// it fits whole. The first `whole` characters are kept together, and a number with the word
// after it ("4 Dec" stays on one line).
std::pair<QString, QString> firstWords(const QFont& font, const QString& text, int width,
                                       qsizetype whole = 0) {
  if (textWidth(font, text) <= width) return {text, {}};
  qsizetype cut = -1;
  for (qsizetype space = text.indexOf(QLatin1Char(' '), whole); space >= 0;
       space = text.indexOf(QLatin1Char(' '), space + 1)) {
    if (textWidth(font, text.left(space)) > width) break;
    if (!afterNumber(text, space)) cut = space;
  }
  if (cut < 0) return {{}, text};
  return {text.left(cut), text.mid(cut + 1)};
}

}  // namespace

KPITile::KPITile(QString label, double value, double previous, QWidget* parent)
    : QWidget(parent), label_(std::move(label)), value_(value), previous_(previous) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // A tile that wraps what it is against grows with its text, and stretches to its row's.
  setAccessibleName(spokenText());
}

void KPITile::setValues(double value, double previous) {
  value_ = value;
  previous_ = previous;
  setAccessibleName(spokenText());
  updateGeometry();
  update();
}

void KPITile::setLabel(QString label) {
  label_ = std::move(label);
  setAccessibleName(spokenText());
  updateGeometry();
  update();
}

void KPITile::setComparedThrough(std::optional<std::chrono::sys_days> day) {
  QString through;
  if (day) {
    // The day's noon in UTC names that day whatever the zone.
    const Timestamp noon{*day + std::chrono::hours{12}};
    through =
        QStringLiteral("to %1").arg(Tide::shortDay(noon, QLocale(), Calendar::withZone("UTC")));
  }
  if (through == comparedDay_) return;
  comparedDay_ = std::move(through);
  describe();
  updateGeometry();
  update();
}

QString KPITile::comparison() const {
  if (comparedDay_.isEmpty()) return against_;
  if (against_.isEmpty()) return comparedDay_;
  return comparedDay_ + QLatin1Char(' ') + against_;
}

void KPITile::setComparison(QString against, bool changeShown) {
  if (againstTold_ && against == against_ && changeShown == changeShown_) return;
  against_ = std::move(against);
  changeShown_ = changeShown;
  if (!againstTold_) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  againstTold_ = true;
  describe();
  updateGeometry();
  update();
}

void KPITile::describe() {
  // The whole line, for a tile too narrow to show all of it, and the note.
  const QString line = comparison();
  setToolTip(note_.isEmpty() ? line : line.isEmpty() ? note_ : line + QLatin1Char('\n') + note_);
  setAccessibleName(spokenText());
}

void KPITile::setValueFormat(ValueFormat format) {
  format_ = std::move(format);
  setAccessibleName(spokenText());
  updateGeometry();
  update();
}

void KPITile::setNote(QString note) {
  if (note == note_) return;
  note_ = std::move(note);
  describe();
}

QString KPITile::valueText() const {
  if (!std::isfinite(value_)) return QStringLiteral("\u2013");
  return format_ ? format_(value_) : Tide::compactNumber(value_);
}

QString KPITile::spokenText() const {
  QStringList after;
  if (changeShown_) after << QString::fromStdString(change().text);
  if (const QString line = comparison(); !line.isEmpty()) after << line;
  const QString spoken = QStringLiteral("%1: %2").arg(label_, valueText());
  const QString said =
      after.isEmpty() ? spoken : spoken + QStringLiteral(", ") + after.join(QLatin1Char(' '));
  return note_.isEmpty() ? said : said + QStringLiteral(". ") + note_;
}

QSize KPITile::sizeHint() const {
  const TileFonts fonts;
  const QFontMetrics caption(fonts.caption), value(fonts.value);
  const ChangeLabel change = this->change();
  const int changeWidth = (changeShown_ ? textWidth(DeltaLabel::fontFor(change, fonts.body),
                                                    QString::fromStdString(change.text)) +
                                              itemSpacing
                                        : 0) +
                          textWidth(fonts.caption, comparison());
  const int width = std::max(
      {textWidth(fonts.caption, label_), textWidth(fonts.value, valueText()), changeWidth});
  const int againstLine = againstTold_ ? caption.height() : 0;
  return {width + 2 * inset, baseHeight() + againstLine};
}

int KPITile::baseHeight() const {
  const TileFonts fonts;
  const QFontMetrics caption(fonts.caption), value(fonts.value);
  return caption.height() + value.height() + fonts.changeRowHeight() + 2 * rowSpacing + 2 * inset;
}

int KPITile::heightForWidth(int width) const {
  const int lines = int(againstLines(width).under.size());
  return baseHeight() + std::max(lines, 1) * QFontMetrics(TileFonts().caption).height();
}

KPITile::AgainstLines KPITile::againstLines(int width) const {
  const TileFonts fonts;
  const int content = std::max(0, width - 2 * inset);
  int besideWidth = content;
  if (changeShown_) {
    const ChangeLabel change = this->change();
    besideWidth -= std::min(content, textWidth(DeltaLabel::fontFor(change, fonts.body),
                                               QString::fromStdString(change.text))) +
                   itemSpacing;
  }
  AgainstLines lines;
  // "to Jun 13" is one word here.
  const qsizetype day = comparedDay_.size();
  auto [beside, rest] = firstWords(fonts.caption, comparison(), std::max(0, besideWidth), day);
  lines.beside = beside;
  while (!rest.isEmpty() && lines.under.size() < maxAgainstLines) {
    const qsizetype whole = lines.beside.isEmpty() && lines.under.isEmpty() ? day : 0;
    auto [line, more] = firstWords(fonts.caption, rest, content, whole);
    // A word wider than the whole line goes on it anyway, cut short.
    if (line.isEmpty()) {
      const qsizetype space = more.indexOf(QLatin1Char(' '), whole);
      line = space < 0 ? more : more.left(space);
      more = space < 0 ? QString() : more.mid(space + 1);
    }
    // The last line that fits takes what is left, cut short when drawn.
    if (lines.under.size() + 1 == maxAgainstLines && !more.isEmpty())
      line += QLatin1Char(' ') + more;
    lines.under << line;
    rest = lines.under.size() == maxAgainstLines ? QString() : more;
  }
  return lines;
}

QSize KPITile::minimumSizeHint() const {
  return {2 * inset, sizeHint().height()};
}

void KPITile::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QPalette& colors = palette();

  QPainterPath background;
  background.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
  painter.fillPath(background, Tide::tile.resolve(colors));

  const TileFonts fonts;
  const QFontMetrics caption(fonts.caption), value(fonts.value);
  const int left = inset, width = this->width() - 2 * inset;
  int top = inset;
  auto drawLine = [&](const QFont& font, const QColor& color, int x, int y, int w, int h,
                      const QString& text) {
    painter.setFont(font);
    painter.setPen(color);
    // Cut short only when the box really is narrower than the text.
    const QString shown =
        textWidth(font, text) <= w ? text : QFontMetrics(font).elidedText(text, Qt::ElideRight, w);
    painter.drawText(QRect(x, y, w, h), Qt::AlignLeft | Qt::AlignVCenter, shown);
  };

  drawLine(fonts.caption, Tide::muted.resolve(colors), left, top, width, caption.height(), label_);
  top += caption.height() + rowSpacing;
  // A long value (money with its currency code) takes a smaller size before it is cut short.
  const QString shownValue = valueText();
  QFont valueFont = fonts.value;
  for (double size = valueFont.pointSizeF();
       size > minValuePointSize && textWidth(valueFont, shownValue) > width;) {
    size = std::max(minValuePointSize, size - 2);
    valueFont.setPointSizeF(size);
  }
  drawLine(valueFont, Tide::ink.resolve(colors), left, top, width, value.height(), shownValue);
  top += value.height() + rowSpacing;

  const ChangeLabel change = this->change();
  const QFont deltaFont = DeltaLabel::fontFor(change, fonts.body);
  const int rowHeight = fonts.changeRowHeight();
  int restLeft = left;
  if (changeShown_) {
    const QString changeText = QString::fromStdString(change.text);
    const int changeWidth = std::min(width, textWidth(deltaFont, changeText));
    drawLine(deltaFont, DeltaLabel::colorFor(change, colors), left, top, changeWidth, rowHeight,
             changeText);
    restLeft += changeWidth + itemSpacing;
  }
  const int besideWidth = std::max(0, left + width - restLeft);
  const QString line = comparison();
  if (!againstTold_) {
    // In a narrow tile the last day compared matters more than the words around it.
    const QString& rest = textWidth(fonts.caption, line) > besideWidth && !comparedDay_.isEmpty()
                              ? comparedDay_
                              : line;
    drawLine(fonts.caption, Tide::muted.resolve(colors), restLeft, top, besideWidth, rowHeight,
             rest);
    return;
  }
  // Beside the change what fits there, the rest on the lines under it, as many as the tile is
  // tall enough for; the last one shown is cut short when more would follow. The day compared to
  // is not broken.
  const AgainstLines lines = againstLines(this->width());
  drawLine(fonts.caption, Tide::muted.resolve(colors), restLeft, top, besideWidth, rowHeight,
           lines.beside);
  int lineTop = top + rowHeight;
  const int room = std::max(1, (height() - inset - lineTop) / caption.height());
  for (qsizetype i = 0; i < lines.under.size() && i < room; ++i) {
    QString line = lines.under[i];
    if (i + 1 == room && i + 1 < lines.under.size()) {
      for (qsizetype j = i + 1; j < lines.under.size(); ++j)
        line += QLatin1Char(' ') + lines.under[j];
    }
    drawLine(fonts.caption, Tide::muted.resolve(colors), left, lineTop, width, caption.height(),
             line);
    lineTop += caption.height();
  }
}

}  // namespace quillmar
