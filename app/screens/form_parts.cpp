#include "app/screens/form_parts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/theme/tide_fonts.h"
#include "ui/widgets/themed_label.h"

namespace quillmar {
namespace {

constexpr int kFieldWidth = 420;

}  // namespace

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string trimmed(const QLineEdit* field) {
  return field->text().trimmed().toStdString();
}

ThemedLabel* note(const QString& text, const DynamicColor& color, QWidget* parent,
                  Tide::TextStyle style) {
  auto* label = new ThemedLabel(text, Tide::textStyle(style), color, parent);
  label->setWordWrap(true);
  return label;
}

QLineEdit* field(const QString& name, const QString& placeholder, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setAccessibleName(name);
  edit->setPlaceholderText(placeholder);
  edit->setMaximumWidth(kFieldWidth);
  edit->setClearButtonEnabled(true);
  // The clear button is a tool button of Qt's own, named by nothing: a screen reader would
  // announce a bare "button".
  for (QToolButton* clear : edit->findChildren<QToolButton*>())
    clear->setAccessibleName(QStringLiteral("Clear %1").arg(name));
  return edit;
}

QComboBox* choice(const QString& name, const QStringList& items, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setAccessibleName(name);
  box->addItems(items);
  box->setMaximumWidth(kFieldWidth);
  return box;
}

QFormLayout* formLayout() {
  auto* form = new QFormLayout;
  form->setContentsMargins(0, 4, 0, 0);
  form->setHorizontalSpacing(12);
  form->setVerticalSpacing(8);
  form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
  return form;
}

void addRow(QFormLayout* form, const QString& label, QWidget* fieldWidget, QWidget* parent) {
  auto* text = new ThemedLabel(label, Tide::textStyle(Tide::TextStyle::body), Tide::ink, parent);
  text->setBuddy(fieldWidget);
  form->addRow(text, fieldWidget);
}

QProgressBar* busyBar(const QString& name, QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setRange(0, 0);  // busy: the work says nothing of how far it is
  bar->setTextVisible(false);
  bar->setAccessibleName(name);
  return bar;
}

}  // namespace quillmar
