#include "app/screens/confirmation.h"

#include <QMessageBox>
#include <QPushButton>

namespace quillmar {

QMessageBox* askToConfirm(QWidget* parent, const QString& title, const QString& text,
                          const QString& confirmText, std::function<void()> confirmed) {
  auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The text carries names an agent may have written: never read as markup.
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::WindowModal);
  QPushButton* confirm = box->addButton(confirmText, QMessageBox::DestructiveRole);
  confirm->setObjectName(QStringLiteral("confirm"));
  QPushButton* cancel = box->addButton(QMessageBox::Cancel);
  box->setDefaultButton(cancel);
  box->setEscapeButton(cancel);
  QObject::connect(box, &QMessageBox::buttonClicked, box,
                   [confirm, confirmed = std::move(confirmed)](QAbstractButton* clicked) {
                     if (clicked == confirm) confirmed();
                   });
  box->open();
  return box;
}

}  // namespace quillmar
