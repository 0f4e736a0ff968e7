#include "app/screens/source_form_card.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <stdexcept>

#include "app/background/error_text.h"
#include "app/model/app_model.h"
#include "app/screens/form_parts.h"
#include "ui/widgets/card.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

// The key file's text. Throws with a sentence for the person when it cannot be used.
std::string readKeyFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw std::runtime_error("The key file cannot be opened: " + file.errorString().toStdString());
  }
  if (file.size() > SourceFormCard::maxKeyFileBytes) {
    throw std::runtime_error("The chosen file is far larger than a key file.");
  }
  const QByteArray text = file.read(SourceFormCard::maxKeyFileBytes + 1);
  return std::string(text.constData(), std::size_t(text.size()));
}

}  // namespace

SourceFormCard::SourceFormCard(AppModel& model, const SourceForm& form, QWidget* parent)
    : QWidget(parent), model_(model), form_(form) {
  setObjectName(QStringLiteral("form:") + fromUtf8(form.title));
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  auto* rows = formLayout();
  for (const SourceField& each : form_.fields) {
    const QString label = fromUtf8(each.label);
    const bool keyFile = each.kind == SourceField::Kind::keyFile;
    QLineEdit* edit = field(
        label, keyFile ? QStringLiteral("No file chosen") : fromUtf8(each.placeholder), content);
    edit->setObjectName(fromUtf8(std::string(Keychain::rawValue(each.item))));
    if (each.kind == SourceField::Kind::secret) edit->setEchoMode(QLineEdit::Password);
    fields_[each.item] = edit;
    addRow(rows, label, keyFile ? makeKeyFileRow(each, edit) : edit, content);
  }
  layout->addLayout(rows);

  auto* row = new QHBoxLayout;
  save_ = new QPushButton(fromUtf8(form_.saveLabel), content);
  save_->setObjectName(QStringLiteral("save"));
  connect(save_, &QPushButton::clicked, this, &SourceFormCard::save);
  // Return in the last field saves, as in a dialog.
  if (!fields_.empty()) {
    connect(fields_.at(form_.fields.back().item), &QLineEdit::returnPressed, save_,
            &QPushButton::click);
  }
  row->addWidget(save_);
  status_ = note({}, Tide::muted, content);
  status_->setObjectName(QStringLiteral("saveStatus"));
  row->addWidget(status_, 1);
  layout->addLayout(row);

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(new Card(fromUtf8(form_.title), fromUtf8(form_.explanation), content, this));
}

QWidget* SourceFormCard::makeKeyFileRow(const SourceField& field, QLineEdit* path) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(path, 1);
  auto* choose = new QPushButton(QStringLiteral("Choose File\u2026"), row);
  choose->setAccessibleName(QStringLiteral("Choose the file of the ") +
                            fromUtf8(field.label).toLower());
  connect(choose, &QPushButton::clicked, this, [this, path, filter = fromUtf8(field.placeholder)] {
    const QString chosen = QFileDialog::getOpenFileName(
        this, QStringLiteral("Choose the key file"),
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
        filter + QStringLiteral(";;All files (*)"));
    if (!chosen.isEmpty()) path->setText(chosen);
  });
  layout->addWidget(choose);
  // The button keeps its own width beside a field that is as wide as the others at most.
  layout->addStretch(0);
  return row;
}

void SourceFormCard::showStatus(const SourceStatus& status) {
  save_->setText(fromUtf8(status.configured ? form_.replaceLabel : form_.saveLabel));
  for (const SourceField& each : form_.fields) {
    QLineEdit* edit = fields_.at(each.item);
    const bool stored = status.stored.contains(each.item) && status.stored.at(each.item);
    if (each.kind == SourceField::Kind::secret) {
      edit->setPlaceholderText(stored ? QStringLiteral("Saved in your keyring")
                                      : fromUtf8(each.placeholder));
    }
    // A stored value fills its field once, unless the person has started typing.
    const auto shown = status.shown.find(each.item);
    if (shown != status.shown.end() && !filled_[each.item] && edit->text().isEmpty()) {
      edit->setText(fromUtf8(shown->second));
    }
    if (shown != status.shown.end()) filled_[each.item] = true;
  }
  // The field that would unblock the sign-in takes the focus once, when it first is the one:
  // the keyring is asked again every few seconds, and typing elsewhere must not be broken off.
  // Only from this form, or from nowhere: a person who walks the sidebar with the arrow keys
  // onto this screen keeps the focus in the sidebar.
  if (status.fieldToFill != focusAsked_) {
    focusAsked_ = status.fieldToFill;
    const QWidget* held = window()->focusWidget();
    if (focusAsked_ && fields_.contains(*focusAsked_) && (!held || isAncestorOf(held))) {
      fields_.at(*focusAsked_)->setFocus();
    }
  }
}

void SourceFormCard::save() {
  SourceForm::Values values;
  std::map<Keychain::Item, QString> files;
  for (const SourceField& each : form_.fields) {
    const std::string value = trimmed(fields_.at(each.item));
    if (value.empty()) continue;
    if (each.check) {
      if (const std::optional<std::string> problem = each.check(value)) {
        return showResult(fromUtf8(*problem), true);
      }
    }
    if (each.kind == SourceField::Kind::keyFile) {
      files[each.item] = fromUtf8(value);
    } else {
      values[each.item] = value;
    }
  }
  const std::size_t filled = values.size() + files.size();
  if (filled == 0 || (form_.allRequired && filled < form_.fields.size())) {
    return showResult(fromUtf8(form_.incomplete), true);
  }
  if (form_.checkTogether) {
    SourceForm::Values all = values;
    for (const auto& [item, path] : files) all[item] = path.toStdString();
    if (const std::optional<SourceForm::Problem> problem = form_.checkTogether(all)) {
      if (fields_.contains(problem->field)) fields_.at(problem->field)->setFocus();
      return showResult(fromUtf8(problem->sentence), true);
    }
  }
  save_->setEnabled(false);
  work_.run(
      [&keychain = model_.services().keychain(), save = form_.save, values = std::move(values),
       files = std::move(files)]() mutable {
        return errorTextOf([&] {
          for (const auto& [item, path] : files) values[item] = readKeyFile(path);
          save(keychain, values);
        });
      },
      [this](std::optional<std::string> error) {
        save_->setEnabled(true);
        showResult(error ? fromUtf8(*error) : QStringLiteral("Saved to your keyring."),
                   error.has_value());
        if (!error) {
          // What was saved leaves the form; a value shown from the keyring comes back with the
          // next look.
          for (const SourceField& each : form_.fields) {
            if (!each.showStored) fields_.at(each.item)->clear();
          }
        }
        emit saved();
      });
}

void SourceFormCard::showResult(const QString& text, bool failed) {
  status_->setColor(failed ? Tide::negative : Tide::positive);
  status_->setText(text);
}

}  // namespace quillmar
