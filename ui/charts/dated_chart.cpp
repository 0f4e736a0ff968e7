#include "ui/charts/dated_chart.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

#include "ui/charts/chart_axes.h"
#include "ui/charts/day_date.h"
#include "ui/charts/time_axis.h"
#include "ui/theme/icon.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"

namespace quillmar {

struct DatedChart::NoteReadout {
  struct Line {
    QString text;
    bool automatic = false;
    bool opensNote = false;  // the first line of a note, which carries the icon of an automatic one
    bool counts = false;     // the line that counts the notes left out
  };
  QRectF box;
  std::vector<Line> lines;
  QFont font;
};

namespace {

constexpr double noteStripSpacing = 2;  // between the plot's foot and the markers
constexpr double noteIconSize = 12;
constexpr double noteIconGap = 4;
const QString automaticNoteIcon = QStringLiteral("sparkles");

// `text` broken into lines of at most `width` in `font`, at most `limit` of them, the last cut
// with "…" when the text goes on.
QStringList wrappedLines(const QString& text, const QFont& font, double width, int limit) {
  QTextLayout layout(text, font);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (lines.size() == limit - 1) {
      const QString rest = text.mid(line.textStart());
      lines << QFontMetricsF(font).elidedText(rest, Qt::ElideRight, width);
      break;
    }
    lines << text.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

// A note's text as a menu shows it: one line, "&" not taken for a shortcut.
QString menuTitle(const QString& text) {
  QString title = QFontMetricsF(QFont()).elidedText(text, Qt::ElideRight, 260);
  return title.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

DatedChart::DatedChart(std::vector<std::string> days, QWidget* parent)
    : QWidget(parent), days_(std::move(days)) {
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

DatedChart::~DatedChart() = default;

void DatedChart::dataChanged() {
  axis_ = std::make_unique<TimeAxis>(
      days_, Calendar::current(), currentTime(),
      marksWholeDays() ? TimeAxis::Marks::days : TimeAxis::Marks::points);
  forgetLayout();
  describeSelection();
  update();
}

const ChartFormats& DatedChart::formats() const {
  if (!formats_)
    formats_ = std::make_unique<ChartFormats>(ChartFormats::current(axis_->calendar()));
  return *formats_;
}

void DatedChart::setSelected(std::optional<std::string> day) {
  if (day == selected_) return;
  // Only the rule and the bubbles change: repaint where they were and where they go.
  const QRect before =
      readoutArea().united(noteReadoutRect().toAlignedRect().adjusted(-1, -1, 1, 1));
  selected_ = std::move(day);
  const QRect after =
      readoutArea().united(noteReadoutRect().toAlignedRect().adjusted(-1, -1, 1, 1));
  if (!before.isEmpty()) update(before);
  if (!after.isEmpty()) update(after);
  describeSelection();
}

void DatedChart::describeSelection() {
  QString readout = readoutText();
  const QString notes = noteReadoutText();
  if (!notes.isEmpty()) readout += (readout.isEmpty() ? QString() : QStringLiteral(". ")) + notes;
  if (readout.isEmpty()) {
    describe();
  } else {
    setAccessibleDescription(readout);
  }
}

void DatedChart::setNotes(std::vector<NoteMarker> notes) {
  showsNotes_ = true;
  if (notes == notes_) return;
  notes_ = std::move(notes);
  forgetLayout();
  describeSelection();
  update();
}

double DatedChart::noteStripHeight() const {
  for (const NoteMarker& note : notes_) {
    if (noteDayIndex(note, days_) < days_.size()) return noteStripSpacing + noteMarkerHeight + 2;
  }
  return 0;
}

std::vector<NoteCluster> DatedChart::noteClusters() const {
  if (notes_.empty() || days_.empty()) return {};
  return layoutNoteClusters(
      notes_, days_, [this](std::size_t day) { return noteX(day); },
      plotRect().bottom() + noteStripSpacing, 0, width(), QFontMetricsF(Tide::mono(9)));
}

double DatedChart::noteX(std::size_t day) const {
  const QRectF plot = plotRect();
  const double time =
      marksWholeDays() ? (axis().start(day) + axis().end(day)) / 2 : axis().start(day);
  return axis().x(time, plot.left(), plot.right());
}

std::vector<NoteMarker> DatedChart::selectedNotes() const {
  const auto index = selectedIndex();
  if (!index) return {};
  std::vector<bool> shown(notes_.size(), false);
  for (const NoteCluster& cluster : noteClusters()) {
    if (*index < cluster.firstDay || *index > cluster.lastDay) continue;
    for (const std::size_t note : cluster.notes) shown[note] = true;
  }
  std::vector<NoteMarker> selected;
  for (std::size_t i = 0; i < notes_.size(); ++i) {
    const NoteMarker& note = notes_[i];
    if (shown[i] || (note.day <= *selected_ && note.lastDay >= *selected_))
      selected.push_back(note);
  }
  return selected;
}

std::optional<DatedChart::NoteReadout> DatedChart::noteReadout() const {
  const std::vector<NoteMarker> notes = selectedNotes();
  if (notes.empty()) return std::nullopt;
  const QRectF plot = plotRect();
  NoteReadout readout;
  readout.font = Tide::textStyle(Tide::TextStyle::caption);
  const QFontMetricsF metrics(readout.font);
  const double width = std::min(noteReadoutWidth, plot.width());
  const double textWidth = width - 2 * annotationInset;
  // As many notes as the plot has room for, below the day's own bubble when that sits in the
  // plot, the rest counted on a last line.
  const QRectF dayBubble = annotationRect();
  const double ceiling =
      dayBubble.isEmpty() ? plot.top() : std::max(plot.top(), dayBubble.bottom() + 4);
  const double room = plot.bottom() - ceiling - 2 * annotationInset - 4;
  const int fits = std::max(1, int(room / metrics.height()));
  std::size_t shown = 0;
  for (const NoteMarker& note : notes) {
    const double indent = note.automatic ? noteIconSize + noteIconGap : 0;
    const bool last = shown + 1 == notes.size();
    // The first note is always shown, cut short to the room there is.
    const int limit =
        shown > 0 ? noteReadoutLines : std::clamp(fits - (last ? 0 : 1), 1, noteReadoutLines);
    const QStringList lines = wrappedLines(note.text, readout.font, textWidth - indent, limit);
    const int needs = int(lines.size()) + (last ? 0 : 1);  // and the count of the rest
    if (shown > 0 && int(readout.lines.size()) + needs > fits) break;
    for (int i = 0; i < lines.size(); ++i)
      readout.lines.push_back({.text = lines[i], .automatic = note.automatic, .opensNote = i == 0});
    ++shown;
  }
  if (shown < notes.size()) {
    const std::size_t more = notes.size() - shown;
    readout.lines.push_back({.text = more == 1 ? QStringLiteral("1 more note")
                                               : QStringLiteral("%1 more notes").arg(more),
                             .counts = true});
  }
  double widest = 0;
  for (const NoteReadout::Line& line : readout.lines) {
    widest = std::max(widest, metrics.horizontalAdvance(line.text) +
                                  (line.automatic ? noteIconSize + noteIconGap : 0));
  }
  const double boxWidth = std::min(width, std::ceil(widest) + 2 * annotationInset);
  const double boxHeight = double(readout.lines.size()) * metrics.height() + 2 * annotationInset;
  const double x = noteX(*selectedIndex());
  const double left = std::max(plot.left(), std::min(x - boxWidth / 2, plot.right() - boxWidth));
  const double top = std::max(ceiling, plot.bottom() - 4 - boxHeight);
  readout.box = QRectF(left, top, boxWidth, std::min(boxHeight, plot.bottom() - top));
  return readout;
}

QRectF DatedChart::noteReadoutRect() const {
  const auto readout = noteReadout();
  return readout ? readout->box : QRectF();
}

QString DatedChart::noteReadoutText() const {
  QStringList texts;
  for (const NoteMarker& note : selectedNotes()) {
    texts << (note.automatic ? QStringLiteral("Quillmar's note: ") : QStringLiteral("Note: ")) +
                 note.text;
  }
  return texts.join(QStringLiteral("; "));
}

void DatedChart::drawNotes(QPainter& painter) const {
  const std::vector<NoteCluster> clusters = noteClusters();
  if (clusters.empty()) return;
  const QPalette& colors = palette();
  const QRectF plot = plotRect();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // A run of days is a thin line under the axis from its first to its last day shown.
  for (const NoteMarker& note : notes_) {
    if (note.lastDay == note.day) continue;
    std::optional<std::size_t> first, last;
    for (std::size_t i = 0; i < days_.size(); ++i) {
      if (days_[i] < note.day || days_[i] > note.lastDay) continue;
      if (!first) first = i;
      last = i;
    }
    if (!first || *first == *last) continue;
    const double y = plot.bottom() + noteStripSpacing + noteMarkerHeight / 2;
    const DynamicColor& color = note.automatic ? Tide::muted : Tide::accent;
    painter.setPen(QPen(color.resolve(colors, 0.45), 2, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(noteX(*first), y), QPointF(noteX(*last), y));
  }
  const QFont countFont = Tide::mono(9);
  painter.setFont(countFont);
  for (const NoteCluster& cluster : clusters) {
    const DynamicColor& color = cluster.automatic ? Tide::muted : Tide::accent;
    const QString count = cluster.count();
    if (count.isEmpty()) {
      // One note: a dot, hollow for one of Quillmar's own.
      const QRectF dot = cluster.rect.adjusted(2, 2, -2, -2);
      painter.setPen(QPen(color.resolve(colors), 1.5));
      painter.setBrush(cluster.automatic ? Tide::surface.resolve(colors) : color.resolve(colors));
      painter.drawEllipse(dot);
    } else {
      painter.setPen(Qt::NoPen);
      painter.setBrush(color.resolve(colors));
      const double radius = cluster.rect.height() / 2;
      painter.drawRoundedRect(cluster.rect, radius, radius);
      painter.setPen(Tide::surface.resolve(colors));
      painter.drawText(cluster.rect, Qt::AlignCenter, count);
    }
  }
  if (const auto readout = noteReadout()) {
    drawBubble(painter, readout->box);
    const QFontMetricsF metrics(readout->font);
    painter.setFont(readout->font);
    double y = readout->box.top() + annotationInset;
    const QIcon icon = Tide::icon(automaticNoteIcon, Tide::muted);
    for (const NoteReadout::Line& line : readout->lines) {
      double left = readout->box.left() + annotationInset;
      if (line.automatic) {
        if (line.opensNote) {
          const double iconTop = y + (metrics.height() - noteIconSize) / 2;
          icon.paint(&painter,
                     QRect(int(left), int(iconTop), int(noteIconSize), int(noteIconSize)));
        }
        left += noteIconSize + noteIconGap;
      }
      painter.setPen((line.automatic || line.counts ? Tide::muted : Tide::ink).resolve(colors));
      painter.drawText(
          QRectF(left, y, readout->box.right() - annotationInset - left, metrics.height()),
          Qt::AlignLeft | Qt::AlignVCenter, line.text);
      y += metrics.height();
    }
  }
  painter.restore();
}

std::optional<NoteCluster> DatedChart::clusterAt(QPointF position) const {
  for (const NoteCluster& cluster : noteClusters()) {
    if (cluster.rect.adjusted(-2, -2, 2, 2).contains(position)) return cluster;
  }
  return std::nullopt;
}

void DatedChart::addNoteCommands(QMenu& menu, QPoint position, bool fromKeyboard) {
  if (!takesNotes_ || days_.empty()) return;
  const auto named = [](QAction* action, const char* name) {
    action->setObjectName(QString::fromLatin1(name));
    return action;
  };
  // From the keyboard the commands are about the selected day (the last day shown when none
  // is), and its marker; from the pointer, about what lies under it.
  std::optional<NoteCluster> cluster;
  std::string day;
  if (fromKeyboard) {
    const std::size_t index = selectedIndex().value_or(days_.size() - 1);
    day = days_[index];
    for (const NoteCluster& each : noteClusters()) {
      if (index >= each.firstDay && index <= each.lastDay) cluster = each;
    }
  } else {
    cluster = clusterAt(position);
    const QRectF plot = plotRect();
    const double x = std::clamp(double(position.x()), plot.left(), plot.right() - 1);
    day = cluster ? days_[cluster->firstDay] : axis().dayAt(x, plot.left(), plot.right());
  }
  if (cluster) {
    const bool several = cluster->notes.size() > 1;
    for (const std::size_t index : cluster->notes) {
      const NoteMarker& note = notes_[index];
      QMenu* commands = &menu;
      if (several) {
        commands = menu.addMenu(menuTitle(note.text));
        commands->setObjectName(QStringLiteral("noteMenu"));
      }
      const QString id = note.id;
      connect(named(commands->addAction(QStringLiteral("Edit\u2026")), "editNote"),
              &QAction::triggered, this, [this, id] { emit editNoteRequested(id); });
      connect(named(commands->addAction(QStringLiteral("Delete\u2026")), "deleteNote"),
              &QAction::triggered, this, [this, id] { emit deleteNoteRequested(id); });
    }
  }
  const QString dayText = QString::fromStdString(day);
  connect(named(menu.addAction(QStringLiteral("Add Note\u2026")), "addNote"), &QAction::triggered,
          this, [this, dayText] { emit addNoteRequested(dayText); });
  menu.addSeparator();
}

QVariant DatedChart::inputMethodQuery(Qt::InputMethodQuery query) const {
  const auto index = selectedIndex();
  if (query != Qt::ImCursorRectangle || !index || days_.empty())
    return QWidget::inputMethodQuery(query);
  const QRectF plot = plotRect();
  QPointF point(noteX(*index), plot.bottom());
  for (const NoteCluster& cluster : noteClusters()) {
    if (*index >= cluster.firstDay && *index <= cluster.lastDay) point = cluster.rect.center();
  }
  return QRect(point.toPoint(), QSize(1, 1));
}

std::optional<std::size_t> DatedChart::selectedIndex() const {
  if (!selected_) return std::nullopt;
  const auto found = std::find(days_.begin(), days_.end(), *selected_);
  if (found == days_.end()) return std::nullopt;
  return std::size_t(found - days_.begin());
}

QString DatedChart::selectedDayText(std::size_t index) const {
  return formats().shortDay(Timestamp{std::chrono::seconds{std::llround(axis().start(index))}});
}

QString DatedChart::comparedReadout(std::size_t index, const std::vector<std::string>& comparedDays,
                                    std::optional<double> value) const {
  const QString number = value ? formats().plain(*value) : QStringLiteral("\u2013");
  if (index >= comparedDays.size()) return QStringLiteral("Before: %1").arg(number);
  // A key that is no date sits where the selected day does, as on the axis.
  const std::string& key = comparedDays[index];
  const Timestamp at = dayDate(key, axis().calendar(),
                               Timestamp{std::chrono::seconds{std::llround(axis().start(index))}});
  QString day = formats().shortDay(at);
  // A compared day of another year than the selected one says which.
  if (index < days().size() && key.size() >= 4 && days()[index].compare(0, 4, key, 0, 4) != 0)
    day += QLatin1Char(' ') + QString::fromStdString(key.substr(0, 4));
  return day + QStringLiteral(": ") + number;
}

QRect DatedChart::ruleAndBubbleArea(double x, const QRectF& box) const {
  const QRectF plot = plotRect();
  const QRectF rule(x - 2, plot.top(), 4, plot.height() + 1);
  return box.united(rule).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void DatedChart::drawRule(QPainter& painter, double x, const QRectF& plot) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Tide::ink.resolve(palette(), ruleOpacity), 1));
  x = std::round(x);
  painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
  painter.restore();
}

void DatedChart::drawBubble(QPainter& painter, const QRectF& box) const {
  // A hairline in `line` keeps the bubble apart from a background of the same colour.
  painter.setPen(QPen(Tide::line.resolve(palette()), 1));
  painter.setBrush(Tide::surface.resolve(palette()));
  painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), annotationRadius, annotationRadius);
}

void DatedChart::setEmptyText(QString text) {
  if (text == emptyText_) return;
  emptyText_ = std::move(text);
  dataChanged();
}

bool DatedChart::drawEmpty(QPainter& painter) const {
  if (!empty()) return false;
  painter.setPen(Tide::muted.resolve(palette()));
  painter.setFont(Tide::textStyle(Tide::TextStyle::callout));
  painter.drawText(QRectF(rect()).adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap,
                   emptyText_);
  drawFocusFrame(painter);
  return true;
}

void DatedChart::drawFocusFrame(QPainter& painter) const {
  if (!keyboardFocus_ || !hasFocus()) return;
  painter.setPen(QPen(Tide::accent.resolve(palette(), 0.6), 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

void DatedChart::changeEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::LocaleChange:
      formats_.reset();
      dataChanged();
      break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
      forgetLayout();
      update();
      break;
    case QEvent::PaletteChange: update(); break;
    default: break;
  }
  QWidget::changeEvent(event);
}

void DatedChart::selectAt(QPointF position) {
  const QRectF plot = plotRect();
  // Pointing at a marker under the plot selects the first day of its notes.
  if (position.y() > plot.bottom() && noteStripHeight() > 0) {
    if (const auto cluster = clusterAt(position)) {
      setSelected(days_[cluster->firstDay]);
      return;
    }
  }
  if (position.x() < plot.left() || position.x() >= plot.right() || position.y() < plot.top() ||
      position.y() > plot.bottom()) {
    setSelected(std::nullopt);
    return;
  }
  setSelected(axis().dayAt(position.x(), plot.left(), plot.right()));
}

void DatedChart::mouseMoveEvent(QMouseEvent* event) {
  selectAt(event->position());
  QWidget::mouseMoveEvent(event);
}

void DatedChart::mousePressEvent(QMouseEvent* event) {
  selectAt(event->position());
  QWidget::mousePressEvent(event);
}

void DatedChart::leaveEvent(QEvent* event) {
  setSelected(std::nullopt);
  QWidget::leaveEvent(event);
}

QList<KeyHelp> DatedChart::keyHelp() {
  return {{QStringLiteral("In a chart: the day before or after"), {Qt::Key_Left, Qt::Key_Right}},
          {QStringLiteral("In a chart: the first or last day"), {Qt::Key_Home, Qt::Key_End}},
          {QStringLiteral("In a chart: hide the read-out"), {Qt::Key_Escape}}};
}

void DatedChart::keyPressEvent(QKeyEvent* event) {
  const auto index = selectedIndex();
  const std::size_t count = days_.size();
  std::optional<std::size_t> next;
  switch (event->key()) {
    case Qt::Key_Left:
      if (count > 0) next = index ? (*index > 0 ? *index - 1 : 0) : count - 1;
      break;
    case Qt::Key_Right:
      if (count > 0) next = index ? std::min(*index + 1, count - 1) : 0;
      break;
    case Qt::Key_Home:
      if (count > 0) next = 0;
      break;
    case Qt::Key_End:
      if (count > 0) next = count - 1;
      break;
    case Qt::Key_N:
      if (takesNotes_ && index && event->modifiers() == Qt::NoModifier) {
        emit addNoteRequested(QString::fromStdString(days_[*index]));
        event->accept();
        return;
      }
      break;
    case Qt::Key_Escape:
      if (selected_) {
        setSelected(std::nullopt);
        event->accept();
        return;
      }
      break;
    default: break;
  }
  if (!next) {
    QWidget::keyPressEvent(event);
    return;
  }
  setSelected(days_[*next]);
  event->accept();
}

void DatedChart::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  keyboardFocus_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                   reason == Qt::ShortcutFocusReason;
  update();
  QWidget::focusInEvent(event);
}

void DatedChart::focusOutEvent(QFocusEvent* event) {
  keyboardFocus_ = false;
  update();
  QWidget::focusOutEvent(event);
}

}  // namespace quillmar
