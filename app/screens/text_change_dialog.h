#pragma once

// A small form that changes one text of the workspace (a name, an address): the field, the
// reason it is refused right under it, and OK and Cancel. `check` is the kit's own check of the
// text (it throws the sentence to show); OK stays disabled while it refuses the text. OK makes
// the change through the model (AppModel::change, the same kit operation an agent's tool
// runs); a change the kit refuses shows its error under the field, writes nothing and keeps the
// form open; a change made closes it.
//
// Opened with `open()` (window-modal, not blocking) and deleted when closed. Main thread only.

#include <QDialog>

#include <functional>
#include <string>

#include "app/model/app_model.h"

class QLineEdit;
class QPushButton;

namespace quillmar {

class ThemedLabel;

class TextChangeDialog : public QDialog {
  Q_OBJECT

 public:
  struct Form {
    QString title;
    QString label;  // the field's label and accessible name
    QString text;   // what the field starts with
    QString placeholder;
    std::function<void(const std::string& text)> check;
    std::function<AppModel::Change(const std::string& text)> change;
  };

  TextChangeDialog(AppModel& model, Form form, QWidget* parent);

  QLineEdit* field() const { return field_; }
  QPushButton* okButton() const { return ok_; }
  // The sentence under the field; empty when there is none.
  QString error() const;

 private:
  void checkText();
  void makeChange();

  AppModel& model_;
  Form form_;
  QLineEdit* field_;
  ThemedLabel* error_;
  QPushButton* ok_;
};

}  // namespace quillmar
