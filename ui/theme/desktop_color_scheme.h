#pragma once

// The light or dark preference the desktop states, read from the freedesktop settings portal
// (`org.freedesktop.appearance` `color-scheme` on the session bus: 1 prefers dark, 2 prefers
// light, 0 states none). Asked once without blocking when created, then kept current from the
// portal's change signal, so the window can follow the desktop live. Without a session bus or a
// portal the preference stays absent and nothing is reported.
//
// Owned by whoever creates it (the window application); main thread only.

#include <QDBusMessage>
#include <QObject>
#include <QString>

#include <optional>

#include "ui/theme/dynamic_color.h"

namespace quillmar {

class DesktopColorScheme : public QObject {
  Q_OBJECT

 public:
  static inline const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");

  // `service` is the bus name of the portal; tests give the name of a stand-in.
  explicit DesktopColorScheme(QObject* parent = nullptr, const QString& service = portalService);

  // Absent while unknown, and when the desktop states no preference.
  std::optional<Appearance> preference() const { return preference_; }

  // The appearance a `color-scheme` value asks for.
  static std::optional<Appearance> fromPortalValue(uint value);

 signals:
  void preferenceChanged();

 private slots:
  // `SettingChanged(group, key, value)` of the portal.
  void settingChanged(const QDBusMessage& message);

 private:
  void take(const QVariant& value);

  std::optional<Appearance> preference_;
};

}  // namespace quillmar
