#include "app/screens/form_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/screens/form_parts.h"
#include "ui/theme/tide.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

// The kit's texts name a field as its tools' arguments do ("title is required."); the form
// shows them as a sentence.
QString sentence(const std::string& error) {
  QString text = fromUtf8(error);
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

// Whether `error` is about the field the kit's checks call `name`: the text opens with that
// name, or names it as a word of its own.
bool isAbout(const std::string& error, const std::string& name) {
  if (name.empty()) return false;
  if (error.starts_with(name + " ")) return true;
  for (std::size_t at = error.find(name); at != std::string::npos; at = error.find(name, at + 1)) {
    const auto boundary = [](char c) { return c == ' ' || c == ',' || c == '.' || c == ';'; };
    const std::size_t end = at + name.size();
    if ((at == 0 || boundary(error[at - 1])) && (end == error.size() || boundary(error[end])))
      return true;
  }
  return false;
}

ThemedLabel* errorLabel(QWidget* parent) {
  ThemedLabel* label = note({}, Tide::negative, parent, Tide::TextStyle::caption);
  label->hide();
  return label;
}

}  // namespace

FormDialog::FormDialog(AppModel& model, const QString& title, const QString& confirmText,
                       QWidget* parent)
    : QDialog(parent), model_(model), form_(formLayout()) {
  setWindowTitle(title);
  setAccessibleName(title);
  setWindowModality(Qt::WindowModal);
  setAttribute(Qt::WA_DeleteOnClose);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(20, 20, 20, 16);
  layout->setSpacing(12);
  layout->addLayout(form_);
  formError_ = errorLabel(this);
  layout->addWidget(formError_);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  confirm_ = buttons_->addButton(confirmText, QDialogButtonBox::AcceptRole);
  confirm_->setDefault(true);
  layout->addWidget(buttons_);
  connect(buttons_, &QDialogButtonBox::accepted, this, &FormDialog::confirm);
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void FormDialog::addField(const QString& label, QWidget* field, std::string checkedAs) {
  if (field->accessibleName().isEmpty()) field->setAccessibleName(label);
  addRow(form_, label, field, this);
  ThemedLabel* error = errorLabel(this);
  form_->addRow(QString(), error);
  form_->setRowVisible(error, false);
  fields_.push_back({field, error, std::move(checkedAs)});
}

void FormDialog::addNote(const QString& text) {
  form_->addRow(note(text, Tide::muted, this, Tide::TextStyle::caption));
}

QString FormDialog::errorOf(const QWidget* field) const {
  if (!field) return formError_->isHidden() ? QString() : formError_->text();
  for (const Field& each : fields_) {
    if (each.widget == field) return each.error->isHidden() ? QString() : each.error->text();
  }
  return {};
}

void FormDialog::confirm() {
  if (busy_) return;
  AppModel::Change made;
  try {
    made = change();
  } catch (const std::exception& error) {
    showError(error.what());
    return;
  }
  busy_ = true;
  buttons_->setEnabled(false);
  model_.change(std::move(made), [dialog = QPointer<FormDialog>(this)](const std::string& error) {
    if (!dialog) return;
    dialog->busy_ = false;
    dialog->buttons_->setEnabled(true);
    if (!error.empty()) {
      dialog->showError(error);
      return;
    }
    emit dialog->made();
    dialog->accept();
  });
}

void FormDialog::showError(const std::string& error) {
  clearErrors();
  for (Field& field : fields_) {
    if (!isAbout(error, field.checkedAs)) continue;
    field.error->setText(sentence(error));
    form_->setRowVisible(field.error, true);
    field.widget->setAccessibleDescription(field.error->text());
    field.widget->setFocus(Qt::OtherFocusReason);
    return;
  }
  formError_->setText(sentence(error));
  formError_->show();
}

void FormDialog::clearErrors() {
  for (Field& field : fields_) {
    field.error->clear();
    form_->setRowVisible(field.error, false);
    field.widget->setAccessibleDescription({});
  }
  formError_->clear();
  formError_->hide();
}

}  // namespace quillmar
