#pragma once

// The pieces the forms of the Sources & keys screen are made of: notes, fields, form rows, and
// the conversions between their texts and the kit's. Main thread only.

#include <QFormLayout>
#include <QString>

#include <string>

#include "ui/theme/tide.h"
#include "ui/theme/tide_fonts.h"

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace quillmar {

class ThemedLabel;

QString fromUtf8(const std::string& text);
// The field's text without surrounding white space.
std::string trimmed(const QLineEdit* field);

// A wrapping text in `style` and `color`.
ThemedLabel* note(const QString& text, const DynamicColor& color, QWidget* parent,
                  Tide::TextStyle style = Tide::TextStyle::callout);
// A one-line field with an accessible name and a placeholder.
QLineEdit* field(const QString& name, const QString& placeholder, QWidget* parent);
// A choice among `items`, as wide as a field at most, with an accessible name.
QComboBox* choice(const QString& name, const QStringList& items, QWidget* parent);
QFormLayout* formLayout();

void addRow(QFormLayout* form, const QString& label, QWidget* fieldWidget, QWidget* parent);
// A bar that moves while work of unknown length runs, named for screen readers.
QProgressBar* busyBar(const QString& name, QWidget* parent);

}  // namespace quillmar
