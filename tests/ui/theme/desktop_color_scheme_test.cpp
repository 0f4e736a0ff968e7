// The desktop's light or dark preference: the portal's values, and reading and following a
// stand-in portal on the test session bus (scripts/test-env starts one).

#include "ui/theme/desktop_color_scheme.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTest>

#include <gtest/gtest.h>

namespace quillmar {
namespace {

TEST(DesktopColorSchemeTest, PortalValues) {
  EXPECT_EQ(DesktopColorScheme::fromPortalValue(0), std::nullopt);
  EXPECT_EQ(DesktopColorScheme::fromPortalValue(1), Appearance::dark);
  EXPECT_EQ(DesktopColorScheme::fromPortalValue(2), Appearance::light);
  EXPECT_EQ(DesktopColorScheme::fromPortalValue(7), std::nullopt);
}

// The settings interface of the portal, answering `Read` for the colour scheme.
class FakeSettings : public QDBusAbstractAdaptor {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  explicit FakeSettings(QObject* parent) : QDBusAbstractAdaptor(parent) {}
  uint scheme = 1;

 public slots:
  QDBusVariant Read(const QString& group, const QString& key) {
    if (group != "org.freedesktop.appearance" || key != "color-scheme") return {};
    // As the portal does: the value in a variant in a variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
  }
};

// What the portal sends when the desktop's preference changes.
void announce(QDBusConnection& bus, uint scheme) {
  QDBusMessage signal = QDBusMessage::createSignal(
      "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
  signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
         << QVariant::fromValue(QDBusVariant(scheme));
  bus.send(signal);
}

TEST(DesktopColorSchemeTest, ReadsAndFollowsThePortal) {
  if (qEnvironmentVariableIsEmpty("QUILLMAR_TEST_KEYRING_BUS") ||
      !QDBusConnection::sessionBus().isConnected()) {
    GTEST_SKIP() << "needs the session bus of scripts/test-env";
  }
  // The stand-in portal on a connection of its own, as the real one is another process.
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "portal");
  const QString service =
      QStringLiteral("app.quillmar.test.Portal%1").arg(QCoreApplication::applicationPid());
  QObject portal;
  auto* settings = new FakeSettings(&portal);
  ASSERT_TRUE(bus.registerObject("/org/freedesktop/portal/desktop", &portal));
  ASSERT_TRUE(bus.registerService(service));

  DesktopColorScheme scheme(nullptr, service);
  EXPECT_TRUE(QTest::qWaitFor([&] { return scheme.preference() == Appearance::dark; }, 5000));

  settings->scheme = 2;
  announce(bus, 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return scheme.preference() == Appearance::light; }, 5000));
  announce(bus, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !scheme.preference(); }, 5000));

  bus.unregisterService(service);
  bus.unregisterObject("/org/freedesktop/portal/desktop");
  QDBusConnection::disconnectFromBus("portal");
}

TEST(DesktopColorSchemeTest, NoPortalStatesNoPreference) {
  DesktopColorScheme scheme(nullptr, QStringLiteral("app.quillmar.test.NoSuchPortal"));
  QTest::qWait(100);
  EXPECT_EQ(scheme.preference(), std::nullopt);
}

}  // namespace
}  // namespace quillmar

#include "desktop_color_scheme_test.moc"
