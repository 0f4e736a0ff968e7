#pragma once

// A dialog that makes one change to the workspace: its fields in a form, each with a place for
// its error below it, then Cancel and the button that confirms. Confirming runs the change
// through AppModel::change (off the main thread, with the same checks and log entry as an
// agent's tool); the buttons are off meanwhile. A refused change writes nothing: its error text
// appears under the field it is about (the one whose name the kit's checks use opens the text,
// or is named in it), or under the fields when it is about none, and the dialog stays open with
// that field focused. A change that was made closes the dialog.
//
// Window-modal and not blocking: open it with open(); it deletes itself when closed. Main thread
// only.

#include <QDialog>

#include <string>
#include <vector>

#include "app/model/app_model.h"

class QDialogButtonBox;
class QFormLayout;
class QPushButton;

namespace quillmar {

class ThemedLabel;

class FormDialog : public QDialog {
  Q_OBJECT

 public:
  // `confirmText` names the confirming button ("Create", "Save").
  FormDialog(AppModel& model, const QString& title, const QString& confirmText,
             QWidget* parent = nullptr);

  QPushButton* confirmButton() const { return confirm_; }
  // The error shown under `field`, or under the fields when `field` is null; empty when none.
  QString errorOf(const QWidget* field = nullptr) const;
  // Whether a change is under way.
  bool busy() const { return busy_; }

 signals:
  // After the change was made, just before the dialog closes.
  void made();

 protected:
  // Adds a row: `label`, then `field` (named `label` for screen readers unless it has a name),
  // and its error place. `checkedAs` is the name the kit's checks give the field ("name",
  // "title", "days", "site_ids").
  void addField(const QString& label, QWidget* field, std::string checkedAs);
  // A line of help under the fields, above the form's own errors.
  void addNote(const QString& text);
  // The change confirming makes, read from the fields as they are now.
  virtual AppModel::Change change() const = 0;

 private:
  struct Field {
    QWidget* widget;
    ThemedLabel* error;
    std::string checkedAs;
  };

  void confirm();
  void showError(const std::string& error);
  void clearErrors();

  AppModel& model_;
  QFormLayout* form_;
  std::vector<Field> fields_;
  ThemedLabel* formError_;
  QDialogButtonBox* buttons_;
  QPushButton* confirm_;
  bool busy_ = false;
};

}  // namespace quillmar
