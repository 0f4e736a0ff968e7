#include "ui/export/csv_export.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>
#include <QWidget>

#include <stdexcept>

#include "ui/widgets/card.h"

namespace quillmar {
namespace {

// A file name from a title: the characters a file system or a shell trips over become "-".
QString suggestedFile(const QString& title) {
  QString name = title.trimmed();
  for (QChar& c : name) {
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.isSpace() ||
        c.category() == QChar::Other_Control) {
      c = QLatin1Char('-');
    }
  }
  while (name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('-'))) name.remove(0, 1);
  if (name.isEmpty()) name = QStringLiteral("export");
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  return QDir(folder).filePath(name + QStringLiteral(".csv"));
}

QString askForFile(QWidget* parent, const QString& title) {
  return QFileDialog::getSaveFileName(parent, QStringLiteral("Export CSV"), suggestedFile(title),
                                      QStringLiteral("CSV files (*.csv)"));
}

void tellFailure(QWidget* parent, const std::exception& error) {
  QMessageBox::warning(parent, QStringLiteral("Export CSV"), QString::fromUtf8(error.what()));
}

}  // namespace

CsvExport::CsvExport(QWidget& widget, QString name, Table table)
    : QObject(&widget), widget_(widget), name_(std::move(name)), table_(std::move(table)) {}

CsvExport* CsvExport::install(QWidget& widget, QString name, Table table) {
  auto* csv = new CsvExport(widget, std::move(name), std::move(table));
  widget.installEventFilter(csv);
  return csv;
}

QString CsvExport::name() const {
  if (!name_.isEmpty()) return name_;
  for (const QWidget* up = widget_.parentWidget(); up; up = up->parentWidget()) {
    if (const auto* card = qobject_cast<const Card*>(up)) return card->title();
  }
  if (!widget_.accessibleName().isEmpty()) return widget_.accessibleName();
  return QStringLiteral("Chart");
}

QMenu* CsvExport::makeMenu(QWidget* parent) const {
  auto* menu = new QMenu(parent);
  connect(menu->addAction(QStringLiteral("Copy as CSV")), &QAction::triggered, this,
          &CsvExport::copy);
  connect(menu->addAction(QStringLiteral("Export CSV\u2026")), &QAction::triggered, this,
          &CsvExport::exportWithDialog);
  return menu;
}

void CsvExport::copy() const {
  const QByteArray text = QByteArray::fromStdString(csvText(table()));
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/csv"), text);
  data->setText(QString::fromUtf8(text));
  QGuiApplication::clipboard()->setMimeData(data);
}

void CsvExport::exportTo(const QString& file) const {
  writeCsvFile(file, csvText(table()));
}

void CsvExport::exportWithDialog() const {
  const QString file = askForFile(&widget_, name());
  if (file.isEmpty()) return;
  try {
    exportTo(file);
  } catch (const std::exception& error) {
    tellFailure(&widget_, error);
  }
}

bool CsvExport::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &widget_ && event->type() == QEvent::ContextMenu) {
    QMenu* menu = makeMenu(&widget_);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void writeCsvFile(const QString& file, const std::string& text) {
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) ||
      out.write(text.data(), qint64(text.size())) != qint64(text.size()) || !out.commit()) {
    throw std::runtime_error(
        QStringLiteral("Could not write %1: %2").arg(file, out.errorString()).toStdString());
  }
}

std::vector<NamedCsvTable> screenCsvTables(const QWidget& screen) {
  std::vector<NamedCsvTable> tables;
  for (const CsvExport* csv : screen.findChildren<CsvExport*>()) {
    // A widget inside another exported widget (a table's sparklines) is part of that export.
    bool inner = false;
    for (const QWidget* up = csv->widget().parentWidget(); up && up != &screen && !inner;
         up = up->parentWidget()) {
      inner = up->findChild<CsvExport*>(QString(), Qt::FindDirectChildrenOnly) != nullptr;
    }
    if (!inner) tables.push_back({csv->name().toStdString(), csv->table()});
  }
  return tables;
}

void exportScreenCsv(const QWidget& screen, const QString& title, QWidget* dialogParent) {
  const std::vector<NamedCsvTable> tables = screenCsvTables(screen);
  if (tables.empty()) {
    QMessageBox::information(dialogParent, QStringLiteral("Export CSV"),
                             QStringLiteral("This screen has no charts or tables to export."));
    return;
  }
  const QString file = askForFile(dialogParent, title);
  if (file.isEmpty()) return;
  try {
    writeCsvFile(file, csvText(longCsvTable(tables)));
  } catch (const std::exception& error) {
    tellFailure(dialogParent, error);
  }
}

}  // namespace quillmar
