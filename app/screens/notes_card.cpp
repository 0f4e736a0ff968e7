#include "app/screens/notes_card.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/model/app_model.h"
#include "app/screens/form_parts.h"
#include "app/screens/note_actions.h"
#include "kit/workspace/note.h"
#include "ui/charts/day_date.h"
#include "ui/theme/icon.h"
#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"
#include "ui/theme/tide_formats.h"
#include "ui/widgets/focus_row.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

QString dayText(const std::string& day) {
  return Tide::shortDay(dayDate(day, Calendar::current(), currentTime()));
}

// One note: its days, then its text, wrapping; a context menu with Edit… and Delete…. Its
// forms and questions open over the card's content, which outlives the rows it redraws.
class NoteRow : public FocusRow {
 public:
  NoteRow(AppModel& model, const Note& note, QWidget* parent)
      : FocusRow(parent), model_(model), id_(note.id.string()) {
    setObjectName(QStringLiteral("note"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(8);
    const QString days =
        note.lastDay ? QStringLiteral("%1 \u2013 %2").arg(dayText(note.day), dayText(*note.lastDay))
                     : dayText(note.day);
    const DynamicColor& color = note.automatic() ? Tide::muted : Tide::ink;
    auto* day = new ThemedLabel(days, Tide::textStyle(Tide::TextStyle::caption), Tide::muted, this);
    day->setMinimumWidth(90);
    day->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(day, 0, Qt::AlignTop);
    if (note.automatic()) {
      auto* icon = new QLabel(this);
      icon->setAccessibleName(QStringLiteral("Written by Quillmar"));
      Tide::keepIcon(icon, QStringLiteral("sparkles"), Tide::muted,
                     [icon](const QIcon& drawn) { icon->setPixmap(drawn.pixmap(12, 12)); });
      layout->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* text = new ThemedLabel(fromUtf8(note.text), Tide::textStyle(Tide::TextStyle::callout),
                                 color, this);
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    const QString author = note.automatic() ? QStringLiteral("written by Quillmar")
                           : note.author == kWindowNoteAuthor
                               ? QStringLiteral("written here")
                               : QStringLiteral("by %1").arg(fromUtf8(note.author));
    setAccessibleName(QStringLiteral("%1: %2").arg(days, fromUtf8(note.text)));
    setAccessibleDescription(author);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Reached with Tab: Return edits the note, Delete deletes it, the menu key opens its menu.
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier)
      return QWidget::keyPressEvent(event);
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: openEditNote(model_, parentWidget(), id_); return;
      case Qt::Key_Delete:
      case Qt::Key_Backspace: askToDeleteNote(model_, parentWidget(), id_); return;
      default: QWidget::keyPressEvent(event);
    }
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* edit = menu->addAction(QStringLiteral("Edit\u2026"));
    edit->setObjectName(QStringLiteral("editNote"));
    connect(edit, &QAction::triggered, this, [this] { openEditNote(model_, parentWidget(), id_); });
    QAction* remove = menu->addAction(QStringLiteral("Delete\u2026"));
    remove->setObjectName(QStringLiteral("deleteNote"));
    connect(remove, &QAction::triggered, this,
            [this] { askToDeleteNote(model_, parentWidget(), id_); });
    menu->popup(event->globalPos());
  }

 private:
  AppModel& model_;
  std::string id_;
};

}  // namespace

NotesCard::NotesCard(AppModel& model, std::vector<std::string> subjects, QWidget* parent)
    : Card(QStringLiteral("Notes"), QStringLiteral("Newest first"), new QWidget, parent),
      model_(model),
      subjects_(std::move(subjects)) {
  auto* outer = new QVBoxLayout(content());
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(4);
  empty_ = new ThemedLabel(QStringLiteral("No notes on these days. Right-click a day on the chart, "
                                          "or press N on it, to add one."),
                           Tide::textStyle(Tide::TextStyle::callout), Tide::muted, content());
  empty_->setWordWrap(true);
  outer->addWidget(empty_);
  list_ = new QVBoxLayout;
  list_->setContentsMargins(0, 0, 0, 0);
  list_->setSpacing(4);
  outer->addLayout(list_);

  auto* add = new QToolButton;
  add->setObjectName(QStringLiteral("addNote"));
  add->setText(QStringLiteral("Add Note\u2026"));
  add->setAutoRaise(true);
  add->setFocusPolicy(Qt::StrongFocus);
  connect(add, &QToolButton::clicked, this,
          [this] { openAddNote(model_, this, model_.period(1).lastKey(), subjects_); });
  setAccessory(add);

  connect(&model_, &AppModel::workspaceChanged, this, &NotesCard::redraw);
  connect(&model_, &AppModel::rangeChanged, this, &NotesCard::redraw);
  redraw();
}

void NotesCard::setSubjects(std::vector<std::string> subjects) {
  if (subjects == subjects_) return;
  subjects_ = std::move(subjects);
  redraw();
}

std::vector<QWidget*> NotesCard::rows() const {
  std::vector<QWidget*> rows;
  for (int i = 0; i < list_->count(); ++i) {
    if (QWidget* row = list_->itemAt(i)->widget()) rows.push_back(row);
  }
  return rows;
}

void NotesCard::redraw() {
  while (QLayoutItem* item = list_->takeAt(0)) {
    delete item->widget();
    delete item;
  }
  const Period period = model_.period(model_.range());
  const std::vector<Note> notes =
      notesWithin(model_.workspace().notes, subjects_, period.firstKey(), period.lastKey());
  for (const Note& note : notes) list_->addWidget(new NoteRow(model_, note, content()));
  empty_->setVisible(notes.empty());
}

}  // namespace quillmar
