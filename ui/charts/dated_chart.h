#pragma once

// What the trend and stacked charts share: their day keys on a calendar time axis, the number
// and date formats they print with (made once, and again when the locale changes), a layout of
// their own that they cache until the data, the font or the style changes, and the selected
// day of their read-out.
//
// The read-out: pointing at a day in the plot (or moving to it with Left/Right, Home/End while
// the chart has keyboard focus) selects it, and the chart draws a rule at that day and a bubble
// with its numbers; leaving the plot or Escape clears it. The selected day survives new data
// (it shows again when the day comes back). While a day is selected, the chart's accessible
// description is the read-out's text, so a screen reader announces each move.
//
// Notes: the chart marks the notes it is given (note_markers.h) in a strip under its plot, one
// marker per day or per run of neighbouring days, with a count where several notes share one.
// Selecting a noted day, or pointing at its marker, shows the notes' texts in a second bubble
// at the foot of the plot (and in the accessible description). A chart that takes notes
// offers "Add Note…" for the day under the pointer in its context menu (and for the selected
// day on N), and Edit…/Delete… for each note of the marker under the pointer; it only asks for
// them with its signals, the screen makes the change.
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QString>
#include <QWidget>

#include "ui/charts/note_markers.h"
#include "ui/widgets/key_help.h"

class QMenu;
class QPainter;

namespace quillmar {

class TimeAxis;
struct ChartFormats;

class DatedChart : public QWidget {
  Q_OBJECT

 public:
  explicit DatedChart(std::vector<std::string> days, QWidget* parent = nullptr);
  ~DatedChart() override;

  const std::vector<std::string>& days() const { return days_; }

  // The day key under the pointer or chosen with the keys; none when nothing is selected. A key
  // that is not one of `days` is selected but draws nothing.
  const std::optional<std::string>& selected() const { return selected_; }
  void setSelected(std::optional<std::string> day);

  // What the chart says in place of its axes while it has nothing to draw (no days, or no
  // values on any of them): "No numbers for these days yet" unless a screen says more.
  void setEmptyText(QString text);
  const QString& emptyText() const { return emptyText_; }
  // Whether there is nothing to draw, so the empty text stands in for the plot.
  virtual bool empty() const = 0;

  // The area the marks are drawn in; pointing outside it selects nothing.
  virtual QRectF plotRect() const = 0;
  // The read-out of the selected day as one line of text ("Jun 3: 1,234"); empty when no day of
  // `days` is selected.
  virtual QString readoutText() const = 0;
  // The read-out bubble of the selected day, or an empty rectangle when none is drawn.
  virtual QRectF annotationRect() const = 0;

  // The notes to mark, and whether the chart offers to add and change them.
  void setNotes(std::vector<NoteMarker> notes);
  const std::vector<NoteMarker>& notes() const { return notes_; }
  // Whether a screen gives the chart notes (none, perhaps, for now): its export then has a
  // "note" column.
  bool showsNotes() const { return showsNotes_; }
  void setTakesNotes(bool takes) { takesNotes_ = takes; }
  bool takesNotes() const { return takesNotes_; }
  // The markers as drawn now, left to right.
  std::vector<NoteCluster> noteClusters() const;
  // The notes the read-out shows: those of the selected day and of the marker it belongs to.
  std::vector<NoteMarker> selectedNotes() const;
  // The bubble with their texts, or an empty rectangle when none is drawn.
  QRectF noteReadoutRect() const;
  // Their texts as one line for screen readers: "Note: Launched the pricing page".
  QString noteReadoutText() const;
  // Adds the note commands for `position` (in the chart) to `menu`: Edit… and Delete… of each
  // note of the marker there, and Add Note… for the day there (the marker's first day). A menu
  // asked for from the keyboard is about the selected day instead. Adds nothing when the chart
  // takes no notes.
  void addNoteCommands(QMenu& menu, QPoint position, bool fromKeyboard = false);
  // The cursor rectangle is where a context menu asked for from the keyboard opens: on the
  // selected day's marker, or on that day at the foot of the plot.
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  // What the read-out says of a day the chart has no numbers for (past the end of its values):
  // they have not arrived yet.
  static inline const QString notInYetText = QStringLiteral("not in yet");

  // The keys a focused chart answers, for the Keyboard Shortcuts window.
  static QList<KeyHelp> keyHelp();

  static constexpr double annotationInset = 6;
  static constexpr double annotationRadius = 6;
  static constexpr double ruleOpacity = 0.3;
  static constexpr double noteReadoutWidth = 320;
  static constexpr int noteReadoutLines = 4;  // of one note's text; the rest is cut with "…"

 signals:
  // The person asks to add a note on `day`, or to edit or delete the note `noteID`.
  void addNoteRequested(const QString& day);
  void editNoteRequested(const QString& noteID);
  void deleteNoteRequested(const QString& noteID);

 protected:
  // Replaces the days; call `dataChanged` once the rest of the data is in place too.
  void setDays(std::vector<std::string> days) { days_ = std::move(days); }
  // Builds the axis anew, drops the layout, describes the chart again and repaints it.
  void dataChanged();
  // Whether the chart marks its days as bars a day wide or as points at their start.
  virtual bool marksWholeDays() const { return false; }
  // Drops the chart's cached layout; it is made again on first use.
  virtual void forgetLayout() = 0;
  // Names and describes the chart for screen readers, as it is when no day is selected.
  virtual void describe() = 0;
  // Where the rule and the bubble of the selected day are drawn; empty when they are not.
  virtual QRect readoutArea() const = 0;

  const TimeAxis& axis() const { return *axis_; }
  const ChartFormats& formats() const;
  // The index in `days` of the selected day (the first match), if it is one of them.
  std::optional<std::size_t> selectedIndex() const;
  // The selected day as the read-out prints it.
  QString selectedDayText(std::size_t index) const;
  // What the read-out says of the compared period on the selected day `index`: "May 27: 1,100"
  // for `comparedDays[index]` (with its year when that is not the selected day's), "before:
  // 1,100" without compared days; `value` is the compared period's, none when it has no value
  // on that day.
  QString comparedReadout(std::size_t index, const std::vector<std::string>& comparedDays,
                          std::optional<double> value) const;

  // Where a rule at `x` across the plot and the bubble `box` are drawn, for repainting them.
  QRect ruleAndBubbleArea(double x, const QRectF& box) const;
  // The read-out's pieces, in the chart's colours.
  void drawRule(QPainter& painter, double x, const QRectF& plot) const;
  void drawBubble(QPainter& painter, const QRectF& box) const;
  // The frame that shows keyboard focus, drawn only when the focus came from the keyboard.
  void drawFocusFrame(QPainter& painter) const;
  // The room the note markers take under the plot: none while no note is on the chart's days.
  double noteStripHeight() const;
  // The markers under the plot and, for a selected noted day, the bubble with the notes.
  void drawNotes(QPainter& painter) const;
  // When the chart is empty, the empty text centred in muted where the plot would be, and the
  // focus frame; whether it was (and nothing else is to be drawn).
  bool drawEmpty(QPainter& painter) const;

  void changeEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  struct NoteReadout;
  void selectAt(QPointF position);
  std::optional<NoteReadout> noteReadout() const;
  // Where day `day` of `days` sits across the plot: the middle of a bar, else the point.
  double noteX(std::size_t day) const;
  // The marker at `position`, if any.
  std::optional<NoteCluster> clusterAt(QPointF position) const;
  // The description: the read-out while a day is selected, else the chart's own.
  void describeSelection();

  std::vector<std::string> days_;
  std::unique_ptr<TimeAxis> axis_;
  mutable std::unique_ptr<ChartFormats> formats_;
  std::optional<std::string> selected_;
  QString emptyText_ = QStringLiteral("No numbers for these days yet");
  bool keyboardFocus_ = false;
  std::vector<NoteMarker> notes_;
  bool takesNotes_ = false;
  bool showsNotes_ = false;
};

}  // namespace quillmar
