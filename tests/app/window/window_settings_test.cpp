// What the window remembers: kept in an INI file under the XDG config folder, read back as
// written, defaults from a missing or damaged file, and nothing at all without a file.

#include "app/window/window_settings.h"

#include <QByteArray>

#include <cstdlib>

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace quillmar {
namespace {

TEST(WindowSettingsTest, TheFileIsUnderTheXdgConfigFolder) {
  testing::TempFolder config;
  const QByteArray before = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
  EXPECT_EQ(WindowSettings::defaultFile().toStdString(),
            (config / "Quillmar/Quillmar.conf").string());
  qputenv("XDG_CONFIG_HOME", before);
}

TEST(WindowSettingsTest, ReadsBackWhatWasWritten) {
  testing::TempFolder folder;
  const QString file = QString::fromStdString((folder / "sub/Quillmar.conf").string());
  WindowSettings settings(file);
  EXPECT_TRUE(settings.geometry().isEmpty());
  EXPECT_EQ(settings.sidebarWidth(), std::nullopt);
  EXPECT_EQ(settings.appearance(), AppearanceChoice::system);

  settings.setGeometry(QByteArray("\x01\x00\xff geometry", 12));
  settings.setSidebarWidth(260);
  settings.setAppearance(AppearanceChoice::dark);
  const WindowSettings again(file);
  EXPECT_EQ(again.geometry(), QByteArray("\x01\x00\xff geometry", 12));
  EXPECT_EQ(again.sidebarWidth(), 260);
  EXPECT_EQ(again.appearance(), AppearanceChoice::dark);
}

TEST(WindowSettingsTest, DamagedValuesGiveTheDefaults) {
  testing::TempFolder folder;
  testing::writeText(folder / "Quillmar.conf",
                     "[window]\nsidebarWidth=wide\n[view]\nappearance=sepia\n\x01\x02 junk\n");
  const WindowSettings settings(QString::fromStdString((folder / "Quillmar.conf").string()));
  EXPECT_EQ(settings.sidebarWidth(), std::nullopt);
  EXPECT_EQ(settings.appearance(), AppearanceChoice::system);
  EXPECT_TRUE(settings.geometry().isEmpty());
}

TEST(WindowSettingsTest, WithoutAFileNothingIsKept) {
  WindowSettings settings;
  settings.setSidebarWidth(300);
  settings.setAppearance(AppearanceChoice::light);
  EXPECT_EQ(settings.sidebarWidth(), std::nullopt);
  EXPECT_EQ(settings.appearance(), AppearanceChoice::system);
}

}  // namespace
}  // namespace quillmar
