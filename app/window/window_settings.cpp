#include "app/window/window_settings.h"

#include <QSettings>
#include <QStandardPaths>

#include <stdexcept>

namespace quillmar {
namespace {

const QString geometryKey = QStringLiteral("window/geometry");
const QString sidebarWidthKey = QStringLiteral("window/sidebarWidth");
const QString appearanceKey = QStringLiteral("view/appearance");
const QString rangeDaysKey = QStringLiteral("view/rangeDays");
const QString rangeFirstKey = QStringLiteral("view/rangeFirst");
const QString rangeLastKey = QStringLiteral("view/rangeLast");
const QString comparisonKey = QStringLiteral("view/comparison");
const QString followingKey = QStringLiteral("view/dashboardsFollowingRange");
const QString comparePreviousKey = QStringLiteral("view/comparePrevious");
const QString notifiedKey = QStringLiteral("notifications/notified");
const QString signInLapseKey = QStringLiteral("notifications/icloudSignInLapsed");

QVariant read(const QString& file, const QString& key) {
  if (file.isEmpty()) return {};
  return QSettings(file, QSettings::IniFormat).value(key);
}

void write(const QString& file, const QString& key, const QVariant& value) {
  if (file.isEmpty()) return;
  QSettings settings(file, QSettings::IniFormat);
  settings.setValue(key, value);
}

}  // namespace

QString WindowSettings::defaultFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/Quillmar/Quillmar.conf");
}

QByteArray WindowSettings::geometry() const {
  return read(file_, geometryKey).toByteArray();
}

void WindowSettings::setGeometry(const QByteArray& geometry) {
  write(file_, geometryKey, geometry);
}

std::optional<int> WindowSettings::sidebarWidth() const {
  bool isNumber = false;
  const int width = read(file_, sidebarWidthKey).toInt(&isNumber);
  if (!isNumber || width <= 0) return std::nullopt;
  return width;
}

void WindowSettings::setSidebarWidth(int width) {
  write(file_, sidebarWidthKey, width);
}

AppearanceChoice WindowSettings::appearance() const {
  return appearanceChoiceFromKey(read(file_, appearanceKey).toString());
}

void WindowSettings::setAppearance(AppearanceChoice choice) {
  write(file_, appearanceKey, appearanceChoiceKey(choice));
}

RangeChoice WindowSettings::rangeChoice(DayKey today) const {
  RangeChoice choice;
  bool isNumber = false;
  const int days = read(file_, rangeDaysKey).toInt(&isNumber);
  if (isNumber && days >= 1 && days <= Period::longest) choice.days = days;
  const auto first = DayKey::parse(read(file_, rangeFirstKey).toString().toStdString());
  const auto last = DayKey::parse(read(file_, rangeLastKey).toString().toStdString());
  if (first && last) {
    // No source has numbers of today, not even partial ones: a period ends yesterday at the
    // latest.
    try {
      choice.custom = Period::between(*first, *last, today);
    } catch (const std::invalid_argument&) {
      // Left out, as the picker would refuse it.
    }
  }
  const std::string comparison = read(file_, comparisonKey).toString().toStdString();
  if (auto known = enumFromName<Comparison>(comparison)) choice.comparison = *known;
  return choice;
}

void WindowSettings::setRangeChoice(const RangeChoice& choice) {
  write(file_, rangeDaysKey, choice.days);
  write(file_, rangeFirstKey,
        choice.custom ? QString::fromStdString(choice.custom->firstKey()) : QString());
  write(file_, rangeLastKey,
        choice.custom ? QString::fromStdString(choice.custom->lastKey()) : QString());
  const std::string_view name = enumName(choice.comparison);
  write(file_, comparisonKey, QString::fromUtf8(name.data(), qsizetype(name.size())));
}

std::set<std::string> WindowSettings::followingDashboards() const {
  std::set<std::string> ids;
  for (const QString& id : read(file_, followingKey).toStringList()) {
    if (!id.isEmpty()) ids.insert(id.toStdString());
  }
  return ids;
}

void WindowSettings::setFollowingDashboards(const std::set<std::string>& ids) {
  QStringList list;
  for (const std::string& id : ids) list << QString::fromStdString(id);
  write(file_, followingKey, list);
}

bool WindowSettings::comparePrevious() const {
  return read(file_, comparePreviousKey).toBool();
}

void WindowSettings::setComparePrevious(bool on) {
  write(file_, comparePreviousKey, on);
}

QStringList WindowSettings::notifiedChanges() const {
  return read(file_, notifiedKey).toStringList();
}

void WindowSettings::setNotifiedChanges(const QStringList& keys) {
  write(file_, notifiedKey, keys);
}

bool WindowSettings::signInLapseNotified() const {
  return read(file_, signInLapseKey).toBool();
}

void WindowSettings::setSignInLapseNotified(bool notified) {
  write(file_, signInLapseKey, notified);
}

}  // namespace quillmar
