#pragma once

// The number tile of the overview and site screens: a caption, this period's value in large
// compact figures, and its change against the compared period followed by what that period is
// ("vs prior period" unless told, such as "vs 3–30 Nov"), on a rounded `tile` background. A tile
// without a comparison, or compared with days that have no numbers, shows no change, only the
// line. When the days compared are not the ones the label names (the latest days are not in
// yet), the line begins with the last day they reach: "to Jun 13 vs 3–29 Nov". Once told what it
// is against, the tile keeps a second line for that text, which runs on from beside the change
// when it does not fit there (the day kept whole), onto as many lines as its width needs (up to
// `maxAgainstLines` under the change; its height follows its width, and tiles in a row stretch to
// the tallest, so they stay even whatever they say); a tile never told keeps one line and, where
// that is too narrow, shows the day alone. It takes all the width it is offered, so tiles in a
// row share it equally. Drawn by hand from its fields; screen readers read it as one element
// named like "Visitors · 30 days: 420K, +7% vs prior period". Main thread only.

#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

#include "ui/widgets/change_label.h"

namespace quillmar {

class KPITile : public QWidget {
  Q_OBJECT

 public:
  KPITile(QString label, double value, double previous, QWidget* parent = nullptr);

  void setValues(double value, double previous);
  void setLabel(QString label);
  // What the change is against, and whether a change is shown at all.
  void setComparison(QString against, bool changeShown = true);
  // The last day compared when it is not the last day the label means (yesterday): the line
  // then begins with it. None: the line is what setComparison told alone.
  void setComparedThrough(std::optional<std::chrono::sys_days> day);
  // How the value is printed: the compact number unless told ("1.2K"); a tile of money prints
  // it in a currency format. An empty function goes back to the compact number.
  using ValueFormat = std::function<QString(double)>;
  void setValueFormat(ValueFormat format);
  // What the tool tip and screen readers add after the comparison, such as how a sum was
  // converted; empty for nothing.
  void setNote(QString note);
  const QString& note() const { return note_; }
  const QString& label() const { return label_; }
  const QString& against() const { return against_; }
  bool changeShown() const { return changeShown_; }
  // The whole line after the change: "to Jun 13 vs prior period".
  QString comparison() const;
  double value() const { return value_; }
  double previous() const { return previous_; }
  // The value as the tile prints it, in the user's locale; "–" for a value that is not a number
  // (there is none to show).
  QString valueText() const;
  ChangeLabel change() const { return changeLabel(value_, previous_); }
  // What a screen reader says for the tile: label, value, change, what it is against, the note.
  QString spokenText() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return againstTold_; }
  int heightForWidth(int width) const override;

  static constexpr int inset = 12;
  static constexpr int rowSpacing = 2;
  static constexpr int itemSpacing = 4;
  static constexpr double cornerRadius = 10;
  static constexpr int maxAgainstLines = 3;
  static constexpr double minValuePointSize = 18;  // a long value shrinks no further

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString label_;
  QString comparedDay_;  // "to Jun 13", never broken across lines
  double value_;
  double previous_;
  QString against_ = QStringLiteral("vs prior period");
  bool changeShown_ = true;
  bool againstTold_ = false;  // a second line is kept for `against_`
  ValueFormat format_;
  QString note_;

  // The tool tip and the accessible name after a change of what they say.
  void describe();

  // The lines of comparison() at a width of `width` in all: the one beside the change, then those
  // under it (at most `maxAgainstLines`, the last cut short when the text needs more).
  struct AgainstLines {
    QString beside;
    QStringList under;
  };
  AgainstLines againstLines(int width) const;
  // The height of the tile without its lines under the change.
  int baseHeight() const;
};

}  // namespace quillmar
