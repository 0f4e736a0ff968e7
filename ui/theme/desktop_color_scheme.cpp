#include "ui/theme/desktop_color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace quillmar {
namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");

// `Read` wraps the value in one variant more than the change signal does; unwrap all of them.
QVariant unwrapped(QVariant value) {
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  return value;
}

}  // namespace

DesktopColorScheme::DesktopColorScheme(QObject* parent, const QString& service) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  bus.connect(service, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
              SLOT(settingChanged(QDBusMessage)));
  QDBusMessage read = QDBusMessage::createMethodCall(service, portalPath, settingsInterface,
                                                     QStringLiteral("Read"));
  read << appearanceGroup << colorSchemeKey;
  // Never started on demand: a desktop without a portal simply states no preference.
  read.setAutoStartService(false);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
    const QDBusPendingReply<QDBusVariant> reply = *call;
    if (!reply.isError()) take(reply.argumentAt(0));
    call->deleteLater();
  });
}

std::optional<Appearance> DesktopColorScheme::fromPortalValue(uint value) {
  switch (value) {
    case 1: return Appearance::dark;
    case 2: return Appearance::light;
    default: return std::nullopt;
  }
}

void DesktopColorScheme::settingChanged(const QDBusMessage& message) {
  const QList<QVariant> arguments = message.arguments();
  if (arguments.size() == 3 && arguments[0].toString() == appearanceGroup &&
      arguments[1].toString() == colorSchemeKey) {
    take(arguments[2]);
  }
}

void DesktopColorScheme::take(const QVariant& value) {
  const QVariant plain = unwrapped(value);
  bool isNumber = false;
  const uint scheme = plain.toUInt(&isNumber);
  const std::optional<Appearance> preference = isNumber ? fromPortalValue(scheme) : std::nullopt;
  if (preference == preference_) return;
  preference_ = preference;
  emit preferenceChanged();
}

}  // namespace quillmar
