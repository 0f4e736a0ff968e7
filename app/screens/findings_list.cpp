#include "app/screens/findings_list.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "kit/insights/finding_notes.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/widgets/plain_tool_tip.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

// One finding as a flat button: the arrow and the sentence, a tinted background under the
// pointer or the keyboard focus.
class FindingRow : public QAbstractButton {
 public:
  FindingRow(const Finding& finding, const std::vector<Note>& notes, bool openable, QWidget* parent)
      : QAbstractButton(parent), openable_(openable) {
    const QString sentence = QString::fromStdString(finding.sentence);
    setText(sentence);
    setAccessibleName(sentence);
    if (openable_) {
      setToolTip(plainToolTip(QStringLiteral("Open %1").arg(
          finding.subjectKind == SubjectKind::site ? QString::fromStdString(finding.name)
                                                   : QStringLiteral("App Store"))));
      setCursor(Qt::PointingHandCursor);
      setAttribute(Qt::WA_Hover);
    }
    setFocusPolicy(openable_ ? Qt::StrongFocus : Qt::NoFocus);
    // A button's children would draw in the button text colour (their roles follow the
    // button's background role); the labels keep their own.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
    auto* cells = new QHBoxLayout(this);
    cells->setContentsMargins(6, 4, 6, 4);
    cells->setSpacing(8);
    const bool up = wentUp(finding);
    auto* arrow = new ThemedLabel(finding.kind == ChangeKind::stopped ? QStringLiteral("\u25A0")
                                  : up                                ? QStringLiteral("\u25B2")
                                                                      : QStringLiteral("\u25BC"),
                                  Tide::textStyle(Tide::TextStyle::caption),
                                  up ? Tide::positive : Tide::negative, this);
    arrow->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Read as a word, not as a shape's name.
    arrow->setAccessibleName(finding.kind == ChangeKind::stopped ? QStringLiteral("Stopped")
                             : up                                ? QStringLiteral("Up")
                                                                 : QStringLiteral("Down"));
    arrow->setFixedWidth(14);
    auto* text = new ThemedLabel(sentence, Tide::textStyle(Tide::TextStyle::body), Tide::ink, this);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    for (QWidget* cell : {static_cast<QWidget*>(arrow), static_cast<QWidget*>(text)})
      cell->setAttribute(Qt::WA_TransparentForMouseEvents);
    cells->addWidget(arrow, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(1);
    lines->addWidget(text);
    QStringList noted;
    for (const Note& note : notesNear(finding, notes)) {
      noted << QString::fromStdString(findingNoteLine(note));
      auto* line = new ThemedLabel(noted.back(), Tide::textStyle(Tide::TextStyle::caption),
                                   Tide::muted, this);
      line->setObjectName(QStringLiteral("findingNote"));
      line->setWordWrap(true);
      line->setTextFormat(Qt::PlainText);
      line->setTextInteractionFlags(Qt::NoTextInteraction);
      line->setAttribute(Qt::WA_TransparentForMouseEvents);
      lines->addWidget(line);
    }
    cells->addLayout(lines, 1);
    setAccessibleDescription(noted.join(QStringLiteral(". ")));
  }

  QSize sizeHint() const override { return layout()->sizeHint(); }
  QSize minimumSizeHint() const override { return layout()->minimumSize(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!openable_ || (!underMouse() && !hasFocus())) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = Tide::accent.resolve(palette(), isDown() ? 0.2 : 0.1);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(shape, fill);
  }

 private:
  bool openable_;
};

}  // namespace

bool wentUp(const Finding& finding) {
  // A day of low reviews is bad news, however many there were.
  return finding.kind != ChangeKind::stopped && finding.kind != ChangeKind::lowReviews &&
         finding.value > finding.usual;
}

FindingsList::FindingsList(bool openable, QWidget* parent)
    : QWidget(parent),
      openable_(openable),
      layout_(new QVBoxLayout(this)),
      empty_(new ThemedLabel({}, Tide::textStyle(Tide::TextStyle::callout), Tide::muted, this)) {
  layout_->setContentsMargins(0, 0, 0, 0);
  layout_->setSpacing(2);
  layout_->addWidget(empty_);
  empty_->setWordWrap(true);
}

QString FindingsList::emptyText() const {
  return empty_->isHidden() ? QString() : empty_->text();
}

void FindingsList::setFindings(const std::vector<Finding>& findings, const QString& emptyText,
                               const std::vector<Note>& notes) {
  for (QAbstractButton* row : rows_) delete row;
  rows_.clear();
  for (const Finding& finding : findings) {
    auto* row = new FindingRow(finding, notes, openable_, this);
    connect(row, &QAbstractButton::clicked, this,
            [this, kind = finding.subjectKind, subject = QString::fromStdString(finding.subject)] {
              emit opened(kind, subject);
            });
    layout_->addWidget(row);
    rows_.push_back(row);
  }
  empty_->setText(emptyText);
  empty_->setVisible(findings.empty() && !emptyText.isEmpty());
}

}  // namespace quillmar
